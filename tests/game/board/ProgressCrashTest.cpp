// The game is killed at every store write of a player action, and at random moments of play; after
// each relaunch the board and the currencies must be those from before the action or after it, and
// no animal may be lost or made up.

#include <gtest/gtest.h>

#include <random>

#include "BoardFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/store/SqliteStore.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/TimeControl.hpp"
#include "game/board/Units.hpp"
#include "game/flow/ViewState.hpp"
#include "support/CrashingStore.hpp"

namespace BoardTest {
namespace {

using PastureTest::CrashingStore;
using Grounds = std::vector<std::pair<int, int>>;

constexpr int kObj = 1;
constexpr int kGift = 3;

struct Snapshot {
  Grounds board;
  std::string likes;
  int64_t coins = 0;
  float diamonds = 0;
  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  out << "likes " << s.likes << ", coins " << s.coins << ", diamonds " << s.diamonds << ", board";
  for (auto [type, level] : s.board) out << " " << type << "/" << level;
  return out;
}

class ProgressCrash : public BoardFixture {
 protected:
  // The store of the next launch dies when armed; the relaunch after it opens the file itself.
  CrashingStore* InstallCrashingStore() {
    auto store = std::make_unique<CrashingStore>(std::make_unique<Engine::SqliteStore>(data_.File("prefs.db")));
    CrashingStore* raw = store.get();
    Engine::PlayerStore::UseForTests(std::move(store));
    return raw;
  }

  static Snapshot Take() {
    return {LiveBoard(), Prefs().LikeCount(), Prefs().CoinCount(), Prefs().DiamondCount()};
  }

  // The weight of the animals on the board: a merge of two level-L animals into one of level L+1,
  // a move and a swap all keep it.
  static int64_t AnimalWeight() {
    int64_t weight = 0;
    for (auto [type, level] : LiveBoard()) {
      if (type == kObj) weight += int64_t{1} << (level - 1);
    }
    return weight;
  }

  CrashingStore* store_ = nullptr;
};

struct ActionCase {
  const char* name;
  std::function<void()> store;   // the board before the action
  std::function<void()> action;  // the player's action, done at once
};

TEST_F(ProgressCrash, EveryKillPointOfAnActionLeavesTheStateBeforeOrAfterIt) {
  // Production pays nothing here, so the likes change only with the actions.
  tables.earn = [](int) { return std::string("0"); };
  const Tables base = tables;
  const ActionCase cases[] = {
      {"merge of two level-10 animals", [] { StoreAnimals({10, 10, 0, 0}); }, [] { DropAt(0, GroundPos(1)); }},
      {"move", [] { StoreAnimals({10, 0, 0, 0}); }, [] { DropAt(0, GroundPos(2)); }},
      {"swap", [] { StoreAnimals({10, 20, 0, 0}); }, [] { DropAt(0, GroundPos(1)); }},
      {"release of a level-20 animal",
       [] {
         StoreAnimals({20, 3, 0, 0});
         Prefs().SetLikeCountBig(Engine::BigInt(5));
       },
       [] { DropAt(0, GroundPos(0)); }},
      {"tap on a gift box",
       [] {
         StoreBoard({{kGift, 0}, {kObj, 2}});
         SkipStartDialogs();
         Prefs().SetPassLevel(8);
       },
       [] { dynamic_cast<Pasture::Game::UnitGift*>(Board()->GetUnit(0))->OnTap(); }},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Launches on a store that dies at `killAt` writes after the board settled (0: never), does the
    // action, plays on, relaunches on the file and tells what the new run sees.
    auto play = [&](int64_t killAt, bool act, int64_t* writes) {
      NextCase(base);
      Pasture::ViewState::SetReleaseButtonQuery([](Engine::Vec2) { return true; });
      CrashingStore* store = InstallCrashingStore();
      Launch(c.store);
      Frames(3);
      const int64_t start = store->Writes();
      store->Arm(killAt);
      if (act) c.action();
      Run(2.5);  // the merge's delayed part, a bounded-rate commit and the keep-alive stamp
      if (writes) *writes = store->Writes() - start;
      Restart();
      Frames(2);
      return Take();
    };
    const Snapshot before = play(0, false, nullptr);
    int64_t writes = 0;
    const Snapshot after = play(0, true, &writes);
    ASSERT_NE(before, after) << "the action changed nothing";
    ASSERT_GT(writes, 0);
    for (int64_t k = 1; k <= writes; ++k) {
      const Snapshot seen = play(k, true, nullptr);
      EXPECT_TRUE(seen == before || seen == after) << "killed at write " << k << " of " << writes << ": " << seen
                                                   << "\n  before: " << before << "\n  after:  " << after;
    }
  }
}

TEST_F(ProgressCrash, RandomKillsDuringPlayLoseNoAnimal) {
  // Every ground open from the start, no seat to buy.
  tables.seatMergeCounts = std::vector<int>(25, 0);
  // A fixed seed: the same kills in every run.
  std::mt19937 rng(20260101);
  const std::vector<int> levels = {1, 1, 1, 1, 2, 2, 2, 3, 3, 1, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0};
  CrashingStore* store = InstallCrashingStore();
  Launch([&] { StoreAnimals(levels); });
  const int64_t weight = AnimalWeight();
  ASSERT_GT(weight, 0);
  int kills = 0;
  int actions = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    store->Arm(Engine::Random::IntIn(rng, 1, 11));
    for (int a = 0; a < 12 && !store->Dead(); ++a) {
      std::vector<int> occupied;
      for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        if (AnimalOn(i)) occupied.push_back(i);
      }
      ASSERT_FALSE(occupied.empty());
      const int from = occupied[Engine::Random::Below(rng, occupied.size())];
      const int to = static_cast<int>(Engine::Random::Below(rng, levels.size()));
      DropAt(from, GroundPos(to));
      ++actions;
      Run(static_cast<double>(Engine::Random::IntIn(rng, 1, 41)) / 60.0);
    }
    if (store->Dead()) ++kills;
    Restart(0, [&] { store = InstallCrashingStore(); });
    ASSERT_EQ(AnimalWeight(), weight) << "animals were lost or made up; the board after the relaunch has "
                                      << ::testing::PrintToString(LiveBoard());
  }
  EXPECT_GE(kills, 200);
  EXPECT_GT(actions, kills);
}

}  // namespace
}  // namespace BoardTest

namespace BoardTest {
namespace {

TEST_F(ProgressCrash, AKilledRunChargesOnlyTheTimeAwayToTheBoostsAndAsOfflineTime) {
  Launch([] {
    StoreAnimals({1});
    Prefs().SetTime_LikeOutputSpeed(3600);
  });
  Restart(0, [&] { store_ = InstallCrashingStore(); });  // a clean quit stamps the offline time
  const int64_t start = Prefs().Time_LikeOutputSpeed();
  Run(120);
  store_->Arm(1);  // killed: neither the quit's stamp nor anything after reaches the disk
  Restart(100);
  const int64_t left = Prefs().Time_LikeOutputSpeed();
  // The countdown and the keep-alive stamp reach the disk at a bounded rate: up to that interval
  // may be lost, never the session.
  const int64_t slack = static_cast<int64_t>(Common::GameCore::CommonPrefsMgr::kBoundedCommitSeconds) + 2;
  EXPECT_GE(left, start - 120 - 100 - slack);
  EXPECT_LE(left, start - 120 - 100 + slack);
  const int64_t away = Pasture::Mgr::TimeControl::Instance()->GetOffline();
  EXPECT_GE(away, 100);
  EXPECT_LE(away, 100 + slack);
}

}  // namespace
}  // namespace BoardTest

namespace BoardTest {
namespace {

class FirstRun : public BoardFixture {};

TEST_F(FirstRun, StartingAnimalsNeverLandOnTheSeatsGroundAndAllSurviveARelaunch) {
  // Seat tables opening one, two and four grounds from the start.
  for (int open : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(open) + " open grounds");
    Tables t;
    t.seatMergeCounts = std::vector<int>(25, 3);
    for (int i = 0; i < open; ++i) t.seatMergeCounts[static_cast<size_t>(i)] = 0;
    NextCase(t);
    Launch();
    auto animals = [] {
      std::vector<int> grounds;
      for (size_t i = 0; i < Board()->groundDic.size(); ++i) {
        if (AnimalOn(static_cast<int>(i))) grounds.push_back(static_cast<int>(i));
      }
      return grounds;
    };
    const std::vector<int> placed = animals();
    EXPECT_EQ(placed.size(), static_cast<size_t>(std::min(open, 2)));
    for (int g : placed) EXPECT_LT(g, open) << "an animal stands on ground " << g << ", beyond the open ones";
    Restart();
    EXPECT_EQ(animals(), placed);
  }
}

}  // namespace
}  // namespace BoardTest
