/*
 * Simulates playback by arithmetic on a clock instead of producing sound. Each voice stores a
 * position and the time it was taken; everything else, including whether the voice is over, is
 * computed from these on demand, so nothing has to tick. Changes to pause, loop or pitch must
 * first fold the time so far into the stored position through Reanchor. Ended voices stay in the
 * map until Collect, which also runs on every Adopt.
 */
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioDevice.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

VoiceId AudioDevice::NextVoiceId() {
  // Shared by all devices, so ids stay unique across a device change; it starts at 1 because 0
  // means no voice.
  static std::atomic<VoiceId> next{1};
  return next++;
}

SilentAudioDevice::SilentAudioDevice(std::function<double()> now)
    : now_(now ? std::move(now) : std::function<double()>([] { return Time::realtimeSinceStartup(); })) {}

VoiceId SilentAudioDevice::Play(const AudioClipPtr& clip, const VoiceSettings& s) {
  if (!clip) return 0;
  VoiceId id = NextVoiceId();
  // Cannot fail here, since the clip is set and the id is not 0, so the lookup below finds the
  // voice.
  Adopt(id, clip, s, false);
  started_.push_back(Started{clip->path(), voices_.at(id).anchor, s.gain, s.loop});
  if (started_.size() > kStartedKept) started_.pop_front();
  return id;
}

bool SilentAudioDevice::Adopt(VoiceId id, const AudioClipPtr& clip, const VoiceSettings& s, bool paused) {
  if (!clip || id == 0) return false;
  Collect();
  double t = now_();
  // An offset at or past the end gives a non-looping voice that is over from the start.
  double offset = std::clamp(s.offset, 0.0, clip->length());
  voices_.insert_or_assign(id, Voice{clip, s.gain, s.loop, std::max(s.pitch, 0.0f), paused, false, offset, t});
  return true;
}

std::vector<SilentAudioDevice::LiveVoice> SilentAudioDevice::LiveVoices() const {
  std::vector<LiveVoice> out;
  for (const auto& [id, v] : voices_) {
    if (Over(v)) continue;
    out.push_back({id, v.clip, VoiceSettings{v.gain, v.loop, v.pitch, Position(id)}, v.paused});
  }
  return out;
}

SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}
const SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

double SilentAudioDevice::Elapsed(const Voice& v) const {
  // From position 1 at pitch 2, half a second later the voice stands at 2. While paused, or at
  // pitch 0, it does not move.
  return v.paused ? v.basePosition : v.basePosition + (now_() - v.anchor) * v.pitch;
}

bool SilentAudioDevice::Over(const Voice& v) const {
  if (v.stopped) return true;
  if (v.loop) return false;
  return Elapsed(v) >= v.clip->length();
}

void SilentAudioDevice::Reanchor(Voice& v) {
  double e = Elapsed(v);
  double len = v.clip->length();
  // Keep the number small for long-running loops; the position within the clip is what matters.
  v.basePosition = v.loop && len > 0 ? std::fmod(e, len) : e;
  v.anchor = now_();
}

void SilentAudioDevice::Stop(VoiceId voice) {
  // Only marks the voice; the entry goes with the next Collect.
  if (Voice* v = Find(voice)) v->stopped = true;
}

void SilentAudioDevice::SetPaused(VoiceId voice, bool paused) {
  Voice* v = Find(voice);
  if (!v || Over(*v) || v->paused == paused) return;
  Reanchor(*v);
  v->paused = paused;
}

void SilentAudioDevice::SetGain(VoiceId voice, float gain) {
  if (Voice* v = Find(voice)) v->gain = gain;
}

void SilentAudioDevice::SetLoop(VoiceId voice, bool loop) {
  Voice* v = Find(voice);
  // A voice that already ran out stays over; turning the loop on does not bring it back.
  if (!v || Over(*v)) return;
  // Folding matters when a loop is turned off: 7.3 s into a 2 s clip becomes 1.3, so the last 0.7
  // s still play instead of the voice being over at once.
  Reanchor(*v);
  v->loop = loop;
}

void SilentAudioDevice::SetPitch(VoiceId voice, float pitch) {
  Voice* v = Find(voice);
  if (!v || Over(*v)) return;
  // Without this the new pitch would apply to time already played: 1 s at pitch 1 would jump to 2
  // when the pitch becomes 2.
  Reanchor(*v);
  v->pitch = std::max(pitch, 0.0f);
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && !v->paused && !Over(*v);
}

bool SilentAudioDevice::IsPaused(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->paused && !v->stopped;
}

double SilentAudioDevice::Position(VoiceId voice) const {
  const Voice* v = Find(voice);
  if (!v || Over(*v)) return 0;
  double e = Elapsed(*v);
  double len = v->clip->length();
  return v->loop && len > 0 ? std::fmod(e, len) : e;
}

float SilentAudioDevice::Gain(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->gain : 0;
}

void SilentAudioDevice::Collect() {
  std::erase_if(voices_, [this](const auto& entry) { return Over(entry.second); });
}

std::vector<std::string> SilentAudioDevice::PlayingPaths() const {
  std::vector<std::string> out;
  // The map is ordered by id, and ids grow with each start, which gives start order.
  for (const auto& [id, v] : voices_) {
    if (!v.paused && !Over(v)) out.push_back(v.clip->path());
  }
  return out;
}

}  // namespace Engine
