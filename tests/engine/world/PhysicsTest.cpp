/*
 * Checks ray queries from the arithmetic up: first planes and bounds on their own, then one
 * collider's Raycast, then the Physics queries that search the whole world. Most tests are tables
 * whose label is streamed into the failure message. Where a table needs objects, an entry holds a
 * function that builds or alters them, and the loop casts, compares, destroys what it made and
 * runs a frame before the next entry. Expected distances are in world units along the ray,
 * whatever the length of the direction passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "WorldFixture.hpp"
#include "engine/world/Collider.hpp"
#include "engine/world/Geometry.hpp"
#include "engine/world/Physics.hpp"

using namespace Engine;
using WorldTest::ExpectNear;

namespace {

// Length of the diagonal of a unit square, which turns up wherever a case uses a 45 degree angle.
const float kRoot2 = std::sqrt(2.0f);

// A plane is given by a normal and either a point on it or an offset d with normal · p + d = 0.
// The slanted ray drops 1/sqrt(2) per unit travelled, so falling 3 units takes 3 * sqrt(2). With
// normal (0, 4, 0) and d = -8 the plane is 4y = 8, so y = 2, and a ray from y = 5 travels 3. If
// only the normal were normalised, the plane would move to y = 8 and the ray would miss.
TEST(Geometry, PlaneRaycast) {
  struct Case {
    const char* what;
    Plane plane;
    Ray ray;
    // Empty when the ray is expected to miss.
    std::optional<float> enter;
  };
  const Case cases[] = {
      {"straight down", Plane({0, 1, 0}, Vec3{0, 2, 0}), Ray({0, 7, 0}, {0, -1, 0}), 5.0f},
      {"slanted", Plane({0, 1, 0}, 0.0f), Ray({0, 3, 0}, {0, -1, 1}), 3 * kRoot2},
      {"non-unit normal keeps the plane", Plane({0, 4, 0}, -8.0f), Ray({1, 5, 1}, {0, -1, 0}), 3.0f},
      {"from below", Plane({0, 1, 0}, 0.0f), Ray({0, -2, 0}, {0, 1, 0}), 2.0f},
      {"parallel", Plane({0, 1, 0}, 0.0f), Ray({0, 1, 0}, {1, 0, 0}), std::nullopt},
      {"behind the origin", Plane({0, 1, 0}, 0.0f), Ray({0, 1, 0}, {0, 1, 0}), std::nullopt},
  };
  for (const Case& c : cases) {
    auto enter = c.plane.Raycast(c.ray);
    // Has to be an ASSERT: past this point c.enter holds a value whenever enter does, so the
    // comparison below may dereference both.
    ASSERT_EQ(enter.has_value(), c.enter.has_value()) << c.what;
    if (enter) EXPECT_NEAR(*enter, *c.enter, 1e-5) << c.what;
  }
}

TEST(Geometry, BoundsGrowAndMeetRays) {
  // Bounds take a centre and a full size, so this box runs from -1 to 1 on each axis.
  Bounds b({0, 0, 0}, {2, 2, 2});
  // Only max.x has to move, from 1 to 3; the other faces stay put, and the zero tolerance below
  // demands exact values.
  b.Encapsulate(Vec3{3, 0, 0});
  ExpectNear(b.min(), {-1, -1, -1}, 0);
  ExpectNear(b.max(), {3, 1, 1}, 0);
  // The faces belong to the box: its own max corner counts as contained.
  EXPECT_TRUE(b.Contains({3, 1, 1}));
  EXPECT_FALSE(b.Contains({3.01f, 0, 0}));
  // Centre 4 with width 2.2 starts at x = 2.9 and overlaps the face at 3; the next box starts at x
  // = 4 and leaves a gap.
  EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2.2f, 1, 1})));
  EXPECT_FALSE(b.Intersects(Bounds({5, 0, 0}, {2, 1, 1})));
  auto enter = b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(enter);
  EXPECT_FLOAT_EQ(*enter, 4);
  // Bounds report distance 0 for a ray that starts inside. Colliders behave differently and report
  // no hit, as the shape table below expects.
  EXPECT_EQ(b.IntersectRay(Ray({0, 0, 0}, {0, 0, 1})), 0.0f) << "inside";
  EXPECT_FALSE(b.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0})));
}

using Shapes = WorldTest::World;

// One shape, one ray: where (and whether) it hits, under rotation, scale and offsets.
TEST_F(Shapes, RaysHitShapesWhereTheirPlacementPutsThem) {
  // The shape is made by a function rather than stored, so it comes into being only when its turn
  // in the loop arrives.
  struct Case {
    const char* what;
    std::function<Collider&()> build;
    Ray ray;
    float maxDistance;
    // Empty means a miss is expected, and normal is then not looked at.
    std::optional<Vec3> point;
    Vec3 normal;
  };
  const float inf = Physics::kInfinity;
  // Puts position, rotation and scale on a single object, so the scale acts along the box's own
  // axes before it is turned. Size and centre are in local units and are scaled too: centre z = 2
  // under scale 2 lands at z = 4, and with a half size of 1 the front face is at z = 3.
  auto box = [](Vec3 pos, Vec3 euler, Vec3 scale, Vec3 size = {1, 1, 1}, Vec3 center = {}) {
    // Captures by value because the builder runs long after box() has returned and its parameters
    // are gone.
    return [=]() -> Collider& {
      GameObject* go = CreateGameObject("box");
      go->transform().SetPosition(pos);
      go->transform().SetLocalEulerAngles(euler);
      go->transform().SetLocalScale(scale);
      auto& c = go->AddComponent<BoxCollider>();
      c.SetSize(size);
      c.SetCenter(center);
      return c;
    };
  };
  // The radius is multiplied by the largest of the three scale factors, so the sphere stays round:
  // 0.5 under scale (1, 3, 2) gives 1.5.
  auto sphere = [](Vec3 pos, Vec3 scale, float radius = 0.5f) {
    return [=]() -> Collider& {
      GameObject* go = CreateGameObject("sphere");
      go->transform().SetPosition(pos);
      go->transform().SetLocalScale(scale);
      auto& c = go->AddComponent<SphereCollider>();
      c.SetRadius(radius);
      return c;
    };
  };
  // Splits the transform over two objects, with the scale on the parent and the rotation on the
  // child. The stretch then acts after the turn, which can skew the box, something box() cannot
  // produce.
  auto scaledParent = [](Vec3 parentScale, Vec3 childEuler) {
    return [=]() -> Collider& {
      GameObject* parent = CreateGameObject("parent");
      parent->transform().SetLocalScale(parentScale);
      GameObject* go = CreateGameObject("box", parent);
      go->transform().SetLocalEulerAngles(childEuler);
      return go->AddComponent<BoxCollider>();
    };
  };
  const Vec3 one{1, 1, 1};
  // The glancing sphere case is a 3-4-5 triangle: the ray passes 0.6 above the centre of a unit
  // sphere, so it enters at x = -sqrt(1 - 0.36) = -0.8, and the normal is the offset from the
  // centre, (-0.8, 0.6, 0). The two distance limits bracket a face 4.5 units from the origin of
  // the ray: 4.4 misses, while 4.5 still hits because the limit is inclusive.
  const Case cases[] = {
      {"unit box, front face", box({}, {}, one), Ray({0, 0, -5}, {0, 0, 1}), inf, Vec3{0, 0, -0.5f}, {0, 0, -1}},
      // Turned 45 degrees about y, the box's local +x face looks to (+x, -z).
      {"box turned about y",
       box({}, {0, 45, 0}, one, {2, 2, 2}),
       Ray({0.3f, 0, -5}, {0, 0, 1}),
       inf,
       Vec3{0.3f, 0, 0.3f - kRoot2},
       {1 / kRoot2, 0, -1 / kRoot2}},
      {"parent stretches x",
       scaledParent({4, 1, 1}, {}),
       Ray({1.5f, 0, -5}, {0, 0, 1}),
       inf,
       Vec3{1.5f, 0, -0.5f},
       {0, 0, -1}},
      {"outside the stretched box", scaledParent({4, 1, 1}, {}), Ray({2.5f, 0, -5}, {0, 0, 1}), inf, std::nullopt, {}},
      // Stretched along local x, then stood up: the long side runs along world y.
      {"stretch then roll, long side",
       box({}, {0, 0, 90}, {2, 1, 1}),
       Ray({0, 0.9f, -5}, {0, 0, 1}),
       inf,
       Vec3{0, 0.9f, -0.5f},
       {0, 0, -1}},
      {"stretch then roll, short side",
       box({}, {0, 0, 90}, {2, 1, 1}),
       Ray({-5, 0, 0}, {1, 0, 0}),
       inf,
       Vec3{-0.5f, 0, 0},
       {-1, 0, 0}},
      {"stretch then roll, misses",
       box({}, {0, 0, 90}, {2, 1, 1}),
       Ray({0.9f, 0, -5}, {0, 0, 1}),
       inf,
       std::nullopt,
       {}},
      {"parent stretch under a turned child",
       scaledParent({1, 1, 3}, {0, 90, 0}),
       Ray({-5, 0, 1.2f}, {1, 0, 0}),
       inf,
       Vec3{-0.5f, 0, 1.2f},
       {-1, 0, 0}},
      // A turned box under a stretched parent is skewed: its faces are no longer square to their
      // original normals. The local +x face becomes the line x - 2z = sqrt(2).
      {"skewed face keeps a perpendicular normal", scaledParent({2, 1, 1}, {0, 45, 0}), Ray({0.3f, 0, -5}, {0, 0, 1}),
       inf, Vec3{0.3f, 0, (0.3f - kRoot2) / 2}, Vec3{1, 0, -2} / std::sqrt(5.0f)},
      {"scaled centre offset",
       box({}, {}, {2, 2, 2}, one, {0, 0, 2}),
       Ray({0, 0, -5}, {0, 0, 1}),
       inf,
       Vec3{0, 0, 3},
       {0, 0, -1}},
      {"flat ground from above",
       box({0, 0, 0}, {}, one, {10, 0, 10}),
       Ray({1, 5, 2}, {0, -1, 0}),
       inf,
       Vec3{1, 0, 2},
       {0, 1, 0}},
      {"flat ground from below",
       box({0, 0, 0}, {}, one, {10, 0, 10}),
       Ray({1, -5, 2}, {0, 1, 0}),
       inf,
       Vec3{1, 0, 2},
       {0, -1, 0}},
      {"mirrored box keeps its outward normal",
       box({}, {}, {-1, 1, 1}),
       Ray({-5, 0, 0}, {1, 0, 0}),
       inf,
       Vec3{-0.5f, 0, 0},
       {-1, 0, 0}},
      {"starts inside the box", box({}, {}, one, {2, 2, 2}), Ray({0, 0, 0}, {0, 0, 1}), inf, std::nullopt, {}},
      {"box behind the ray", box({0, 0, -10}, {}, one), Ray({0, 0, 0}, {0, 0, 1}), inf, std::nullopt, {}},
      {"beyond max distance", box({}, {}, one), Ray({0, 0, -5}, {0, 0, 1}), 4.4f, std::nullopt, {}},
      {"exactly at max distance", box({}, {}, one), Ray({0, 0, -5}, {0, 0, 1}), 4.5f, Vec3{0, 0, -0.5f}, {0, 0, -1}},
      {"zero scale is nothing", box({}, {}, {0, 1, 1}), Ray({0, 0, -5}, {0, 0, 1}), inf, std::nullopt, {}},
      {"sphere takes the largest scale",
       sphere({0, 0, 0}, {1, 3, 2}),
       Ray({0, 0, -5}, {0, 0, 1}),
       inf,
       Vec3{0, 0, -1.5f},
       {0, 0, -1}},
      {"sphere, glancing",
       sphere({0, 1, 0}, one, 1),
       Ray({-5, 1.6f, 0}, {1, 0, 0}),
       inf,
       Vec3{-0.8f, 1.6f, 0},
       {-0.8f, 0.6f, 0}},
      {"sphere missed", sphere({}, one), Ray({0.6f, 0, -5}, {0, 0, 1}), inf, std::nullopt, {}},
      {"starts inside the sphere", sphere({}, one, 2), Ray({0.5f, 0, 0}, {0, 0, 1}), inf, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    Collider& collider = c.build();
    // Asks this collider directly, so the result does not depend on the world-wide search tested
    // further down.
    auto hit = collider.Raycast(c.ray, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.point.has_value()) << c.what;
    if (hit) {
      EXPECT_EQ(hit->collider, &collider) << c.what;
      ExpectNear(hit->point, *c.point, 1e-4f, c.what);
      ExpectNear(hit->normal, c.normal, 1e-4f, c.what);
      EXPECT_NEAR(hit->distance, Vec3::Distance(c.ray.origin, *c.point), 1e-4f) << c.what;
      // The collider's bounds must agree with its ray test. They are widened slightly because a
      // hit lies right on a face, where rounding could put it just outside.
      Bounds around = collider.bounds();
      around.Expand(1e-3f);
      EXPECT_TRUE(around.Contains(hit->point)) << c.what;
    }
    // A box from scaledParent hangs under a parent made for it, so the parent is the one to
    // destroy; otherwise it would be left in the scene.
    Destroy(collider.gameObject().parent() ? *collider.gameObject().parent() : collider.gameObject());
    runtime.Frame();
  }
}

// Walls are unit boxes centred on the path of the shared ray. Each has its near face at z - 0.5,
// so a wall at z is hit at distance z + 9.5.
struct Casts : WorldTest::World {
  const Ray ray{{0, 0, -10}, {0, 0, 1}};
  BoxCollider& Wall(const char* name, float z, int layer = 0) {
    GameObject* go = CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition({0, 0, z});
    return go->AddComponent<BoxCollider>();
  }
  // Reduces hits to object names in the order given, so one comparison checks both membership and
  // sorting.
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject().name());
    return out;
  }
};

// The walls are created in an order that is neither near to far nor far to near, so returning them
// as created would fail.
TEST_F(Casts, NearestHitWinsWhateverTheWakeOrder) {
  Wall("far", 5);
  Wall("near", -2);
  Wall("middle", 1);
  auto hit = Physics::Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "near");
  // From z = -10 to the near face at z = -2.5.
  EXPECT_FLOAT_EQ(hit->distance, 7.5f);
  EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"near", "middle", "far"}));
  // The faces lie at distances 7.5, 10.5 and 14.5, so a limit of 11 drops only the last one.
  EXPECT_EQ(Names(Physics::RaycastAll(ray, 11)), (std::vector<std::string>{"near", "middle"}));
}

// Each change is applied to the nearer of two walls. If it takes that wall out of the search, the
// ray must go on to the far one, which stays on layer 0 and is never altered.
TEST_F(Casts, OnlyEnabledActiveCollidersInTheMaskTakePart) {
  struct Case {
    const char* what;
    std::function<void(BoxCollider& near)> change;
    uint32_t mask;
    const char* expected;
  };
  // Mask 9 has bits 0 and 3 set, so it admits the far wall on layer 0 and the near one on layer 3.
  // Layer 40 has no bit in a 32-bit mask, so even the full mask leaves that object out.
  const Case cases[] = {
      {"all in", [](BoxCollider&) {}, LayerMask::kEverything, "near"},
      {"layer outside the mask", [](BoxCollider& c) { c.gameObject().SetLayer(8); }, LayerMask::Of({0, 3}), "far"},
      {"mask of the board's drag", [](BoxCollider& c) { c.gameObject().SetLayer(3); }, 9, "near"},
      {"collider disabled", [](BoxCollider& c) { c.SetEnabled(false); }, LayerMask::kEverything, "far"},
      {"object inactive", [](BoxCollider& c) { c.gameObject().SetActive(false); }, LayerMask::kEverything, "far"},
      {"parent inactive",
       [](BoxCollider& c) {
         GameObject* parent = CreateGameObject("parent");
         c.gameObject().SetParent(parent, true);
         // Only the parent is switched off; the wall's own active flag is not touched, so the
         // query has to take ancestors into account.
         parent->SetActive(false);
       },
       LayerMask::kEverything, "far"},
      {"destroyed this frame", [](BoxCollider& c) { Destroy(c.gameObject()); }, LayerMask::kEverything, "far"},
      {"layer index out of range", [](BoxCollider& c) { c.gameObject().SetLayer(40); }, LayerMask::kEverything, "far"},
  };
  for (const Case& c : cases) {
    Wall("far", 5);
    BoxCollider& near = Wall("near", 0);
    c.change(near);
    // No frame runs between the change and the query, so disabling, deactivating and destroying
    // must all take effect at once.
    auto hit = Physics::Raycast(ray, Physics::kInfinity, c.mask);
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->gameObject().name(), c.expected) << c.what;
    // When near is expected, both walls are in the search and give two hits; otherwise far is the
    // only one left.
    EXPECT_EQ(Physics::RaycastAll(ray, Physics::kInfinity, c.mask).size(), std::string(c.expected) == "near" ? 2u : 1u)
        << c.what;
    // Goes through the scene's roots rather than the two walls, so that the parent one case
    // creates is removed as well.
    for (GameObject* root : runtime.world().activeScene().GetRootGameObjects()) Destroy(*root);
    runtime.Frame();
  }
}

// Triggers count as hits unless the caller asks to ignore them, which the first two queries show
// on the same pair of walls.
TEST_F(Casts, TriggersCanBeSkippedAndRaysLeaveTheShapeTheyStartIn) {
  Wall("near", -2).SetIsTrigger(true);
  Wall("far", 5);
  auto any = Physics::Raycast(ray);
  auto solid = Physics::Raycast(ray, Physics::kInfinity, LayerMask::kEverything, Physics::Triggers::Ignore);
  ASSERT_TRUE(any && solid);
  EXPECT_EQ(any->gameObject().name(), "near");
  EXPECT_EQ(solid->gameObject().name(), "far");
  // From inside "near" the ray only finds what lies beyond it.
  EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, -2}, {0, 0, 1}))), (std::vector<std::string>{"far"}));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 0}))) << "a ray without direction hits nothing";
}

}  // namespace
