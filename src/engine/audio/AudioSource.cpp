/*
 * Drives at most one device voice per source. The source keeps its own settings and the voice's
 * id; setters store the value first and pass it on only while there is a voice, and StartVoice
 * hands the stored values to the device with each new one. A voice that ended by itself leaves its
 * id behind, so the state queries ask the device instead of testing the id.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>

#include "engine/audio/AudioSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"

namespace Engine {
namespace {
// Sources outlive the audio system when the singletons are torn down before the world; they must not
// bring it back to life just to stop a voice that died with the old device.
AudioDevice* Device() { return AudioSystem::Exists() ? &AudioSystem::Instance().device() : nullptr; }
}  // namespace

void AudioSource::SetClip(AudioClipPtr clip) {
  // Setting the same clip again must not interrupt the sound or lose a stored start time.
  if (clip == clip_) return;
  Halt();
  clip_ = std::move(clip);
  startTime_ = 0;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioDevice* d = Device(); d && voice_) d->SetGain(voice_, Gain());
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioDevice* d = Device(); d && voice_) d->SetGain(voice_, Gain());
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioDevice* d = Device(); d && voice_) d->SetLoop(voice_, loop);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.0f, 3.0f);
  if (AudioDevice* d = Device(); d && voice_) d->SetPitch(voice_, pitch_);
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warn("AudioSource on {} has no clip to play", gameObject().Path());
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warn("AudioSource on {} cannot play while it is disabled", gameObject().Path());
    return;
  }
  StartVoice(startTime_);
  // The stored start time serves one Play; the next begins at 0 again.
  startTime_ = 0;
}

void AudioSource::StartVoice(double offset) {
  Halt();
  voice_ = AudioSystem::Instance().device().Play(clip_, VoiceSettings{Gain(), loop_, pitch_, offset});
}

void AudioSource::Halt() {
  if (AudioDevice* d = Device(); d && voice_) {
    d->Stop(voice_);
    // Collecting right after the stop lets the device drop the voice at once instead of at the
    // next start.
    d->Collect();
  }
  voice_ = 0;
}

void AudioSource::Stop() {
  Halt();
  startTime_ = 0;
}

void AudioSource::Pause() {
  if (AudioDevice* d = Device(); d && voice_) d->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (AudioDevice* d = Device(); d && voice_) d->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  AudioDevice* d = Device();
  return d && voice_ && d->IsPlaying(voice_);
}

bool AudioSource::isPaused() const {
  AudioDevice* d = Device();
  return d && voice_ && d->IsPaused(voice_);
}

float AudioSource::time() const {
  AudioDevice* d = Device();
  // A paused voice still has a position. Once the voice is over, the stored start time is
  // reported, normally 0 because Play cleared it.
  if (d && voice_ && (d->IsPlaying(voice_) || d->IsPaused(voice_))) return static_cast<float>(d->Position(voice_));
  return startTime_;
}

void AudioSource::SetTime(float seconds) {
  float len = clip_ ? static_cast<float>(clip_->length()) : 0.0f;
  // Without a clip the length is 0, so any time becomes 0.
  float t = std::clamp(seconds, 0.0f, len);
  AudioDevice* d = Device();
  if (d && voice_ && (d->IsPlaying(voice_) || d->IsPaused(voice_))) {
    // Read before StartVoice, which replaces the voice with a new, unpaused one; the pause is then
    // put back on the new id.
    bool paused = d->IsPaused(voice_);
    StartVoice(t);
    if (paused) d->SetPaused(voice_, true);
  } else {
    startTime_ = t;
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>("AudioSource", [](AudioSource& s, const nlohmann::json& j) {
    // A clip that is not a string is skipped, while missing keys below fall back to the same
    // defaults as the class. A clip that fails to load leaves the source without one.
    if (auto it = j.find("clip"); it != j.end() && it->is_string()) s.SetClip(AudioClip::Load(it->get<std::string>()));
    s.SetVolume(j.value("volume", 1.0f));
    s.SetLoop(j.value("loop", false));
    s.SetMute(j.value("mute", false));
    s.SetPitch(j.value("pitch", 1.0f));
    s.SetPlayOnAwake(j.value("playOnAwake", false));
  });
}

}  // namespace Engine
