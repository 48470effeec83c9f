#pragma once
// A game scene on a virtual clock, built from the shipped board templates and atlases, over small
// tables written here (so the numbers a test relies on are in the test) and a store in a fresh data
// folder. Restart() quits and relaunches on the same store, as the automation's `restart` does.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/time/Clock.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/widgets/Widgets.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"
#include "game/flow/GameScene.hpp"
#include "support/CallLog.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/language/LanguageText.hpp"
#include "support/TempDir.hpp"

namespace BoardTest {

// The tables of a test. Animal level L produces `earn(L)` likes per cycle and costs `cost(L)`.
struct Tables {
  std::function<std::string(int)> earn = [](int level) { return std::to_string(level); };
  std::function<std::string(int)> cost = [](int level) { return std::to_string(level * 100); };
  int offlineTimeLimit = 7200;
  double giftboxRate = 0;
  int giftboxLvMin = 1, giftboxLvMax = 1;
  // Rows of SeatCfg: mergeCount of ground 1 ... 25. Grounds 1-4 open from the start.
  std::vector<int> seatMergeCounts = [] {
    std::vector<int> v(25, 3);
    for (int i = 0; i < 4; ++i) v[static_cast<size_t>(i)] = 0;
    return v;
  }();
  // SystemCfg values by key (texts, as in the table).
  std::map<int, std::string> system = {
      {4, "3"}, {5, "6"}, {106, "7"}, {111, "240"}, {118, "600"}, {119, "0.5"},
  };
  // Levels left out of AnimalTypeCfg (a broken table).
  std::vector<int> missingLevels;
};

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    savedSettings_ = Engine::Settings::Instance().Root();
    // The shipped settings carry the key the shipped tables are scrambled with; the store gets
    // key material of its own, made here.
    Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json", data_.File("settings.json"));
    const std::string key = Engine::Crypto::Md5Hex("key:board-tests");
    const std::string iv = Engine::Crypto::Md5Hex("iv:board-tests").substr(0, 16);
    Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", Engine::Crypto::Base64Encode(iv)}}}});
    Engine::Device::SetDataPath(data_.Path().string());
    Engine::Device::SetScreenSize(1080, 1920);
    Engine::Input::Reset();
    Pasture::Testing::CallLog::Instance().Clear();
    // The main screen's and the shop's buttons and texts.
    Common::GameCore::RegisterFrameworkWidgets();
    Pasture::RegisterLanguageComponents();
  }

  void TearDown() override {
    front_.reset();
    runtime_.reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::Input::Reset();
    Engine::Device::Reset();
    Engine::Settings::Instance().Reset(savedSettings_);
  }

  // Between the cases of one test: everything goes, the store included, and the tables are back to
  // the test's own.
  void NextCase(const Tables& next) {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(data_.Path())) std::filesystem::remove_all(entry.path());
    tables = next;
    SetUp();
  }
  void NextCase() { NextCase(tables); }

  // The tables, the stored values to start from (written before the scene starts), and the scene.
  void Launch(const std::function<void()>& beforeScene = {}) {
    MakeRuntime();
    InstallTables();
    if (beforeScene) beforeScene();
    StartScene();
  }

  // Quit (quit hooks run), the device clock moves `awaySeconds`, and the game starts again.
  void Restart(double awaySeconds = 0, const std::function<void()>& beforeScene = {}) {
    runtime_->world().BroadcastQuit();
    const Engine::DateTime next = runtime_->clock().UtcNow().AddSeconds(awaySeconds);
    front_.reset();
    runtime_.reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::Input::Reset();
    MakeRuntime(next);
    InstallTables();
    if (beforeScene) beforeScene();
    StartScene();
  }

  void MakeRuntime(Engine::DateTime utc = Engine::DateTime::FromParts(2026, 1, 1)) {
    // The call log listens again after a restart reset the singletons (it keeps counting from there).
    Trace();
    runtime_ = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>(utc));
    // The game's headless screen at the device's size (1080 x 1920 unless a test set another), not
    // drawn, laid out when input comes.
    Engine::FrontEndOptions options;
    options.width = Engine::Device::ScreenWidth();
    options.height = Engine::Device::ScreenHeight();
    options.draw = false;
    options.layoutEveryFrame = layoutEveryFrame;
    options.deferUnseenValues = deferUnseenValues;
    options.maxAspect = maxAspect;
    front_ = std::make_unique<Engine::FrontEnd>(*runtime_, options);
  }

  void InstallTables() {
    auto& config = Common::GameCore::ConfigMgr::Instance();
    nlohmann::json animals = nlohmann::json::array();
    for (int level = 1; level <= 50; ++level) {
      if (std::find(tables.missingLevels.begin(), tables.missingLevels.end(), level) != tables.missingLevels.end()) continue;
      animals.push_back({{"nameId", level}, {"name", "animal_" + std::to_string(level)}, {"earnSpeed", tables.earn(level)},
                         {"baseCost", tables.cost(level)}, {"firstBaseGemReward", 1}, {"firstBaseGoldReward", 1},
                         {"offlineTimeLimit", tables.offlineTimeLimit}, {"animIdle", 1}, {"animGain", 2}, {"animDrag", 3},
                         {"animMerge", 4}, {"animShow", 5}, {"imgPosX", 0}, {"imgPosY", 0}, {"imgWidth", 190},
                         {"imgHeight", 190}, {"giftboxRate", tables.giftboxRate}, {"giftboxLvMin", tables.giftboxLvMin},
                         {"giftboxLvMax", tables.giftboxLvMax}});
    }
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::AnimalTypeCfg>(animals.dump()));
    nlohmann::json anims = nlohmann::json::array();
    const char* names[] = {"Idle", "Gain", "Drag", "Merge", "Show"};
    for (int i = 0; i < 5; ++i) anims.push_back({{"id", i + 1}, {"name", names[i]}});
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::AnimationTypeCfg>(anims.dump()));
    nlohmann::json seats = nlohmann::json::array();
    for (size_t i = 0; i < tables.seatMergeCounts.size(); ++i) {
      seats.push_back({{"id", i + 1}, {"mergeCount", tables.seatMergeCounts[i]}, {"imgSeat", i < 9 ? 1 : (i < 16 ? 3 : 2)}});
    }
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::SeatCfg>(seats.dump()));
    nlohmann::json system = nlohmann::json::array();
    for (const auto& [id, value] : tables.system) system.push_back({{"id", id}, {"value", value}});
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::SystemCfg>(system.dump()));
  }

  void StartScene() {
    runtime_->scenes().Register(Pasture::Flow::kGameScene, Pasture::Flow::BuildGameScene);
    ASSERT_TRUE(runtime_->scenes().LoadScene(Pasture::Flow::kGameScene));
    runtime_->Frame();  // the scene becomes active at the end of this frame
    runtime_->Frame();  // the board starts
    ASSERT_NE(Board(), nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Frame();
  }
  void Run(double seconds) { runtime_->RunFor(seconds); }

  static Pasture::Game::GameControl* Board() { return Pasture::Game::GameControl::Instance(); }
  static Pasture::UI::MainUI* Main() { return Pasture::UI::MainUI::Instance(); }
  static Pasture::Manage::GameDataPrefs& Prefs() { return Pasture::Manage::GameDataPrefs::Instance(); }
  static Pasture::Testing::CallLog& Trace() { return Pasture::Testing::CallLog::Instance(); }

  // Stored values written before the board reads them (a board of an earlier session).
  static void StoreBoard(const std::vector<std::pair<int, int>>& typeAndLevel) {
    auto& prefs = Prefs();
    prefs.SetIsInit(true);
    for (size_t i = 0; i < typeAndLevel.size(); ++i) {
      prefs.Ground_UnitType(static_cast<int>(i), true, typeAndLevel[i].first);
      prefs.Ground_AnimlLevel(static_cast<int>(i), true, typeAndLevel[i].second);
    }
  }
  // Animals of the given levels on grounds 0, 1, ... (0: empty ground), all tutorials done.
  static void StoreAnimals(const std::vector<int>& levels) {
    std::vector<std::pair<int, int>> board;
    for (int level : levels) board.push_back({level ? 1 : 0, level});
    StoreBoard(board);
    SkipStartDialogs();
  }
  static void SkipStartDialogs() {
    auto& prefs = Prefs();
    prefs.SetIsGetNoviceGiftPack(true);
    prefs.SetGuide_GameGift(true);
    prefs.SetGuide_PlayerGame(true);
  }

  static Pasture::Game::UnitObj* AnimalOn(int index) {
    return dynamic_cast<Pasture::Game::UnitObj*>(Board()->GetUnit(index));
  }
  static Engine::Vec3 GroundPos(int index) { return Board()->GetGround(index)->transform().position(); }
  // The live board as (type, level) per ground.
  static std::vector<std::pair<int, int>> LiveBoard() {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : Board()->groundDic) {
      const auto* unit = e.unit.Get();
      out.push_back({unit ? static_cast<int>(unit->UnitType()) : 0,
                     unit && unit->UnitType() == Pasture::Game::UnitType::Obj ? unit->obj_Num : 0});
    }
    return out;
  }
  // The stored board as (type, level) per ground of the live board.
  static std::vector<std::pair<int, int>> StoredBoard() {
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < Board()->groundDic.size(); ++i) {
      out.push_back({Prefs().Ground_UnitType(static_cast<int>(i), false), Prefs().Ground_AnimlLevel(static_cast<int>(i), false)});
    }
    return out;
  }

  // Picks up the animal of ground `from`, holds it at `at` and lets go (no pointer involved).
  static void DropAt(int from, Engine::Vec3 at) {
    Pasture::Game::UnitObj* animal = AnimalOn(from);
    ASSERT_NE(animal, nullptr) << "no animal on ground " << from;
    animal->OnPressDown();
    animal->transform().SetPosition(at);
    animal->OnPressUp();
  }

  Tables tables;
  // As the window does (it draws every frame); the game's headless screen lays out on demand.
  bool layoutEveryFrame = false;
  // Values only the picture shows wait for a look (Engine::ShownValues), as in the headless hour.
  bool deferUnseenValues = false;
  // The widest interface area, as the game runs it (a 3:4 area centred in wider screens).
  float maxAspect = 0.75f;
  PastureTest::TempDir data_;
  std::unique_ptr<Engine::Runtime> runtime_;
  std::unique_ptr<Engine::FrontEnd> front_;
  nlohmann::json savedSettings_;
};

}  // namespace BoardTest
