/*
 * Checks a camera's conversions between world, viewport, screen and window points against lens
 * arithmetic worked out separately, then its target size, draw order and degenerate set-ups. The
 * parameterised tests run once for each entry of the set-up table: the fixture builds a camera
 * from the entry and computes probe points whose world, viewport and screen forms must agree in
 * both directions. The remaining tests build their own cameras; one of them follows a drag from a
 * window point through a ray to a collider on the ground.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "WorldFixture.hpp"
#include "engine/world/Collider.hpp"
#include "engine/world/Physics.hpp"

using namespace Engine;
using WorldTest::ExpectNear;

namespace {

constexpr float kPi = 3.14159265358979f;

struct CameraSetup {
  const char* name;
  bool orthographic;
  float sizeOrFov;  // orthographic half height, or vertical field of view in degrees
  Vec3 position;
  Vec3 euler;
  int width, height;
  Rect rect;
};

// GoogleTest finds this by argument type and prints the name for a failing set-up; without it the
// report would show the struct's raw bytes.
void PrintTo(const CameraSetup& s, std::ostream* os) { *os << s.name; }

const CameraSetup kSetups[] = {
    {"ortho_straight_portrait", true, 5, {0, 0, -10}, {0, 0, 0}, 1080, 1920, {0, 0, 1, 1}},
    {"ortho_tilted_40", true, 11, {0, 15, -12}, {40, 0, 0}, 1080, 1920, {0, 0, 1, 1}},
    {"ortho_tilted_landscape_turned_round", true, 6.5f, {1, 14, 12}, {40, 180, 0}, 2048, 1536, {0, 0, 1, 1}},
    {"ortho_viewport_rect", true, 5, {0, 0, -10}, {0, 0, 0}, 1080, 1920, {0.25f, 0.1f, 0.5f, 0.8f}},
    {"ortho_tilted_rolled_half_rect", true, 8, {3, 9, -4}, {35, 20, 15}, 1170, 2532, {0, 0.5f, 1, 0.5f}},
    {"perspective_tilted_45", false, 60, {0, 10, -10}, {45, 0, 0}, 1080, 2340, {0, 0, 1, 1}},
    {"perspective_viewport_rect", false, 40, {2, 5, -8}, {30, -15, 0}, 1920, 1080, {0.1f, 0.2f, 0.6f, 0.7f}},
};

struct Conversions : WorldTest::World, ::testing::WithParamInterface<CameraSetup> {
  Camera& cam = Build(GetParam());
  Camera& Build(const CameraSetup& s) {
    Camera& c = MakeCamera(s.position, s.euler, s.width, s.height);
    c.SetOrthographic(s.orthographic);
    if (s.orthographic) c.SetOrthographicSize(s.sizeOrFov);
    else c.SetFieldOfView(s.sizeOrFov);
    c.SetRect(s.rect);
    return c;
  }
  // The camera's axes straight from its rotation, independent of the code under test.
  Vec3 Axis(Vec3 local) const { return Quat::Euler(GetParam().euler).Rotate(local); }
  // Half the view height at a depth. It is constant for an orthographic lens; for perspective,
  // degrees times pi / 360 is half the angle in radians, so 60 degrees at depth 20 gives 20 *
  // tan(30) = 11.55.
  float HalfHeight(float depth) const {
    const CameraSetup& s = GetParam();
    return s.orthographic ? s.sizeOrFov : depth * std::tan(s.sizeOrFov * kPi / 360.0f);
  }
  // The shape of the rect in pixels, not of the whole target: a rect of 0.5 x 0.8 on 1080 x 1920
  // is 540 x 1536, about 0.35.
  float Aspect() const {
    const CameraSetup& s = GetParam();
    return (s.rect.width * static_cast<float>(s.width)) / (s.rect.height * static_cast<float>(s.height));
  }
  struct Probe {
    Vec3 world, viewport, screen;
  };
  // Points at several depths: the view centre, the top-right corner and an off-centre point.
  std::vector<Probe> Probes() const {
    const CameraSetup& s = GetParam();
    std::vector<Probe> out;
    for (float depth : {1.0f, 7.5f, 20.0f}) {
      float halfH = HalfHeight(depth), halfW = halfH * Aspect();
      // The third pair has viewport coordinates (0.25, 0.625) at each depth; being off centre by
      // different amounts on the two axes, it would show a swapped or mirrored axis.
      for (auto [a, b] : {std::pair{0.0f, 0.0f}, {halfW, halfH}, {-0.5f * halfW, 0.25f * halfH}}) {
        Probe p;
        p.world = s.position + Axis({0, 0, 1}) * depth + Axis({1, 0, 0}) * a + Axis({0, 1, 0}) * b;
        p.viewport = {0.5f + a / (2 * halfW), 0.5f + b / (2 * halfH), depth};
        auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        // The rect's corner plus a share of its size. For ortho_viewport_rect and viewport (0.25,
        // 0.625): 270 + 135 = 405 and 192 + 960 = 1152.
        p.screen = {s.rect.x * w + p.viewport.x * s.rect.width * w, s.rect.y * h + p.viewport.y * s.rect.height * h,
                    depth};
        out.push_back(p);
      }
    }
    return out;
  }
};

TEST_P(Conversions, PointsLandWhereTheLensPutsThemAndComeBack) {
  for (const Probe& p : Probes()) {
    ExpectNear(cam.WorldToViewportPoint(p.world), p.viewport, 1e-4f, "world->viewport");
    ExpectNear(cam.WorldToScreenPoint(p.world), p.screen, 0.02f, "world->screen");
    ExpectNear(cam.ViewportToWorldPoint(p.viewport), p.world, 1e-3f, "viewport->world");
    ExpectNear(cam.ScreenToWorldPoint(p.screen), p.world, 1e-3f, "screen->world");
    ExpectNear(cam.ScreenToViewportPoint(p.screen), p.viewport, 1e-5f, "screen->viewport");
  }
}

TEST_P(Conversions, ScreenRaysStartOnTheNearPlaneAndPassThroughThePoint) {
  const Vec3 forward = Axis({0, 0, 1});
  for (const Probe& p : Probes()) {
    Ray ray = cam.ScreenPointToRay(p.screen);
    EXPECT_NEAR(Vec3::Dot(ray.origin - GetParam().position, forward), cam.nearClipPlane(), 1e-4f);
    // Orthographic rays all run parallel to the view axis; perspective rays spread out from the
    // camera's position.
    Vec3 expectedDir = GetParam().orthographic ? forward : (p.world - GetParam().position).Normalized();
    ExpectNear(ray.direction, expectedDir, 1e-4f, "direction");
    // The point lies on the ray, at the distance the ray needs to reach its depth.
    float along = Vec3::Dot(p.world - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), p.world, 1e-3f, "on the ray");
    Ray viaViewport = cam.ViewportPointToRay(p.viewport);
    ExpectNear(viaViewport.origin, ray.origin, 1e-3f);
  }
}

// The set-up names become part of the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Setups, Conversions, ::testing::ValuesIn(kSetups),
                         [](const auto& info) { return std::string(info.param.name); });

using Cameras = WorldTest::World;

TEST_F(Cameras, WindowCoordinatesCountFromTheTopOfTheWholeTarget) {
  Camera& cam = MakeCamera({0, 0, -10}, {}, 1080, 1920);
  cam.SetRect({0, 0.5f, 1, 0.5f});  // the rect must not matter: window and screen cover the target
  // 1920 - 300 = 1620; x and depth pass through unchanged.
  ExpectNear(cam.WindowToScreenPoint({100, 300, 4}), {100, 1620, 4}, 0);
  ExpectNear(cam.ScreenToWindowPoint({100, 1620, 4}), {100, 300, 4}, 0);
  // The top-left window pixel is the top of the picture.
  EXPECT_NEAR(cam.WorldToViewportPoint(cam.ScreenToWorldPoint(cam.WindowToScreenPoint({0, 0, 10}))).y, 1, 1e-5);
}

TEST_F(Cameras, TheTargetFollowsTheDeviceScreenUntilTheRendererSetsOne) {
  Device::SetScreenSize(720, 1280);
  Camera& cam = MakeCamera({}, {});
  // Drops any size the camera was given when it was made, so that the device screen counts: half
  // of 720 is 360.
  cam.ClearTargetSize();
  cam.SetRect({0, 0, 0.5f, 1});
  EXPECT_FLOAT_EQ(cam.pixelWidth(), 360);
  EXPECT_FLOAT_EQ(cam.aspect(), 360.0f / 1280.0f);
  cam.SetTargetSize(2000, 1000);
  EXPECT_FLOAT_EQ(cam.pixelHeight(), 1000);
  EXPECT_FLOAT_EQ(cam.aspect(), 1);
}

// The board drags: touch -> screen point -> camera ray -> hit on the ground plane.
TEST_F(Cameras, TheDragRayLandsOnTheGroundPlane) {
  Camera& ortho = MakeCamera({0, 20, -15}, {40, 0, 0}, 1080, 1920, "ortho");
  ortho.SetOrthographicSize(11);
  Camera& persp = MakeCamera({1, 12, -9}, {50, 10, 0}, 1080, 1920, "persp");
  persp.SetOrthographic(false);
  persp.SetFieldOfView(55);

  GameObject* ground = CreateGameObject("Ground");
  ground->SetLayer(3);
  // With no height, the box coincides with the plane y = 0, so the collider hit and the plane hit
  // can be compared with the same point.
  ground->AddComponent<BoxCollider>().SetSize({40, 0, 40});
  // A unit standing on the ground, on a layer the drag ray must look through.
  GameObject* unit = CreateGameObject("Unit");
  unit->SetLayer(8);
  // Directly above the ground point (2, 0, 3) tested below, so the mask has to keep this unit out
  // of the hit.
  unit->transform().SetPosition({2, 0.5f, 3});
  unit->AddComponent<BoxCollider>();
  const uint32_t dragMask = LayerMask::Of({0, 3});
  const Plane plane({0, 1, 0}, 0.0f);

  // The centre of the orthographic view meets the ground where the camera's axis does.
  float t = 20 / std::sin(40 * kPi / 180);
  // The axis dips 40 degrees from height 20, so it travels 20 / sin(40) = 31.11 and lands at z =
  // -15 + 23.84 = 8.84.
  Vec3 expectedCentre{0, 0, -15 + t * std::cos(40 * kPi / 180)};
  auto centre = plane.Raycast(ortho.ScreenPointToRay({540, 960, 0}));
  ASSERT_TRUE(centre);
  ExpectNear(ortho.ScreenPointToRay({540, 960, 0}).GetPoint(*centre), expectedCentre, 1e-3f);

  for (Camera* cam : {&ortho, &persp}) {
    for (Vec3 g : {Vec3{0, 0, 0}, Vec3{2, 0, 3}, Vec3{-4.5f, 0, 6}, Vec3{3, 0, -2}}) {
      Vec3 window = cam->ScreenToWindowPoint(cam->WorldToScreenPoint(g));
      Ray ray = cam->ScreenPointToRay(cam->WindowToScreenPoint(window));
      auto enter = plane.Raycast(ray);
      ASSERT_TRUE(enter) << cam->gameObject().name();
      ExpectNear(ray.GetPoint(*enter), g, 2e-3f, cam->gameObject().name() + " plane");
      auto hit = Physics::Raycast(ray, 200, dragMask);
      ASSERT_TRUE(hit);
      EXPECT_EQ(&hit->gameObject(), ground) << "the unit's layer is outside the drag mask";
      ExpectNear(hit->point, g, 2e-3f, cam->gameObject().name() + " collider");
    }
  }
}

TEST_F(Cameras, MainIsTheTaggedOneAndAllAreInDrawOrder) {
  Camera& a = MakeCamera({}, {}, 100, 100, "a");
  a.SetDepth(1);
  Camera& b = MakeCamera({}, {}, 100, 100, "b");
  b.SetDepth(-1);
  Camera& c = MakeCamera({}, {}, 100, 100, "c");
  c.gameObject().SetTag("MainCamera");
  Camera& sameDepthAsC = MakeCamera({}, {}, 100, 100, "c2");
  MakeCamera({}, {}, 100, 100, "disabled").SetEnabled(false);
  Camera& hidden = MakeCamera({}, {}, 100, 100, "hidden");
  hidden.SetDepth(-5);
  hidden.gameObject().SetActive(false);

  // Sorted by rising depth; c and c2 share the default one and stay in the order they were made.
  // Disabled and inactive cameras are left out.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&b, &c, &sameDepthAsC, &a}));
  EXPECT_EQ(Camera::main(), &c);
  c.gameObject().SetTag("Untagged");
  EXPECT_EQ(Camera::main(), &b) << "without a tag, the first in draw order";
  Destroy(b.gameObject());
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&c, &sameDepthAsC, &a})) << "gone as soon as destroyed";
  runtime.Frame();
  hidden.gameObject().SetActive(true);
  // No camera is tagged any more, and depth -5 puts this one first now that its object is active.
  EXPECT_EQ(Camera::main(), &hidden);
}

// Zero sizes, rects and depths could each lead to a division by zero. Only finite results are
// asked for, not particular values.
TEST_F(Cameras, DegenerateSetUpsGiveFiniteAnswers) {
  Device::SetScreenSize(0, 0);
  Camera& cam = MakeCamera({}, {}, 0, 0);
  cam.SetOrthographicSize(0);
  cam.SetRect({0, 0, 0, 0});
  Camera& persp = MakeCamera({}, {}, 0, 0);
  persp.SetOrthographic(false);
  for (Camera* c : {&cam, &persp}) {
    for (Vec3 v : {c->WorldToScreenPoint({1, 2, 0}), c->WorldToViewportPoint({1, 2, 3}),
                   c->ScreenToWorldPoint({5, 5, 0}), c->ScreenPointToRay({3, 4, 0}).direction}) {
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
  }
}

}  // namespace
