/*
 * Checks how a canvas fits the screen. Two tests feed tables of numbers to the static functions
 * for the scale factor and the interface area; the others set a screen size, build a canvas with a
 * stretched child, run frames and compare the child's rectangle in pixels. The aspect limit is
 * static state on Canvas, so a test that sets it must also clear it.
 */
#include "UiFixture.hpp"

using namespace UiTestSupport;

namespace {

TEST(CanvasScalerMaths, ScaleFactorForWindowShapes) {
  using M = CanvasScaler::ScreenMatchMode;
  struct Case {
    Vec2 screen;
    M mode;
    float match;
    float expected;
  };
  // Each axis has its own factor: a 1440 x 1920 screen gives 1440 / 1080 = 1.3333 for the width
  // and 1920 / 1920 = 1 for the height. Match 0 takes the width's, match 1 the height's, Expand
  // the smaller and Shrink the larger.
  const Vec2 ref{1080, 1920};
  const Case cases[] = {
      {{1080, 1920}, M::MatchWidthOrHeight, 0, 1},
      {{540, 960}, M::MatchWidthOrHeight, 0, 0.5f},
      {{1080, 2400}, M::MatchWidthOrHeight, 0, 1},      // taller phone, width kept
      {{1080, 2400}, M::MatchWidthOrHeight, 1, 1.25f},  // ... or height kept
      {{1440, 1920}, M::MatchWidthOrHeight, 0, 1.3333f},
      {{2160, 960}, M::MatchWidthOrHeight, 0.5f, 1},    // log blend of 2 and 0.5
      {{1440, 1920}, M::Expand, 0, 1},                  // the smaller factor: all of the reference shows
      {{1440, 1920}, M::Shrink, 0, 1.3333f},
      {{0, 0}, M::MatchWidthOrHeight, 0, 1},            // minimised window: no division by zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.screen, ref, c.mode, c.match), c.expected, 1e-3f);
  }
}


TEST(CanvasScalerMaths, TheInterfaceAreaIsTheCentredPortraitPartOfAWideScreen) {
  struct Case {
    Vec2 screen;
    float maxAspect;
    Rect expected;
  };
  // The limit is width over height. At 1600 x 1000 the area is 1000 * 0.75 = 750 wide, with (1600
  // - 750) / 2 = 425 on the left.
  const Case cases[] = {
      {{1080, 1920}, 0.75f, {0, 0, 1080, 1920}},   // 9:16: all of it
      {{1080, 1440}, 0.75f, {0, 0, 1080, 1440}},   // exactly 3:4
      {{1600, 1000}, 0.75f, {425, 0, 750, 1000}},  // landscape: centred 3:4
      {{1601, 1000}, 0.75f, {425, 0, 750, 1000}},  // odd margins round down to whole pixels
      {{1600, 1000}, 0, {0, 0, 1600, 1000}},       // no limit
      {{0, 0}, 0.75f, {0, 0, 0, 0}},               // minimised
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " max " << c.maxAspect);
    EXPECT_EQ(Canvas::AreaFor(c.screen, c.maxAspect), c.expected);
  }
}

using Canvases = UiTest;

TEST_F(Canvases, ALandscapeScreenLaysTheInterfaceOutInItsCentredArea) {
  UseScreen(1600, 1000);
  Canvas::SetMaxAspect(0.75f);
  GameObject* canvas = MakeCanvas("C");
  // Anchors from 0 to 1 with no size of its own make the node fill its canvas.
  GameObject* full = Node(canvas, "Full", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  Frames();
  const Rect s = Rt(full).screenRect();
  // Hits land where it is drawn: the area's centre is the full-stretch node's.
  const bool inside = Rt(full).ContainsScreenPoint({800, 500});
  // The area spans x 425 to 1175, so 100 lies in the left margin.
  const bool beside = Rt(full).ContainsScreenPoint({100, 500});
  // Cleared before the expectations, which use values already taken, so the limit does not reach
  // later tests.
  Canvas::SetMaxAspect(0);
  EXPECT_NEAR(s.x, 425, 0.01f);
  EXPECT_NEAR(s.width, 750, 0.01f);
  EXPECT_NEAR(s.height, 1000, 0.01f);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(beside);
}

TEST_F(Canvases, RootCanvasCoversAnyWindowShape) {
  struct Case {
    int w, h;
    Vec2 canvasSize;
  };
  // The width stays at 1080 units and the height follows the shape: 1200 x 1600 has the factor
  // 1.1111, and 1600 / 1.1111 = 1440.
  const Case cases[] = {{1080, 1920, {1080, 1920}}, {540, 960, {1080, 1920}}, {1080, 2340, {1080, 2340}}, {1200, 1600, {1080, 1440}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    UseScreen(c.w, c.h);
    GameObject* canvas = MakeCanvas("C");
    GameObject* full = Node(canvas, "Full", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    Frames();
    Vec2 size = canvas->GetComponent<Canvas>()->canvasSize();
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.01f);
    Rect s = Rt(full).screenRect();
    EXPECT_NEAR(s.x, 0, 0.01f);
    EXPECT_NEAR(s.y, 0, 0.01f);
    EXPECT_NEAR(s.width, static_cast<float>(c.w), 0.01f);
    EXPECT_NEAR(s.height, static_cast<float>(c.h), 0.01f);
    // Removed before the next size, so two full-screen canvases do not overlap.
    Destroy(*canvas);
    Frames();
  }
}

}  // namespace
