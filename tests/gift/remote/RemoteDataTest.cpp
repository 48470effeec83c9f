#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/packs/UPKFolder.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/remote/VersionList.hpp"
#include "net/webapi/Pictures.hpp"
#include "net/webapi/WebApiFixture.hpp"

namespace fs = std::filesystem;
using GameGift::RemoteData::FindCurrentVersion;
using GameGift::RemoteData::ReadVersionAnswer;
using GameGift::RemoteData::RemoteDataControl;

namespace {

TEST(GiftVersionList, PicksTheEntryBeforeTheFirstNewerOne) {
  const nlohmann::json entries = nlohmann::json::parse(R"([{"versionCode":10},{"versionCode":20},{"versionCode":30}])");
  struct Case {
    int version;
    size_t index;
  } cases[] = {{25, 1}, {5, 0}, {40, 2}, {20, 1}, {10, 0}, {29, 1}};
  for (const Case& c : cases) EXPECT_EQ(FindCurrentVersion(entries, c.version), c.index) << c.version;
}

std::string Answer(const std::string& entry) {
  return nlohmann::json{{"game_version", "[" + entry + "]"}}.dump();
}

TEST(GiftVersionList, SwitchByUserKind) {
  struct Case {
    const char* entry;
    bool buyUser;
    bool on;
    bool switchError;
  } cases[] = {
      {R"({"giftSwitch":{"buy":1,"nor":0}})", true, true, false},
      {R"({"giftSwitch":{"buy":1,"nor":0}})", false, false, false},
      {R"({"giftSwitch":{"buy":0,"nor":1}})", false, true, false},
      {R"({"giftSwitch":{"buy":2,"nor":1}})", true, false, false},
      {R"({"giftSwitch":{"nor":1}})", true, false, false},  // a missing member counts as 0
      {R"({})", true, true, true},                          // no switch: as the user kind
      {R"({})", false, false, true},
      {R"({"giftSwitch":{"buy":"1"}})", true, true, true},
      {R"({"giftSwitch":[1]})", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + (c.buyUser ? " buy" : " normal"));
    std::string switchError;
    auto pick = ReadVersionAnswer(Answer(c.entry), 1, c.buyUser, nullptr, &switchError);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->switchOn, c.on);
    EXPECT_EQ(!switchError.empty(), c.switchError);
  }
}

TEST(GiftVersionList, NamesTheTablesOfThePickedEntryAndRefusesUnreadableAnswers) {
  auto pick = ReadVersionAnswer(Answer(R"({"versionCode":1,"gameList":"gl","gameLanguage":"lang","gameSkin":7},
                                          {"versionCode":99,"gameList":"later"})"),
                                5, true);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->configNames[0], "gl");
  EXPECT_EQ(pick->configNames[2], "") << "a name that is not text is none";
  EXPECT_EQ(pick->configNames[10], "lang");
  for (const char* body : {"", "[]", R"({"game_version":5})", R"({"game_version":"[]"})", R"({"game_version":"{"})",
                           R"({"game_version":"[3]"})"}) {
    std::string error;
    EXPECT_FALSE(ReadVersionAnswer(body, 1, true, &error)) << body;
    EXPECT_FALSE(error.empty()) << body;
  }
}

class GiftRemote : public PastureTest::WebApiTest {
 protected:
  void SetUp() override {
    WebApiTest::SetUp();
    Engine::Settings::Instance().Merge({{"app", {{"versionCode", 25}}}});
    Content("configs/game_version.json",
            R"([{"versionCode":1,"giftSwitch":{"buy":1,"nor":0}},
                {"versionCode":20,"giftSwitch":{"buy":1,"nor":1},"gameList":"g_list","gameAssets":"g_assets",
                 "gameSkin":"g_missing"},
                {"versionCode":30,"giftSwitch":{"buy":0,"nor":0}}])");
    Content("configs/g_list.json", R"([{"id":3,"index":1,"name":"Hollow Pines","imgIcon":"icon_3","imgZip":"pack_3"},
                                       {"id":4,"index":0,"name":"Quiet Quarry","imgIcon":"icon_4","imgZip":"pack_4"}])");
    Content("configs/g_assets.json", R"([{"id":3,"imgBanner":"banner_3","imgTab":"tab_3"}])");
    png_ = PastureTest::MakePicture(4, 3, PastureTest::PictureKind::Png, scratch_.Path());
    ASSERT_FALSE(png_.empty());
  }

  void Content(const std::string& path, const std::string& bytes) { PastureTest::WriteFile(content_.Path() / path, bytes); }

  template <class T>
  std::optional<T> Await(const Engine::Promise<T>& p, double wallSeconds = 10) {
    std::optional<T> got;
    p.Then([&](const T& v) { got = v; });
    FramesUntil([&] { return got.has_value(); }, wallSeconds);
    return got;
  }
  bool AwaitVoid(const Engine::Promise<void>& p) {
    bool got = false;
    p.Then([&] { got = true; });
    FramesUntil([&] { return got; });
    return got;
  }
  // A later run of the game: every single instance made again, the server rows installed again, a
  // later time stamp to sign.
  void NewRun(const std::string& url) {
    Engine::SingletonRegistry::ResetAll();
    UseRows(rows_, url);
    NetLayer::AppFace::AssembleAppFace(&face);
    clock().Advance(int64_t{2} * 1000000000);
  }
  static RemoteDataControl& Remote() { return RemoteDataControl::Instance(); }
  static Common::GameCore::ConfigMgr& Cfg() { return Common::GameCore::ConfigMgr::Instance(); }
  std::vector<std::string> DataEntries() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data_.Path())) out.push_back(e.path().filename().string());
    return out;
  }

  PastureTest::TempDir scratch_;
  std::string png_;
};

TEST_F(GiftRemote, SwitchOnInjectsTheTablesTheServerDelivers) {
  std::optional<bool> on = Await(Remote().InitConfigs(false));
  ASSERT_TRUE(on);
  EXPECT_TRUE(*on) << "version 25 picks the entry of 20, on for normal users";
  ASSERT_NE(Cfg().FindTable("GameListCfg"), nullptr);
  EXPECT_EQ(Cfg().GetAllConfig<GameGift::Config::GameListCfg>().size(), 2u);
  EXPECT_EQ(Cfg().GetConfig<GameGift::Config::GameAssetsCfg>(3)->imgTab, "tab_3");
  EXPECT_EQ(Cfg().FindTable("GameSkinCfg"), nullptr) << "a table the server does not have is not injected";
}

TEST_F(GiftRemote, SwitchOffInjectsNothing) {
  Engine::Settings::Instance().Merge({{"app", {{"versionCode", 30}}}});
  std::optional<bool> on = Await(Remote().InitConfigs(true));
  ASSERT_TRUE(on);
  EXPECT_FALSE(*on);
  EXPECT_EQ(Cfg().FindTable("GameListCfg"), nullptr);
  EXPECT_EQ(ServerHits("/api/v4/configurations"), 1);
}

TEST_F(GiftRemote, UnreachableServerLeavesTheSwitchToTheUserKind) {
  PastureTest::RefusingPort refusing;
  for (bool buyUser : {true, false}) {
    NewRun(refusing.Url());
    std::optional<bool> on = Await(Remote().InitConfigs(buyUser));
    ASSERT_TRUE(on);
    EXPECT_EQ(*on, buyUser);
  }
}

TEST_F(GiftRemote, IconIsDownloadedOnceAndReadFromTheDataFolderLater) {
  Content("files/icon_3.png", png_);
  std::optional<Engine::SpritePtr> icon = Await(Remote().LoadSprite("icon_3"));
  ASSERT_TRUE(icon);
  ASSERT_NE(*icon, nullptr);
  EXPECT_EQ((*icon)->rect.width, 4);
  EXPECT_TRUE(fs::is_regular_file(data_.Path() / "icon_3"));
  EXPECT_EQ(ServerHits("/api/v5/configurations"), 1);

  NewRun(server_->BaseUrl());
  ASSERT_TRUE(Await(Remote().LoadSprite("icon_3")).value_or(nullptr));
  EXPECT_EQ(ServerHits("/api/v5/configurations"), 1);
  std::optional<Engine::SpritePtr> again = Await(Remote().LoadSprite("icon_3"));
  ASSERT_TRUE(again) << "a cached name answers at once";
  EXPECT_NE(*again, nullptr);
}

TEST_F(GiftRemote, PreloadsTheIconsOfGamesWithAnIndex) {
  Content("files/icon_3.png", png_);
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  ASSERT_TRUE(AwaitVoid(Remote().PreLoadGameIcon()));
  EXPECT_NE(Remote().GetGameIcon(3), nullptr);
  Engine::LogCapture log;
  EXPECT_EQ(Remote().GetGameIcon(4), nullptr) << "index 0 is not preloaded";
  EXPECT_TRUE(log.Contains("资源未预加载或配置错误", Engine::LogLevel::Error));
}

TEST_F(GiftRemote, PackIsDownloadedUnpackedAndCachedByPackAndPictureName) {
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}, {"pack_3/tab_3.png", png_}}));
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  std::vector<float> progress;
  std::optional<bool> ok = Await(Remote().LoadPackge("pack_3", [&](float f) { progress.push_back(f); }));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(*ok);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_NE(Remote().GetGameAsset(3, "banner_3"), nullptr);
  EXPECT_NE(Remote().GetGameAsset(3, "tab_3"), nullptr);
  EXPECT_TRUE(fs::is_regular_file(data_.Path() / "pack_3/banner_3.png"));

  NewRun(server_->BaseUrl());
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
  EXPECT_EQ(ServerHits("/api/v5/configurations"), 1) << "an unpacked folder is never downloaded again";
  EXPECT_NE(Remote().GetGameAsset(3, "banner_3"), nullptr);
}

TEST_F(GiftRemote, PackPicturesAreDecodedWhenFirstShownAndDroppedWhenNothingShowsThem) {
  // One real picture and one file that is not a picture at all.
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}, {"pack_3/notes.png", "not a picture"}}));
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  ASSERT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
  EXPECT_FALSE(Remote().IsDecoded("pack_3/banner_3")) << "loading a pack decodes none of its pictures";

  Engine::SpritePtr shown = Remote().GetGameAsset(3, "banner_3");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(Remote().IsDecoded("pack_3/banner_3"));
  EXPECT_EQ(Remote().GetGameAsset(3, "banner_3"), shown) << "decoded once";
  {
    Engine::LogCapture log;
    EXPECT_EQ(Remote().GetGameAsset(3, "notes"), nullptr);
  }

  // Still shown: a drop keeps it.
  Remote().DropUnusedPictures();
  for (int i = 0; i < 3; ++i) runtime->Frame();
  EXPECT_EQ(Remote().GetGameAsset(3, "banner_3"), shown);

  shown.reset();
  Remote().DropUnusedPictures();
  EXPECT_TRUE(Remote().IsDecoded("pack_3/banner_3")) << "dropped from the next frame, when a closed screen's objects are gone";
  FramesUntil([] { return !Remote().IsDecoded("pack_3/banner_3"); });
  EXPECT_FALSE(Remote().IsDecoded("pack_3/banner_3"));
  EXPECT_NE(Remote().GetGameAsset(3, "banner_3"), nullptr) << "decoded again when asked for again";
}

TEST_F(GiftRemote, APackFolderWithoutPicturesIsNotLoaded) {
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/readme.png", "plain text"}}));
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  Engine::LogCapture log;
  EXPECT_FALSE(Await(Remote().LoadPackge("pack_3")).value_or(true));
  EXPECT_EQ(Remote().GetGameAsset(3, "readme"), nullptr);
}

TEST_F(GiftRemote, RefusedPackResolvesFalseAndLeavesNothingBehind) {
  std::string hostile = GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}, {"pack_3/x.png", "x"}});
  hostile.replace(hostile.find("x.png"), 5, "../..");  // the second path becomes pack_3/../..
  Content("files/pack_3", hostile);
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  const std::vector<std::string> before = DataEntries();
  std::optional<bool> ok = Await(Remote().LoadPackge("pack_3"));
  ASSERT_TRUE(ok);
  EXPECT_FALSE(*ok);
  EXPECT_EQ(DataEntries(), before);
  EXPECT_EQ(Remote().GetGameAsset(3, "banner_3"), nullptr);
}

TEST_F(GiftRemote, LoadsOfTheChosenGamesResolveEvenWhenPacksAreMissing) {
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}}));
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  Remote().SetWaitSeconds(1000, 1000);
  bool done = false;
  Remote().PreLoadGameAssets({3, 4, 99}).Then([&] { done = true; });  // pack_4 is not on the server
  Settle();
  EXPECT_FALSE(done) << "the missing pack's request is still within its limit";
  clock().Advance(int64_t{1001} * 1000000000);
  FramesUntil([&] { return done; });
  EXPECT_TRUE(done);
  EXPECT_NE(Remote().GetGameAsset(3, "banner_3"), nullptr);
}

TEST_F(GiftRemote, NamesThatAreNotPlainFileNamesAreNotLoaded) {
  for (const char* name : {"../escape", "a/b", "..", "", "a\\b"}) {
    EXPECT_FALSE(Await(Remote().LoadPackge(name)).value_or(true)) << name;
    EXPECT_EQ(Await(Remote().LoadSprite(name)).value_or(Engine::SpritePtr{}), nullptr) << name;
  }
  EXPECT_EQ(ServerHits("/api/v5/configurations"), 0);
}

TEST_F(GiftRemote, ADownloadThatNeverAnswersEndsAfterTheBoundedWait) {
  // The file request fails, and that client leaves its promise pending; the wait gives up in
  // (virtual) real time.
  Remote().SetWaitSeconds(1000, 1000);
  std::optional<Engine::SpritePtr> got;
  Remote().LoadSprite("icon_missing").Then([&](const Engine::SpritePtr& s) { got = s; });
  Settle();
  EXPECT_FALSE(got) << "still waiting within the limit";
  clock().Advance(int64_t{1001} * 1000000000);
  FramesUntil([&] { return got.has_value(); });
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, nullptr);
  EXPECT_FALSE(fs::exists(data_.Path() / "icon_missing"));
}

}  // namespace
