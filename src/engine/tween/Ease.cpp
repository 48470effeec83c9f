/*
 * Turns an ease and a time fraction into progress, and maps eases to names and back, keeping no
 * state. Evaluate settles the ends first, so the formulas run only for t strictly between 0 and 1.
 * FromName searches kAll by comparing with Name, so a new ease needs a case in Evaluate and in
 * Name, an entry in kAll, and a case in IsMonotonic if it overshoots or turns back.
 */
#include "engine/tween/Ease.hpp"

#include <cmath>

namespace Engine::Easing {
namespace {

constexpr float kPi = 3.14159265358979f;
// The classic overshoot of the Back family (about 10 % past the target).
constexpr float kBack = 1.70158f;
// Each half of InOutBack is scaled to half height, so the larger constant keeps its overshoot near
// 10 % of the whole.
constexpr float kBackInOut = kBack * 1.525f;

// Each later arc shifts t to its own centre and lifts the parabola by its lowest value. At t = 1
// the last arc gives 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
  // Four parabolic arcs of decreasing height; the constants make the arcs meet at 1.
  constexpr float k = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float Pow(float base, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= base;
  return r;
}

// In/Out/InOut of t^n.
float PowIn(float t, int n) { return Pow(t, n); }
float PowOut(float t, int n) { return 1 - Pow(1 - t, n); }
// The halves meet at t = 0.5: for n = 2 the first tends to 2 * 0.25 = 0.5 and the second gives 1 -
// 1 / 2 = 0.5.
float PowInOut(float t, int n) {
  return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return PowIn(t, 2);
    case Ease::OutQuad: return PowOut(t, 2);
    case Ease::InOutQuad: return PowInOut(t, 2);
    case Ease::InCubic: return PowIn(t, 3);
    case Ease::OutCubic: return PowOut(t, 3);
    case Ease::InOutCubic: return PowInOut(t, 3);
    case Ease::InQuart: return PowIn(t, 4);
    case Ease::OutQuart: return PowOut(t, 4);
    case Ease::InOutQuart: return PowInOut(t, 4);
    // The exponential curves never reach 0 or 1 on their own; the ends are pinned above.
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      // u runs from -1 to 0, so the curve starts at 1 - (kBack + 1) + kBack = 0.
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      float u = 2 * t;
      if (u < 1) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      // Moves the second half to u from -1 to 0; both halves give 0.5 at the join.
      u -= 2;
      return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
    }
    // The other bounces are mirrored or halved from OutBounce, which is 0 at 0 and 1 at 1, so the
    // ends and the join at 0.5 fit.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InElastic:
      // The phase puts the sine at a trough at the end: t = 1 gives sin(-pi / 2) = -1, and so a
      // result of 1.
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      constexpr float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
    }
  }
  // Reached only by a value outside the enumeration, which then behaves like Linear.
  return t;
}

bool IsMonotonic(Ease ease) {
  switch (ease) {
    case Ease::InBack: case Ease::OutBack: case Ease::InOutBack:
    case Ease::InBounce: case Ease::OutBounce: case Ease::InOutBounce:
    case Ease::InElastic: case Ease::OutElastic: case Ease::InOutElastic:
      return false;
    default:
      return true;
  }
}

std::string_view Name(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutQuart: return "OutQuart";
    case Ease::InOutQuart: return "InOutQuart";
    case Ease::InExpo: return "InExpo";
    case Ease::OutExpo: return "OutExpo";
    case Ease::InOutExpo: return "InOutExpo";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
  }
  return "?";
}

// The match is exact, including case; an unknown name gives an empty result.
std::optional<Ease> FromName(std::string_view name) {
  for (Ease e : kAll) {
    if (Name(e) == name) return e;
  }
  return std::nullopt;
}

}  // namespace Engine::Easing
