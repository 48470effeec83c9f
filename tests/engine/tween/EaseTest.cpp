/*
 * Checks the easing curves by sampling Evaluate and comparing the results with rules and known
 * values. The parameterised tests run once for each entry of kAll, so an ease added there gets the
 * end point, clamping, continuity, classification and name checks without further work. The plain
 * tests below them use hand-written tables for exact values, overshoot and symmetry, and a new
 * ease has to be added to those by hand. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.hpp"

using Engine::Ease;
using Engine::Easing::Evaluate;

namespace {

class EveryEase : public ::testing::TestWithParam<Ease> {};

TEST_P(EveryEase, StartsAtZeroAndEndsAtOne) {
  EXPECT_FLOAT_EQ(Evaluate(GetParam(), 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Evaluate(GetParam(), 1.0f), 1.0f);
}

TEST_P(EveryEase, ClampsTimeOutsideTheUnitRange) {
  // Exact comparison, unlike the test above: outside the range the result is the end value itself,
  // without rounding error. NaN counts as time 0.
  EXPECT_EQ(Evaluate(GetParam(), -0.5f), 0.0f);
  EXPECT_EQ(Evaluate(GetParam(), 3.0f), 1.0f);
  EXPECT_EQ(Evaluate(GetParam(), std::nanf("")), 0.0f);
}

TEST_P(EveryEase, IsContinuousNearTheEnds) {
  // A wrong constant in a piecewise curve shows up as a jump at 0 or 1.
  EXPECT_NEAR(Evaluate(GetParam(), 1e-4f), 0.0f, 0.01f);
  // With a distance of 1e-4 and a tolerance of 0.01, a slope of up to 100 at the ends still
  // passes.
  EXPECT_NEAR(Evaluate(GetParam(), 1 - 1e-4f), 1.0f, 0.01f);
}

TEST_P(EveryEase, MonotonicClassificationHolds) {
  // The eases declared monotonic never go back and stay in [0, 1]; the others really do overshoot or
  // turn back somewhere (sequences rely on this classification).
  bool backwards = false, outside = false;
  // Sampling can begin at i = 1 with 0 as the previous value, since the value at time 0 is checked
  // above. The 1e-6 margins keep float rounding from counting as a turn or an overshoot.
  float last = 0;
  for (int i = 1; i <= 2000; ++i) {
    const float v = Evaluate(GetParam(), i / 2000.0f);
    if (v < last - 1e-6f) backwards = true;
    if (v < -1e-6f || v > 1 + 1e-6f) outside = true;
    last = v;
  }
  // Fails in both directions: for a monotonic ease that turns back, and for one declared otherwise
  // that never does.
  EXPECT_EQ(Engine::Easing::IsMonotonic(GetParam()), !backwards && !outside);
}

TEST_P(EveryEase, NameRoundTrips) {
  EXPECT_EQ(Engine::Easing::FromName(Engine::Easing::Name(GetParam())), GetParam());
}

// The ease name becomes part of the test name, so it must be unique and hold only characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(TweenEase, EveryEase, ::testing::ValuesIn(Engine::Easing::kAll),
                         [](const auto& info) { return std::string(Engine::Easing::Name(info.param)); });

TEST(TweenEase, KnownValues) {
  const float kHalfSqrt2 = std::sqrt(2.0f) / 2;
  struct Case {
    Ease ease;
    float t;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InSine, 0.5f, 1 - kHalfSqrt2},
      {Ease::OutSine, 0.5f, kHalfSqrt2},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f},   // first touch-down
      {Ease::OutBounce, 2 / 2.75f, 1.0f},   // second touch-down
      {Ease::InBounce, 1 - 1 / 2.75f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << Engine::Easing::Name(c.ease) << " at " << c.t;
  }
}

TEST(TweenEase, BackOvershootsByAboutTenPercent) {
  float lowest = 1, highest = 0;
  for (int i = 0; i <= 1000; ++i) {
    lowest = std::min(lowest, Evaluate(Ease::InBack, i / 1000.0f));
    highest = std::max(highest, Evaluate(Ease::OutBack, i / 1000.0f));
  }
  EXPECT_NEAR(lowest, -0.1f, 0.005f);
  EXPECT_NEAR(highest, 1.1f, 0.005f);
}

TEST(TweenEase, InIsOutMirroredAndInOutIsPointSymmetric) {
  // The order in a row matters: in, out, in-out. For example InQuad(0.25) = 0.0625 and 1 -
  // OutQuad(0.75) = 1 - 0.9375 give the same value.
  const Ease families[][3] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},       {Ease::InBack, Ease::OutBack, Ease::InOutBack},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}, {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
  };
  for (const auto& f : families) {
    for (float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.7f, 0.9f}) {
      const auto name = Engine::Easing::Name(f[0]);
      EXPECT_NEAR(Evaluate(f[0], t), 1 - Evaluate(f[1], 1 - t), 1e-4f) << name << " at " << t;
      EXPECT_NEAR(Evaluate(f[2], t), 1 - Evaluate(f[2], 1 - t), 1e-4f) << name << " in-out at " << t;
      // The first half of an in-out curve is the in curve at double speed (Back and Elastic use a
      // wider overshoot and period for their in-out forms).
      const bool ownShape = f[0] == Ease::InBack || f[0] == Ease::InElastic;
      // Past 0.5 the doubled time would exceed 1 and be clamped. At 0.25, InOutQuad gives 0.125,
      // half of InQuad(0.5).
      if (t <= 0.5f && !ownShape) {
        EXPECT_NEAR(Evaluate(f[2], t), Evaluate(f[0], 2 * t) / 2, 1e-4f) << name << " in-out at " << t;
      }
    }
  }
}

TEST(TweenEase, UnknownNameIsRejected) { EXPECT_FALSE(Engine::Easing::FromName("OutQuint").has_value()); }

}  // namespace
