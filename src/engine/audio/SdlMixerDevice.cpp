// The window runs' audio output. Every voice plays a decoded chunk on a mixer channel of its own; the
// channel table remembers which voice owns each channel, so a voice whose channel was handed on is over.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"

namespace Engine {
namespace {

// Maps voice ids to mixer channels. The mixer decides whether a voice still sounds, while
// positions are worked out from the clock. Decoded chunks are cached per file for the device's
// lifetime, so voices of the same file share samples.
class SdlMixerDevice final : public AudioDevice {
 public:
  SdlMixerDevice(std::function<double()> now, int frequency, Uint16 format, int channels)
      : now_(std::move(now)), frequency_(frequency) {
    // Bytes per sample frame: 16-bit stereo gives 2 * 2 = 4.
    frameBytes_ = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    owners_.assign(static_cast<size_t>(Mix_AllocateChannels(32)), 0);
  }

  ~SdlMixerDevice() override {
    // Nothing may play while its samples are freed. Slices go before the chunks they point into,
    // and all chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [id, v] : voices_) {
      if (v.slice) Mix_FreeChunk(v.slice);
    }
    for (auto& [file, chunk] : chunks_) {
      if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string_view name() const override { return "SDL_mixer"; }

  VoiceId Play(const AudioClipPtr& clip, const VoiceSettings& s) override {
    if (!clip) return 0;
    VoiceId id = NextVoiceId();
    // The id is used up even when the start fails, which keeps ids unique.
    return Adopt(id, clip, s, false) ? id : 0;
  }

  bool Adopt(VoiceId id, const AudioClipPtr& clip, const VoiceSettings& s, bool paused) override {
    if (!clip || id == 0) return false;
    Mix_Chunk* chunk = ChunkOf(*clip);
    if (!chunk) return false;
    // Releases finished voices first, so FreeChannel can reuse their channels instead of growing
    // the table.
    Collect();
    // Starting part-way uses a view into the decoded samples. A loop always restarts at the clip's
    // beginning, so a looping voice ignores the offset.
    Mix_Chunk* slice = nullptr;
    Mix_Chunk* play = chunk;
    double offset = 0;
    if (s.offset > 0 && !s.loop) {
      // Seconds become whole frames before they become bytes, so the cut never lands inside a
      // frame: 0.5 s at 44100 Hz with 4 bytes per frame is 22050 * 4 = 88200 bytes.
      Uint32 skip = static_cast<Uint32>(s.offset * frequency_) * static_cast<Uint32>(frameBytes_);
      if (skip >= chunk->alen) return false;
      // The slice borrows the cached samples without copying; freeing it frees only the small
      // header.
      slice = Mix_QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip);
      play = slice;
      offset = s.offset;
    }
    int channel = FreeChannel();
    if (Mix_PlayChannel(channel, play, s.loop ? -1 : 0) < 0) {
      Log::Error("audio: cannot play {}: {}", clip->path(), Mix_GetError());
      // No voice owns the slice yet, so Release would never free it.
      if (slice) Mix_FreeChunk(slice);
      return false;
    }
    owners_[static_cast<size_t>(channel)] = id;
    // Stores the offset really used, 0 for a loop, so Position agrees with what is heard.
    voices_[id] = Voice{clip, channel, slice, s.gain, s.loop, s.pitch, false, offset, now_()};
    ApplyVolume(voices_[id]);
    if (paused) SetPaused(id, true);
    return true;
  }

  void Stop(VoiceId voice) override {
    if (Voice* v = Live(voice)) {
      Mix_HaltChannel(v->channel);
      Release(voice);
    }
  }

  void SetPaused(VoiceId voice, bool paused) override {
    Voice* v = Live(voice);
    if (!v || v->paused == paused) return;
    // Elapsed depends on the paused flag, so the position is taken before the flag flips. On
    // resume this moves only the anchor, and the paused time is not counted.
    v->base = Elapsed(*v);
    v->anchor = now_();
    v->paused = paused;
    if (paused) {
      Mix_Pause(v->channel);
    } else {
      Mix_Resume(v->channel);
    }
  }

  void SetGain(VoiceId voice, float gain) override {
    if (Voice* v = Live(voice)) {
      v->gain = gain;
      ApplyVolume(*v);
    }
  }

  void SetLoop(VoiceId voice, bool loop) override {
    // A mixer channel's loop count is fixed when it starts; the flag only changes what Position reports.
    if (Voice* v = Live(voice)) v->loop = loop;
  }

  void SetPitch(VoiceId voice, float pitch) override {
    // Kept for the record only: Elapsed here does not multiply by pitch, so Position follows the
    // speed that is heard.
    if (Voice* v = Live(voice)) v->pitch = pitch;
  }

  bool IsPlaying(VoiceId voice) const override {
    const Voice* v = Live(voice);
    return v && !v->paused;
  }

  bool IsPaused(VoiceId voice) const override {
    const Voice* v = Live(voice);
    return v && v->paused;
  }

  double Position(VoiceId voice) const override {
    const Voice* v = Live(voice);
    if (!v) return 0;
    double len = v->clip->length();
    double e = Elapsed(*v);
    // A 2 s loop that has run for 5 s reports 1 s.
    if (v->loop && len > 0) return std::fmod(e, len);
    return std::min(e, len);
  }

  void SetMasterVolume(float volume) override {
    master_ = volume;
    for (auto& [id, v] : voices_) ApplyVolume(v);
  }

  void Collect() override {
    std::vector<VoiceId> over;
    for (auto& [id, v] : voices_) {
      // Ids are gathered first because Release erases from the map being walked.
      if (!Live(id)) over.push_back(id);
    }
    for (VoiceId id : over) Release(id);
  }

  size_t VoiceCount() const override { return voices_.size(); }

 private:
  struct Voice {
    AudioClipPtr clip;
    int channel;
    Mix_Chunk* slice;  // owned view into a cached chunk, or nullptr
    float gain;
    bool loop;
    float pitch;
    bool paused;
    // Seconds into the clip at the clock time `anchor`; while paused, `base` alone is the
    // position.
    double base;
    double anchor;
  };

  double Elapsed(const Voice& v) const { return v.paused ? v.base : v.base + (now_() - v.anchor); }

  // The voice while its channel still plays it.
  const Voice* Live(VoiceId id) const {
    // Both checks matter: the owner must match, and the mixer must still count the channel as
    // playing. A paused channel counts as playing, so a paused voice stays live and is not
    // collected.
    auto it = voices_.find(id);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    if (owners_[static_cast<size_t>(v.channel)] != id || Mix_Playing(v.channel) == 0) return nullptr;
    return &v;
  }
  Voice* Live(VoiceId id) { return const_cast<Voice*>(std::as_const(*this).Live(id)); }

  // Does not halt the channel, so a voice that still sounds must be halted first, as Stop does;
  // otherwise its slice would be freed under the mixer.
  void Release(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    auto channel = static_cast<size_t>(it->second.channel);
    if (owners_[channel] == id) owners_[channel] = 0;
    if (it->second.slice) Mix_FreeChunk(it->second.slice);
    voices_.erase(it);
  }

  void ApplyVolume(const Voice& v) {
    // Gain 0.5 with master 0.5 is 0.25, which is 32 of the mixer's 128 steps. The volume belongs
    // to the channel and outlasts a sound, so every new voice must set it.
    float g = std::clamp(v.gain * master_, 0.0f, 1.0f);
    Mix_Volume(v.channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
  }

  int FreeChannel() {
    for (size_t c = 0; c < owners_.size(); ++c) {
      // An ended voice keeps its channel until Release clears the owner, so two entries in the map
      // never share one.
      if (owners_[c] == 0 && Mix_Playing(static_cast<int>(c)) == 0) return static_cast<int>(c);
    }
    size_t first = owners_.size();
    // With all 32 channels taken the table grows to 64 and channel 32, the first new one, is
    // returned. Existing channels keep their numbers.
    owners_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(first * 2))), 0);
    return static_cast<int>(first);
  }

  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    auto it = chunks_.find(clip.file());
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file().c_str());
    if (!chunk) Log::Error("audio: cannot decode {} ({}): {}", clip.path(), clip.file(), Mix_GetError());
    chunks_[clip.file()] = chunk;  // a failure is remembered too: it is logged once
    return chunk;
  }

  std::function<double()> now_;
  int frequency_;
  int frameBytes_;
  float master_ = 1;
  std::vector<VoiceId> owners_;  // per mixer channel
  std::map<VoiceId, Voice> voices_;
  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlMixerDevice(std::function<double()> now) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warn("audio: no audio output ({}); staying silent", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  // On failure the steps before it are undone in reverse, so a later attempt starts afresh.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warn("audio: cannot open the mixer ({}); staying silent", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The opened format may differ from the one asked for, and byte offsets into decoded chunks
  // depend on the real one.
  Mix_QuerySpec(&frequency, &format, &channels);
  if (!now) now = [] { return Time::realtimeSinceStartup(); };
  return std::make_unique<SdlMixerDevice>(std::move(now), frequency, format, channels);
}

}  // namespace Engine
