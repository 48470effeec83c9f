// Drops (the distance rules and the five outcomes) and merges (rewards, dialogs, seat count,
// automatic merging).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "BoardFixture.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/log/Log.hpp"
#include "game/board/FxMergePool.hpp"
#include "game/bonus/MergeRewardUI.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/flow/ViewState.hpp"

namespace BoardTest {

// The clip the silent audio device started last ("" when none).
static std::string LastClip() {
  auto* device = Engine::AudioSystem::Instance().silentDevice();
  return device && !device->started().empty() ? device->started().back().path : std::string();
}
// The clip started just before the last one ("" when none).
static std::string ClipBeforeLast() {
  auto* device = Engine::AudioSystem::Instance().silentDevice();
  const size_t n = device ? device->started().size() : 0;
  return n >= 2 ? device->started()[n - 2].path : std::string();
}
namespace {

using Pasture::Game::GameControl;
using Pasture::UI::GuideType;
using Pasture::UI::GuideUI;
using Grounds = std::vector<std::pair<int, int>>;

constexpr int kObj = 1;

class DropMerge : public BoardFixture {
 protected:
  // One diamond stage whose repeated-merge weights are `weights`, a diamond base of 5.
  static void RepeatBonusWeights(const std::string& weights) {
    auto& config = Common::GameCore::ConfigMgr::Instance();
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::GemStageCfg>(
        R"([{"id": 1, "stage": 0, "repeatRewardWeight": )" + weights + R"(, "mergeCoefficient": 1}])"));
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::SystemCfg>(R"([{"id": 4, "value": "3"}, {"id": 5, "value": "6"}, {"id": 106, "value": "7"}, {"id": 107, "value": "5"}, {"id": 111, "value": "240"}, {"id": 118, "value": "600"}, {"id": 119, "value": "0.5"}])"));
  }
};

TEST_F(DropMerge, PartnerMustBeStrictlyCloserThanOnePointSevenAndTiesKeepTheEarlierGround) {
  // Ground 1 is at x = 0 in three columns, so 0 + d is exact in floats.
  Launch([] { StoreAnimals({2, 2, 0, 2}); });
  auto* dragged = AnimalOn(0);
  const Engine::Vec3 partner = GroundPos(1);
  struct Case {
    float dx;
    bool found;
  } cases[] = {{1.69f, true}, {1.7f, false}, {1.71f, false}, {0, true}};
  for (const Case& c : cases) {
    dragged->transform().SetPosition(partner + Engine::Vec3{c.dx, 0, 0});
    EXPECT_EQ(Board()->GetNearObj(dragged, true) == AnimalOn(1), c.found) << c.dx;
    EXPECT_EQ(Board()->GetNearObj(dragged, false) == AnimalOn(1), c.found) << c.dx;
  }
  // Two partners at the same distance: the one on the earlier ground wins.
  AnimalOn(1)->transform().SetPosition({0, 1, 0});
  AnimalOn(3)->transform().SetPosition({0, -1, 0});
  dragged->transform().SetPosition({0, 0, 0});
  EXPECT_EQ(Board()->GetNearObj(dragged, true), AnimalOn(1));
}

TEST_F(DropMerge, FreeGroundMustBeStrictlyCloserThanTwo) {
  Launch([] { StoreAnimals({2, 0}); });
  auto* dragged = AnimalOn(0);
  const Engine::Vec3 free = GroundPos(1);
  const std::pair<float, bool> cases[] = {{1.99f, true}, {2.0f, false}, {0.0f, true}};
  for (auto [dx, found] : cases) {
    dragged->transform().SetPosition(free + Engine::Vec3{dx, 0, 0});
    EXPECT_EQ(Board()->GetNearNullGround(dragged) == Board()->GetGround(1), found) << dx;
  }
}

TEST_F(DropMerge, DropOutcomes) {
  struct Case {
    const char* name;
    std::vector<int> levels;
    int from;
    int near;        // the ground the animal is let go over
    float dx;        // ... at this offset
    Grounds expected;  // grounds 0-3
  } cases[] = {
      {"merge", {2, 2, 0, 0}, 0, 1, 0.5f, {{0, 0}, {kObj, 3}, {0, 0}, {0, 0}}},
      {"move", {2, 0, 0, 0}, 0, 2, 0.5f, {{0, 0}, {0, 0}, {kObj, 2}, {0, 0}}},
      {"swap", {2, 3, 0, 0}, 0, 1, 0.5f, {{kObj, 3}, {kObj, 2}, {0, 0}, {0, 0}}},
      {"fly back", {2, 3, 0, 0}, 0, 1, 1.8f, {{kObj, 2}, {kObj, 3}, {0, 0}, {0, 0}}},
      {"no partner of top level", {50, 50, 0, 0}, 0, 1, 0.2f, {{kObj, 50}, {kObj, 50}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch([&] { StoreAnimals(c.levels); });
    DropAt(c.from, GroundPos(c.near) + Engine::Vec3{c.dx, 0, 0});
    Grounds live = LiveBoard();
    live.resize(4);
    EXPECT_EQ(live, c.expected);
    Grounds stored = StoredBoard();
    stored.resize(4);
    EXPECT_EQ(stored, c.expected);
    // Whatever the outcome, the animal ends on a ground, not between two.
    Run(0.5);
    for (int i = 0; i < 4; ++i) {
      if (auto* animal = AnimalOn(i)) EXPECT_EQ(animal->transform().position(), GroundPos(i)) << i;
    }
    EXPECT_FALSE(Board()->isDrag);
    EXPECT_TRUE(Board()->mergeWarns.empty());
    NextCase();
  }
}

TEST_F(DropMerge, APartnerInReachWinsOverAFreeGroundInReach) {
  // Let go between the partner on ground 1 and the free ground 2, within reach of both.
  Launch([] { StoreAnimals({2, 2, 0, 0}); });
  const Engine::Vec3 partner = GroundPos(1);
  const Engine::Vec3 free = GroundPos(2);
  const Engine::Vec3 at = partner + (free - partner) * (1.6f / Engine::Vec3::Distance(free, partner));
  AnimalOn(0)->transform().SetPosition(at);
  ASSERT_EQ(Board()->GetNearObj(AnimalOn(0), true), AnimalOn(1));
  ASSERT_EQ(Board()->GetNearNullGround(AnimalOn(0)), Board()->GetGround(2));
  DropAt(0, at);
  const Grounds expected = {{0, 0}, {kObj, 3}, {0, 0}, {0, 0}};
  Grounds live = LiveBoard();
  live.resize(4);
  EXPECT_EQ(live, expected) << "merged into the partner, not moved to the free ground";
  Grounds stored = StoredBoard();
  stored.resize(4);
  EXPECT_EQ(stored, expected);
}

TEST_F(DropMerge, ReleaseEmptiesTheGroundAndPaysTheBaseCostUnlessATutorialStepRuns) {
  Pasture::ViewState::SetReleaseButtonQuery([](Engine::Vec2) { return true; });
  Launch([] { StoreAnimals({4, 0}); });
  Engine::BigInt before = Prefs().LikeCountBig();
  DropAt(0, GroundPos(0));
  Frames(1);
  EXPECT_EQ(LiveBoard()[0], std::make_pair(0, 0));
  EXPECT_EQ(StoredBoard()[0], std::make_pair(0, 0));
  EXPECT_EQ(Prefs().LikeCountBig() - before, Engine::BigInt(400));
  const auto* event = Trace().Last("GameToPlatform.Upload103");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->args, (std::vector<std::string>{"animal_release", "1", "4", "", ""}));

  NextCase();
  Pasture::ViewState::SetReleaseButtonQuery([](Engine::Vec2) { return true; });
  Launch([] { StoreAnimals({4, 0}); });
  GuideUI::SetguideType(GuideType::_10);
  before = Prefs().LikeCountBig();
  // Over the release button and over a free ground: neither counts during the step.
  DropAt(0, GroundPos(1));
  Run(0.5);
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 4));
  EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));
  EXPECT_EQ(AnimalOn(0)->transform().position(), GroundPos(0));
  EXPECT_EQ(Prefs().LikeCountBig(), before);
}

TEST_F(DropMerge, FirstMergeRaisesThePlayerLevelOpensItsDialogAndHoldsTheEffect) {
  Launch([] { StoreAnimals({1, 1, 1, 1}); });
  auto* pool = Pasture::FxMergePool::instance();
  ASSERT_NE(pool, nullptr);
  const size_t effects = pool->index;

  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(Prefs().PassLevel(), 2);
  EXPECT_TRUE(Prefs().IsFirstMerge(2, false));
  EXPECT_EQ(Trace().Count("FirstMergeUI.Open"), 1);
  EXPECT_EQ(Trace().Count("BornedUI.Open"), 0);
  // The merge's fanfare, then the dialog's own clip as it shows.
  EXPECT_EQ(ClipBeforeLast(), "Audio/merge_first");
  EXPECT_EQ(LastClip(), "Audio/dialog");
  EXPECT_TRUE(AnimalOn(0)->IsFirstMerge());
  // The pair meets after 0.24 s: the consumed animal goes, the new one pops in and the first-merge
  // burst plays at once, also under the dialog (which replays it when it closes).
  Run(0.2);
  EXPECT_EQ(pool->index, effects);
  Run(0.1);
  EXPECT_EQ(pool->index, (effects + 1) % pool->animators.size());
  EXPECT_EQ(pool->animators[effects]->currentStateName(), "One");
  EXPECT_EQ(AnimalOn(0)->lastObjTrigger(), "Show");
  Run(1.3);
  EXPECT_FALSE(AnimalOn(0)->IsFirstMerge());

  // The second merge into level 2: the bonus dialog is asked; it has no bonus, so the effect plays.
  Board()->Merge(AnimalOn(2), AnimalOn(3));
  EXPECT_EQ(Trace().Count("FirstMergeUI.Open"), 1);
  EXPECT_EQ(Trace().Count("BornedUI.Open"), 1);
  EXPECT_EQ(LastClip(), "Audio/merge");
  Run(0.3);
  EXPECT_EQ(pool->index, (effects + 2) % pool->animators.size());
  EXPECT_EQ(pool->animators[(effects + 1) % pool->animators.size()]->currentStateName(), "Two");
}

TEST_F(DropMerge, AFirstMergeBelowThePlayerLevelLeavesTheLevel) {
  Launch([] {
    StoreAnimals({2, 2});
    Prefs().SetPassLevel(5);
  });
  const int refreshes = Main()->upLevelRefreshes;
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(Prefs().PassLevel(), 5);
  EXPECT_EQ(Trace().Count("FirstMergeUI.Open"), 1);
  EXPECT_EQ(Main()->upLevelRefreshes, refreshes);
}

TEST_F(DropMerge, TheConsumedAnimalGoesWhenThePairMeetsAndTheNewOnePopsIn) {
  Launch([] {
    StoreAnimals({3, 3});
    Prefs().IsFirstMerge(4, true);
  });
  Engine::Handle<Pasture::Game::UnitObj> consumed(AnimalOn(1));
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  Run(0.2);
  EXPECT_TRUE(consumed);
  EXPECT_EQ(AnimalOn(0)->unitObjGame->name(), "animal_3") << "the old pair is still on show";
  Run(0.1);
  EXPECT_FALSE(consumed);
  EXPECT_EQ(AnimalOn(0)->obj_Num, 4);
  EXPECT_EQ(AnimalOn(0)->unitObjGame->name(), "animal_4");
}

// The frame after the pair vanishes the tile is not empty: the new animal is already more than half
// grown and the burst's glow is near its brightest, for a repeat and for a first merge (under its dialog).
TEST_F(DropMerge, TheNewAnimalIsHalfGrownUnderTheFlashTheFrameAfterThePairVanishes) {
  Launch([] {
    StoreAnimals({3, 3, 5, 5});
    Prefs().IsFirstMerge(4, true);
  });
  auto* pool = Pasture::FxMergePool::instance();
  ASSERT_NE(pool, nullptr);
  for (int pair : {0, 2}) {
    SCOPED_TRACE(pair == 0 ? "repeat merge" : "first merge");
    Board()->Merge(AnimalOn(pair), AnimalOn(pair + 1));
    const Pasture::Game::UnitObj* merged = AnimalOn(pair);
    ASSERT_NE(merged, nullptr);
    const std::string model = "animal_" + std::to_string(pair == 0 ? 4 : 6);
    int frames = 0;
    for (; frames < 60 && !(merged->unitObjGame && merged->unitObjGame->name() == model); ++frames) Frames(1);
    ASSERT_LT(frames, 60) << "the new animal never came";
    Frames(1);
    EXPECT_GE(merged->unitObjGame->transform().localScale().x, 0.6f);
    const Engine::Animator* burst = pool->animators[(pool->index + pool->animators.size() - 1) % pool->animators.size()].Get();
    ASSERT_NE(burst, nullptr);
    const Engine::GameObject* glow = burst->gameObject().Find("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_GE(Engine::GroupFader::EffectiveAlpha(*glow), 0.8f);
    Run(1.5);
  }
}

TEST_F(DropMerge, EachMergePaysTheNewLevelTimesTheCoinSetting) {
  Launch([] { StoreAnimals({1, 1, 2, 0}); });
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(Prefs().CoinCount(), 2 * 7);
  Board()->Merge(AnimalOn(0), AnimalOn(2));
  EXPECT_EQ(Prefs().CoinCount(), 2 * 7 + 3 * 7);
}

TEST_F(DropMerge, TheNewSeatDialogComesAfterMergeCountMergesAndWaitsForAMergeWithoutReward) {
  // Ground 5 (the seat's) needs 3 merges.
  Launch([] {
    StoreAnimals({1, 1, 1, 1});
    for (int level = 2; level <= 50; ++level) Prefs().IsFirstMerge(level, true);
  });
  auto mergeOnce = [&] {
    Board()->Merge(AnimalOn(0), AnimalOn(1));
    Run(1);
    Board()->AddUnitObj(AnimalOn(0)->obj_Num, Board()->GetGround(1), false);
  };
  for (int i = 0; i < 3; ++i) mergeOnce();
  EXPECT_EQ(Trace().Count("NewSeatUnlockedUI.Open"), 0);
  EXPECT_EQ(Prefs().Merge_AnimlMergeCount(), 3);

  // The fourth merge opens a reward dialog: the seat dialog waits.
  RepeatBonusWeights("[1]");  // always diamonds: the bonus dialog opens
  mergeOnce();
  EXPECT_EQ(Trace().Count("NewSeatUnlockedUI.Open"), 0);
  EXPECT_EQ(Prefs().Merge_AnimlMergeCount(), 4);

  RepeatBonusWeights("[0, 0, 1]");  // always the third entry: no bonus, no dialog
  mergeOnce();
  EXPECT_EQ(Trace().Count("NewSeatUnlockedUI.Open"), 1);
  EXPECT_EQ(Prefs().Merge_AnimlMergeCount(), 0);
}

TEST_F(DropMerge, TopLevelAnimalsShowNoMarkersAndAreNoPartners) {
  Launch([] { StoreAnimals({50, 50, 7, 7}); });
  Board()->MergeWarnShow(AnimalOn(0));
  EXPECT_TRUE(Board()->mergeWarns.empty());
  Board()->MergeWarnShow(AnimalOn(2));
  ASSERT_EQ(Board()->mergeWarns.size(), 1u);
  EXPECT_EQ(Board()->mergeWarns[0].first.Get(), AnimalOn(3));
  EXPECT_EQ(Board()->mergeWarns[0].second->transform().position(), GroundPos(3));
  // Markers go back to the pool and are reused.
  Engine::GameObject* marker = Board()->mergeWarns[0].second.Get();
  Board()->MergeWarnClose();
  EXPECT_FALSE(marker->activeSelf());
  Board()->MergeWarnShow(AnimalOn(3));
  EXPECT_EQ(Board()->mergeWarns[0].second.Get(), marker);
}

TEST_F(DropMerge, AutoMergeTakesTheFirstLevelWithTwoAnimalsLeavingOutTheDraggedOne) {
  Launch([] { StoreAnimals({3, 5, 3, 5}); });
  Board()->AutoMerge();
  EXPECT_EQ(AnimalOn(0)->obj_Num, 4);
  EXPECT_EQ(Board()->GetUnit(2), nullptr);
  EXPECT_EQ(AnimalOn(1)->obj_Num, 5);

  NextCase();
  Launch([] { StoreAnimals({3, 5, 3, 5}); });
  // Holding the first 3: the 5s are the first level with two animals left.
  AnimalOn(0)->OnPressDown();
  Board()->AutoMerge();
  EXPECT_EQ(AnimalOn(1)->obj_Num, 6);
  EXPECT_EQ(Board()->GetUnit(3), nullptr);
  EXPECT_EQ(AnimalOn(2)->obj_Num, 3);
  AnimalOn(0)->OnPressUp();

  NextCase();
  Launch([] { StoreAnimals({50, 50, 4}); });
  Board()->AutoMerge();
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 50));
  EXPECT_EQ(LiveBoard()[1], std::make_pair(kObj, 50));
}

TEST_F(DropMerge, TheTutorialDragStepPutsTwoLevelOneAnimalsOnTheFirstGroundsAndItsMergeCountsAsFirst) {
  Launch([] {
    StoreBoard({{1, 3}, {3, 0}, {1, 1}});
    Prefs().IsFirstMerge(2, true);
  });
  Engine::Handle<Pasture::Game::UnitObj> kept(AnimalOn(0));
  Board()->GuidePlayerGame();
  EXPECT_EQ(AnimalOn(0), kept.Get());
  EXPECT_EQ(AnimalOn(0)->obj_Num, 1);
  ASSERT_NE(AnimalOn(1), nullptr);
  EXPECT_EQ(AnimalOn(1)->obj_Num, 1);
  EXPECT_EQ(StoredBoard()[0], std::make_pair(kObj, 1));
  EXPECT_EQ(StoredBoard()[1], std::make_pair(kObj, 1));
  EXPECT_EQ(GuideUI::guideType(), GuideType::_10);
  const auto* step = Trace().Last("GuideUI.SetPos");
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(step->args.size(), 5u);
  // The hole spans both grounds and 1.2 units beyond each, as a share of the canvas width.
  float width = 0, height = 0;
  ASSERT_EQ(std::sscanf(step->args[2].c_str(), "(%f, %f)", &width, &height), 2);
  const float visibleWidth = 2 * Board()->objCam->orthographicSize() * 1080.0f / 1920.0f;
  const float span = std::fabs(GroundPos(0).x - GroundPos(1).x) + 2.4f;
  EXPECT_NEAR(width, span / visibleWidth * 1080.0f, 0.5f);
  EXPECT_EQ(height, 300);

  DropAt(1, GroundPos(0));
  EXPECT_EQ(Trace().Count("FirstMergeUI.Open"), 1);
  EXPECT_EQ(Trace().Last("GuideUI.ClearGuide")->args[0], "false");
}

}  // namespace
}  // namespace BoardTest
