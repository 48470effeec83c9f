#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WorldFixture.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/log/Log.hpp"

using namespace Engine;
using WorldTest::ExpectNear;

namespace {

struct Sprites : WorldTest::World {
  // Looks along +z at the x/y plane; the view is 10 x 10 units around the origin.
  Camera& cam = MakeCamera({0, 0, -10}, {}, 1000, 1000);

  SpriteRenderer& Put(const std::string& name, Vec3 pos, GameObject* parent = nullptr) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetPosition(pos);
    auto& r = go->AddComponent<SpriteRenderer>();
    r.SetSprite(MakeSprite());
    return r;
  }
  std::vector<std::string> Drawn(const Camera& camera) const {
    std::vector<std::string> out;
    for (const DrawItem& item : SpriteRenderer::CollectVisible(camera))
      out.push_back(item.renderer->gameObject().name());
    return out;
  }
};

TEST_F(Sprites, DrawOrderIsLayerThenOrderThenFarthestFirstThenHierarchy) {
  SortingLayer::Add("high");
  Put("top", {0, 0, 5}).SetSortingLayerName("high");
  SpriteRenderer& a = Put("a", {0, 0, 0});
  Put("a.child", {1, 0, 0}, &a.gameObject());
  Put("b", {-1, 0, 0});
  Put("raised", {0, 0, 0}).SetSortingOrder(1);
  Put("behind", {0, 0, 3});
  Put("below", {0, 0, 9}).SetSortingOrder(-1);
  EXPECT_EQ(Drawn(cam), (std::vector<std::string>{"below", "behind", "a", "a.child", "b", "raised", "top"}));

  // Moving an object in the hierarchy changes only the ties.
  a.transform().SetAsLastSibling();
  EXPECT_EQ(Drawn(cam), (std::vector<std::string>{"below", "behind", "b", "a", "a.child", "raised", "top"}));
}

TEST_F(Sprites, DistanceIsMeasuredAlongTheCameraForwardNotToTheEye) {
  // "side" is farther from the eye but nearer along the view axis, so it draws later (on top).
  Put("side", {4, 0, 0.5f});
  Put("centre", {0, 0, 1});
  EXPECT_EQ(Drawn(cam), (std::vector<std::string>{"centre", "side"}));

  // Seen by a camera looking the other way, the order flips.
  Camera& back = MakeCamera({0, 0, 10}, {0, 180, 0}, 1000, 1000);
  EXPECT_EQ(Drawn(back), (std::vector<std::string>{"side", "centre"}));
}

TEST_F(Sprites, OnlyWhatTheCameraCanSeeIsCollected) {
  struct Case {
    const char* what;
    std::function<void(SpriteRenderer&)> change;
  };
  const Case hidden[] = {
      {"object inactive", [](SpriteRenderer& r) { r.gameObject().SetActive(false); }},
      {"parent inactive", [](SpriteRenderer& r) { r.gameObject().parent()->SetActive(false); }},
      {"renderer disabled", [](SpriteRenderer& r) { r.SetEnabled(false); }},
      {"destroyed this frame", [](SpriteRenderer& r) { Destroy(r.gameObject()); }},
      {"no sprite", [](SpriteRenderer& r) { r.SetSprite(nullptr); }},
      {"layer not in the culling mask", [](SpriteRenderer& r) { r.gameObject().SetLayer(10); }},
      {"transparent colour", [](SpriteRenderer& r) { r.SetColor({1, 1, 1, 0}); }},
      {"faded out by a parent group",
       [](SpriteRenderer& r) { r.gameObject().parent()->AddComponent<GroupFader>().SetAlpha(0); }},
      {"right of the view", [](SpriteRenderer& r) { r.transform().SetPosition({5.6f, 0, 0}); }},
      {"below the view", [](SpriteRenderer& r) { r.transform().SetPosition({0, -5.6f, 0}); }},
      {"behind the camera", [](SpriteRenderer& r) { r.transform().SetPosition({0, 0, -20}); }},
      {"beyond the far plane", [](SpriteRenderer& r) { r.transform().SetPosition({0, 0, 1000}); }},
  };
  cam.SetCullingMask(LayerMask::kEverything & ~LayerMask::Bit(10));
  for (const Case& c : hidden) {
    GameObject* parent = CreateGameObject("parent");
    SpriteRenderer& r = Put("r", {}, parent);
    ASSERT_EQ(Drawn(cam).size(), 1u) << "before: " << c.what;
    c.change(r);
    EXPECT_TRUE(Drawn(cam).empty()) << c.what;
    Destroy(*parent);
    runtime.Frame();
  }
  // Partly in view still counts.
  Put("edge", {5.4f, 5.4f, 0});
  EXPECT_EQ(Drawn(cam).size(), 1u);
}

TEST_F(Sprites, PerspectiveCullingKeepsWhatIsInFrontAndInTheCone) {
  cam.SetOrthographic(false);
  cam.SetFieldOfView(60);
  Put("front", {0, 0, 0});
  Put("wide", {8, 0, 0});            // tan(30 deg) * 10 = 5.77 is the half width at this depth
  Put("far and wide", {8, 0, 10});   // at depth 20 the half width is 11.5
  Put("behind", {0, 0, -12});
  EXPECT_EQ(Drawn(cam), (std::vector<std::string>{"far and wide", "front"}));
}

TEST_F(Sprites, ColourCarriesTheGroupAlphaOfTheAncestors) {
  GameObject* outer = CreateGameObject("outer");
  outer->AddComponent<GroupFader>().SetAlpha(0.5f);
  GameObject* inner = CreateGameObject("inner", outer);
  inner->AddComponent<GroupFader>().SetAlpha(0.8f);
  SpriteRenderer& ghost = Put("ghost", {}, inner);
  ghost.SetColor({0.2f, 0.4f, 0.6f, 0.5f});  // a half-transparent drag ghost
  auto items = SpriteRenderer::CollectVisible(cam);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f * 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(items[0].color.g, 0.4f);
  EXPECT_FLOAT_EQ(ghost.color().a, 0.5f) << "the renderer's own colour is untouched";
}

TEST_F(Sprites, QuadsFollowPivotFlipAndTransform) {
  // 200 x 100 pixels = 2 x 1 units, pivot at the bottom-left.
  SpriteRenderer& r = Put("r", {1, 2, 0});
  r.SetSprite(MakeSprite(200, 100, {0, 0}));
  r.transform().SetLocalScale({2, 2, 2});
  struct Case {
    const char* what;
    bool flipX, flipY;
    std::array<Vec3, 4> corners;  // where the texels' bl, br, tr, tl land
  };
  const Case cases[] = {
      {"plain", false, false, {Vec3{1, 2, 0}, Vec3{5, 2, 0}, Vec3{5, 4, 0}, Vec3{1, 4, 0}}},
      {"flipX mirrors about the pivot", true, false, {Vec3{1, 2, 0}, Vec3{-3, 2, 0}, Vec3{-3, 4, 0}, Vec3{1, 4, 0}}},
      {"flipY", false, true, {Vec3{1, 2, 0}, Vec3{5, 2, 0}, Vec3{5, 0, 0}, Vec3{1, 0, 0}}},
  };
  for (const Case& c : cases) {
    r.SetFlipX(c.flipX);
    r.SetFlipY(c.flipY);
    auto items = SpriteRenderer::CollectVisible(cam);
    ASSERT_EQ(items.size(), 1u) << c.what;
    ASSERT_EQ(items[0].quads.size(), 1u);
    EXPECT_EQ(items[0].quads[0].texels, r.sprite()->rect) << c.what;
    for (size_t i = 0; i < 4; ++i) {
      ExpectNear(items[0].corners[i], c.corners[i], 1e-5f, c.what);
      ExpectNear(items[0].quads[0].corners[i], c.corners[i], 1e-5f, c.what);
    }
  }
  // Turned a quarter about z, the 4 x 2 quad stands 2 wide and 4 high.
  r.SetFlipX(false);
  r.SetFlipY(false);
  r.transform().SetLocalEulerAngles({0, 0, 90});
  Bounds b = r.bounds();
  ExpectNear(b.size(), {2, 4, 0}, 1e-5f);
  ExpectNear(b.min(), {-1, 2, 0}, 1e-5f);
}

TEST_F(Sprites, SlicedSpritesKeepTheirBordersAndStretchTheMiddle) {
  // 100 x 100 pixels, 20-pixel borders: 0.2-unit corners at 100 pixels per unit. Texture rect at (10, 20).
  SpriteRenderer& r = Put("panel", {});
  r.SetSprite(MakeSprite(100, 100, {0.5f, 0.5f}, {20, 20, 20, 20}));
  r.SetDrawMode(SpriteDrawMode::Sliced);
  r.SetSize({3, 1});

  struct Piece {
    float x0, y0, x1, y1;  // local quad, bottom-left to top-right
    Rect texels;
  };
  auto find = [](const DrawItem& item, const Piece& p) {
    for (const SpriteQuad& q : item.quads) {
      if (std::abs(q.corners[0].x - p.x0) < 1e-5f && std::abs(q.corners[0].y - p.y0) < 1e-5f &&
          std::abs(q.corners[2].x - p.x1) < 1e-5f && std::abs(q.corners[2].y - p.y1) < 1e-5f) {
        return q.texels == p.texels;
      }
    }
    return false;
  };
  {
    auto items = SpriteRenderer::CollectVisible(cam);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].quads.size(), 9u);
    // The bottom-left corner piece shows the last rows of the texture rect (rows count from the top).
    EXPECT_TRUE(find(items[0], {-1.5f, -0.5f, -1.3f, -0.3f, {10, 100, 20, 20}}));
    EXPECT_TRUE(find(items[0], {-1.3f, -0.3f, 1.3f, 0.3f, {30, 40, 60, 60}})) << "middle";
    EXPECT_TRUE(find(items[0], {1.3f, 0.3f, 1.5f, 0.5f, {90, 20, 20, 20}})) << "top-right";
    ExpectNear(items[0].corners[2], {1.5f, 0.5f, 0}, 1e-5f);
  }
  {
    // Narrower than both borders: they shrink to fit and the middle column vanishes.
    r.SetSize({0.2f, 1});
    auto items = SpriteRenderer::CollectVisible(cam);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].quads.size(), 6u);
    EXPECT_TRUE(find(items[0], {-0.1f, -0.5f, 0, -0.3f, {10, 100, 20, 20}}));
  }
  {
    // No size: the sprite's own size. Without borders one piece remains.
    r.SetSize({});
    r.SetSprite(MakeSprite(100, 100));
    auto items = SpriteRenderer::CollectVisible(cam);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].quads.size(), 1u);
    EXPECT_TRUE(find(items[0], {-0.5f, -0.5f, 0.5f, 0.5f, {10, 20, 100, 100}}));
  }
}

TEST_F(Sprites, UnknownSortingLayersAreRefusedAndLogged) {
  SpriteRenderer& r = Put("r", {});
  int high = SortingLayer::Add("high");
  EXPECT_EQ(SortingLayer::Add("high"), high) << "adding again keeps the id";
  LogCapture log;
  EXPECT_FALSE(r.SetSortingLayerName("nope"));
  EXPECT_FALSE(r.SetSortingLayerID(7));
  EXPECT_EQ(r.sortingLayerName(), "Default");
  EXPECT_TRUE(log.Contains("unknown sorting layer \"nope\"", LogLevel::Error));
  EXPECT_TRUE(log.Contains("'r'", LogLevel::Error));
  EXPECT_TRUE(r.SetSortingLayerName("high"));
  EXPECT_EQ(r.sortingLayerID(), high);
}

}  // namespace
