#pragma once
// The concrete tweens: a value of type T read through a getter and written through a setter, a
// plain interval (delayed calls), and a punch (a decaying shake around the start value).

#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/Math.hpp"
#include "engine/tween/Tween.hpp"

namespace Engine {

template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vec2> ||
                     std::same_as<T, Vec3> || std::same_as<T, Color> || std::same_as<T, Quat>;

namespace detail {

template <typename T>
struct TweenMath {
  static T Lerp(T a, T b, float t) { return a + (b - a) * t; }
  static T Add(T base, T offset) { return base + offset; }
  // Pass k of an incremental loop runs from start + k * (end - start).
  static T Advance(T value, T start, T end, int64_t k) { return value + (end - start) * static_cast<float>(k); }
};

template <>
struct TweenMath<int> {
  static int Lerp(int a, int b, float t) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t));
  }
  static int Add(int base, int offset) { return base + offset; }
  static int Advance(int value, int start, int end, int64_t k) { return static_cast<int>(value + (end - start) * k); }
};

template <>
struct TweenMath<Color> {
  static Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
  static Color Add(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  static Color Advance(Color v, Color s, Color e, int64_t k) {
    const float f = static_cast<float>(k);
    return {v.r + (e.r - s.r) * f, v.g + (e.g - s.g) * f, v.b + (e.b - s.b) * f, v.a + (e.a - s.a) * f};
  }
};

Quat Slerp(Quat a, Quat b, float t);  // shortest way round; t may leave [0, 1]

template <>
struct TweenMath<Quat> {
  static Quat Lerp(Quat a, Quat b, float t) { return Slerp(a, b, t); }
  // A relative rotation turns about the start's own axes.
  static Quat Add(Quat base, Quat offset) { return base * offset; }
  static Quat Advance(Quat v, Quat s, Quat e, int64_t k) {
    const Quat step = s.Inverse() * e;
    for (int64_t i = 0; i < k; ++i) v = v * step;
    return v;
  }
};

}  // namespace detail

template <TweenValue T>
class Tweener final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  Tweener(TweenManager& manager, Getter getter, Setter setter, T endValue, float duration)
      : Tween(manager, duration, false), getter_(std::move(getter)), setter_(std::move(setter)), param_(endValue) {}

  T startValue() const { return start_; }
  T endValue() const { return end_; }

 protected:
  void Startup() override {
    if (fromApplied_) return;  // From(true) already read and applied the values
    Resolve(getter_());
  }
  void ApplyFromNow() override {
    Resolve(getter_());
    setter_(start_);
  }
  void Render(int64_t loop, double pos, int, uint64_t) override {
    const float p = duration_ > 0 ? static_cast<float>(pos / duration_) : 1.0f;
    T value = detail::TweenMath<T>::Lerp(start_, end_, Easing::Evaluate(ease_, p));
    if (loopType_ == LoopType::Incremental && loop > 0) {
      value = detail::TweenMath<T>::Advance(value, start_, end_, loop);
    }
    setter_(value);
  }

 private:
  void Resolve(T current) {
    const T given = relative_ ? detail::TweenMath<T>::Add(current, param_) : param_;
    if (from_) {
      start_ = given;
      end_ = current;
    } else {
      start_ = current;
      end_ = given;
    }
  }

  Getter getter_;
  Setter setter_;
  T param_;
  T start_{};
  T end_{};
};

// Nothing but time: a delayed call, or a timer that repeats with loops.
class IntervalTween final : public Tween {
 public:
  IntervalTween(TweenManager& manager, float seconds, TweenCallback action) : Tween(manager, seconds, false) {
    stepAction_ = std::move(action);
  }

 protected:
  void Startup() override {}
  void Render(int64_t, double, int, uint64_t) override {}
};

// Swings around the start value towards start + punch and back, `vibrato` half-swings that decay to
// nothing at the end. elasticity 0 keeps every swing on the punch's side; 1 swings as far back.
class PunchTweener final : public Tween {
 public:
  PunchTweener(TweenManager& manager, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch,
               float duration, int vibrato, float elasticity);

  // The offset from the start at normalised time t.
  static float Envelope(float t, int vibrato, float elasticity);

 protected:
  void Startup() override { start_ = getter_(); }
  void Render(int64_t, double pos, int, uint64_t) override;

 private:
  std::function<Vec3()> getter_;
  std::function<void(Vec3)> setter_;
  Vec3 punch_;
  int vibrato_;
  float elasticity_;
  Vec3 start_{};
};

extern template class Tweener<float>;
extern template class Tweener<int>;
extern template class Tweener<Vec2>;
extern template class Tweener<Vec3>;
extern template class Tweener<Color>;
extern template class Tweener<Quat>;

}  // namespace Engine
