/*
 * Owns the one output device, the master volume and the clip cache. There is always a device, a
 * silent one if nothing else, so callers use device() without a null check.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"

namespace Engine {

AudioSystem::AudioSystem() : device_(std::make_unique<SilentAudioDevice>()) {}

void AudioSystem::InstallDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
  // A new device starts with its own volume, so the stored one is applied before any voice is
  // adopted.
  device_->SetMasterVolume(master_);
  Log::Info("audio device: {}", device_->name());
}

void AudioSystem::HandOver(std::unique_ptr<AudioDevice> device) {
  SilentAudioDevice* silent = device ? silentDevice() : nullptr;
  // Taken before InstallDevice, which destroys the silent device and its voices. The copies hold
  // the clips alive until the new device adopts them.
  std::vector<SilentAudioDevice::LiveVoice> voices = silent ? silent->LiveVoices() : std::vector<SilentAudioDevice::LiveVoice>{};
  InstallDevice(std::move(device));
  for (const auto& v : voices) device_->Adopt(v.id, v.clip, v.settings, v.paused);
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  device_->SetMasterVolume(master_);
}

AudioClipPtr AudioSystem::LoadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::optional<std::string> file = Assets::Resolve(path, ".wav");
  if (!file) file = Assets::Resolve(path, ".ogg");
  if (!file) {
    // Not cached: the file may still be written (tools, tests) and a later load should find it.
    Log::Error("audio clip {} not found under {}", path, Assets::Root());
    return nullptr;
  }
  AudioClipPtr clip = AudioClip::FromFile(path, *file);
  // Only successes are cached, so a broken file is read again next time.
  if (clip) clips_[path] = clip;
  return clip;
}

}  // namespace Engine
