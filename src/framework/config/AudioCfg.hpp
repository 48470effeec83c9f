#pragma once
// The framework's sound clip table, read by the audio manager.

#include <string>

#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace Common::GameCore::Config::Data {

enum class EAudioType { BG = 0, UI = 1, Scene = 2 };

class AudioCfg : public AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(AudioCfg, "Common.GameCore.Config.Data.AudioCfg", key, name, type, volume, loop, source, skip)

  int Key() const override { return key; }
  // Resource path of the clip below "Audio/".
  const std::string& Path() const { return name; }
  EAudioType Type() const { return static_cast<EAudioType>(type); }
  // The table stores percent.
  float Volume() const { return static_cast<float>(volume) / 100.0f; }
  bool Loop() const { return loop; }
  // Playback group; 0 = none.
  int SourceId() const { return source; }
  // Whether a new sound of the group is dropped while the group is playing.
  bool Skip() const { return skip; }

  int key = 0;
  std::string name;
  int type = 0;
  int volume = 0;
  bool loop = false;
  int source = 0;
  bool skip = false;
};

}  // namespace Common::GameCore::Config::Data
