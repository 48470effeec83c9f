/*
 * Checks what turns developer mode on: the command-line switch, or a JSON boolean true at
 * developer.enabled. Both inputs are process-wide, so the fixture puts them back after each test,
 * and a table row sets both before it asks for the result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/resources/Assets.hpp"
#include "engine/settings/Developer.hpp"
#include "engine/settings/Settings.hpp"

namespace {

class DeveloperSwitch : public ::testing::Test {
 protected:
  void TearDown() override {
    Engine::Developer::SetCommandLineSwitch(false);
    Engine::Settings::Instance().Reset();
  }
};

// The settings field is JSON text that replaces the whole settings, and enabled is the expected
// answer.
struct SettingCase {
  const char* name;
  const char* settings;
  bool commandLine;
  bool enabled;
};

TEST_F(DeveloperSwitch, OnOnlyForTheFlagOrALiteralTrueSetting) {
  const SettingCase cases[] = {
      {"nothing", R"({})", false, false},
      {"explicitly off", R"({"developer": {"enabled": false}})", false, false},
      {"setting on", R"({"developer": {"enabled": true}})", false, true},
      {"a string is not a yes", R"({"developer": {"enabled": "true"}})", false, false},
      {"a number is not a yes", R"({"developer": {"enabled": 1}})", false, false},
      {"member in the wrong place", R"({"enabled": true})", false, false},
      {"flag alone", R"({})", true, true},
      {"flag over a setting that is off", R"({"developer": {"enabled": false}})", true, true},
  };
  for (const auto& c : cases) {
    // Reset drops the settings of the row before, so rows do not depend on their order.
    Engine::Settings::Instance().Reset(nlohmann::json::parse(c.settings));
    Engine::Developer::SetCommandLineSwitch(c.commandLine);
    EXPECT_EQ(Engine::Developer::Enabled(), c.enabled) << c.name;
  }
}

TEST_F(DeveloperSwitch, TheShippedSettingsLeaveItOff) {
  ASSERT_TRUE(Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json"));
  ASSERT_NE(Engine::Settings::Instance().String("prefs.aesKey"), std::nullopt);  // really the shipped file
  // No switch is set here, so the answer comes from the loaded file alone.
  EXPECT_FALSE(Engine::Developer::Enabled());
}

}  // namespace
