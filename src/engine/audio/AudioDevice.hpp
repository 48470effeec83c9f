#pragma once
// Where sound goes. A device plays voices: one running instance of a clip with its own gain, loop flag,
// pitch and pause state, named by an id that is never reused in the process (so a source holding the
// id of a voice that a device dropped, or of a device that was replaced, just sees it as not playing).
//
// Two devices exist: SDL_mixer for window runs, and a silent one for headless runs and tests that plays
// nothing but keeps every voice's state on the engine clock, so the game sees clips end on time.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace Engine {

using VoiceId = uint64_t;  // 0: no voice

struct VoiceSettings {
  float gain = 1;  // the source's volume (0 when muted), before the master volume
  bool loop = false;
  float pitch = 1;    // playback speed; 1 = as recorded
  double offset = 0;  // seconds into the clip to start at
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::string_view name() const = 0;

  // Starts a voice; 0 when the clip cannot be played (logged by the device).
  virtual VoiceId Play(const AudioClipPtr& clip, const VoiceSettings& settings) = 0;
  // Goes on with a voice another device started, under the same id, from settings.offset (paused
  // when `paused`); false when the clip cannot be played here.
  virtual bool Adopt(VoiceId voice, const AudioClipPtr& clip, const VoiceSettings& settings, bool paused) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  // Running: started, not stopped, not paused, and (unless looping) not past the clip's end.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Seconds into the clip; 0 for a voice that is over.
  virtual double Position(VoiceId voice) const = 0;
  // Scales every voice, now and later.
  virtual void SetMasterVolume(float volume) = 0;
  // Forgets voices that are over. Cheap; the audio system calls it as sources come and go.
  virtual void Collect() = 0;
  // Voices not yet collected (running, paused or just ended).
  virtual size_t VoiceCount() const = 0;

 protected:
  static VoiceId NextVoiceId();
};

// Plays nothing, tracks everything. Time comes from `now` (seconds, monotonic); by default the engine's
// real-time clock, which is the virtual clock in headless runs, so a clip of 0.5 s stops playing after
// 0.5 s of stepped frames.
class SilentAudioDevice final : public AudioDevice {
 public:
  struct Started {
    std::string path;  // the clip's resource path
    double at;         // `now` when it started
    float gain;
    bool loop;
  };

  explicit SilentAudioDevice(std::function<double()> now = {});

  std::string_view name() const override { return "silent"; }
  VoiceId Play(const AudioClipPtr& clip, const VoiceSettings& settings) override;
  bool Adopt(VoiceId voice, const AudioClipPtr& clip, const VoiceSettings& settings, bool paused) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetLoop(VoiceId voice, bool loop) override;
  void SetPitch(VoiceId voice, float pitch) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  double Position(VoiceId voice) const override;
  void SetMasterVolume(float volume) override { master_ = volume; }
  void Collect() override;
  size_t VoiceCount() const override { return voices_.size(); }

  // Every clip started, oldest first (the last kStartedKept).
  const std::deque<Started>& started() const { return started_; }
  void ClearStarted() { started_.clear(); }
  // Resource paths of the voices running now, in start order.
  std::vector<std::string> PlayingPaths() const;
  // The voices not over yet (running or paused), each with where it stands now as its offset.
  struct LiveVoice {
    VoiceId id;
    AudioClipPtr clip;
    VoiceSettings settings;
    bool paused;
  };
  std::vector<LiveVoice> LiveVoices() const;
  float masterVolume() const { return master_; }
  // The gain a voice was last given (0 for an unknown voice).
  float Gain(VoiceId voice) const;

  static constexpr size_t kStartedKept = 1000;

 private:
  struct Voice {
    AudioClipPtr clip;
    float gain;
    bool loop;
    float pitch;
    bool paused = false;
    bool stopped = false;
    double basePosition;  // clip seconds at `anchor`
    double anchor;        // `now` when basePosition was taken
  };
  // Unwrapped seconds since the clip's start (may pass the length).
  double Elapsed(const Voice& v) const;
  bool Over(const Voice& v) const;
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void Reanchor(Voice& v);

  std::function<double()> now_;
  std::map<VoiceId, Voice> voices_;
  std::deque<Started> started_;
  float master_ = 1;
};

// SDL_mixer output. nullptr (logged) when the audio output cannot be opened; callers then keep the
// silent device. SDL_mixer cannot change a sound's speed, so pitch is tracked but not heard.
std::unique_ptr<AudioDevice> OpenSdlMixerDevice(std::function<double()> now = {});

}  // namespace Engine
