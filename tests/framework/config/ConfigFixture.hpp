#pragma once
// A fresh configuration world per test: no singletons, a temporary assets root, and the table key
// in the settings. Tables are written the way the build ships them (scrambled under Data/).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Singleton.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/TableCodec.hpp"
#include "support/TempDir.hpp"

namespace ConfigTest {

inline constexpr const char* kKey = "testkeyz";

inline std::string Scrambled(std::string plain, const std::string& key = kKey) {
  Engine::Status scrambled = Common::GameCore::TableCodec::ScrambleInPlace(plain, key);
  EXPECT_TRUE(scrambled) << scrambled.error();
  return plain;
}

class ConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SingletonRegistry::ResetAll();
    previousRoot_ = Engine::Assets::Root();
    Engine::Assets::SetRoot(assets_.Path().string());
    Engine::Settings::Instance().Reset();
    Engine::Settings::Instance().Merge({{"tables", {{"scrambleKey", kKey}}}});
  }
  void TearDown() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::Settings::Instance().Reset();
    Engine::Assets::SetRoot(previousRoot_);
  }

  // Writes Data/<name>.json scrambled with the test key.
  void WriteTable(const std::string& name, const std::string& plainJson) { WriteRaw(name, Scrambled(plainJson)); }
  // Writes Data/<name>.json exactly as given.
  void WriteRaw(const std::string& name, const std::string& bytes) {
    PastureTest::WriteFile(assets_.Path() / "Data" / (name + ".json"), bytes);
  }
  void RemoveTable(const std::string& name) { std::filesystem::remove(assets_.Path() / "Data" / (name + ".json")); }

  PastureTest::TempDir assets_;

 private:
  std::string previousRoot_;
};

}  // namespace ConfigTest
