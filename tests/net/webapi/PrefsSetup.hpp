/*
 * Gives each test a preference store of its own and puts the settings back afterwards. SetUp saves
 * the settings before it merges its keys, points the device at the temporary folder and only then
 * restarts, so that nothing opened earlier lives on with old keys or paths.
 */
#pragma once
// A preference store in a fresh data folder with key material derived at run time.

#include <gtest/gtest.h>

#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "support/TempDir.hpp"

namespace PastureTest {

class PrefsSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Engine::Settings::Instance().Root();
    const std::string key = Engine::Crypto::Md5Hex("net-prefs-key");
    // An MD5 text has 32 hex digits. The key is all of them as they stand; the initial vector is
    // 16 of them, stored as Base64.
    const std::string iv = Engine::Crypto::Base64Encode(Engine::Crypto::Md5Hex("net-prefs-iv").substr(0, 16));
    Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", iv}}}});
    Engine::Device::SetDataPath(dir_.Path().string());
    Restart();
  }
  // The store is closed first, while its folder and keys are still in force.
  void TearDown() override {
    Restart();
    Engine::Device::Reset();
    Engine::Settings::Instance().Reset(saved_);
  }
  static void Restart() {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
  }

  TempDir dir_;
  nlohmann::json saved_;
};

}  // namespace PastureTest
