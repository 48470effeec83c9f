#pragma once
// A fixture for tests that read what the build ships (tables, templates) with the shipped settings: the
// packer and the runtime must agree on keys and formats. Every singleton starts fresh and is dropped after.

#include <gtest/gtest.h>

#include "engine/core/Singleton.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"

namespace PastureTest {

class ShippedAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SingletonRegistry::ResetAll();
    ASSERT_TRUE(Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json"))
        << "assets root " << Engine::Assets::Root();
  }
  void TearDown() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::Settings::Instance().Reset();
  }
};

}  // namespace PastureTest
