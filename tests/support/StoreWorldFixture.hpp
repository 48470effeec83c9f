#pragma once
// A fresh world per test for code that reads tables and keeps stored values: a runtime on a virtual
// clock, a preference store on a real file in a temporary data folder (so a relaunch reads what the
// last run wrote), a temporary assets root for the tables, and key material made up from the seeds
// the deriving fixture names (never the shipped one).

#include <gtest/gtest.h>

#include <filesystem>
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
#include "support/TempDir.hpp"

namespace PastureTest {

struct StoreWorldKeys {
  const char* keySeed;   // the store's AES key is the MD5 of this
  const char* ivSeed;    // and its IV the first 16 hex digits of the MD5 of this
  const char* tableKey;  // tables are scrambled with this
  int versionCode;
};

class StoreWorldFixture : public ::testing::Test {
 protected:
  explicit StoreWorldFixture(StoreWorldKeys keys) : keys_(keys) {}

  void SetUp() override {
    savedSettings_ = Engine::Settings::Instance().Root();
    savedRoot_ = Engine::Assets::Root();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    const std::string key = Engine::Crypto::Md5Hex(keys_.keySeed);
    const std::string iv = Engine::Crypto::Md5Hex(keys_.ivSeed).substr(0, 16);
    Engine::Settings::Instance().Reset();
    Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", Engine::Crypto::Base64Encode(iv)}}},
                                        {"tables", {{"scrambleKey", keys_.tableKey}}},
                                        {"app", {{"versionCode", keys_.versionCode}}}});
    Engine::Assets::SetRoot(assets_.Path().string());
    Engine::Device::SetDataPath(data_.Path().string());
    auto clock = std::make_unique<Engine::VirtualClock>(Engine::DateTime::FromParts(2026, 3, 7, 12, 0, 0));
    clock_ = clock.get();
    runtime_ = std::make_unique<Engine::Runtime>(std::move(clock));
    // The registry reads the message table when it starts; an empty one keeps the logs quiet.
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

  // A quit and a new start on the same store: every single instance goes and comes back on first use.
  static void Relaunch() {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
  }

  // Writes Data/<name>.json the way the build ships it (scrambled).
  void WriteTable(const std::string& name, std::string plainJson) {
    Engine::Status scrambled = Common::GameCore::TableCodec::ScrambleInPlace(plainJson, keys_.tableKey);
    ASSERT_TRUE(scrambled) << scrambled.error();
    WriteFile(assets_.Path() / "Data" / (name + ".json"), plainJson);
  }

  Engine::Runtime& Runtime() { return *runtime_; }
  Engine::VirtualClock& Clock() { return *clock_; }
  const std::filesystem::path& DataDir() const { return data_.Path(); }
  const std::filesystem::path& AssetsDir() const { return assets_.Path(); }

 private:
  StoreWorldKeys keys_;
  TempDir assets_;
  TempDir data_;
  nlohmann::json savedSettings_;
  std::string savedRoot_;
  Engine::VirtualClock* clock_ = nullptr;
  std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace PastureTest
