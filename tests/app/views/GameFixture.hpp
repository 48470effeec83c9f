#pragma once
// The whole game in this process, headless on its virtual clock, on a fresh data folder, driven
// through the automation driver's commands (what `pasture --headless --drive` runs), so a test reads
// the same answers as a script does.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Application.hpp"
#include "app/Driver.hpp"
#include "app/GameRegistration.hpp"
#include "support/TempDir.hpp"

namespace AppTest {

class GameFixture : public ::testing::Test {
 public:
  // Starts the game at `width` x `height` through the real start-up (three partner games chosen),
  // then again past the tutorials and the newcomer's pack, and waits for the main screen.
  void Start(int width = 1080, int height = 1920, const std::string& lang = "en") {
    static const bool registered = [] {
      Pasture::App::RegisterGame();
      return true;
    }();
    (void)registered;
    Pasture::App::Options o;
    o.headless = true;
    o.dataDir = data_.Path().string();
    o.seed = 7;
    o.lang = lang;
    o.width = width;
    o.height = height;
    app_ = std::make_unique<Pasture::App::Application>(o);
    ASSERT_TRUE(app_->Boot());
    driver_ = std::make_unique<Pasture::App::Driver>(*app_);
    Do("wait-for BeGameStarDialog 120");
    Do("wait 1");
    for (const char* line : {"tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem3", "tap BeGameStarDialog:Panel/Bg/SubmitBt",
                             "tap BeGameStarDialog:Panel/NoBt"}) {
      Do(line);
    }
    Do("wait-for Game 120");
    for (const char* key : {"IsGetNoviceGiftPack", "Guide_GameGift", "Guide_PlayerGame"}) Do(std::string("prefs-set ") + key + " 1");
    Do("restart");
    Do("wait-for Game 120");
    Do("wait-for MainUI 60");
    Do("wait 2");
  }
  void TearDown() override {
    driver_.reset();
    if (app_) app_->Quit();
    app_.reset();
  }
  // A command that must succeed.
  nlohmann::json Do(const std::string& line) {
    nlohmann::json answer = driver_->Execute(line);
    EXPECT_EQ(answer.value("ok", false), true) << line << " -> " << answer.dump();
    return answer;
  }
  // A command whose answer the test looks at, ok or not.
  nlohmann::json Ask(const std::string& line) { return driver_->Execute(line); }
  std::string State(const std::string& view) { return Ask("view " + view).value("state", std::string("?")); }

  PastureTest::TempDir data_;
  std::unique_ptr<Pasture::App::Application> app_;
  std::unique_ptr<Pasture::App::Driver> driver_;
};

}  // namespace AppTest
