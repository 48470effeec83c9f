/*
 * Drives a vertical scroll view with injected pointer and wheel input and checks where its content
 * ends up. The fixture builds a view with content for each test; the test then picks a movement
 * type or inertia, injects input, runs frames and reads the content's anchored y through Y(). That
 * y grows from 0 at the top to 700 at the end, while the normalized position runs the other way,
 * from 1 down to 0.
 */
#include "UiFixture.hpp"

using namespace UiTestSupport;

namespace {

// A 300-unit-high view on a 1000-unit-high content hung from its top: 700 units can scroll.
struct ScrollViews : UiTest {
  // Members are initialised in this order: the view needs the canvas, and the content and
  // ScrollRect need the view.
  GameObject* canvas = MakeCanvas("C");
  GameObject* view = Node(canvas, "View", {0, 0}, {400, 300});
  GameObject* content = Node(view, "Content", {0, 0}, {0, 1000}, {0, 1}, {1, 1}, {0.5f, 1});
  ScrollRect& scroll = view->AddComponent<ScrollRect>();
  const Vec2 middle{540, 960};
  ScrollViews() {
    Img(view);
    view->AddComponent<RectMask2D>();
    scroll.SetContent(&Rt(content));
    // Drags begin at the press, so every pixel the finger moves counts.
    EventSystem::current()->SetPixelDragThreshold(0);
    Frames();
  }
  float Y() { return Rt(content).anchoredPosition().y; }
};

TEST_F(ScrollViews, ClampedMovementStopsAtBothEnds) {
  scroll.movementType = ScrollRect::MovementType::Clamped;
  scroll.inertia = false;
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-3f) << "at the top";

  Drag(middle, {middle.x, middle.y - 200});  // pull down past the top
  EXPECT_NEAR(Y(), 0, 1e-3f);
  Drag({middle.x, middle.y - 100}, {middle.x, middle.y + 100});  // push up 200
  EXPECT_NEAR(Y(), 200, 0.5f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 200.0f / 700.0f, 1e-3f);
  // Two pushes of 280 from 200 would reach 760, so the second is cut at 700.
  Drag({middle.x, middle.y - 140}, {middle.x, middle.y + 140});
  Drag({middle.x, middle.y - 140}, {middle.x, middle.y + 140});
  EXPECT_NEAR(Y(), 700, 0.5f) << "no further than the end";
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(ScrollViews, ElasticMovementStretchesPastTheEdgeAndSpringsBack) {
  scroll.inertia = false;
  // The pointer stays down through these frames so that the stretch can be read before the release
  // lets it spring back.
  Input::InjectPointerDown(middle);
  Frames();
  Input::InjectPointerMove({middle.x, middle.y - 100});
  Frames();
  Input::InjectPointerMove({middle.x, middle.y - 200});
  Frames();
  float pulled = Y();
  EXPECT_LT(pulled, -10) << "follows the finger past the top";
  EXPECT_GT(pulled, -200 + 10) << "but less than the finger moved";
  // The overshoot is 200 from a start of 0 and the view is 300 high; y is negative below the top
  // edge.
  EXPECT_NEAR(pulled, -ScrollRect::RubberDelta(200 - 0, 300), 1) << "the rubber band of the whole pull";
  Input::InjectPointerUp({middle.x, middle.y - 200});
  Frames(2);
  EXPECT_LT(Y(), 0);
  runtime.RunFor(1.0);
  EXPECT_NEAR(Y(), 0, 0.05f) << "back at the edge (to a fraction of a pixel) after a second";
}

TEST_F(ScrollViews, InertiaGlidesAfterAFlickAndStops) {
  scroll.movementType = ScrollRect::MovementType::Clamped;
  Drag({middle.x, middle.y - 100}, {middle.x, middle.y + 100}, 4);
  float released = Y();
  runtime.RunFor(0.2);
  EXPECT_GT(Y(), released + 5) << "keeps moving";
  runtime.RunFor(5);
  float rest = Y();
  Frames(10);
  // Exact equality: the glide must end in a full stop, not in ever smaller steps.
  EXPECT_EQ(Y(), rest) << "and comes to rest";
  EXPECT_LE(rest, 700.5f);
}

TEST_F(ScrollViews, NormalizedPositionAndWheel) {
  scroll.SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Y(), 350, 0.01f);
  scroll.SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(Y(), 700, 0.01f);
  scroll.SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(Y(), 0, 0.01f);

  scroll.movementType = ScrollRect::MovementType::Clamped;
  scroll.scrollSensitivity = 50;
  // Each step moves 50 units, so -2 takes y from 0 to 100; the 5 steps back would give 100 - 250 =
  // -150, which the clamp turns into 0.
  Input::InjectScroll(middle, {0, -2});  // two steps towards the user: down the list
  Frames();
  EXPECT_NEAR(Y(), 100, 0.01f);
  Input::InjectScroll(middle, {0, 5});
  Frames();
  EXPECT_NEAR(Y(), 0, 0.01f) << "clamped at the top";

  // A content shorter than the view sits at its pivot's side and does not scroll.
  Rt(content).SetSizeDelta({0, 100});
  Frames();
  Drag(middle, {middle.x, middle.y + 100});
  EXPECT_NEAR(Y(), 0, 0.01f);
}

}  // namespace
