// Production amounts and the shown speed, the boosts and their countdowns, time away, the
// welcome-back reward and free production.

#include <gtest/gtest.h>

#include "BoardFixture.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/rewards/WelcomeBackUI.hpp"
#include "engine/core/World.hpp"
#include "game/board/TimeControl.hpp"
#include "game/flow/ViewState.hpp"

namespace BoardTest {
namespace {

using Engine::BigInt;
using Pasture::Mgr::TimeControl;

// Runs the board on simulated time and checks what production pays, how boosts and time away are
// charged, and when the gauges fill. A test usually stores a board inside the Launch callback,
// lets time pass with Run or Restart, then compares the saved prefs with what the main view shows.
// Tests that loop over cases call NextCase between launches so that one case does not start from
// another's state.
class Production : public BoardFixture {};

// Likes paid during `seconds` of play from now.
BigInt PaidDuring(BoardFixture& f, const std::function<void(double)>& run, double seconds) {
  // Measures the change in the stored balance, so likes owned beforehand do not matter, but
  // anything spent during the run would lower the result.
  const BigInt before = Pasture::Manage::GameDataPrefs::Instance().LikeCountBig();
  run(seconds);
  return Pasture::Manage::GameDataPrefs::Instance().LikeCountBig() - before;
}

// The shown speed is a whole number, cut rather than rounded: two animals paying 3 give 6 per
// two-second cycle and "3/s", while a single one gives 3 / 2 = 1.5 and shows "1/s".
TEST_F(Production, EachAnimalPaysItsLevelsAmountPerCycleAndTheSpeedIsHalfTheCycle) {
  tables.earn = [](int) { return std::string("3"); };
  struct Case {
    std::vector<int> levels;
    bool doubled;
    int perCycle;
    const char* speed;
  } cases[] = {
      {{1, 1}, false, 6, "3/s"},
      {{1, 1}, true, 12, "6/s"},
      {{1}, false, 3, "1/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Launch([&] {
      StoreAnimals(c.levels);
      // An hour of boost far outlasts the few seconds played, so the whole measured cycle is
      // doubled.
      if (c.doubled) Prefs().SetTime_LikeOutputSpeed(3600);
    });
    Run(1);  // the first cycle's pops are over
    EXPECT_EQ(PaidDuring(*this, [&](double s) { Run(s); }, 2.0), BigInt(c.perCycle));
    ASSERT_TRUE(Main()->likeSpeedText);
    EXPECT_EQ(Main()->likeSpeedText->text(), c.speed);
    EXPECT_EQ(Main()->likeSpeed, c.doubled ? 2 : 1);
    NextCase();
  }
}

TEST_F(Production, EveryAnimalIsPaidOnceACycleInAFixedOrderThatGrowsAtItsEnd) {
  // Levels pay 1, 10, 100, ... so the likes paid in a cycle tell exactly which animals were paid.
  tables.earn = [](int level) { return "1" + std::string(static_cast<size_t>(level - 1), '0'); };
  // Level 0 leaves ground 3 empty, which gives the fourth animal a place later in the test.
  Launch([] { StoreAnimals({1, 2, 3, 0}); });
  auto order = [&] {
    std::vector<int> grounds;
    // Handles that no longer resolve to an animal are skipped, so the result lists only live
    // animals, by ground index in paying order.
    for (const auto& h : Board()->unitObj_LikeOutputs) {
      if (const auto* animal = h.Get()) grounds.push_back(animal->groundItem->index);
    }
    return grounds;
  };
  auto paidInACycle = [&] { return PaidDuring(*this, [&](double s) { Run(s); }, 2.0); };
  Run(1);
  const auto first = order();
  ASSERT_EQ(first.size(), 3u);
  // 1 + 10 + 100. Paying the level 2 animal twice would give 121, and missing it would give 101.
  EXPECT_EQ(paidInACycle(), BigInt(111));
  EXPECT_EQ(order(), first);
  ASSERT_TRUE(Board()->AddUnitObj(4, Board()->GetGround(3), false));
  EXPECT_EQ(paidInACycle(), BigInt(1111));
  auto grown = order();
  ASSERT_EQ(grown.size(), 4u);
  EXPECT_EQ(std::vector<int>(grown.begin(), grown.begin() + 3), first);
  EXPECT_EQ(grown.back(), 3);
  // A released animal leaves the order; the others keep theirs.
  const int released = grown[1];
  // The pointer is fetched while the ground still holds the unit, because the ground is emptied
  // before Des() is called.
  Pasture::Game::UnitBase* unit = Board()->GetUnit(released);
  Board()->SetGroundUnit(Board()->GetGround(released), nullptr, false);
  unit->Des();
  std::vector<int> expected = grown;
  // The released animal is the second of four, so the check covers neighbours on both sides: {a,
  // b, c, 3} must become {a, c, 3}.
  expected.erase(expected.begin() + 1);
  Run(2);
  EXPECT_EQ(order(), expected);
}

TEST_F(Production, DoubleLikesRunOutAfterTheirTime) {
  tables.earn = [](int) { return std::string("3"); };
  Launch([] {
    StoreAnimals({1});
    Prefs().SetTime_LikeOutputSpeed(3);
  });
  EXPECT_EQ(Main()->likeSpeed, 2);
  EXPECT_TRUE(Main()->likeDoubledFill);
  // Stops inside the last of the three seconds: the boost still doubles and the text shows 00:01.
  // The next Run passes the end, where speed, text and fill must all switch back.
  Run(2.5);
  EXPECT_EQ(Main()->likeSpeed, 2);
  EXPECT_EQ(Main()->likeDoubledText.textId, 20107);
  EXPECT_EQ(Main()->likeDoubledText.time, "00:01");
  Run(1);
  EXPECT_EQ(Main()->likeSpeed, 1);
  EXPECT_EQ(Main()->likeDoubledText.textId, 20105);
  EXPECT_FALSE(Main()->likeDoubledFill);
  EXPECT_EQ(Prefs().Time_LikeOutputSpeed(), 0);
  EXPECT_EQ(Main()->GetLikeCount(1), BigInt(3));
}

TEST_F(Production, BoostTimeIsSpentWhileTheGameIsAway) {
  struct Case {
    double away;
  } cases[] = {{500}, {100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    Launch([] {
      StoreAnimals({1});
      Prefs().SetTime_LikeOutputSpeed(300);
      Prefs().SetTime_AutoMerge(300);
    });
    // The remaining time is read after the launch instead of being taken as 300, since the
    // countdown may already have started. With 299 left, 100 s away leaves 299 - 100 - 1 = 198,
    // while 500 s away would go negative and stops at 0.
    const int64_t doubleLeft = Prefs().Time_LikeOutputSpeed();
    const int64_t mergeLeft = Prefs().Time_AutoMerge();
    Restart(c.away);
    const auto away = static_cast<int64_t>(c.away);
    // Both countdowns took their first second since the relaunch.
    EXPECT_EQ(Prefs().Time_LikeOutputSpeed(), std::max<int64_t>(doubleLeft - away - 1, 0));
    EXPECT_EQ(Prefs().Time_AutoMerge(), std::max<int64_t>(mergeLeft - away - 1, 0));
    EXPECT_EQ(Main()->likeSpeed, doubleLeft > away ? 2 : 1);
    NextCase();
  }

  // A new purchase after the boost ran out gives its whole time again.
  Launch([] {
    StoreAnimals({1});
    Prefs().SetTime_LikeOutputSpeed(300);
  });
  Restart(500);
  ASSERT_EQ(Main()->likeSpeed, 1);
  Prefs().SetTime_LikeOutputSpeed(300);
  // Writing the pref alone is not what the test relies on: this call makes the view pick up the
  // new time, and the first second is charged at once, hence 299 below.
  Main()->RefreshLikeDoubled();
  EXPECT_EQ(Main()->likeSpeed, 2);
  EXPECT_EQ(Prefs().Time_LikeOutputSpeed(), 299);
}

TEST_F(Production, GoingToTheBackgroundSpendsBoostTimeOnReturn) {
  Launch([] {
    StoreAnimals({1});
    Prefs().SetTime_AutoMerge(1000);
  });
  runtime_->world().BroadcastPause(true);
  // Read after the pause and followed by no Run, so the difference on return is exactly the 100 s
  // by which the date moves, with no played second mixed in.
  const int64_t left = Prefs().Time_AutoMerge();
  runtime_->virtualClock()->AdvanceDateTime(100);
  runtime_->world().BroadcastPause(false);
  EXPECT_EQ(Prefs().Time_AutoMerge(), left - 100);
  EXPECT_EQ(TimeControl::Instance()->GetOffline(), 100);
  // The stamp has moved up to the present. If it still held the time of the pause, the same 100 s
  // could be charged again.
  EXPECT_EQ(Prefs().Time_RecordOnline(), TimeControl::NowSeconds());
}

TEST_F(Production, AutomaticMergingStandsStillWhileADialogIsOpen) {
  bool dialog = true;
  Launch([&] {
    Pasture::ViewState::SetDialogOpenQuery([&] { return dialog; });
    StoreAnimals({2, 2, 2, 2});
    // The boost time must stay at 10 through the three seconds with the dialog open: waiting costs
    // the player nothing, and the boost stays switched on.
    Prefs().SetTime_AutoMerge(10);
  });
  auto animals = [] { return Board()->AllUnitObjs().size(); };
  Run(3);
  EXPECT_EQ(Prefs().Time_AutoMerge(), 10);
  EXPECT_EQ(animals(), 4u);
  EXPECT_TRUE(Main()->autoMergePlay);

  dialog = false;
  // Each free second does one merge and costs one second of boost. The first joins two level 2
  // animals, the second has the other pair left: 4, 3, 2 animals with 10, 9, 8 s remaining.
  Run(1);
  EXPECT_EQ(animals(), 3u);
  EXPECT_EQ(Prefs().Time_AutoMerge(), 9);
  Run(1);
  EXPECT_EQ(animals(), 2u);
  EXPECT_EQ(Prefs().Time_AutoMerge(), 8);
}

TEST_F(Production, OfflineTimeAddsUpUntilItReachesTheWelcomeBackThreshold) {
  // SystemType 118 is 600 s; 4 (the level from which time is collected) is 3.
  Launch([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(3);
  });
  // The start dialogs are looked at 0.2 s after the board starts.
  Restart(400);
  Run(0.3);
  EXPECT_EQ(Prefs().Time_OfflineAdd(), 400);
  EXPECT_EQ((Common::GameCore::UIMgr::GetState<Pasture::UI::WelcomeBackUI>() == Common::GameCore::MVC::EViewState::Open ? 1 : 0), 0);
  // 300 s is below the 600 s threshold by itself. The dialog opens only because the 400 s
  // collected earlier survived the relaunch, making 700.
  Restart(300);
  Run(0.3);
  EXPECT_EQ(Prefs().Time_OfflineAdd(), 700);
  EXPECT_EQ((Common::GameCore::UIMgr::GetState<Pasture::UI::WelcomeBackUI>() == Common::GameCore::MVC::EViewState::Open ? 1 : 0), 1);

  // Below the level nothing is collected.
  NextCase();
  Launch([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(2);
  });
  // 4000 s is far over the threshold, so only the pass level of 2, one below the required 3, keeps
  // the total at 0.
  Restart(4000);
  Run(0.3);
  EXPECT_EQ(Prefs().Time_OfflineAdd(), 0);
  EXPECT_EQ((Common::GameCore::UIMgr::GetState<Pasture::UI::WelcomeBackUI>() == Common::GameCore::MVC::EViewState::Open ? 1 : 0), 0);
}

TEST_F(Production, WelcomeBackPaysTheSpeedTimesTheCappedTimeTimesTheMultiplier) {
  tables.earn = [](int) { return std::string("5"); };
  tables.offlineTimeLimit = 7200;
  struct Case {
    int64_t collected;
    const char* multiplier;  // SystemType 119
    int64_t value;
    bool atLimit;
  } cases[] = {
      {10000, "0.5", 5 * 7200 * 50 / 100, true},
      {3600, "0.5", 5 * 3600 * 50 / 100, false},
      {7200, "0.5", 18000, true},
      // 0.29 is just below 29/100 in binary: the percentage is cut to 28, never rounded to 29.
      {3600, "0.29", 5 * 3600 * 28 / 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.collected << " s at " << c.multiplier);
    tables.system[119] = c.multiplier;
    Launch([&] {
      StoreAnimals({1, 1});
      Prefs().SetTime_OfflineAdd(c.collected);
    });
    // Two animals paying 5 per two-second cycle make 5 likes a second, the first factor of the
    // expected values. For 10000 s collected, the time is capped at 7200, giving 5 * 7200 * 50 /
    // 100 = 18000; exactly 7200 s already counts as being at the limit.
    ASSERT_EQ(Main()->GetLikeSpeed(), BigInt(5));
    const auto award = TimeControl::GetWelcomeBackAward();
    EXPECT_EQ(award.value, BigInt(c.value));
    EXPECT_EQ(award.limit, 7200);
    EXPECT_EQ(award.atLimit, c.atLimit);
    NextCase();
  }
}

TEST_F(Production, FreeProductionMakesALevelOneAnimalOrAGiftBoxByTheGiftChance) {
  struct Case {
    double rate;
    int type;
  } cases[] = {{0, 1}, {1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Tables t = tables;
    // Rates of 0 and 1 take chance out of the choice: the first always makes an animal, the second
    // always a gift box.
    t.giftboxRate = c.rate;
    t.giftboxLvMin = 3;
    t.giftboxLvMax = 5;
    NextCase(t);
    Launch([] { StoreAnimals({7, 0, 0, 0}); });
    // The gauge is full at 10 s but nothing is made in that tick. The following second makes the
    // unit and already counts toward the next one, so outputTime ends at 1, not 0.
    Run(10.5);
    EXPECT_EQ(Main()->outputTime, 10);
    EXPECT_EQ(Main()->outputFill, 1.0f);
    Run(1);
    int made = 0;
    // Ground 0 holds the stored level 7 animal, so the count starts at ground 1 and sees only what
    // production made.
    for (int i = 1; i < 4; ++i) {
      Pasture::Game::UnitBase* unit = Board()->GetUnit(i);
      if (!unit) continue;
      ++made;
      EXPECT_EQ(static_cast<int>(unit->UnitType()), c.type);
      if (auto* box = dynamic_cast<Pasture::Game::UnitGift*>(unit)) {
        // Both ends of the configured level range are allowed.
        EXPECT_GE(box->level, 3);
        EXPECT_LE(box->level, 5);
      } else {
        EXPECT_EQ(unit->obj_Num, 1);
      }
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Main()->outputTime, 1);
  }
}

TEST_F(Production, FreeProductionWaitsWhenNoGroundIsFreeAndWhileATutorialIsOpen) {
  Launch([] { StoreAnimals({1, 2, 3, 4}); });
  Run(15);
  EXPECT_EQ(Main()->outputTime, Main()->maxOutputTime);
  // A direct call is refused too, and the gauge stays full, so the waiting unit is not lost.
  EXPECT_FALSE(Main()->Output());
  EXPECT_EQ(Main()->outputTime, Main()->maxOutputTime);
  NextCase();

  // A new player: the tutorials are not done, so the gauge stops one second short.
  Launch();
  Run(20);
  EXPECT_TRUE(Main()->IsGuide);
  EXPECT_EQ(Main()->outputTime, Main()->maxOutputTime - 1);
  // Still the two animals a new player starts with: 20 s of play produced nothing.
  EXPECT_EQ(Board()->AllUnitObjs().size(), 2u);
}

TEST_F(Production, TheOnlineTimerFillsUpToItsSetting) {
  tables.system[111] = "3";
  Launch([] { StoreAnimals({1}); });
  EXPECT_EQ(Main()->maxOnlineTime, 3);
  // One of the three seconds has passed, so the text counts down to 00:02 while onlineTime counts
  // up.
  Run(1);
  EXPECT_EQ(Main()->onlineText.textId, 20106);
  EXPECT_EQ(Main()->onlineText.time, "00:02");
  EXPECT_EQ(Main()->onlineIcon, "btn_box_close");
  // Four seconds have now been played against a setting of 3, which shows that onlineTime stops at
  // the maximum.
  Run(3);
  EXPECT_EQ(Main()->onlineTime, 3);
  EXPECT_EQ(Main()->onlineText.textId, 20103);
  EXPECT_EQ(Main()->onlineIcon, "btn_box_open");
  EXPECT_TRUE(Main()->onlineDD);
  EXPECT_FLOAT_EQ(Main()->onlineFillTime, 0.99f);
  // Clearing the time starts the wait again, so after another second the box is shown closed.
  Main()->ClearOnLineAwardTime();
  Run(1);
  EXPECT_EQ(Main()->onlineIcon, "btn_box_close");
}

}  // namespace
}  // namespace BoardTest
