#pragma once
// A fresh game world per test: a runtime on a virtual clock, a preference store on a real file in a
// temporary data folder (so a relaunch reads what the last run wrote), a temporary assets root for
// the tables, and key material made up here (never the shipped one).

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
#include "framework/config/TableCodec.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "support/TempDir.hpp"

namespace DataTest {

inline constexpr const char* kTableKey = "datakey1";

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = Engine::Settings::Instance().Root();
    savedRoot_ = Engine::Assets::Root();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    const std::string key = Engine::Crypto::Md5Hex("game-data-tests");
    const std::string iv = Engine::Crypto::Md5Hex("game-data-iv").substr(0, 16);
    Engine::Settings::Instance().Reset();
    Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", Engine::Crypto::Base64Encode(iv)}}},
                                        {"tables", {{"scrambleKey", kTableKey}}},
                                        {"app", {{"versionCode", 12}}}});
    Engine::Assets::SetRoot(assets_.Path().string());
    Engine::Device::SetDataPath(data_.Path().string());
    auto clock = std::make_unique<Engine::VirtualClock>(Engine::DateTime::FromParts(2026, 3, 7, 12, 0, 0));
    clock_ = clock.get();
    runtime_ = std::make_unique<Engine::Runtime>(std::move(clock));
    // The registry reads the message table when it starts; an empty one keeps the logs quiet.
    WriteTable("MessageCfg", "[]");
  }

  void TearDown() override {
    Pasture::Manage::GameDataPrefs::SetLikeRefreshHook({});
    Engine::SingletonRegistry::ResetAll();
    runtime_.reset();
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
    Engine::Assets::SetRoot(savedRoot_);
    Engine::Settings::Instance().Reset(savedSettings_);
  }

  // A quit and a new start on the same store: every single instance goes and comes back on first use.
  static void Relaunch() {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
  }
  static void SetVersion(int code) { Engine::Settings::Instance().Merge({{"app", {{"versionCode", code}}}}); }

  // Writes Data/<name>.json the way the build ships it (scrambled).
  void WriteTable(const std::string& name, std::string plainJson) {
    std::string error;
    ASSERT_TRUE(Common::GameCore::TableCodec::ScrambleInPlace(plainJson, kTableKey, &error)) << error;
    PastureTest::WriteFile(assets_.Path() / "Data" / (name + ".json"), plainJson);
  }

  static Pasture::Manage::GameDataPrefs& Data() { return Pasture::Manage::GameDataPrefs::Instance(); }
  static Common::GameCore::CommonPrefsMgr& Prefs() { return Common::GameCore::CommonPrefsMgr::Instance(); }
  Engine::VirtualClock& Clock() { return *clock_; }
  // Seconds since 1970 of the device clock's local time, as the game stamps it.
  int64_t NowSeconds() {
    return (clock_->LocalNow().Ticks() - Engine::DateTime::UnixEpochTicks) / Engine::DateTime::TicksPerSecond;
  }

 private:
  PastureTest::TempDir assets_;
  PastureTest::TempDir data_;
  nlohmann::json savedSettings_;
  std::string savedRoot_;
  Engine::VirtualClock* clock_ = nullptr;
  std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace DataTest
