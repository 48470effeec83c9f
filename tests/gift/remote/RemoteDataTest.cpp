#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/packs/UPKFolder.hpp"
#include "gift/remote/KeptCopies.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/remote/VersionList.hpp"
#include "net/webapi/FlakyServer.hpp"
#include "net/webapi/Pictures.hpp"
#include "net/webapi/WebApiFixture.hpp"

namespace fs = std::filesystem;
using GameGift::RemoteData::FindCurrentVersion;
using GameGift::RemoteData::ReadVersionAnswer;
using GameGift::RemoteData::RemoteDataControl;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(GiftVersionList, PicksTheEntryBeforeTheFirstNewerOne) {
  // An entry with an equal code is not newer, so 20 picks index 1. Version 5 is older than all
  // entries and still gets the first, and 40 has no newer entry and gets the last.
  const nlohmann::json entries = nlohmann::json::parse(R"([{"versionCode":10},{"versionCode":20},{"versionCode":30}])");
  struct Case {
    int version;
    size_t index;
  } cases[] = {{25, 1}, {5, 0}, {40, 2}, {20, 1}, {10, 0}, {29, 1}};
  for (const Case& c : cases) EXPECT_EQ(FindCurrentVersion(entries, c.version), c.index) << c.version;
}

// game_version is a string that itself holds a JSON array, so the list is encoded twice. The entry
// text may contain several objects separated by commas.
std::string Answer(const std::string& entry) {
  return nlohmann::json{{"game_version", "[" + entry + "]"}}.dump();
}

TEST(GiftVersionList, SwitchByUserKind) {
  // buyUser chooses between the members buy and nor, and in these cases only the number 1 switches
  // on; 2 counts as off. A switch that is absent or of the wrong type reports an error and falls
  // back to buyUser itself, while a missing member inside a valid switch is no error.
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
  // Version 5 lies between codes 1 and 99, so the first entry is used and "later" must not appear.
  // Positions in configNames are fixed per table: 0 is gameList, 2 is gameSkin and 10 is
  // gameLanguage.
  auto pick = ReadVersionAnswer(Answer(R"({"versionCode":1,"gameList":"gl","gameLanguage":"lang","gameSkin":7},
                                          {"versionCode":99,"gameList":"later"})"),
                                5, true);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->configNames[0], "gl");
  EXPECT_EQ(pick->configNames[2], "") << "a name that is not text is none";
  EXPECT_EQ(pick->configNames[10], "lang");
  // The bodies fail at different depths: no JSON, not an object, a version list that is not text,
  // an empty list, broken inner JSON, and an element that is not an object. Each has to leave an
  // error text.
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
    // Entry 20 is the one that names tables. No file is written for g_missing, which provides the
    // case of a table the server cannot deliver.
    Content("configs/game_version.json",
            R"([{"versionCode":1,"giftSwitch":{"buy":1,"nor":0}},
                {"versionCode":20,"giftSwitch":{"buy":1,"nor":1},"gameList":"g_list","gameAssets":"g_assets",
                 "gameSkin":"g_missing"},
                {"versionCode":30,"giftSwitch":{"buy":0,"nor":0}}])");
    Content("configs/g_list.json", R"([{"id":3,"index":1,"name":"Hollow Pines","imgIcon":"icon_3","imgZip":"pack_3"},
                                       {"id":4,"index":0,"name":"Quiet Quarry","imgIcon":"icon_4","imgZip":"pack_4"}])");
    Content("configs/g_assets.json", R"([{"id":3,"imgBanner":"banner_3","imgTab":"tab_3"}])");
    png_ = PastureTest::MakePicture(4, 3, PastureTest::PictureKind::Png, scratch_.Path());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an empty
    // picture.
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
  // Every entry of the data folder (links not followed) with the bytes of its files.
  std::set<std::string> DataTree() {
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(data_.Path()); it != fs::recursive_directory_iterator(); ++it) {
      std::string entry = it->path().lexically_relative(data_.Path()).generic_string();
      if (it->is_regular_file()) entry += "=" + Read(it->path());
      out.insert(entry);
    }
    return out;
  }

  // The statuses of the first `count` answers to `path`, in order (waits for the server's books).
  std::vector<int> StatusesOf(const std::string& path, size_t count) {
    const std::string head = "pasture-server: GET " + path + " ";
    std::vector<int> out;
    WaitForServer([&] {
      out.clear();
      for (const std::string& line : ServerLog()) {
        if (line.starts_with(head)) out.push_back(std::atoi(line.c_str() + head.size()));
      }
      return out.size() >= count;
    }, 10);
    if (out.size() > count) out.resize(count);
    return out;
  }
  // The statuses of the answers to `path` after the first `skip`; waits until `count` of them came.
  std::vector<int> LaterStatusesOf(const std::string& path, size_t skip, size_t count) {
    std::vector<int> all = StatusesOf(path, skip + count);
    return all.size() <= skip ? std::vector<int>{} : std::vector<int>(all.begin() + static_cast<long>(skip), all.end());
  }
  // How many answers to `path` went out so far (once the server's books agree with its counter).
  size_t AnswersTo(const std::string& path) {
    Settle();
    const std::string head = "pasture-server: GET " + path + " ";
    auto lines = [&] {
      size_t n = 0;
      for (const std::string& line : ServerLog()) n += line.starts_with(head) ? 1 : 0;
      return n;
    };
    WaitForServer([&] { return lines() == static_cast<size_t>(ServerHits(path)); }, 10);
    return lines();
  }
  // A start that loads the tables and the pack of game 3, as the game does.
  void StartAndLoadPack3() {
    ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
    ASSERT_EQ(Cfg().GetAllConfig<GameGift::Config::GameListCfg>().size(), 2u) << "the tables are in";
    ASSERT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
    ASSERT_NE(Remote().GetGameAsset(3, "banner_3"), nullptr);
  }

  // Pictures are made here and not in data_, so they do not show up among the data folder's
  // entries.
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
  // 30 equals the last entry's code and so picks it; both of its members are 0, which turns the
  // module off even for a buying user.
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
    // Each user kind gets a fresh run, so the second answer cannot come from state left by the
    // first.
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
  EXPECT_TRUE(fs::is_regular_file(data_.Path() / "gift/icons/icon_3"));
  EXPECT_FALSE(fs::exists(data_.Path() / "icon_3")) << "nothing of the module's lies loose in the data folder";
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
  // The icons to load come from the injected game list, so InitConfigs has to finish first.
  ASSERT_TRUE(AwaitVoid(Remote().PreLoadGameIcon()));
  EXPECT_NE(Remote().GetGameIcon(3), nullptr);
  // Capture has to start before the lookup below, since that call is what logs the error.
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
  EXPECT_TRUE(fs::is_regular_file(data_.Path() / "gift/packs/pack_3/banner_3.png"));
  EXPECT_FALSE(fs::exists(data_.Path() / "pack_3"));

  NewRun(server_->BaseUrl());
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
  EXPECT_EQ(StatusesOf("/api/v5/configurations", 2), (std::vector<int>{200, 304})) << "an unpacked folder is only revalidated";
  EXPECT_NE(Remote().GetGameAsset(3, "banner_3"), nullptr);
}

// A later start asks whether its stored tables and pack changed: 304s keep every stored file as it
// was, and a changed pack on the server replaces the stored one.
TEST_F(GiftRemote, TheNextStartRevalidatesTablesAndPacksAnd304KeepsTheSameFiles) {
  const std::string v4 = "/api/v4/configurations", v5 = "/api/v5/configurations";
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}, {"pack_3/tab_3.png", png_}}));
  StartAndLoadPack3();
  EXPECT_TRUE(fs::is_regular_file(data_.Path() / "gift/validators.json"));
  const std::set<std::string> stored = DataTree();

  NewRun(server_->BaseUrl());
  {
    Engine::LogCapture log;
    StartAndLoadPack3();
    EXPECT_FALSE(log.Contains("could not be downloaded")) << "the 304 itself keeps the copy, not a fallback: " << log.Joined();
  }
  EXPECT_EQ(StatusesOf(v4, 4), (std::vector<int>{200, 200, 304, 304}));
  EXPECT_EQ(StatusesOf(v5, 2), (std::vector<int>{200, 304}));
  EXPECT_EQ(DataTree(), stored) << "a 304 keeps every stored file as it was";
  EXPECT_EQ(Cfg().GetConfig<GameGift::Config::GameAssetsCfg>(3)->imgTab, "tab_3") << "the tables come from the stored answer";

  const std::string other = PastureTest::MakePicture(6, 5, PastureTest::PictureKind::Png, scratch_.Path());
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", other}}));
  NewRun(server_->BaseUrl());
  StartAndLoadPack3();
  EXPECT_EQ(LaterStatusesOf(v5, 2, 1), (std::vector<int>{200}));
  EXPECT_EQ(Read(data_.Path() / "gift/packs/pack_3/banner_3.png"), other);
  EXPECT_FALSE(fs::exists(data_.Path() / "gift/packs/pack_3/tab_3.png")) << "the new pack replaces the whole folder";
  EXPECT_EQ(Remote().GetGameAsset(3, "banner_3")->rect.width, 6);

  // A new version list naming other tables: both answers come whole, and replace the stored ones.
  Content("configs/game_version.json", R"([{"versionCode":20,"giftSwitch":{"buy":1,"nor":1},"gameList":"g_list","gameAssets":"g_assets"}])");
  NewRun(server_->BaseUrl());
  StartAndLoadPack3();
  EXPECT_EQ(LaterStatusesOf(v4, 6, 2), (std::vector<int>{200, 200}));
  EXPECT_EQ(std::distance(fs::directory_iterator(data_.Path() / "gift/tables"), fs::directory_iterator()), 2)
      << "one stored answer per request, not one per list of names";

  // A server that cannot be asked leaves the stored pack in use.
  PastureTest::RefusingPort refusing;
  NewRun(refusing.Url());
  EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
}

// A revalidation that gets no answer ends after the same bounded wait as a download, with the stored
// pack in use; without a stored pack the load ends without pictures.
TEST_F(GiftRemote, ARevalidationThatNeverAnswersUsesTheStoredPackAfterTheBoundedWait) {
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}}));
  ASSERT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
  PastureTest::FlakyServer flaky;
  flaky.Set("/api/v5/configurations", {PastureTest::Canned::Kind::Hold, 200, ""});
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "a stored pack" : "nothing stored");
    if (!stored) fs::remove_all(data_.Path() / "gift/packs/pack_3");
    NewRun(flaky.BaseUrl());
    Remote().SetWaitSeconds(1000, 1000);
    std::optional<bool> loaded;
    Remote().LoadPackge("pack_3").Then([&](bool ok) { loaded = ok; });
    const int before = flaky.Hits("/api/v5/configurations");
    ASSERT_TRUE(FramesUntil([&] { return flaky.Held() > 0 && flaky.Hits("/api/v5/configurations") > before; }));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(loaded) << "still within the limit";
    clock().Advance(int64_t{1001} * 1000000000);
    ASSERT_TRUE(FramesUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(*loaded, stored);
  }
  flaky.Release();
}

// A stored copy that is not what was stored (a file changed, lost or added, the copy gone, what is
// known of it unreadable) is downloaded again without its validator: a 304 would keep the damage.
TEST_F(GiftRemote, ADamagedStoredCopyIsDownloadedAgainWithoutItsValidator) {
  const std::string v4 = "/api/v4/configurations", v5 = "/api/v5/configurations";
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}, {"pack_3/tab_3.png", png_}}));
  const fs::path gift = data_.Path() / "gift";
  // The stored answer of the first request, the version list.
  auto firstTable = [&] { return gift / "tables" / "version"; };
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<int> v4;  // statuses of the second start
    std::vector<int> v5;
    bool sameFiles;  // every stored file as after the first start
  } cases[] = {
      {"a pack picture changed", [&] { PastureTest::WriteFile(gift / "packs/pack_3/tab_3.png", "changed"); }, {304, 304}, {200}, true},
      {"a pack picture lost", [&] { fs::remove(gift / "packs/pack_3/tab_3.png"); }, {304, 304}, {200}, true},
      {"a file added to the pack", [&] { PastureTest::WriteFile(gift / "packs/pack_3/extra.png", png_); }, {304, 304}, {200}, true},
      {"the pack folder gone", [&] { fs::remove_all(gift / "packs/pack_3"); }, {304, 304}, {200}, true},
      {"a stored answer changed", [&] { PastureTest::WriteFile(firstTable(), "{}"); }, {200, 304}, {304}, true},
      {"a stored answer gone", [&] { fs::remove(firstTable()); }, {200, 304}, {304}, true},
      // Nothing known: the tables are fetched whole, the pack folder is used as it is (as one that
      // an earlier build stored).
      {"the validators not JSON", [&] { PastureTest::WriteFile(gift / "validators.json", "{\"pack/pack_3\":"); }, {200, 200}, {}, false},
      {"a validator that is a header line",
       [&] {
         std::string text = Read(gift / "validators.json");
         for (size_t at = 0; (at = text.find("\"etag\": \"\\\"", at)) != std::string::npos; at += 12) text.insert(at + 11, "\\r\\nX-Injected: 1");
         PastureTest::WriteFile(gift / "validators.json", text);
       },
       {200, 200}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun(server_->BaseUrl());
    fs::remove_all(gift);
    StartAndLoadPack3();
    const std::set<std::string> stored = DataTree();
    const size_t v4Before = AnswersTo(v4), v5Before = AnswersTo(v5);
    c.damage();

    NewRun(server_->BaseUrl());
    Engine::LogCapture log;
    StartAndLoadPack3();
    EXPECT_EQ(LaterStatusesOf(v4, v4Before, c.v4.size()), c.v4);
    EXPECT_EQ(AnswersTo(v5) - v5Before, c.v5.size());
    EXPECT_EQ(LaterStatusesOf(v5, v5Before, c.v5.size()), c.v5);
    if (c.sameFiles) EXPECT_EQ(DataTree(), stored);
    EXPECT_EQ(Read(gift / "packs/pack_3/banner_3.png"), png_);
    EXPECT_FALSE(ServerLogged("X-Injected"));
  }
}

// A server that sends no ETag, or one that cannot go back into a request, still serves its packs;
// nothing of the bad tag is kept or sent, and the stored pack is used as it is at the next start.
TEST_F(GiftRemote, APackFromAServerWithoutAUsableETagLoadsAndNoTagIsKept) {
  PastureTest::FlakyServer flaky;
  const std::string path = "/api/v5/configurations";
  flaky.Set(path, {PastureTest::Canned::Kind::Answer, 200, GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}}),
                   "application/octet-stream"});
  struct Case {
    const char* what;
    std::optional<std::string> etag;
  } cases[] = {
      {"no ETag", std::nullopt},
      {"a huge one", "\"" + std::string(4000, 'e') + "\""},
      {"a control byte", std::string("\"a\x01b\"")},
      {"a tab", std::string("\"a\tb\"")},
      {"quotes inside", std::string("\"a\"b\"")},
      {"a list", std::string("\"a\", \"b\"")},
      {"unquoted", std::string("abc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flaky.SetHeaders(path, c.etag ? httplib::Headers{{"ETag", *c.etag}} : httplib::Headers{});
    fs::remove_all(data_.Path() / "gift");
    NewRun(flaky.BaseUrl());
    const int before = flaky.Hits(path);
    Engine::LogCapture log;
    EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
    EXPECT_EQ(flaky.Hits(path), before + 1);
    if (c.etag) EXPECT_TRUE(log.Contains("not a valid entity tag")) << "the tag arrived and was refused";
    EXPECT_EQ(Read(data_.Path() / "gift/packs/pack_3/banner_3.png"), png_);
    EXPECT_EQ(Read(data_.Path() / "gift/validators.json").find("pack/pack_3"), std::string::npos);

    NewRun(flaky.BaseUrl());
    EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
    EXPECT_EQ(flaky.Hits(path), before + 1) << "a stored pack without a validator is used as it is";
  }
  // A usable tag from the same server is kept and sent back as it came.
  flaky.SetHeaders(path, {{"ETag", "W/\"v1\""}});
  fs::remove_all(data_.Path() / "gift");
  NewRun(flaky.BaseUrl());
  EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
  NewRun(flaky.BaseUrl());
  EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
  EXPECT_EQ(flaky.LastIfNoneMatch(path), "W/\"v1\"");
}

// What is known of the downloads sits in the module's folder; when a link stands in that folder's
// place it is neither read (a validator from elsewhere) nor written through.
TEST(GiftKeptCopies, ALinkInTheModulesPlaceIsNeitherReadNorWrittenThrough) {
  PastureTest::TempDir root;
  const fs::path real = root.Path() / "elsewhere", link = root.Path() / "gift";
  const std::string planted = R"({"pack/p":{"etag":"\"x\"","digest":"0123456789abcdef0123456789abcdef"}})";
  PastureTest::WriteFile(real / "validators.json", planted);
  GameGift::RemoteData::KeptCopies direct((real / "validators.json").string());
  ASSERT_TRUE(direct.Find("pack/p")) << "the planted file is one the class reads";
  fs::create_directory_symlink(real, link);
  GameGift::RemoteData::KeptCopies kept((link / "validators.json").string());
  Engine::LogCapture log;
  EXPECT_FALSE(kept.Find("pack/p"));
  EXPECT_FALSE(kept.Put("pack/q", {"\"y\"", "0123456789abcdef0123456789abcdef"}));
  EXPECT_EQ(Read(real / "validators.json"), planted);
  EXPECT_FALSE(fs::exists(real / "validators.json.part"));
}

// A copy that cannot take its place (a folder with files stands there) is reported as not written,
// and nothing is left beside it.
TEST(GiftKeptCopies, AWriteThatCannotReplaceItsTargetFails) {
  PastureTest::TempDir root;
  const fs::path target = root.Path() / "icon.png";
  PastureTest::WriteFile(target / "inside", "kept");
  EXPECT_FALSE(GameGift::RemoteData::KeptCopies::WriteWhole(target.string(), "bytes"));
  EXPECT_EQ(Read(target / "inside"), "kept");
  EXPECT_FALSE(fs::exists(root.Path() / "icon.png.part"));
  EXPECT_TRUE(GameGift::RemoteData::KeptCopies::WriteWhole((root.Path() / "other.png").string(), "bytes"));
  EXPECT_EQ(Read(root.Path() / "other.png"), "bytes");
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
  std::set<std::string> expected = DataTree();
  std::optional<bool> ok = Await(Remote().LoadPackge("pack_3"));
  ASSERT_TRUE(ok);
  EXPECT_FALSE(*ok);
  expected.insert({"gift", "gift/icons", "gift/packs"});  // the module's empty folders, nothing more
  EXPECT_EQ(DataTree(), expected);
  EXPECT_EQ(Remote().GetGameAsset(3, "banner_3"), nullptr);
}

TEST_F(GiftRemote, LoadsOfTheChosenGamesResolveEvenWhenPacksAreMissing) {
  Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}}));
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  Remote().SetWaitSeconds(1000, 1000);
  bool done = false;
  Remote().PreLoadGameAssets({3, 4, 99}).Then([&] { done = true; });  // pack_4 is not on the server
  // The server's 404 for pack_4 ends its load at once, well within the limit.
  FramesUntil([&] { return done; });
  EXPECT_TRUE(done);
  EXPECT_NE(Remote().GetGameAsset(3, "banner_3"), nullptr);
}

TEST_F(GiftRemote, NamesThatAreNotPlainFileNamesAreNotLoaded) {
  for (const std::string& name : std::vector<std::string>{"../escape", "a/b", "..", "", "a\\b", ".hidden", ".upk-new-x", std::string(201, 'n')}) {
    EXPECT_FALSE(Await(Remote().LoadPackge(name)).value_or(true)) << name;
    EXPECT_EQ(Await(Remote().LoadSprite(name)).value_or(Engine::SpritePtr{}), nullptr) << name;
  }
  EXPECT_EQ(ServerHits("/api/v5/configurations"), 0);
}

TEST_F(GiftRemote, ADownloadThatNeverAnswersEndsAfterTheBoundedWait) {
  // The file request fails, and that client leaves its promise pending; the wait gives up in
  // (virtual) real time.
  Remote().SetWaitSeconds(1000, 1000);
  // An empty optional means the promise is still pending, while one holding a null sprite means
  // the load was given up.
  std::optional<Engine::SpritePtr> got;
  Remote().LoadSprite("icon_missing").Then([&](const Engine::SpritePtr& s) { got = s; });
  Settle();
  EXPECT_FALSE(got) << "still waiting within the limit";
  clock().Advance(int64_t{1001} * 1000000000);
  FramesUntil([&] { return got.has_value(); });
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, nullptr);
  // Giving up must not leave a file under this name, since a later run would take it for a
  // downloaded icon.
  EXPECT_FALSE(fs::exists(data_.Path() / "icon_missing"));
}

// The files and folders the game keeps in its data folder, each with what a player's copy holds.
struct GameFile {
  const char* name;
  bool folder;
};
constexpr GameFile kGameFiles[] = {
    {"prefs.db", false},         {"prefs.db-wal", false}, {"prefs.db-shm", false},    {"prefs.db-journal", false},
    {"prefs.db.good", false},    {"settings.json", false}, {"device-id", false},      {"statistics.jsonl", false},
    {"log.txt", false},          {"crashes", true},       {"moved-aside", true},      {"downloads", true},
};

void PlantGameFiles(const fs::path& data) {
  for (const GameFile& f : kGameFiles) {
    if (f.folder) {
      PastureTest::WriteFile(data / f.name / "kept.txt", std::string("the game's ") + f.name);
    } else {
      PastureTest::WriteFile(data / f.name, std::string("the game's ") + f.name);
    }
  }
}

// Every name the game keeps in its data folder, sent by the server as an icon name, as a pack's name
// and as a path inside another pack: the game's files stay byte for byte as they were, and whatever
// is accepted lands in the module's own folder.
TEST_F(GiftRemote, NoDownloadedNameReachesAFileOfTheGame) {
  PlantGameFiles(data_.Path());
  auto gameTree = [this] {
    std::set<std::string> out;
    for (const std::string& e : DataTree())
      if (!e.starts_with("gift")) out.insert(e);
    return out;
  };
  const std::set<std::string> before = gameTree();
  ASSERT_EQ(before.size(), std::size(kGameFiles) + 3) << "three folders, each with one file";
  for (const GameFile& f : kGameFiles) {
    SCOPED_TRACE(f.name);
    const std::string name = f.name;
    Content("files/" + name, png_);
    EXPECT_NE(Await(Remote().LoadSprite(name)).value_or(nullptr), nullptr) << "as an icon";
    EXPECT_TRUE(fs::is_regular_file(data_.Path() / "gift/icons" / name));
    EXPECT_EQ(gameTree(), before) << "as an icon";

    Content("files/" + name, GameGift::RemoteData::BuildUpk({{name + "/banner_9.png", png_}}));
    EXPECT_TRUE(Await(Remote().LoadPackge(name)).value_or(false)) << "as a pack's name";
    EXPECT_TRUE(fs::is_regular_file(data_.Path() / "gift/packs" / name / "banner_9.png"));
    EXPECT_EQ(gameTree(), before) << "as a pack's name";

    Content("files/pack_3", GameGift::RemoteData::BuildUpk({{"pack_3/banner_3.png", png_}, {name + "/x.png", png_}}));
    EXPECT_FALSE(Await(Remote().LoadPackge("pack_3")).value_or(true)) << "as a path in another pack";
    EXPECT_FALSE(fs::exists(data_.Path() / "gift/packs/pack_3"));
    EXPECT_EQ(gameTree(), before) << "as a path in another pack";
  }
}

// Icons and packs that an earlier build left loose in the data folder move into the module's folder
// at start: only pictures, only names the game list uses, never a game's own name, never over a copy
// already there. What is not moved stays exactly where it was.
TEST_F(GiftRemote, EarlierDownloadsMoveIntoTheGiftFolderAtStart) {
  Content("configs/g_list.json", R"([
      {"id":3,"index":1,"imgIcon":"icon_3","imgZip":"pack_3"},
      {"id":4,"index":1,"imgIcon":"icon_4","imgZip":"pack_4"},
      {"id":5,"index":1,"imgIcon":"settings.json","imgZip":"crashes"},
      {"id":6,"index":1,"imgIcon":"icon_6","imgZip":"pack_6"},
      {"id":7,"index":1,"imgIcon":"icon_7","imgZip":"pack_7"}])");
  const fs::path data = data_.Path();
  struct Case {
    std::string old;       // planted in the data folder
    std::string contents;  // its bytes
    bool moves;
  } cases[] = {
      {"pack_3/banner_3.png", png_, true},
      {"icon_3", png_, true},
      {"pack_4/banner_4.png", png_, false},  // beside a note that is no picture
      {"pack_4/notes.txt", "not a picture", false},
      {"icon_4", "not a picture", false},
      {"settings.json", png_, false},  // the game's names stay, whatever they hold
      {"crashes/shot.png", png_, false},
      {"pack_6/banner_6.png", png_, false},  // a copy is already in the gift folder
      {"icon_6", png_, false},
      {"pack_7", "a file, not a pack folder", false},
  };
  for (const Case& c : cases) PastureTest::WriteFile(data / c.old, c.contents);
  PastureTest::WriteFile(data / "gift/packs/pack_6/banner_6.png", "newer");
  PastureTest::WriteFile(data / "gift/icons/icon_6", "newer");

  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    const bool pack = c.old.find('/') != std::string::npos;
    const fs::path moved = data / "gift" / (pack ? "packs" : "icons") / c.old;
    if (c.moves) {
      EXPECT_FALSE(fs::exists(data / c.old));
      EXPECT_EQ(Read(moved), c.contents);
    } else {
      EXPECT_EQ(Read(data / c.old), c.contents) << "left where it was";
    }
  }
  EXPECT_EQ(Read(data / "gift/packs/pack_6/banner_6.png"), "newer");
  EXPECT_EQ(Read(data / "gift/icons/icon_6"), "newer");
  EXPECT_FALSE(fs::exists(data / "gift/packs/crashes"));
  EXPECT_FALSE(fs::exists(data / "gift/icons/settings.json"));

  // The moved pack is read from its new place, not downloaded again; a later start moves nothing.
  EXPECT_TRUE(Await(Remote().LoadPackge("pack_3")).value_or(false));
  EXPECT_EQ(ServerHits("/api/v5/configurations"), 0);
  const std::set<std::string> settled = DataTree();
  NewRun(server_->BaseUrl());
  ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
  EXPECT_EQ(Remote().MoveOldDownloads(), 0);
  EXPECT_EQ(DataTree(), settled);
}

// When the module's folder cannot be used (a file in its place, or a link that would lead the writes
// elsewhere), nothing moves, nothing is lost, and downloads fail cleanly instead of writing elsewhere.
TEST_F(GiftRemote, AFailedMoveLosesNothing) {
  PastureTest::TempDir elsewhere;
  const fs::path data = data_.Path();
  enum class InTheWay { File, Link };
  for (InTheWay way : {InTheWay::File, InTheWay::Link}) {
    SCOPED_TRACE(way == InTheWay::File ? "a file named gift" : "a link named gift");
    NewRun(server_->BaseUrl());
    fs::remove_all(data / "gift");
    if (way == InTheWay::File) {
      PastureTest::WriteFile(data / "gift", "in the way");
    } else {
      fs::create_directory_symlink(elsewhere.Path(), data / "gift");
    }
    PastureTest::WriteFile(data / "pack_3/banner_3.png", png_);
    PastureTest::WriteFile(data / "icon_3", png_);
    const std::set<std::string> before = DataTree();
    ASSERT_TRUE(Await(Remote().InitConfigs(false)).value_or(false));
    EXPECT_EQ(DataTree(), before);
    Content("files/icon_4", png_);
    EXPECT_EQ(Await(Remote().LoadSprite("icon_4")).value_or(nullptr), nullptr);
    EXPECT_EQ(DataTree(), before);
    EXPECT_TRUE(fs::is_empty(elsewhere.Path())) << "nothing written through the link";
  }
}

}  // namespace
