// The tutorial over the board fixture: the cover's hole maths, each step's hole, bubble and report,
// the closing and clearing, resuming the merge tutorial from the stored step, the gift steps' taps
// and the idle hint's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "../board/BoardFixture.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/shop/ShopUI.hpp"
#include "game/tutorial/GuideMask.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/tutorial/HandGuideUI.hpp"
#include "game/ui/language/LanguageCfg.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace BoardTest {
namespace {

using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;
using Engine::Rect;
using Engine::Vec2;
using Engine::Vec3;
using Pasture::GuideMask;
using Pasture::UI::GuideType;
using Pasture::UI::GuideUI;
using Pasture::UI::HandGuideUI;

// ---------------------------------------------------------------- the cover's maths

TEST(GuideMaskMath, TheHoleShowsTheTextureFromItsSecondToItsSecondToLastTexel) {
  const Vec2 screen{1080, 1920};
  const Vec2 texture{64, 32};
  struct Case {
    const char* name;
    Rect hole;
  } cases[] = {
      {"centred", {440, 860, 200, 200}},
      {"at the corner", {0, 0, 300, 150}},
      {"wider than the screen", {-960, 800, 3000, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto uvs = GuideMask::HoleUVs(c.hole, screen, texture);
    const Vec2 low = GuideMask::UVAt(uvs, {c.hole.x, c.hole.y}, screen);
    const Vec2 high = GuideMask::UVAt(uvs, {c.hole.x + c.hole.width, c.hole.y + c.hole.height}, screen);
    EXPECT_NEAR(low.x, 1 / texture.x, 1e-5);
    EXPECT_NEAR(low.y, 1 / texture.y, 1e-5);
    EXPECT_NEAR(high.x, 1 - 1 / texture.x, 1e-5);
    EXPECT_NEAR(high.y, 1 - 1 / texture.y, 1e-5);
    // The corners hold one rectangle: left corners share u, lower corners share v.
    EXPECT_EQ(uvs[0].x, uvs[1].x);
    EXPECT_EQ(uvs[2].x, uvs[3].x);
    EXPECT_EQ(uvs[0].y, uvs[3].y);
    EXPECT_EQ(uvs[1].y, uvs[2].y);
  }
}

TEST(GuideMaskMath, AlphaIsBilinearBetweenTexelCentresAndClampedAtTheEdges) {
  // 2 x 2: top row 0, 255; bottom row 255, 255.
  const std::vector<uint8_t> alpha{0, 255, 255, 255};
  struct Case {
    Vec2 uv;
    float alpha;
  } cases[] = {
      {{0.25f, 0.75f}, 0},      // centre of the top-left texel
      {{0.75f, 0.75f}, 1},      // top-right
      {{0.5f, 0.75f}, 0.5f},    // between the two top texels
      {{0.5f, 0.5f}, 0.75f},    // the middle of all four
      {{-3.0f, 9.0f}, 0},       // far outside: the nearest texel
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GuideMask::AlphaAt(alpha, 2, 2, c.uv), c.alpha, 1e-4) << c.uv.x << ", " << c.uv.y;
  }
}

// ---------------------------------------------------------------- the tutorial view

class Tutorial : public BoardFixture {
 protected:
  void SetUp() override {
    // Touches are ray cast against the last layout: lay out every frame, as the window does.
    layoutEveryFrame = true;
    BoardFixture::SetUp();
    tables.system.insert({{104, "2"}, {105, "1.5"}});
  }

  // Texts of the bubble in English and German.
  static void InstallTexts() {
    nlohmann::json rows = nlohmann::json::array();
    for (int id : {10401, 10402, 10403, 10501, 10502, 10503}) {
      rows.push_back({{"id", id}, {"en", "en " + std::to_string(id)}, {"de", "de " + std::to_string(id)}});
    }
    ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<Pasture::Cfg::LanguageCfg>(rows.dump()));
  }

  void LaunchBoard(const std::vector<int>& animals = {1, 2}) {
    Launch([&] {
      StoreAnimals(animals);
      InstallTexts();
    });
    Run(0.3);
  }

  static GuideUI* Guide() { return UIMgr::GetView<GuideUI>(); }
  static HandGuideUI* Hint() { return UIMgr::GetView<HandGuideUI>(); }
  static Engine::RectTransform* RectAt(const char* path) {
    return dynamic_cast<Engine::RectTransform*>(&Guide()->Find(path)->transform());
  }
  static Rect Hole() { return RectAt(GuideUI::kCilp)->screenRect(); }
  static std::vector<std::string> StepsReported() {
    std::vector<std::string> out;
    for (const auto& call : Trace().CallsOf("GameToPlatform.Upload103")) {
      if (call.args[0] == "guide_step_show") out.push_back(call.args[2]);
    }
    return out;
  }
  static void ExpectCentredAt(const Rect& r, Vec2 p) {
    EXPECT_NEAR(r.center().x, p.x, 0.5f);
    EXPECT_NEAR(r.center().y, p.y, 0.5f);
  }
};

TEST_F(Tutorial, EachTapStepClosesInOnItsHoleWithItsBubbleAndIsReported) {
  struct Case {
    GuideType type;
    Vec2 hole;
    bool bubble;
    std::string text;
    int storedStep;  // Guide_PlayerGame_Num afterwards
  } cases[] = {
      {GuideType::_0, {200, 200}, true, "en 10401", 5},
      {GuideType::_1, {3000, 250}, true, "en 10402", 5},
      {GuideType::_2, {1100, 350}, true, "en 10403", 5},
      // _3 (220 x 150, no bubble) waits for the exchange screen to close; without one it hands on at
      // once (TheGiftStepsMoveOn... below).
      {GuideType::_11, {550, 200}, false, "", 5},
      {GuideType::_12, {330, 330}, true, "en 10502", 7},
      {GuideType::_13, {250, 250}, true, "en 10503", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    NextCase();
    LaunchBoard();
    Trace().Clear();
    const Vec2 at{300, 700};
    GuideUI::SetPos(c.type, {at.x, at.y, 0});
    EXPECT_EQ(GuideUI::guideType(), c.type);
    // The cover starts open over the whole canvas and closes in on the hole.
    EXPECT_EQ(RectAt(GuideUI::kCilp)->sizeDelta(), (Vec2{1080, 1920}));
    Run(0.6);
    EXPECT_EQ(RectAt(GuideUI::kCilp)->sizeDelta(), c.hole);
    ExpectCentredAt(Hole(), at);
    // The hand's fingertip (where its tap effect sits) is at the hole's centre.
    ExpectCentredAt(RectAt(GuideUI::kPar)->screenRect(), at);
    EXPECT_EQ(Guide()->Find(GuideUI::kContent)->activeSelf(), c.bubble);
    if (c.bubble) EXPECT_EQ(Guide()->Find<Engine::Text>(GuideUI::kContentText)->text(), c.text);
    EXPECT_EQ(StepsReported(), (std::vector<std::string>{"Guide_" + std::to_string(static_cast<int>(c.type))}));
    EXPECT_EQ(Prefs().Guide_PlayerGame_Num(), c.storedStep);
  }
}

TEST_F(Tutorial, TouchesPassOnlyThroughTheHole) {
  LaunchBoard();
  const Vec2 at{540, 960};
  GuideUI::SetPos(GuideType::_0, {at.x, at.y, 0});
  Run(0.6);
  auto coverHit = [](Vec2 p) {
    for (const auto& hit : Engine::EventSystem::RaycastAll(p)) {
      if (hit.go() && hit.go()->GetComponent<GuideMask>()) return true;
    }
    return false;
  };
  EXPECT_FALSE(coverHit(at));
  EXPECT_FALSE(coverHit({at.x + 60, at.y - 60}));
  EXPECT_TRUE(coverHit({at.x + 160, at.y}));
  EXPECT_TRUE(coverHit({100, 1800}));
  // Blocking, the cover takes the hole too, and its callback answers clicks there only.
  GuideMask* mask = Guide()->Find<GuideMask>(GuideUI::kMask);
  int clicks = 0;
  mask->callback = [&clicks] { ++clicks; };
  mask->SetBlockRaycast(true);
  EXPECT_TRUE(coverHit(at));
  Engine::PointerEventData click;
  click.position = at;
  mask->OnPointerClick(click);
  click.position = {100, 1800};
  mask->OnPointerClick(click);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Tutorial, ClearingOpensTheCoverAndOnlyClosingEndsTheStep) {
  for (bool isClose : {false, true}) {
    SCOPED_TRACE(isClose);
    NextCase();
    LaunchBoard();
    GuideUI::SetPos(GuideType::_12, {300, 300, 0});
    Run(0.6);
    GuideUI::ClearGuide(isClose);
    Run(0.3);
    EXPECT_EQ(RectAt(GuideUI::kCilp)->sizeDelta(), (Vec2{1080, 1920}));
    EXPECT_EQ(GuideUI::guideType(), isClose ? GuideType::None : GuideType::_12);
    EXPECT_EQ(UIMgr::GetState<GuideUI>(), isClose ? EViewState::Close : EViewState::Open);
  }
}

TEST_F(Tutorial, TheMergeTutorialResumesAtTheStoredStep) {
  struct Case {
    int stored;
    GuideType shown;
  } cases[] = {{5, GuideType::_10}, {3, GuideType::_10}, {7, GuideType::_12}, {8, GuideType::_13}, {6, GuideType::None}, {9, GuideType::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NextCase();
    Launch([&] {
      StoreAnimals({3, 0, 2});
      Prefs().SetGuide_PlayerGame(false);
      Prefs().SetGuide_PlayerGame_Num(c.stored);
    });
    Run(0.8);
    EXPECT_EQ(GuideUI::guideType(), c.shown);
    if (c.shown == GuideType::_10) {
      // The drag step stands on two level-1 animals, and its report comes from the drag step.
      EXPECT_EQ(LiveBoard()[0], std::make_pair(1, 1));
      EXPECT_EQ(LiveBoard()[1], std::make_pair(1, 1));
      EXPECT_EQ(Prefs().Guide_PlayerGame_Num(), 5);
      EXPECT_EQ(RectAt(GuideUI::kContent)->gameObject().activeSelf(), true);
    }
  }
}

TEST_F(Tutorial, DuringTheDragStepADropOnAnEmptyGroundStaysHome) {
  Launch([] {
    StoreAnimals({0, 0, 0});
    Prefs().SetGuide_PlayerGame(false);
  });
  Run(0.8);
  ASSERT_EQ(GuideUI::guideType(), GuideType::_10);
  DropAt(0, GroundPos(2));
  Run(1);
  EXPECT_EQ(LiveBoard()[0], std::make_pair(1, 1));
  EXPECT_EQ(LiveBoard()[2], std::make_pair(0, 0));
  DropAt(0, GroundPos(1));
  Run(0.3);
  EXPECT_EQ(Trace().Count("FirstMergeUI.Open"), 1);
  // The guide opens up but keeps its step until the new animal's dialog takes it on.
  EXPECT_EQ(GuideUI::guideType(), GuideType::_10);
  EXPECT_EQ(RectAt(GuideUI::kCilp)->sizeDelta(), (Vec2{1080, 1920}));
}

// A window resized during a step: the hole and the hand move with the control they point at (a hole
// left behind would let no touch reach the control). One tap step on a main-screen button and the
// drag step across the first two grounds, through portrait, 3:4, landscape and back.
TEST_F(Tutorial, AStepFollowsItsControlThroughResizes) {
  struct Size {
    int w, h;
  } sizes[] = {{1080, 1440}, {1920, 1080}, {1600, 1000}, {720, 1280}, {1080, 1920}};
  auto resizeAndSettle = [this](Size s) {
    ASSERT_TRUE(front_->Resize(s.w, s.h));
    Run(0.1);
  };
  {
    SCOPED_TRACE("tap step _0 on the withdrawal button");
    LaunchBoard();
    Prefs().SetGuide_GameGift(false);
    Main()->GuideWithdRawal();
    ASSERT_EQ(GuideUI::guideType(), GuideType::_0);
    Run(0.6);
    const Vec2 hole = RectAt(GuideUI::kCilp)->sizeDelta();
    for (const Size& s : sizes) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
      resizeAndSettle(s);
      const Vec3 button = Main()->CentreOf(Pasture::UI::MainUI::kWithdrawalBt);
      ExpectCentredAt(Hole(), {button.x, button.y});
      ExpectCentredAt(RectAt(GuideUI::kPar)->screenRect(), {button.x, button.y});
      EXPECT_EQ(RectAt(GuideUI::kCilp)->sizeDelta(), hole);
    }
  }
  {
    SCOPED_TRACE("drag step _10 across the first two grounds");
    NextCase();
    Launch([] {
      StoreAnimals({0, 0, 0});
      Prefs().SetGuide_PlayerGame(false);
    });
    Run(0.8);
    ASSERT_EQ(GuideUI::guideType(), GuideType::_10);
    for (const Size& s : sizes) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
      resizeAndSettle(s);
      const float left = Board()->objCam->WorldToScreenPoint(GroundPos(0)).x;
      const float right = Board()->objCam->WorldToScreenPoint(GroundPos(1)).x;
      EXPECT_NEAR(Hole().center().x, (left + right) / 2, 0.5f);
      // The hole takes both grounds in, whatever their size on this screen.
      EXPECT_LT(Hole().x, left);
      EXPECT_GT(Hole().x + Hole().width, right);
    }
  }
}

TEST_F(Tutorial, TheGiftStepsMoveOnWithATouchThatIsNotOnTheLanguageButton) {
  LaunchBoard();
  GuideUI::SetPos(GuideType::_1, {540, 1500, 0});
  Run(0.6);
  // A language button on top of the guide (its picture is a child): touching it does not move the
  // step on.
  const auto button = Engine::Template::Parse("Test/Language", R"({"name": "Language", "rect": {"size": [100, 100]},
      "children": [{"name": "Icon", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                    "components": [{"type": "Image", "color": "#FFFFFF"}]}]})");
  ASSERT_NE(button, nullptr);
  Engine::GameObject* language = Engine::Instantiate(*button, Guide()->Find(GuideUI::kPanel));
  Engine::RectTransform* rect = dynamic_cast<Engine::RectTransform*>(&language->transform());
  Frames(1);
  const Vec2 centre = rect->screenRect().center();
  Engine::Input::InjectPointerDown(centre);
  Frames(1);
  Engine::Input::InjectPointerUp(centre);
  Frames(1);
  EXPECT_EQ(GuideUI::guideType(), GuideType::_1);
  Engine::Destroy(language);
  Frames(1);
  for (GuideType next : {GuideType::_2, GuideType::_3}) {
    Engine::Input::InjectPointerDown({100, 100});
    Frames(1);
    Engine::Input::InjectPointerUp({100, 100});
    Frames(1);
    EXPECT_EQ(GuideUI::guideType(), next);
  }
  // No exchange screen stands open: _3 hands on to the merge tutorial.
  Run(0.3);
  EXPECT_EQ(GuideUI::guideType(), GuideType::None) << "the merge tutorial is done in this fixture";
  EXPECT_EQ(UIMgr::GetState<GuideUI>(), EViewState::Close);
}

TEST_F(Tutorial, ALanguageChangeRewritesTheBubble) {
  LaunchBoard();
  GuideUI::SetPos(GuideType::_12, {300, 300, 0});
  Run(0.6);
  Pasture::LanguageMgr::Instance().ChangeLanguage(Engine::SystemLanguage::German);
  EXPECT_EQ(Guide()->Find<Engine::Text>(GuideUI::kContentText)->text(), "de 10502");
}

// ---------------------------------------------------------------- the idle hint

TEST_F(Tutorial, TheIdleHintShowsAfterTheIdleTimeOnlyWhenAPairStandsAndNoStepRuns) {
  struct Case {
    const char* name;
    std::vector<int> animals;
    GuideType step;
    int64_t autoMerge;
    bool shown;
  } cases[] = {
      {"a pair", {1, 2, 1}, GuideType::None, 0, true},
      {"no pair", {1, 2, 3}, GuideType::None, 0, false},
      {"a step runs", {1, 1}, GuideType::_12, 0, false},
      {"the automatic merge runs", {1, 1}, GuideType::None, 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    Launch([&] {
      StoreAnimals(c.animals);
      Prefs().SetTime_AutoMerge(c.autoMerge);
    });
    GuideUI::SetguideType(c.step);
    Run(1.0);
    EXPECT_FALSE(Hint()->IsShowGuide()) << "shown before the idle time";
    Run(3.0);
    EXPECT_EQ(Hint()->IsShowGuide(), c.shown);
    EXPECT_EQ(Hint()->Find(HandGuideUI::kPoint)->activeSelf(), c.shown);
    GuideUI::SetguideType(GuideType::None);
  }
}

TEST_F(Tutorial, ATouchHidesTheHintAndABoardWithoutAPairKeepsTrying) {
  Launch([] { StoreAnimals({1, 2}); });
  Run(5);
  EXPECT_FALSE(Hint()->IsShowGuide());
  // A pair comes: the next try finds it within 1.5 s.
  ASSERT_TRUE(Board()->AddUnitObj(1, Board()->GetGround(2), false));
  Run(1.6);
  ASSERT_TRUE(Hint()->IsShowGuide());
  Engine::Input::InjectPointerDown({10, 10});
  Frames(1);
  Engine::Input::InjectPointerUp({10, 10});
  Frames(1);
  EXPECT_FALSE(Hint()->IsShowGuide());
  EXPECT_TRUE(Hint()->IsDownGuide());
  Run(1.0);
  EXPECT_FALSE(Hint()->IsShowGuide()) << "the idle count starts again after a touch";
  Run(1.6);
  EXPECT_TRUE(Hint()->IsShowGuide());
}

TEST_F(Tutorial, TheIdleHintComesBackAfterTheShopTookItsLayer) {
  Launch([] { StoreAnimals({1, 1}); });
  Run(0.5);
  ASSERT_EQ(UIMgr::GetState<HandGuideUI>(), EViewState::Open);
  auto* shop = UIMgr::GetView<Pasture::UI::ShopUI>();
  shop->Open();
  Run(0.6);
  EXPECT_NE(UIMgr::GetState<HandGuideUI>(), EViewState::Open);
  shop->Close();
  Run(1.5);
  EXPECT_EQ(UIMgr::GetState<HandGuideUI>(), EViewState::Open);
  Run(2.0);
  EXPECT_TRUE(Hint()->IsShowGuide());
}

TEST_F(Tutorial, WithoutRepetitionsTheIdleHintNeverOpens) {
  tables.system[104] = "0";
  Launch([] { StoreAnimals({1, 1}); });
  Run(6);
  EXPECT_NE(UIMgr::GetState<HandGuideUI>(), EViewState::Open);
  EXPECT_FALSE(Hint()->IsShowGuide());
}

}  // namespace
}  // namespace BoardTest
