#include "UiFixture.hpp"

using namespace UiTestSupport;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(RectPlacement, AnchorsPivotAndStretch) {
  // Parent 400 x 200 with its pivot at the centre: local x from -200 to 200, y from -100 to 100.
  const Rect parent{-200, -100, 400, 200};
  struct Case {
    const char* what;
    Vec2 aMin, aMax, pivot, pos, size;
    Rect rect;     // relative to the pivot
    Vec2 position; // of the pivot in the parent
  };
  const Case cases[] = {
      {"point at centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
      {"point at top-left, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {80, 40}, {0, -40, 80, 40}, {-195, 95}},
      {"point at bottom-right, pivot bottom-left", {1, 0}, {1, 0}, {0, 0}, {-100, 10}, {100, 30}, {0, 0, 100, 30}, {100, -90}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
      {"stretch with 20 inset each side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {-180, -80, 360, 160}, {0, 0}},
      {"horizontal stretch, top edge band", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {-200, -60, 400, 60}, {0, 90}},
      {"stretch with pivot at a corner", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 400, 200}, {-200, -100}},
      {"partial anchors", {0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100}, {0, -50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = RectTransform::Place(parent, c.aMin, c.aMax, c.pivot, c.pos, c.size);
    ExpectRect(p.rect, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
    EXPECT_NEAR(p.position.x, c.position.x, 1e-3f);
    EXPECT_NEAR(p.position.y, c.position.y, 1e-3f);
  }
}

using RectTransforms = UiTest;

TEST_F(RectTransforms, OffsetsAndSizeSettersKeepTheAnchors) {
  GameObject* canvas = MakeCanvas("C");
  GameObject* panel = Node(canvas, "Panel", {0, 0}, {400, 200});
  GameObject* child = Node(panel, "Child", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  RectTransform& rt = Rt(child);

  rt.SetOffsetMin({10, 20});
  rt.SetOffsetMax({-30, -40});
  EXPECT_EQ(rt.offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt.offsetMax(), Vec2(-30, -40));
  ExpectRect(rt.rect(), -180, -70, 360, 140);
  EXPECT_EQ(rt.anchorMin(), Vec2(0, 0));

  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_NEAR(rt.rect().width, 100, 1e-3f);
  EXPECT_NEAR(rt.sizeDelta().x, -300, 1e-3f);

  rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 50);
  Frames();
  // 15 below the panel's top edge (screen y 960 + 100), 50 high.
  Rect s = rt.screenRect();
  EXPECT_NEAR(s.y + s.height, 1060 - 15, 1e-3f);
  EXPECT_NEAR(s.height, 50, 1e-3f);
}

TEST_F(RectTransforms, ScreenRectsFollowScaleRotationAndTheCanvasScaler) {
  UseScreen(540, 960);  // half the reference: 0.5 screen pixels per canvas unit
  GameObject* canvas = MakeCanvas("C");
  GameObject* bar = Node(canvas, "Bar", {0, -100}, {0, 200}, {0, 1}, {1, 1}, {0.5f, 1});
  GameObject* icon = Node(bar, "Icon", {100, 0}, {80, 40}, {0, 0.5f}, {0, 0.5f});
  Frames();
  // The bar spans the screen width and hangs 100 units (50 px) below the top, 200 units (100 px) high.
  ExpectRect(Rt(bar).screenRect(), 0, 960 - 50 - 100, 540, 100);
  ExpectRect(Rt(bar).canvasRect(), 0, 1920 - 100 - 200, 1080, 200);
  // The icon's centre is 100 units in from the bar's left edge, at its middle.
  ExpectRect(Rt(icon).screenRect(), 50 - 20, 810 + 50 - 10, 40, 20);

  icon->transform().SetLocalEulerAngles({0, 0, 90});
  icon->transform().SetLocalScale({2, 2, 1});
  Frames();
  // Turned a quarter and doubled: 40 x 80 units -> 40 x 80 px around the same centre.
  ExpectRect(Rt(icon).screenRect(), 50 - 20, 860 - 40, 40, 80);
  auto corners = Rt(icon).GetWorldCorners();
  // Bottom-left corner of the rectangle now sits at the bottom-right on screen.
  EXPECT_NEAR(corners[0].x, 70, 1e-2f);
  EXPECT_NEAR(corners[0].y, 820, 1e-2f);
  // World positions of interface objects are screen pixels.
  EXPECT_NEAR(icon->transform().position().x, 50, 1e-2f);
  EXPECT_NEAR(icon->transform().position().y, 860, 1e-2f);
}

TEST_F(RectTransforms, MovingTheLocalPositionMovesTheAnchoredPosition) {
  GameObject* canvas = MakeCanvas("C");
  GameObject* box = Node(canvas, "Box", {0, 0}, {100, 100}, {1, 1}, {1, 1});  // anchored at the top-right
  Frames();
  Vec3 p = box->transform().localPosition();
  EXPECT_NEAR(p.x, 540, 1e-3f);
  EXPECT_NEAR(p.y, 960, 1e-3f);

  // What a position tween does: write the plain local position.
  box->transform().SetLocalPosition({p.x - 200, p.y - 50, 0});
  EXPECT_EQ(Rt(box).anchoredPosition(), Vec2(-200, -50));
  Frames(3);
  EXPECT_NEAR(box->transform().localPosition().x, 340, 1e-3f) << "the layout pass keeps the moved position";
  EXPECT_NEAR(Rt(box).screenRect().x, 1080 - 200 - 50, 1e-3f);
}

}  // namespace
