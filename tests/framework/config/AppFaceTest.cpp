/*
 * Checks the face through which shared code asks the host game for videos, banners, uploads,
 * language and version code. Until a game installs its own object, AppFace answers with defaults,
 * partly from the settings and the MessageCfg table. Installing a face redirects those questions,
 * and so also the texts ConfigMgr returns, while passing null or resetting the singletons brings
 * the defaults back.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigFixture.hpp"
#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"

using Common::AppFace;
using Common::IAppFace;
using ConfigTest::ConfigFixture;

namespace {

// A face that answers the language text from the Japanese column, as a game's face would.
class JapaneseFace : public IAppFace {
 public:
  // Reports failure, the opposite of the default's success, so a test can tell which face
  // answered.
  void WatchVideo(std::function<void(bool)> callback, std::string tab, std::string) override {
    lastTab = tab;
    callback(false);
  }
  void ShowBanner(bool) override {}
  void Upload(std::string, std::string, std::string, std::string, std::string) override {}
  void UploadSensor(std::string, std::string) override {}
  int GetVersionCode() override { return 7; }
  // Reads the row itself and does not call GetMessage, because GetMessage asks the installed face
  // and would come straight back here.
  std::string GetLanguageMessage(std::string key) override {
    const auto* row = Common::GameCore::ConfigMgr::Instance().GetMessageCfg(key);
    return row ? row->Jp() : std::string();
  }
  Engine::SystemLanguage GetLanguage() override { return Engine::SystemLanguage::Japanese; }
  std::string lastTab;
};

}  // namespace

class HostFace : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    WriteTable("MessageCfg", R"([{"key": "wait_moment", "message": "Please wait", "jp": "お待ちください"}])");
  }
};

TEST_F(HostFace, DefaultsAnswerUntilAFaceIsInstalled) {
  IAppFace& face = AppFace::Instance();
  EXPECT_EQ(&face, &AppFace::Self());
  int calls = 0;
  bool result = false;
  face.WatchVideo(
      [&](bool ok) {
        ++calls;
        result = ok;
      },
      "more_chips", "");
  EXPECT_EQ(calls, 1) << "the default video succeeds at once";
  EXPECT_TRUE(result);
  face.WatchVideo(nullptr, "", "");  // no callback: nothing to call
  face.ShowBanner(true);
  face.Upload("all_button_click", "Main_Shop", "", "", "");
  face.UploadSensor("sensor", "{}");
  EXPECT_EQ(face.GetLanguage(), Engine::SystemLanguage::English);
  // The default takes the message column and ignores the Japanese one in the same row. An unknown
  // key gives an empty text.
  EXPECT_EQ(face.GetLanguageMessage("wait_moment"), "Please wait");
  EXPECT_EQ(face.GetLanguageMessage("unknown"), "");
}

TEST_F(HostFace, DefaultVersionCodeComesFromTheSettingsAndIsLogged) {
  struct Case {
    nlohmann::json setting;  // null: absent
    int want;
  };
  // Only a number that fits an int counts. The string "42" is not converted, and 5000000000 lies
  // above the 32-bit maximum of 2147483647, so both give 0, and so does an absent value.
  const Case cases[] = {{nullptr, 0}, {42, 42}, {"42", 0}, {5000000000LL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting.dump());
    Engine::Settings::Instance().Merge({{"app", {{"versionCode", c.setting}}}});
    Engine::LogCapture log;
    EXPECT_EQ(AppFace::Instance().GetVersionCode(), c.want);
    EXPECT_TRUE(log.Contains("获取版本号：" + std::to_string(c.want)));
  }
}

TEST_F(HostFace, AnInstalledFaceAnswersAndNullRestoresTheDefaults) {
  // AppFace keeps a plain pointer to this local object, so it must be uninstalled before the test
  // returns. The reset near the end does that.
  JapaneseFace game;
  AppFace::AssembleAppFace(&game);
  EXPECT_EQ(&AppFace::Instance(), &game);
  EXPECT_EQ(Common::GameCore::ConfigMgr::Instance().GetMessage("wait_moment"), "お待ちください");
  bool result = true;
  AppFace::Instance().WatchVideo([&](bool ok) { result = ok; }, "double_reward", "");
  EXPECT_FALSE(result);
  EXPECT_EQ(game.lastTab, "double_reward");

  AppFace::AssembleAppFace(nullptr);
  // The same key changes its text with the face, so the manager may not remember an answer across
  // a change of face.
  EXPECT_EQ(Common::GameCore::ConfigMgr::Instance().GetMessage("wait_moment"), "Please wait");

  // Setting the field directly works like AssembleAppFace, and the reset below must clear a face
  // installed this way too.
  AppFace::Self().iFace = &game;
  EXPECT_EQ(AppFace::Instance().GetVersionCode(), 7);
  Engine::SingletonRegistry::ResetAll();
  EXPECT_EQ(&AppFace::Instance(), &AppFace::Self()) << "a torn-down run starts with the defaults";
}
