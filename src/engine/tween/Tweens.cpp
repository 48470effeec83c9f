/*
 * Builds the tweens behind the creation functions and holds the math for rotations and punches.
 * Each creation function makes its tween in the current manager, which owns it, and returns only a
 * handle. Without a current manager the tween is still created, but nothing updates it.
 */
#include "engine/tween/Tweens.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

// These match the extern template declarations in the header, which keep other files from
// instantiating the classes; dropping one breaks the link.
template class Tweener<float>;
template class Tweener<int>;
template class Tweener<Vec2>;
template class Tweener<Vec3>;
template class Tweener<Color>;
template class Tweener<Quat>;

namespace detail {
// Expects unit quaternions, as the dot product serves as the cosine of the angle between them. At
// dot 0 the angle is 90 degrees, so t = 0.5 weighs both by sin 45 / sin 90, about 0.707. A t above
// 1 turns on past b, which overshooting eases rely on.
Quat Slerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {  // q and -q are the same rotation; take the nearer one
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa, wb;
  // Within about 1.8 degrees the sine nears 0 and dividing by it loses precision, so linear
  // weights stand in.
  if (dot > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    const float theta = std::acos(std::min(dot, 1.0f));
    const float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  // Linear weights shorten the result slightly, so it is scaled back to unit length; a zero length
  // is left alone to avoid dividing by it.
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len > 0) q = {q.x / len, q.y / len, q.z / len, q.w / len};
  return q;
}
}  // namespace detail

// vibrato is raised to at least 1, because 0 would flatten the sine and nothing would move.
PunchTweener::PunchTweener(TweenManager& manager, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                           Vec3 punch, float duration, int vibrato, float elasticity)
    : Tween(manager, duration, false),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      punch_(punch),
      vibrato_(std::max(1, vibrato)),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
  // Set in the body because the field belongs to the base class; the decay is already in Envelope,
  // so time runs evenly unless SetEase changes it.
  ease_ = Ease::Linear;
}

// With vibrato 2 and elasticity 0.5, t = 0.25 gives 0.75 * 1 = 0.75 and t = 0.75 gives 0.25 * -1 *
// 0.5 = -0.125.
float PunchTweener::Envelope(float t, int vibrato, float elasticity) {
  // Exactly 0 at both ends, so the value lands on its start without rounding residue, also when an
  // ease overshoots the range.
  if (t <= 0 || t >= 1) return 0;
  constexpr float kPi = 3.14159265358979f;
  const float swing = std::sin(t * static_cast<float>(vibrato) * kPi);
  return (1 - t) * (swing < 0 ? swing * elasticity : swing);
}

// Offsets the captured start, not the current value, so frames do not accumulate drift.
void PunchTweener::Render(int64_t, double pos, int, uint64_t) {
  const float p = duration_ > 0 ? static_cast<float>(pos / duration_) : 1.0f;
  setter_(start_ + punch_ * Envelope(Easing::Evaluate(ease_, p), vibrato_, elasticity_));
}

namespace Tweens {

namespace detail {
// Defined here rather than in a header, so only the types instantiated below will link.
template <TweenValue T>
TweenHandle MakeTweener(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
  return TweenHandle(
      &TweenManager::Current().Create<Tweener<T>>(std::move(getter), std::move(setter), endValue, duration));
}
template TweenHandle MakeTweener<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle MakeTweener<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenHandle MakeTweener<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template TweenHandle MakeTweener<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenHandle MakeTweener<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template TweenHandle MakeTweener<Quat>(std::function<Quat()>, std::function<void(Quat)>, Quat, float);
}  // namespace detail

TweenHandle Path(std::function<Vec3()> getter, std::function<void(Vec3)> setter, std::vector<Vec3> waypoints,
                 float duration, PathType type, int resolution) {
  return TweenHandle(&TweenManager::Current().Create<PathTweener>(std::move(getter), std::move(setter),
                                                                  std::move(waypoints), duration, type, resolution));
}

TweenHandle Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, float duration,
                  int vibrato, float elasticity) {
  return TweenHandle(&TweenManager::Current().Create<PunchTweener>(std::move(getter), std::move(setter), punch,
                                                                   duration, vibrato, elasticity));
}

// The new sequence is a root at once, so its items must be added before the next Update locks it.
SequenceHandle Sequence() { return SequenceHandle(&TweenManager::Current().Create<SequenceTween>()); }

namespace Virtual {
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
  return To([from] { return from; },
            [cb = std::move(onUpdate)](float v) {
              // Calling an empty std::function throws, and Update would kill the tween for it.
              if (cb) cb(v);
            },
            to, duration);
}

// The delay is the length of a pass, not the tween's own delay, so a 2 second call with 3 loops
// fires at 2, 4 and 6 seconds. The callback runs as the pass-end action, leaving OnComplete free
// for the caller.
TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  auto& t = TweenManager::Current().Create<IntervalTween>(delay, std::move(callback));
  return TweenHandle(&t).SetUpdate(ignoreTimeScale);
}
}  // namespace Virtual

// These reach only the current manager's tweens, not those created under an earlier one.
int Kill(const GameObject& target, bool complete) { return TweenManager::Current().Kill(target, complete); }
int Kill(const TweenId& id, bool complete) { return TweenManager::Current().Kill(id, complete); }
int KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
int Complete(const TweenId& id) { return TweenManager::Current().Complete(id); }
bool IsTweening(const GameObject& target) { return TweenManager::Current().IsTweening(target); }

}  // namespace Tweens
}  // namespace Engine
