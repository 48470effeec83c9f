// Building and growing the board, placing units, the seat and the stored board.

#include <gtest/gtest.h>

#include "BoardFixture.hpp"
#include "engine/log/Log.hpp"
#include "game/board/CameraMgr.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/flow/GiftCardABTest.hpp"
#include "game/flow/GiftControl.hpp"

namespace BoardTest {
namespace {

using Pasture::Game::GameControl;
using Pasture::Game::GroundItem;
using Pasture::Game::UnitType;
using Grounds = std::vector<std::pair<int, int>>;

// Unit type codes, the first number of each pair from LiveBoard and StoredBoard; 0 there means an
// empty ground. The second number is a level for animals, and LiveBoard gives 0 for every other
// unit.
constexpr int kObj = 1, kSeat = 2, kGift = 3, kChip = 4;

class BoardBuild : public BoardFixture {};

TEST_F(BoardBuild, NewPlayerGetsTwoLevelOneAnimalsAndTheSeatOnTheFirstLockedGround) {
  Launch();
  // Seat rows 1-4 need no merges: four grounds are open, the fifth carries the seat.
  EXPECT_EQ(Prefs().PassGroundCount(), 4);
  EXPECT_EQ(Board()->GroundCount(), 5);
  const Grounds expected{{kObj, 1}, {kObj, 1}, {0, 0}, {0, 0}, {kSeat, 0}};
  EXPECT_EQ(LiveBoard(), expected);
  EXPECT_EQ(StoredBoard(), expected);
  EXPECT_TRUE(Prefs().IsInit());
  EXPECT_EQ(Board()->GetGround(4)->gameObject().name(), "GroundItem 4");

  // The next start restores the same board instead of making a new one.
  Restart();
  // Restart closes the store and resets the singletons, so this board can only have come back from
  // the stored values.
  EXPECT_EQ(LiveBoard(), expected);
}

TEST_F(BoardBuild, GridPutsGroundZeroTopLeftAndCentresTheColumns) {
  // Offsets from the centre. With 3 columns the step is 3.5 across and 3.3 down, so index 4 (row
  // 1, column 1) lands on the centre. With 4 columns it is 3.25 and 3.05, so index 5 sits half a
  // step off: 1.625, 1.525. x falls as the column number grows.
  struct Case {
    int index, columns;
    float x, y;
  } cases[] = {
      {0, 3, 3.5f, 3.3f},    {2, 3, -3.5f, 3.3f},     {4, 3, 0, 0},
      {0, 4, 4.875f, 4.575f}, {5, 4, 1.625f, 1.525f}, {24, 5, -6.0f, -5.6f},
  };
  // A centre away from the origin shows that the offsets are added to it; z passes through
  // unchanged.
  const Engine::Vec3 centre{0, 1, 2};
  for (const Case& c : cases) {
    const Engine::Vec3 p = GroundItem::GetPos(c.index, centre, c.columns);
    EXPECT_NEAR(p.x, c.x, 1e-5) << c.index << " in " << c.columns;
    EXPECT_NEAR(p.y, 1 + c.y, 1e-5) << c.index << " in " << c.columns;
    EXPECT_EQ(p.z, 2);
  }
}

TEST_F(BoardBuild, OpeningAGroundThatChangesTheColumnsMovesEveryGroundAndUnitAndTheCameras) {
  // The seat's ground counts towards the columns. 8 open grounds plus the seat make 9, which fits
  // 3 columns, and one more makes 10, which needs 4. Likewise 15 goes from 16 grounds to 17.
  struct Case {
    int openBefore, columnsBefore, columnsAfter;
  } cases[] = {{8, 3, 4}, {15, 4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openBefore);
    Launch([&] {
      Prefs().SetPassGroundCount(c.openBefore);
      StoreAnimals({1, 2, 3, 4, 5, 6, 7, 8});
    });
    ASSERT_EQ(Board()->rcCount(), c.columnsBefore);
    auto* cameras = Pasture::CameraMgr::Instance();
    const float sizeBefore = cameras->cam_Main->orthographicSize();

    Board()->AddGround();
    ASSERT_EQ(Board()->rcCount(), c.columnsAfter);
    // The open grounds, now one more, plus a new ground for the seat.
    ASSERT_EQ(static_cast<int>(Board()->groundDic.size()), c.openBefore + 2);
    for (size_t i = 0; i < Board()->groundDic.size(); ++i) {
      GroundItem* g = Board()->GetGround(static_cast<int>(i));
      // The expected place comes from the ground's own index and centre with the new column count,
      // so a ground or unit left on the old grid fails here.
      const Engine::Vec3 want = GroundItem::GetPos(g->index, g->defpos, c.columnsAfter);
      EXPECT_EQ(g->transform().position(), want) << "ground " << i;
      if (auto* unit = Board()->GetUnit(g)) EXPECT_EQ(unit->transform().position(), want) << "unit on " << i;
    }
    EXPECT_GT(cameras->cam_Main->orthographicSize(), sizeBefore);
    EXPECT_EQ(cameras->cam_Obj->orthographicSize(), cameras->cam_Main->orthographicSize());
    EXPECT_EQ(cameras->cam_Obj_Hight->orthographicSize(), cameras->cam_Main->orthographicSize());
    // The seat moved on to the new last ground; the one it left is an ordinary open ground.
    EXPECT_EQ(LiveBoard().back(), std::make_pair(kSeat, 0));
    EXPECT_EQ(LiveBoard()[static_cast<size_t>(c.openBefore)], std::make_pair(0, 0));
    EXPECT_EQ(StoredBoard(), LiveBoard());
    // Empties the data folder too, so the next case does not start from this one's stored grounds.
    NextCase();
  }
}

TEST_F(BoardBuild, ColumnsFollowTheGroundCount) {
  // Both sides of each change: a square grid is kept until it is full (9, 16), and even 2 grounds
  // get 3 columns.
  const std::pair<int, int> cases[] = {{2, 3}, {9, 3}, {10, 4}, {16, 4}, {17, 5}, {25, 5}};
  for (auto [grounds, columns] : cases) EXPECT_EQ(GameControl::ColumnsFor(grounds), columns) << grounds;
}

TEST_F(BoardBuild, AFullBoardRefusesNewAnimalsAndGiftBoxesAndChangesNothing) {
  // Four animals fill the four open grounds. The fifth ground holds the seat, which does not count
  // as free.
  Launch([] { StoreAnimals({1, 2, 3, 4}); });
  const Grounds before = LiveBoard();
  EXPECT_FALSE(Board()->AddUnitObj(0, nullptr, false));
  EXPECT_FALSE(Board()->AddGiftObj(3, nullptr));
  // A gift box never replaces what stands on its target.
  EXPECT_FALSE(Board()->AddGiftObj(3, Board()->GetGround(1)));
  EXPECT_EQ(LiveBoard(), before);
  EXPECT_EQ(StoredBoard(), before);
}

TEST_F(BoardBuild, NewAnimalsGoToAFreeGroundAtTheDefaultBuildLevel) {
  Launch([] {
    StoreAnimals({1, 0, 2, 0});
    Prefs().SetPassLevel(6);
  });
  // Level 0 asks for the default build level and a null ground lets the board choose. Only the
  // final board is compared, so the order in which grounds 1 and 3 fill does not matter.
  ASSERT_TRUE(Board()->AddUnitObj(0, nullptr, false));
  ASSERT_TRUE(Board()->AddUnitObj(0, nullptr, false));
  // Both free grounds taken, each by an animal of max(6 - 2, 1).
  const Grounds expected{{kObj, 1}, {kObj, 4}, {kObj, 2}, {kObj, 4}, {kSeat, 0}};
  EXPECT_EQ(LiveBoard(), expected);
  EXPECT_EQ(StoredBoard(), expected);
  // The floor of 1 at work: 1 - 2 and 2 - 2 are raised to 1, while 3 - 2 gives it directly.
  EXPECT_EQ(GameControl::GetUnitBuildIndex(1), 1);
  EXPECT_EQ(GameControl::GetUnitBuildIndex(2), 1);
  EXPECT_EQ(GameControl::GetUnitBuildIndex(3), 1);
}

TEST_F(BoardBuild, OpeningTheTwentyFifthGroundRemovesTheSeatAndMergesStopCounting) {
  // Must be set before Launch, which turns the tables into the game's configuration.
  tables.seatMergeCounts.assign(25, 0);
  Launch([] {
    Prefs().SetPassGroundCount(24);
    StoreAnimals({1, 1, 2, 2});
  });
  ASSERT_EQ(Board()->GroundCount(), 25);
  ASSERT_EQ(LiveBoard()[24], std::make_pair(kSeat, 0));

  Board()->AddGround();
  EXPECT_EQ(Prefs().PassGroundCount(), 25);
  // Elsewhere opening a ground adds another for the seat. Here the count stays at 25 and the seat
  // goes away.
  EXPECT_EQ(Board()->groundDic.size(), 25u);
  EXPECT_FALSE(Board()->seatObj);
  EXPECT_EQ(LiveBoard()[24], std::make_pair(0, 0));
  EXPECT_EQ(StoredBoard()[24], std::make_pair(0, 0));
  const auto* unlock = Trace().Last("GameToPlatform.Upload103");
  ASSERT_NE(unlock, nullptr);
  EXPECT_EQ(unlock->args[0], "unlock_seat");
  EXPECT_EQ(unlock->args[1], "25");

  // Read just before the merge, so the check is on the change and not on a fixed total.
  const int counted = Prefs().Merge_AnimlMergeCount();
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(Prefs().Merge_AnimlMergeCount(), counted);

  Restart();
  EXPECT_FALSE(Board()->seatObj);
  EXPECT_EQ(LiveBoard()[24], std::make_pair(0, 0));
}

TEST_F(BoardBuild, RestoredGiftBoxesTakeTheDefaultBuildLevelAndChipsAreCounted) {
  Launch([] {
    StoreBoard({{kGift, 0}, {kChip, 0}, {kGift, 0}});
    // StoreBoard leaves the tutorial flags alone, unlike StoreAnimals, so they are set here.
    SkipStartDialogs();
    Prefs().SetPassLevel(9);
  });
  for (int i : {0, 2}) {
    auto* box = dynamic_cast<Pasture::Game::UnitGift*>(Board()->GetUnit(i));
    ASSERT_NE(box, nullptr) << i;
    // The boxes were stored with level 0; 7 is worked out from the pass level, 9 - 2. LiveBoard
    // shows 0 for a box, so the level is read from the unit itself.
    EXPECT_EQ(box->level, 7);
  }
  EXPECT_NE(dynamic_cast<Pasture::Game::UnitChip*>(Board()->GetUnit(1)), nullptr);
  // Nothing here stores a chip count, so the 1 comes from restoring the board.
  EXPECT_EQ(Prefs().Chip_BuildCount(), 1);
  EXPECT_EQ(Trace().Last("GameToPlatform.Upload103")->args[0], "merge_chip");
}

TEST_F(BoardBuild, MergesLeaveAChipOnlyWhenTheGiftFeatureHandsOneOut) {
  struct Case {
    bool abSwitch;
    int passLevel;
    bool fragment;
    bool chip;
  } cases[] = {
      {true, 6, true, true},    // all three conditions hold (SystemCfg 5 is 6)
      {false, 6, true, false},  // the gift-card feature is off
      {true, 5, true, false},   // below the chip level
      {true, 6, false, false},  // the gift module has nothing to give
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.abSwitch << " " << c.passLevel << " " << c.fragment);
    Launch([&] {
      StoreAnimals({1, 1});
      Prefs().SetPassLevel(c.passLevel);
      Pasture::ABTest::GiftCardABTest::Instance().SetbSwitch(c.abSwitch);
      Pasture::GiftControl::SetHasSkinFragmentCanReward(c.fragment);
    });
    // The animal of ground 1 goes onto its equal on ground 0. Ground 1 is left vacant, and that is
    // where a chip would appear.
    DropAt(1, GroundPos(0));
    EXPECT_EQ(LiveBoard()[1], c.chip ? std::make_pair(kChip, 0) : std::make_pair(0, 0));
    EXPECT_EQ(StoredBoard()[1], LiveBoard()[1]);
    EXPECT_EQ(Prefs().Chip_BuildCount(), c.chip ? 1 : 0);
    NextCase();
  }
}

TEST_F(BoardBuild, ClearingRemovesEveryUnitAndEmptiesTheStore) {
  Launch([] { StoreAnimals({3, 0, 5}); });
  Board()->DieAll();
  Frames(1);
  // Ground 4 carried the seat, so the loop expects that to be gone as well.
  for (size_t i = 0; i < Board()->groundDic.size(); ++i) {
    EXPECT_EQ(Board()->GetUnit(static_cast<int>(i)), nullptr) << i;
    EXPECT_EQ(StoredBoard()[i], std::make_pair(0, 0)) << i;
  }
  // Only the units go; the grounds themselves stay.
  EXPECT_EQ(Board()->groundDic.size(), 5u);
}

TEST_F(BoardBuild, TheModelOfALevelIsLoadedOnce) {
  Launch([] { StoreAnimals({3}); });
  auto* res = Pasture::Mgr::ResGameMgr::Instance();
  ASSERT_EQ(res->animlPools.count(3), 1u);
  // With the assets gone, level 3 still comes from the kept template; a level never loaded does not.
  Engine::Resources::ClearCache();
  const std::string root = Engine::Assets::Root();
  PastureTest::TempDir empty;
  // An empty folder as the root makes every load from file fail, so a model can only come from
  // what is already kept in memory.
  Engine::Assets::SetRoot(empty.Path().string());
  Engine::LogCapture log;
  Engine::GameObject* again = res->GetUnitObj(3);
  Engine::GameObject* other = res->GetUnitObj(4);
  // Put back before the assertions: a failing ASSERT leaves the test at once, and the root would
  // still point at a temporary folder.
  Engine::Assets::SetRoot(root);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name(), "animal_3");
  // The counter-check: level 4 was never loaded, and its null shows that the files really were out
  // of reach.
  EXPECT_EQ(other, nullptr);
}

}  // namespace
}  // namespace BoardTest
