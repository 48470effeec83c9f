// The main screen over the board: its counters, the release button, the like pop-ups, the level
// badges and the reward icons that fly into the counters.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "BoardFixture.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/ShownValues.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/world/Collider.hpp"
#include "framework/resources/ObjectPool.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/flow/ViewState.hpp"
#include "game/ui/SettingUI.hpp"

namespace BoardTest {
namespace {

using Engine::BigInt;
using Engine::Input;
using Engine::Vec2;
using Pasture::UI::MainUI;
using Pasture::UI::PoolLevelItem;

class MainScreen : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // Production would add likes while a test looks at other payments.
    tables.earn = [](int) { return std::string("0"); };
  }

  static std::string TextOf(const char* path) {
    auto* text = Main()->Find<Engine::Text>(path);
    return text ? text->text() : "<missing " + std::string(path) + ">";
  }
  static Vec2 PressPoint(int ground) {
    const auto* unit = Board()->GetUnit(ground);
    const Engine::Vec3 s = Board()->objCam->WorldToScreenPoint(unit->gameObject().GetComponent<Engine::Collider>()->bounds().center);
    return {s.x, s.y};
  }
  static Vec2 ReleaseButtonCentre() {
    auto* rect = dynamic_cast<Engine::RectTransform*>(&Main()->releaseBt->transform());
    return rect ? rect->screenRect().center() : Vec2{};
  }
  // Picks up the animal of `ground`, carries it to the release button and lets go there.
  void CarryToRelease(int ground) {
    const Vec2 from = PressPoint(ground);
    Input::InjectPointerDown(from);
    Frames(2);
    const Vec2 to = ReleaseButtonCentre();
    for (int k = 1; k <= 8; ++k) {
      Input::InjectPointerMove(from + (to - from) * (static_cast<float>(k) / 8));
      Frames(1);
    }
    Input::InjectPointerUp(to);
    Frames(1);
  }
  static int ActiveLikeItems() {
    return static_cast<int>(Main()->LikeItemCount() - Main()->IdleLikeItems().size());
  }
};

TEST_F(MainScreen, TheCountersShowTheStoreAndTheLikeCounterFollowsEveryRefreshingWrite) {
  Launch([] {
    StoreAnimals({1});
    Prefs().SetLikeCountBig(*BigInt::Parse("123456789"));
    Prefs().SetCoinCountBig(12345678);
    Prefs().SetDiamondCount(1234.5f);
  });
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(TextOf(MainUI::kLikeCountText), "123.4m");
  EXPECT_EQ(TextOf(MainUI::kCoinText), "12,345k");
  EXPECT_EQ(TextOf(MainUI::kDiamondText), "1,234.5");

  Prefs().SetLikeCountBig(BigInt(42));
  EXPECT_EQ(TextOf(MainUI::kLikeCountText), "42");
  // The quiet setter leaves the counter for whoever refreshes it later (a flight landing).
  Prefs().SetLikeCountBig_NoRefresh(BigInt(43));
  EXPECT_EQ(TextOf(MainUI::kLikeCountText), "42");
  Main()->RefreshLike();
  EXPECT_EQ(TextOf(MainUI::kLikeCountText), "43");
}

TEST_F(MainScreen, TheReleaseButtonShowsOnlyWhileAnAnimalIsHeldAndADropOnItPaysItsPrice) {
  Launch([] { StoreAnimals({3, 2}); });
  EXPECT_FALSE(Main()->IsReleaseShown());
  EXPECT_TRUE(Main()->quickPurchaseBt->activeSelf());
  Input::InjectPointerDown(PressPoint(0));
  Frames(1);
  EXPECT_TRUE(Main()->IsReleaseShown());
  EXPECT_FALSE(Main()->quickPurchaseBt->activeSelf());
  Input::InjectPointerUp(PressPoint(0));
  Frames(1);
  EXPECT_FALSE(Main()->IsReleaseShown());

  CarryToRelease(0);
  EXPECT_FALSE(Main()->IsReleaseShown());
  EXPECT_EQ(LiveBoard()[0], std::make_pair(0, 0));
  EXPECT_EQ(StoredBoard()[0], std::make_pair(0, 0));
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(300));  // level 3 costs 300 in these tables
  EXPECT_EQ(TextOf(MainUI::kLikeCountText), "300");
  // A pop-up rises over the button with the amount paid.
  Engine::GameObject* shown = nullptr;
  for (Engine::GameObject* child : Main()->poolLikeParent->Children()) {
    if (child->activeSelf() && child->Find("Text")->GetComponent<Engine::Text>()->text() == "+300") shown = child;
  }
  ASSERT_NE(shown, nullptr);
  const auto* popRect = dynamic_cast<Engine::RectTransform*>(&shown->transform());
  EXPECT_NEAR(popRect->screenRect().center().x, ReleaseButtonCentre().x, 1.0f);

  // During a tutorial step the button takes nothing: the animal flies home.
  Pasture::UI::GuideUI::SetguideType(Pasture::UI::GuideType::_1);
  CarryToRelease(1);
  Run(0.5);
  EXPECT_EQ(LiveBoard()[1], std::make_pair(1, 2));
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(300));
}

// A headless screen that is looked at only now and then (ShownValues deferred) shows at every look
// what a screen written every frame shows: the pop-ups' places, fades and texts, and the animals'
// bodies, which their animators pump on every cycle.
TEST_F(MainScreen, AScreenLookedAtNowAndThenShowsWhatEveryFrameWouldHaveWritten) {
  auto play = [this](bool defer) {
    tables.earn = [](int level) { return std::to_string(level * 7); };
    deferUnseenValues = defer;
    Engine::Random::InitState(27);
    Launch([] { StoreAnimals({1, 2, 3, 4}); });
    std::vector<std::string> looks;
    // 4.5 s: two production cycles and a half, the looks at frame counts that fall anywhere in a
    // rise, a fade or an animal's pump.
    for (int frame = 1; frame <= 270; ++frame) {
      Frames(1);
      if (frame % 7 != 0 && frame % 11 != 0) continue;
      Engine::UI::RunLayoutPhase(front_->screenSize());
      std::string look = std::to_string(frame) + ":";
      for (Engine::GameObject* child : Main()->poolLikeParent->Children()) {
        const auto* rect = dynamic_cast<Engine::RectTransform*>(&child->transform());
        const auto* fader = child->GetComponent<Engine::GroupFader>();
        look += fmt::format(" [{} {} {} {} {}]", child->activeSelf(), rect ? rect->anchoredPosition().x : -1.0f,
                            rect ? rect->anchoredPosition().y : -1.0f, fader ? fader->alpha() : -1.0f,
                            child->Find("Text")->GetComponent<Engine::Text>()->text());
      }
      for (const Pasture::Game::UnitObj* unit : Board()->AllUnitObjs()) {
        const Engine::Animator* animator = unit->objAnimator.Get();
        Engine::GameObject* body = animator ? animator->gameObject().Find("Body") : nullptr;
        if (!body) continue;
        look += fmt::format(" <{} {} {}>", body->transform().localScale().x, body->transform().localPosition().y,
                            animator->currentStateName());
      }
      looks.push_back(look);
    }
    return looks;
  };
  const std::vector<std::string> everyFrame = play(false);
  ASSERT_GT(everyFrame.size(), 50u);
  EXPECT_NE(everyFrame.front().find("true"), std::string::npos) << "a pop-up is in flight at the first look: " << everyFrame.front();
  EXPECT_EQ(Engine::ShownValues::pending(), 0u) << "nothing waits while every frame writes";
  NextCase();
  const std::vector<std::string> looked = play(true);
  ASSERT_EQ(looked.size(), everyFrame.size());
  for (size_t i = 0; i < looked.size(); ++i) EXPECT_EQ(looked[i], everyFrame[i]);
  // Between looks the values do wait: that is what the deferred screen saves.
  Frames(3);
  EXPECT_GT(Engine::ShownValues::pending(), 0u);
}

TEST_F(MainScreen, LikePopUpsRiseFadeAndGoBackToTheirQueue) {
  tables.earn = [](int level) { return std::to_string(level); };
  Launch([] { StoreAnimals({1, 2, 3}); });
  Run(0.25);  // the first cycle's three pop-ups, 0.1 s apart
  EXPECT_EQ(ActiveLikeItems(), 3);
  std::vector<std::string> shown;
  for (Engine::GameObject* child : Main()->poolLikeParent->Children()) {
    if (child->activeSelf()) shown.push_back(child->Find("Text")->GetComponent<Engine::Text>()->text());
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"+1", "+2", "+3"}));
  Run(1.0);  // 0.8 s rising and 0.1 s fading
  EXPECT_EQ(ActiveLikeItems(), 0);
  Run(10);
  // Five more cycles reuse the same three.
  EXPECT_EQ(Main()->LikeItemCount(), 3u);
}

TEST_F(MainScreen, APopUpStartsOverItsAnimalWhetherNewOrReused) {
  tables.earn = [](int) { return std::string("1"); };
  for (bool everyFrame : {false, true}) {
  SCOPED_TRACE(everyFrame ? "laid out every frame" : "laid out on demand");
  layoutEveryFrame = everyFrame;
  Launch([] { StoreAnimals({0, 0, 4}); });
  const Engine::Vec3 animal = Board()->objCam->WorldToScreenPoint(AnimalOn(2)->transform().position());
  auto popCentre = [&] {
    for (Engine::GameObject* child : Main()->poolLikeParent->Children()) {
      if (child->activeSelf()) return dynamic_cast<Engine::RectTransform*>(&child->transform())->screenRect().center();
    }
    return Vec2{-1, -1};
  };
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    if (cycle) Run(1.5);  // the first pop-up is back in its queue
    Vec2 c = popCentre();
    for (int frame = 0; frame < 60 && c.x < 0; ++frame) {
      Frames(1);
      c = popCentre();
    }
    EXPECT_NEAR(c.x, animal.x, 1.0f);
    // Over the animal, low enough that its rise ends inside the animal's own ground (the layout
    // test holds it against the ground's tile at every size).
    EXPECT_GT(c.y, animal.y);
    EXPECT_LE(c.y, animal.y + 0.05f * 1920);
    EXPECT_EQ(Main()->LikeItemCount(), 1u);
    // Rising from there, at most 60 canvas units over its life.
    Run(0.4);
    const Vec2 risen = popCentre();
    EXPECT_NEAR(risen.x, animal.x, 1.0f);
    EXPECT_GT(risen.y, c.y + 5);
    EXPECT_LT(risen.y, c.y + 60);
  }
  NextCase();
  }
}

TEST_F(MainScreen, RisingPopUpsPassBehindTheBadgesOfTheRowAbove) {
  // A full board of five columns: every animal's pop-up rises towards the badge above it.
  tables.earn = [](int) { return std::string("1"); };
  Launch([] {
    Prefs().SetPassGroundCount(25);
    StoreAnimals(std::vector<int>(25, 1));
  });
  ASSERT_EQ(Board()->rcCount(), 5);
  auto screenRectOf = [](Engine::GameObject* go) { return dynamic_cast<Engine::RectTransform*>(&go->transform())->screenRect(); };
  int crossings = 0;
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    for (Engine::GameObject* pop : Main()->poolLikeParent->Children()) {
      if (!pop->activeSelf()) continue;
      const Engine::Rect p = screenRectOf(pop);
      for (int ground = 0; ground < 25; ++ground) {
        const PoolLevelItem* badge = AnimalOn(ground) ? Main()->LevelItemOf(AnimalOn(ground)) : nullptr;
        if (!badge || !badge->game()->activeSelf()) continue;
        const Engine::Rect b = screenRectOf(badge->game());
        if (Engine::Intersect(p, b).width > 0 && Engine::Intersect(p, b).height > 0) ++crossings;
      }
    }
  }
  ASSERT_GT(crossings, 0) << "the fixture shows no pop-up crossing a badge";
  // Where they cross, the badge is drawn later, over the pop-up.
  EXPECT_GT(Main()->poolLevelParent->transform().GetSiblingIndex(), Main()->poolLikeParent->transform().GetSiblingIndex());
}

TEST_F(MainScreen, EveryAnimalWearsOneBadgeThatFollowsMergesAndGoesWithTheAnimal) {
  Launch([] {
    StoreAnimals({2, 2, 5});
    for (int level = 2; level <= 50; ++level) Prefs().IsFirstMerge(level, true);
  });
  for (int ground : {0, 1, 2}) {
    const auto* badge = Main()->LevelItemOf(AnimalOn(ground));
    ASSERT_NE(badge, nullptr) << ground;
    EXPECT_EQ(badge->Text(), "Lv." + std::to_string(AnimalOn(ground)->obj_Num));
    // Under the animal's ground.
    const auto* rect = dynamic_cast<Engine::RectTransform*>(&badge->game()->transform());
    const Engine::Vec3 groundScreen = Board()->objCam->WorldToScreenPoint(GroundPos(ground));
    EXPECT_NEAR(rect->screenRect().center().x, groundScreen.x, 1.0f);
    EXPECT_LT(rect->screenRect().center().y, groundScreen.y);
  }
  Pasture::Game::UnitObj* consumed = AnimalOn(1);
  const PoolLevelItem* consumedBadge = Main()->LevelItemOf(consumed);
  Board()->Merge(AnimalOn(0), consumed);
  Frames(1);
  // The consumed animal's badge is gone before the new model shows.
  EXPECT_EQ(Main()->LevelItemOf(consumed), nullptr);
  EXPECT_FALSE(consumedBadge->game()->activeSelf());
  // The staying animal's old badge goes too; its new one comes when the new animal pops in.
  EXPECT_EQ(Main()->LevelItemOf(AnimalOn(0)), nullptr);
  Run(0.3);
  ASSERT_NE(Main()->LevelItemOf(AnimalOn(0)), nullptr);
  EXPECT_EQ(Main()->LevelItemOf(AnimalOn(0))->Text(), "Lv.3");
  // A new animal takes the idle badge instead of a new copy.
  const size_t copies = Main()->poolLevelParent->Children().size();
  ASSERT_TRUE(Board()->AddUnitObj(1, Board()->GetGround(1), false));
  EXPECT_EQ(Main()->poolLevelParent->Children().size(), copies);
  ASSERT_NE(Main()->LevelItemOf(AnimalOn(1)), nullptr);
  EXPECT_NE(Main()->LevelItemOf(AnimalOn(1)), Main()->LevelItemOf(AnimalOn(0)));
  EXPECT_EQ(Main()->LevelItemOf(AnimalOn(1))->Text(), "Lv.1");
}

TEST_F(MainScreen, BadgesAndPopUpsInFlightFollowTheirAnimalsThroughResizes) {
  tables.earn = [](int) { return std::string("1"); };
  Launch([] { StoreAnimals({0, 0, 4}); });
  auto centreOf = [](Engine::GameObject* go) { return dynamic_cast<Engine::RectTransform*>(&go->transform())->screenRect().center(); };
  auto popUp = [&]() -> Engine::GameObject* {
    for (Engine::GameObject* child : Main()->poolLikeParent->Children()) {
      if (child->activeSelf()) return child;
    }
    return nullptr;
  };
  for (int frame = 0; frame < 120 && !popUp(); ++frame) Frames(1);
  ASSERT_NE(popUp(), nullptr);
  struct Case {
    int w, h;
  } cases[] = {{700, 1400}, {1080, 1440}, {1600, 1000}, {1080, 1920}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_TRUE(front_->Resize(c.w, c.h));
    Frames(1);
    Engine::UI::RunLayoutPhase(front_->screenSize());
    const Engine::Rect area = Engine::Canvas::screenArea();
    // Wider than 3:4: the interface and the board keep a centred 3:4 area.
    EXPECT_NEAR(area.width, std::min<float>(static_cast<float>(c.w), c.h * 0.75f), 1.0f);
    EXPECT_NEAR(area.center().x, c.w / 2.0f, 1.0f);
    for (int ground : {2}) {
      const Engine::Vec3 at = Board()->objCam->WorldToScreenPoint(GroundPos(ground));
      const Vec2 badge = centreOf(Main()->LevelItemOf(AnimalOn(ground))->game());
      EXPECT_NEAR(badge.x, at.x, 1.0f) << ground;
      EXPECT_LT(badge.y, at.y) << ground;
      EXPECT_GT(badge.y, at.y - 0.05f * c.h) << ground;
      EXPECT_TRUE(area.Contains({at.x, at.y})) << ground;
    }
    // The pop-up still rises over the animal it was paid for (each resize is within its 0.8 s).
    Engine::GameObject* pop = popUp();
    if (!pop) break;
    const Engine::Vec3 animal = Board()->objCam->WorldToScreenPoint(AnimalOn(2)->transform().position());
    const Vec2 p = centreOf(pop);
    EXPECT_NEAR(p.x, animal.x, 1.0f);
    EXPECT_GT(p.y, animal.y);
    EXPECT_LT(p.y, animal.y + 0.05f * c.h + 60 * Engine::Canvas::screenSize().x / 1080.0f + 2);
  }
}

TEST_F(MainScreen, PopUpsShrinkWithTheColumnsAndStayInsideTheScreen) {
  EXPECT_GT(MainUI::LikeItemScale(3), MainUI::LikeItemScale(4));
  EXPECT_GT(MainUI::LikeItemScale(4), MainUI::LikeItemScale(5));
  // A 5-column board's cell is a fifth of the 1080 width, less the board's margin (about 190).
  EXPECT_LT(230 * MainUI::LikeItemScale(5), 190.0f);
  struct Case {
    float x, expected;
  } cases[] = {{540, 540}, {20, 8 + 115 * 0.72f}, {1075, 1080 - 8 - 115 * 0.72f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(MainUI::KeepInside({c.x, 300}, 230, 0.72f, {1080, 1920}).x, c.expected, 1e-3f);
    EXPECT_EQ(MainUI::KeepInside({c.x, 300}, 230, 0.72f, {1080, 1920}).y, 300);
  }
  // Narrower than the pop-up: centred.
  EXPECT_EQ(MainUI::KeepInside({10, 0}, 230, 1, {200, 400}).x, 100);
}

TEST_F(MainScreen, MergeCoinsFlyIntoTheCounterWhichChangesWhenTheyLand) {
  Launch([] { StoreAnimals({1, 1}); });
  Board()->Merge(AnimalOn(0), AnimalOn(1));
  EXPECT_EQ(Prefs().CoinCount(), 14);  // stored at once
  EXPECT_EQ(TextOf(MainUI::kCoinText), "0");
  auto* pool = Common::GameCore::ResMgr::Instance().FindPool(MainUI::kCoinItem);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->size() - pool->freeCount(), 5u);
  // The coins show once the new animal has popped in (0.45 s), then burst out and fly (about 1 s).
  Run(1.2);
  EXPECT_EQ(TextOf(MainUI::kCoinText), "0");
  Run(0.5);
  EXPECT_EQ(pool->freeCount(), pool->size());
  EXPECT_EQ(TextOf(MainUI::kCoinText), "14");
  // Cards have no flight here; the counters stay.
  Main()->RewardGoods(Pasture::UI::RewardType::Card);
  Run(1.2);
  EXPECT_EQ(TextOf(MainUI::kCoinText), "14");
}

TEST_F(MainScreen, AnOpenDialogIsSeenByTheBoardAndPausesAutomaticMerging) {
  Launch([] {
    StoreAnimals({1, 1});
    Prefs().SetTime_AutoMerge(60);
  });
  using Pasture::ViewState;
  EXPECT_FALSE(ViewState::IsDialogOpen());
  Pasture::UI::RegisterSettingUI();
  auto* settings = Common::GameCore::UIMgr::GetView<Pasture::UI::SettingUI>();
  ASSERT_NE(settings, nullptr);
  settings->Open();
  EXPECT_TRUE(ViewState::IsDialogOpen());
  auto views = ViewState::OpenViews();
  std::sort(views.begin(), views.end());
  EXPECT_EQ(views, (std::vector<std::string>{"MainUI", "SettingUI"}));
  const int64_t left = Prefs().Time_AutoMerge();
  Run(3);
  EXPECT_EQ(Prefs().Time_AutoMerge(), left);
  EXPECT_EQ(LiveBoard()[0], std::make_pair(1, 1));
  settings->Close();
  Run(0.5);  // the dialog's closing animation
  EXPECT_FALSE(ViewState::IsDialogOpen());
  Run(2);
  EXPECT_LT(Prefs().Time_AutoMerge(), left);
}

}  // namespace
}  // namespace BoardTest
