#pragma once
// A component that plays one clip at a time through the audio system's device: volume, loop, mute and
// pitch apply at once to a playing sound. Like any component, it goes quiet when it is disabled,
// deactivated or destroyed.

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

class AudioSource : public Component {
 public:
  const AudioClipPtr& clip() const { return clip_; }
  // A new clip stops the one playing.
  void SetClip(AudioClipPtr clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  // A muted source keeps playing (and counts as playing), only silently.
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // clamped to 0..3
  // Starts playing when the component is enabled (the template's "playOnAwake").
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // From time() (0 unless set while stopped); restarts a sound that is already playing. Logs a warning
  // and does nothing without a clip or while the source is not active and enabled.
  void Play();
  // Ends the sound and rewinds to 0.
  void Stop();
  void Pause();
  void UnPause();
  // Playing, and not paused; a non-looping clip stops playing at its end.
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip. Setting it while playing jumps there; while stopped, the next Play starts
  // there.
  float time() const;
  void SetTime(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float Gain() const { return mute_ ? 0.0f : volume_; }
  void StartVoice(double offset);
  void Halt();

  AudioClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  float pitch_ = 1;
  bool playOnAwake_ = false;
  VoiceId voice_ = 0;
  float startTime_ = 0;
};

}  // namespace Engine
