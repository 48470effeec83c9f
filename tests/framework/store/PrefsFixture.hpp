#pragma once
// A preference store on a real SQLite file in a fresh data folder, with test-only key material
// derived at run time (never the shipped settings).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "support/TempDir.hpp"

namespace PastureTest {

struct TestKeys {
  std::string key;    // 32 ASCII characters
  std::string ivB64;  // 24 Base64 characters
  std::string iv;     // the 16 IV bytes
};

inline TestKeys MakeTestKeys(const std::string& seed) {
  TestKeys k;
  k.key = Engine::Crypto::Md5Hex("key:" + seed);
  k.iv = Engine::Crypto::Md5Hex("iv:" + seed).substr(0, 16);
  k.ivB64 = Engine::Crypto::Base64Encode(k.iv);
  return k;
}

inline nlohmann::json PrefsSettings(const std::string& key, const std::string& ivB64) {
  return {{"prefs", {{"aesKey", key}, {"aesIv", ivB64}}}};
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = Engine::Settings::Instance().Root();
    Engine::Settings::Instance().Merge(PrefsSettings(keys_.key, keys_.ivB64));
    Engine::Device::SetDataPath(dir_.Path().string());
    Restart();
  }
  void TearDown() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
    Engine::Settings::Instance().Reset(savedSettings_);
  }

  // What a relaunch in the same process does: every single instance goes, the store is closed, and
  // both come back on first use.
  static void Restart() {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
  }
  static Common::GameCore::CommonPrefsMgr& Prefs() { return Common::GameCore::CommonPrefsMgr::Instance(); }
  static Engine::KeyValueStore& Store() { return Engine::PlayerStore::Instance(); }

  // The stored form of `text` computed here from the test keys, independently of the manager.
  std::string EncryptedByTest(const std::string& text) const {
    return Engine::Crypto::Base64Encode(*Engine::Crypto::AesCbcZeroEncrypt(keys_.key, keys_.iv, text));
  }
  // The plain text of a stored entry, decrypted here (padding kept).
  std::string StoredPlain(const std::string& logicalKey) {
    auto stored = Store().Get(Engine::Crypto::Md5Hex(logicalKey));
    if (!stored) return "<absent>";
    auto cipher = Engine::Crypto::Base64Decode(*stored);
    if (!cipher) return "<not base64>";
    auto plain = Engine::Crypto::AesCbcZeroDecrypt(keys_.key, keys_.iv, *cipher);
    return plain ? *plain : "<not decryptable>";
  }

  TestKeys keys_ = MakeTestKeys("framework-store-tests");
  TempDir dir_;
  nlohmann::json savedSettings_;
};

}  // namespace PastureTest
