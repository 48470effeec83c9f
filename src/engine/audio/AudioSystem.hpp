#pragma once
// The process's audio: the device in use (silent until a window run installs SDL_mixer), the master
// volume that scales every source (there is no listener object), and the cache of loaded clips. A
// singleton, so tests and relaunches start from a clean state with SingletonRegistry::ResetAll().

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Singleton.hpp"

namespace Engine {

class AudioSystem : public Singleton<AudioSystem> {
 public:
  AudioDevice& device() { return *device_; }
  // Replaces the device (nullptr: a new silent one). Voices of the old device are gone.
  void InstallDevice(std::unique_ptr<AudioDevice> device);
  // Replaces the silent device with `device`, which goes on with the voices running (or paused) on
  // it where they stand, under the same ids: a window run opens its sound output only once the first
  // frame is on screen, and what the game started before that is heard from then on. A voice the new
  // device cannot play is dropped (logged by the device). Without a silent device in use, as
  // InstallDevice.
  void HandOver(std::unique_ptr<AudioDevice> device);
  // The silent device in use, or nullptr when another device plays (tests and automation read it).
  SilentAudioDevice* silentDevice() { return dynamic_cast<SilentAudioDevice*>(device_.get()); }

  float masterVolume() const { return master_; }
  void SetMasterVolume(float volume);

  // Cached clip loading (AudioClip::Load goes through here).
  AudioClipPtr LoadClip(const std::string& path);
  void ClearClips() { clips_.clear(); }
  size_t cachedClipCount() const { return clips_.size(); }

 private:
  friend class Singleton<AudioSystem>;
  AudioSystem();

  std::unique_ptr<AudioDevice> device_;
  std::map<std::string, AudioClipPtr> clips_;
  float master_ = 1;
};

// Registers "AudioSource" for templates. Idempotent.
void RegisterAudioComponents();

}  // namespace Engine
