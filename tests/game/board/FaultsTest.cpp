// Broken data: settings that do not parse, missing rows, stored values no build writes. The board
// logs, keeps what it can read, and goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "BoardFixture.hpp"
#include "engine/log/Log.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/ui/language/LanguageCfg.hpp"

namespace BoardTest {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;

// Unit types, the first half of the pairs that StoreBoard takes and LiveBoard returns. The second
// half is the level, and an empty ground reads {0, 0}.
constexpr int kObj = 1, kSeat = 2;

class Faults : public BoardFixture {};

TEST_F(Faults, ACoinSettingThatDoesNotParsePaysNothingButTheMergeHappens) {
  tables.system[106] = "seven";
  Launch([] { StoreAnimals({1, 1}); });
  LogCapture log;
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(AnimalOn(0)->obj_Num, 2);
  // With a setting that parses, merging two level 1 animals pays 14 coins, so 0 shows that the
  // payment is dropped and no default amount takes its place.
  EXPECT_EQ(Prefs().CoinCount(), 0);
  EXPECT_TRUE(log.Contains("SystemCfg 106", LogLevel::Error));
}

TEST_F(Faults, StoredValuesOutsideTheirRangeAreLoggedAndTheRestOfTheBoardIsKept) {
  // Levels above 50 are cut to 50, so 51 and 999 both come back as {kObj, 50}. A negative level or
  // an unknown type cannot be mapped to an animal and leaves the ground empty.
  struct Case {
    int type, level;
    std::pair<int, int> restored;
    const char* logged;
  } cases[] = {
      {kObj, -3, {0, 0}, "stored level -3"},
      {kObj, 51, {kObj, 50}, "stored level 51"},
      {kObj, 999, {kObj, 50}, "stored level 999"},
      {7, 0, {0, 0}, "stored unit type 7"},
      {-1, 0, {0, 0}, "stored unit type -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Opened before Launch, because the stored board is read and the messages are written while
    // the game starts.
    LogCapture log;
    Launch([&] {
      // The bad entry sits between two good ones, so a load that stopped early or shifted the
      // later entries would show at index 2.
      StoreBoard({{kObj, 4}, {c.type, c.level}, {kObj, 9}});
      SkipStartDialogs();
    });
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error));
    EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 4));
    EXPECT_EQ(LiveBoard()[1], c.restored);
    EXPECT_EQ(LiveBoard()[2], std::make_pair(kObj, 9));
    // From here on the store says what the board shows.
    EXPECT_EQ(StoredBoard(), LiveBoard());
    NextCase();
  }
}

TEST_F(Faults, AnOpenGroundCountAboveTheLimitGivesTheFullBoard) {
  Launch([] {
    // One full board is five by five, 25 grounds; 30 lies beyond it.
    Prefs().SetInt("PassGroundCount", 30);
    StoreAnimals({3, 3});
  });
  EXPECT_EQ(Board()->GroundCount(), 25);
  EXPECT_EQ(Board()->groundDic.size(), 25u);
  // The seat normally takes the one ground after the open ones. With all 25 open there is no
  // further ground to offer, so there is no seat.
  EXPECT_FALSE(Board()->seatObj);
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 3));
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(AnimalOn(0)->obj_Num, 4);
}

TEST_F(Faults, AMissingAnimalRowLeavesThatAnimalWithoutModelOrIncome) {
  tables.missingLevels = {3};
  // Every level earns 2 per cycle, so the income tells how many animals pay: 2 for one, 4 for
  // both.
  tables.earn = [](int) { return std::string("2"); };
  LogCapture log;
  Launch([] { StoreAnimals({3, 5}); });
  ASSERT_NE(AnimalOn(0), nullptr);
  EXPECT_EQ(AnimalOn(0)->obj_Num, 3);
  EXPECT_FALSE(AnimalOn(0)->unitObjGame);
  EXPECT_TRUE(AnimalOn(1)->unitObjGame);
  EXPECT_TRUE(log.Contains("no model for level 3", LogLevel::Error));
  // Income comes in cycles of two seconds, the first right after the start. Measuring from 1 s to
  // 3 s keeps both ends away from a payment and holds exactly one cycle.
  Run(1);
  const Engine::BigInt before = Prefs().LikeCountBig();
  Run(2);
  EXPECT_EQ(Prefs().LikeCountBig() - before, Engine::BigInt(2));
  // Pressing and merging still work for the animal next to it.
  AnimalOn(1)->OnPressDown();
  AnimalOn(1)->OnPressUp();
  EXPECT_EQ(LiveBoard()[1], std::make_pair(kObj, 5));
}

TEST_F(Faults, AMissingSeatRowCountsMergesButOffersNoGround) {
  tables.seatMergeCounts.resize(4);  // no row for ground 5, the seat's
  LogCapture log;
  Launch([] { StoreAnimals({1, 1}); });
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(Prefs().Merge_AnimlMergeCount(), 1);
  EXPECT_EQ(Trace().Count("NewSeatUnlockedUI.Open"), 0);
  EXPECT_TRUE(log.Contains("no seat row", LogLevel::Error));
  // The seat's tile has no row either: it shows the default picture.
  EXPECT_EQ(Board()->GetGround(4)->sprite->sprite()->name, "base_Blue");
  EXPECT_EQ(LiveBoard()[4], std::make_pair(kSeat, 0));
}

TEST_F(Faults, WithoutTheAnimalTemplateNothingIsPlacedAndTheGroundStaysAsItWas) {
  Launch([] { StoreAnimals({2, 0}); });
  // Cleared only after Launch, so that ground 0 already holds its level 2 animal.
  Pasture::Mgr::ResGameMgr::Instance()->unitObj = nullptr;
  LogCapture log;
  EXPECT_FALSE(Board()->AddUnitObj(1, Board()->GetGround(1), false));
  // Ground 0 is taken. A call that cleared the ground before noticing the lack of a template would
  // lose the animal that is checked next.
  EXPECT_FALSE(Board()->AddUnitObj(1, Board()->GetGround(0), false));
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 2));
  EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));
  EXPECT_TRUE(log.Contains("no animal template", LogLevel::Error));
}

TEST_F(Faults, AMergeOnCountersAtTheirLimitsStopsThereInsteadOfWrapping) {
  Launch([] {
    StoreAnimals({9, 9});
    // Leaves room for three more coins, so the payment reaches the limit and has to stop there;
    // adding past it would overflow a signed integer.
    Prefs().SetCoinCountBig(std::numeric_limits<int64_t>::max() - 3);
    Prefs().SetMerge_AnimlMergeCount(std::numeric_limits<int32_t>::max());
  });
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(AnimalOn(0)->obj_Num, 10);
  EXPECT_EQ(Prefs().CoinCount(), std::numeric_limits<int64_t>::max());
  // Counted (no wrap to a negative count); at this count the next ground is offered and the count starts again.
  EXPECT_GE(Prefs().Merge_AnimlMergeCount(), 0);
  // The restarted game reads its counters from the store, which shows that the limit itself was
  // saved.
  Restart();
  EXPECT_EQ(Prefs().CoinCount(), std::numeric_limits<int64_t>::max());
}

TEST_F(Faults, AStoreThatCannotBeReadIsKeptAsideAndThePlayerIsToldOnceWhere) {
  namespace fs = std::filesystem;
  const fs::path file = data_.Path() / "prefs.db";
  fs::create_directory(file);
  auto toast = [] {
    auto* view = Common::GameCore::UIMgr::GetView<Common::GameCore::MVC::Toast>();
    return view ? view->message() : std::string();
  };
  auto languageRows = [] {
    nlohmann::json rows = nlohmann::json::array();
    rows.push_back({{"id", 40008}, {"module", "Toast"}, {"en", "kept as {0} in {1}"}});
    ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<Pasture::Cfg::LanguageCfg>(rows.dump()));
  };
  LogCapture log;
  Launch([&] {
    languageRows();
    StoreAnimals({4, 0});
  });
  Run(1);
  EXPECT_TRUE(log.Contains("is damaged", LogLevel::Error));
  std::string kept;
  for (const auto& entry : fs::directory_iterator(data_.Path())) {
    if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) kept = entry.path().string();
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(fs::is_directory(kept));
  // The file is named in its folder: a whole path is one word the toast cannot break.
  EXPECT_EQ(toast(), "kept as " + fs::path(kept).filename().string() + " in " + data_.Path().string());

  // The fresh store keeps what this run did, and says it only once.
  Restart(0, languageRows);
  Run(1);
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 4));
  EXPECT_EQ(toast(), "");
}

}  // namespace
}  // namespace BoardTest
