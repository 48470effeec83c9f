#pragma once
// Creating tweens. Everything here works on TweenManager::Current() and returns a handle; the tween
// starts moving on the next manager update.
//
//   float volume = 0;
//   Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 1.0f, 0.5f).SetEase(Ease::InQuad);
//
//   auto seq = Tweens::Sequence();
//   seq.Append(DOScale(frame, 1.1f, 0.2f)).Append(DOScale(frame, 1.0f, 0.05f))
//      .SetEase(Ease::OutQuad).OnComplete([this] { AfterOpenAnimation(); });

#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/tween/Path.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/Tweener.hpp"

namespace Engine {

class GameObject;

// A handle to a sequence: the tween settings plus the building calls. Building calls return the
// handle, so they chain; a refused call (the sequence has started) logs and changes nothing.
class SequenceHandle : public BasicTweenHandle<SequenceHandle> {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(SequenceTween* s) : BasicTweenHandle(s) {}

  SequenceHandle Append(const TweenHandle& tween) const {
    return Build([&](SequenceTween& s) { s.Append(tween.Get()); });
  }
  SequenceHandle Join(const TweenHandle& tween) const {
    return Build([&](SequenceTween& s) { s.Join(tween.Get()); });
  }
  SequenceHandle Insert(float at, const TweenHandle& tween) const {
    return Build([&](SequenceTween& s) { s.Insert(at, tween.Get()); });
  }
  SequenceHandle Prepend(const TweenHandle& tween) const {
    return Build([&](SequenceTween& s) { s.Prepend(tween.Get()); });
  }
  SequenceHandle AppendInterval(float seconds) const {
    return Build([&](SequenceTween& s) { s.AppendInterval(seconds); });
  }
  SequenceHandle PrependInterval(float seconds) const {
    return Build([&](SequenceTween& s) { s.PrependInterval(seconds); });
  }
  SequenceHandle AppendCallback(TweenCallback cb) const {
    return Build([&](SequenceTween& s) { s.AppendCallback(std::move(cb)); });
  }
  SequenceHandle InsertCallback(float at, TweenCallback cb) const {
    return Build([&](SequenceTween& s) { s.InsertCallback(at, std::move(cb)); });
  }
  SequenceHandle PrependCallback(TweenCallback cb) const {
    return Build([&](SequenceTween& s) { s.PrependCallback(std::move(cb)); });
  }

 private:
  template <typename F>
  SequenceHandle Build(F&& f) const {
    if (Tween* t = Get()) f(static_cast<SequenceTween&>(*t));
    return *this;
  }
};

namespace Tweens {

namespace detail {
template <TweenValue T>
TweenHandle MakeTweener(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration);
}  // namespace detail

// A tween of whatever the getter returns (float, int, Vec2, Vec3, Color) from its value at the start
// to endValue. int tweens round to the nearest value.
template <typename Get, typename Set, typename T = std::decay_t<std::invoke_result_t<Get&>>>
  requires TweenValue<T> && std::invocable<Set&, T>
TweenHandle To(Get getter, Set setter, std::type_identity_t<T> endValue, float duration) {
  return detail::MakeTweener<T>(std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)),
                                endValue, duration);
}

// Through the way-points, starting from the getter's value when the tween starts.
TweenHandle Path(std::function<Vec3()> getter, std::function<void(Vec3)> setter, std::vector<Vec3> waypoints,
                 float duration, PathType type = PathType::Linear, int resolution = 10);

// A decaying swing towards start + punch and back (see PunchTweener). Linear ease unless set.
TweenHandle Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, float duration,
                  int vibrato = 10, float elasticity = 1);

SequenceHandle Sequence();

namespace Virtual {
// Calls onUpdate with the value running from `from` to `to`.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onUpdate);
// Calls `callback` after `delay` seconds; with loops, after every pass. Real time unless told not to
// (a delayed call usually should not stop while the game is paused).
TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);
}  // namespace Virtual

// Shortcuts for the current manager.
int Kill(const GameObject& target, bool complete = false);
int Kill(const TweenId& id, bool complete = false);
int KillAll(bool complete = false);
int Complete(const TweenId& id);
bool IsTweening(const GameObject& target);

}  // namespace Tweens
}  // namespace Engine
