#pragma once
// A fresh gift-module world per test: a runtime on a virtual clock, a preference store on a file in a
// temporary data folder, a temporary assets root for shipped tables, and key material made up here.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/time/Clock.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/config/TableCodec.hpp"
#include "support/TempDir.hpp"

namespace GiftTest {

inline constexpr const char* kTableKey = "giftkey1";

class GiftFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = Engine::Settings::Instance().Root();
    savedRoot_ = Engine::Assets::Root();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    const std::string key = Engine::Crypto::Md5Hex("gift-tests");
    const std::string iv = Engine::Crypto::Md5Hex("gift-iv").substr(0, 16);
    Engine::Settings::Instance().Reset();
    Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", Engine::Crypto::Base64Encode(iv)}}},
                                        {"tables", {{"scrambleKey", kTableKey}}},
                                        {"app", {{"versionCode", 25}}}});
    Engine::Assets::SetRoot(assets_.Path().string());
    Engine::Device::SetDataPath(data_.Path().string());
    auto clock = std::make_unique<Engine::VirtualClock>(Engine::DateTime::FromParts(2026, 3, 7, 12, 0, 0));
    clock_ = clock.get();
    runtime_ = std::make_unique<Engine::Runtime>(std::move(clock));
    WriteTable("MessageCfg", "[]");
  }

  void TearDown() override {
    Engine::SingletonRegistry::ResetAll();
    runtime_.reset();
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
    Engine::Assets::SetRoot(savedRoot_);
    Engine::Settings::Instance().Reset(savedSettings_);
  }

  // A quit and a new start on the same store.
  static void Relaunch() {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
  }

  // Writes Data/<name>.json the way the build ships it (scrambled).
  void WriteTable(const std::string& name, std::string plainJson) {
    std::string error;
    ASSERT_TRUE(Common::GameCore::TableCodec::ScrambleInPlace(plainJson, kTableKey, &error)) << error;
    PastureTest::WriteFile(assets_.Path() / "Data" / (name + ".json"), plainJson);
  }
  // Replaces a table the way the remote data does.
  template <class T>
  static void Inject(const std::string& json) {
    ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<T>(json)) << json;
  }

  Engine::Runtime& Runtime() { return *runtime_; }
  Engine::VirtualClock& Clock() { return *clock_; }
  const std::filesystem::path& DataDir() const { return data_.Path(); }
  const std::filesystem::path& AssetsDir() const { return assets_.Path(); }

 private:
  PastureTest::TempDir assets_;
  PastureTest::TempDir data_;
  nlohmann::json savedSettings_;
  std::string savedRoot_;
  Engine::VirtualClock* clock_ = nullptr;
  std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace GiftTest
