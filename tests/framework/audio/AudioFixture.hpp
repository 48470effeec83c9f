#pragma once
// A small world for the audio manager and the controls that use it: a runtime on the virtual clock,
// silent clips of known lengths under a temporary assets root, a little AudioCfg table (scrambled the
// way the build ships it), and a preference store on a real file with key material made at run time.
//
//   key  clip           length  loop  group  skip
//   1    click          0.2 s                         (clip 0 plays this one)
//   2    dialog         0.3 s
//   3    bgm            2 s     yes                   volume 60
//   4    coin           1 s           1      yes
//   5    merge          1 s           2      no
//   6    card_{0}       0.5 s                         (card_1, card_2 exist)
//   7    nothing        -                             (no such file)

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Wav.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/TableCodec.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "support/TempDir.hpp"

namespace AudioTest {

inline constexpr const char* kTableKey = "audiokey";

inline std::string SilentWav(double seconds) {
  return Engine::EncodeWav16(std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 0), 8000, 1);
}

inline const char* kAudioTable = R"([
  {"key": 1, "name": "click", "type": 1, "volume": 100, "loop": false, "source": 0, "skip": false},
  {"key": 2, "name": "dialog", "type": 1, "volume": 90, "loop": false, "source": 0, "skip": false},
  {"key": 3, "name": "bgm", "type": 0, "volume": 60, "loop": true, "source": 0, "skip": false},
  {"key": 4, "name": "coin", "type": 1, "volume": 100, "loop": false, "source": 1, "skip": true},
  {"key": 5, "name": "merge", "type": 2, "volume": 80, "loop": false, "source": 2, "skip": false},
  {"key": 6, "name": "card_{0}", "type": 1, "volume": 100, "loop": false, "source": 0, "skip": false},
  {"key": 7, "name": "nothing", "type": 1, "volume": 100, "loop": false, "source": 0, "skip": false}
])";

class AudioWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = Engine::Settings::Instance().Root();
    previousRoot_ = Engine::Assets::Root();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::Assets::SetRoot(assets_.Path().string());
    Engine::Device::SetDataPath(data_.Path().string());
    const std::string seed = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    Engine::Settings::Instance().Merge(
        {{"prefs",
          {{"aesKey", Engine::Crypto::Md5Hex("key:" + seed)},
           {"aesIv", Engine::Crypto::Base64Encode(Engine::Crypto::Md5Hex("iv:" + seed).substr(0, 16))}}},
         {"tables", {{"scrambleKey", kTableKey}}}});
    WriteClip("click", 0.2);
    WriteClip("dialog", 0.3);
    WriteClip("bgm", 2.0);
    WriteClip("coin", 1.0);
    WriteClip("merge", 1.0);
    WriteClip("card_1", 0.5);
    WriteClip("card_2", 0.5);
    WriteTable("AudioCfg", kAudioTable);
    runtime_ = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
  }
  void TearDown() override {
    runtime_.reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
    Engine::Assets::SetRoot(previousRoot_);
    Engine::Settings::Instance().Reset(savedSettings_);
  }

  void WriteClip(const std::string& name, double seconds) {
    PastureTest::WriteFile(assets_.Path() / "Audio" / (name + ".wav"), SilentWav(seconds));
  }
  void WriteTable(const std::string& name, std::string plain) {
    Engine::Status scrambled = Common::GameCore::TableCodec::ScrambleInPlace(plain, kTableKey);
    ASSERT_TRUE(scrambled) << scrambled.error();
    PastureTest::WriteFile(assets_.Path() / "Data" / (name + ".json"), plain);
  }

  // What a relaunch does to the stored switches: every single instance and the open store go.
  void Relaunch() {
    runtime_.reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    runtime_ = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
  }

  Engine::Runtime& runtime() { return *runtime_; }
  Engine::SilentAudioDevice& device() { return *Engine::AudioSystem::Instance().silentDevice(); }
  static Common::GameCore::AudioMgr& Audio() { return Common::GameCore::AudioMgr::Instance(); }
  // Resource paths of the clips started so far, oldest first.
  std::vector<std::string> Started() {
    std::vector<std::string> out;
    for (const auto& s : device().started()) out.push_back(s.path);
    return out;
  }

  PastureTest::TempDir assets_;
  PastureTest::TempDir data_;

 private:
  std::unique_ptr<Engine::Runtime> runtime_;
  nlohmann::json savedSettings_;
  std::string previousRoot_;
};

}  // namespace AudioTest
