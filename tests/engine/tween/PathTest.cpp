#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/tween/Path.hpp"

using namespace Engine;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TweenPathCurve, LinearPathsAreMeasuredByLength) {
  PathCurve path({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, PathType::Linear);
  EXPECT_FLOAT_EQ(path.Length(), 4);
  ExpectNear(path.Evaluate(0), {0, 0, 0});
  ExpectNear(path.Evaluate(0.125f), {0.5f, 0, 0});
  ExpectNear(path.Evaluate(0.25f), {1, 0, 0});
  ExpectNear(path.Evaluate(0.5f), {1, 1, 0});
  ExpectNear(path.Evaluate(1), {1, 3, 0});
  ExpectNear(path.Evaluate(1.5f), {1, 3, 0});
  ExpectNear(path.Evaluate(-1), {0, 0, 0});
}

TEST(TweenPathCurve, CatmullRomPassesThroughEveryPoint) {
  const std::vector<Vec3> points{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
  PathCurve path(points, PathType::CatmullRom, 20);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    ExpectNear(path.SegmentPoint(i, 0), points[i]);
    ExpectNear(path.SegmentPoint(i, 1), points[i + 1]);
  }
  ExpectNear(path.Evaluate(0), points.front());
  ExpectNear(path.Evaluate(1), points.back());
  // Curved, so longer than the straight segments through the same points.
  PathCurve straight(points, PathType::Linear);
  EXPECT_GT(path.Length(), straight.Length());
}

TEST(TweenPathCurve, CatmullRomIsSmoothAndEvenlyParameterised) {
  // Symmetric about x = 1: halfway along the length is the apex.
  PathCurve path({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, PathType::CatmullRom, 30);
  ExpectNear(path.Evaluate(0.5f), {1, 1, 0}, 2e-3f);
  // Equal steps of u cover (nearly) equal distances, and the curve never jumps.
  Vec3 last = path.Evaluate(0);
  const float step = path.Length() / 50;
  for (int i = 1; i <= 50; ++i) {
    Vec3 p = path.Evaluate(i / 50.0f);
    EXPECT_NEAR(Vec3::Distance(p, last), step, step * 0.1f) << i;
    last = p;
  }
}

TEST(TweenPathCurve, DegenerateInputs) {
  PathCurve empty({}, PathType::CatmullRom);
  ExpectNear(empty.Evaluate(0.5f), {});
  PathCurve single({{2, 3, 4}}, PathType::Linear);
  ExpectNear(single.Evaluate(0.5f), {2, 3, 4});
  PathCurve still({{1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom);
  EXPECT_EQ(still.Length(), 0);
  ExpectNear(still.Evaluate(0.5f), {1, 1, 1});
}

using TweenPath = TweenTest;

TEST_F(TweenPath, StartsFromThePositionFoundWhenItStarts) {
  // From (1, 1), where the object is when the tween starts, through (3, 0) to (3, 4): sqrt(5) + 4
  // long, so halfway is 2 - sqrt(5) / 2 up the second segment. Relative: through (4, 1) to (4, 5).
  // From: the same path backwards, whose halfway point is the same.
  const float up = 2 - std::sqrt(5.0f) / 2;
  struct Case {
    const char* name;
    bool relative, from;
    Vec3 half, end;
  } cases[] = {
      {"absolute", false, false, {3, up, 0}, {3, 4, 0}},
      {"relative", true, false, {4, 1.5f, 0}, {4, 5, 0}},
      {"from", false, true, {3, up, 0}, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    Vec3 pos{0, 0, 0};
    auto h = Tweens::Path([&] { return pos; }, [&](Vec3 v) { pos = v; }, {{3, 0, 0}, {3, 4, 0}}, 1);
    h.SetEase(Ease::Linear).SetRelative(c.relative);
    if (c.from) h.From();
    pos = {1, 1, 0};  // moved after creation, before the first update
    Step(0.5f);
    SCOPED_TRACE(c.name);
    ExpectNear(pos, c.half);
    Step(0.5f);
    ExpectNear(pos, c.end);
  }
}

TEST_F(TweenPath, LoopsIncrementallyAlongTheWholePath) {
  Vec3 pos{0, 0, 0};
  Tweens::Path([&] { return pos; }, [&](Vec3 v) { pos = v; }, {{1, 0, 0}, {1, 1, 0}}, 1)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Incremental);
  Step(1.25f);
  ExpectNear(pos, {1.5f, 1, 0});
  Step(1);
  ExpectNear(pos, {2, 2, 0});
}

}  // namespace
