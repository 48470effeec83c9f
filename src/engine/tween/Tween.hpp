#pragma once
// Tweens: a value driven along a timeline (delay, then `loops` passes of `duration` seconds) by the
// TweenManager. Callers never hold a Tween itself; they get a TweenHandle, which is generation-checked
// and turns empty the moment the tween is killed, so using a handle to a finished tween is always safe
// (setters and controls do nothing, queries answer "inactive").
//
// Lifecycle and callbacks (all optional):
//   OnStart        once, the first time the tween moves past its delay (its start values are captured
//                  just before: a tween reads where it starts from when it starts, not when created)
//   OnPlay         when it starts playing after its delay, and each time Play() resumes it
//   OnPause        when Pause() stops it
//   OnUpdate       every update that moved it (never during the delay)
//   OnStepComplete at the end of every loop pass
//   OnComplete     once when the last pass ends (never for infinite loops)
//   OnKill         once when the tween goes away, whatever the reason (completed with auto-kill,
//                  Kill(), its target destroyed, its sequence killed)
// Kill(false) stops the tween where it is: no OnComplete, then OnKill. Kill(true) and Complete() jump
// to the end, firing whatever the jump passes (remaining OnStepComplete, nested sequence items) and
// OnComplete once; Kill(true) then kills (OnKill). Infinite loops cannot be completed: Complete() does
// nothing and Kill(true) behaves as Kill(false).

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <variant>

#include "engine/core/Handle.hpp"
#include "engine/tween/Ease.hpp"

namespace Engine {

class GameObject;
class TweenManager;
class SequenceTween;

enum class LoopType {
  Restart,      // every pass starts again from the start value
  Yoyo,         // passes alternate forwards and backwards
  Incremental,  // every pass continues from where the previous one ended (sequences: as Restart)
};

// Group identifier for Kill/Complete by id; empty by default.
using TweenId = std::variant<std::monostate, int, std::string>;
using TweenCallback = std::function<void()>;

class Tween {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- settings --------------------------------------------------------------------------------
  // The shape of the timeline (delay, loops, relative, from) is fixed once the tween has been updated
  // or nested into a sequence; changing it later is refused with a logged error.
  void SetEase(Ease ease) { ease_ = ease; }
  void SetDelay(float seconds);
  void SetLoops(int loops, LoopType type);  // -1: forever
  void SetUpdate(bool unscaled) { unscaled_ = unscaled; }
  void SetRelative(bool relative);
  void SetAutoKill(bool autoKill) { autoKill_ = autoKill; }
  void SetTarget(GameObject* target);
  void SetId(TweenId id) { id_ = std::move(id); }
  void From(bool applyNow);

  TweenCallback onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onKill;

  // --- control (root tweens only; a nested tween is driven by its sequence) --------------------
  void Play();
  void Pause();
  void Restart(bool includeDelay);
  void Complete();
  void Kill(bool complete);
  // Jumps to `seconds` (delay excluded, loops included) without firing callbacks; reaching the end
  // marks the tween complete but does not kill it.
  void Goto(float seconds, bool andPlay);

  // --- queries ---------------------------------------------------------------------------------
  bool IsKilled() const { return killed_; }
  bool IsPlaying() const;
  bool IsComplete() const { return complete_; }
  bool IsStarted() const { return started_; }
  bool IsNested() const { return parent_ != nullptr; }
  bool IsSequence() const { return isSequence_; }
  bool unscaled() const { return unscaled_; }
  Ease ease() const { return ease_; }
  float delay() const { return static_cast<float>(delay_); }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  const TweenId& id() const { return id_; }
  bool hasTarget() const { return hasTarget_; }
  const Handle<GameObject>& target() const { return target_; }
  bool TargetLost() const { return hasTarget_ && !target_; }
  double Duration(bool includeLoops) const;
  double Elapsed(bool includeLoops) const;
  int64_t CompletedLoops() const { return complete_ ? loops_ : loopIndex_; }
  // Delay plus every pass; +infinity for infinite loops.
  double FullDuration() const;
  TweenManager& manager() const { return *manager_; }

  // For log lines: "tween 7", "sequence 'fade' on 'Toast'".
  std::string Describe() const;

 protected:
  Tween(TweenManager& manager, double duration, bool isSequence);

  // Reads the start values. Runs once, when the tween first moves past its delay.
  virtual void Startup() = 0;
  // Shows the state at `pos` (0..duration, already mirrored for backward Yoyo passes) of pass `loop`.
  // `direction`: +1 played forwards, -1 played backwards, 0 a silent jump (no callbacks anywhere).
  virtual void Render(int64_t loop, double pos, int direction, uint64_t epoch) = 0;
  // Back to the beginning of a pass without callbacks (loop restarts, Restart()).
  virtual void RewindPass() {}
  // From(true): apply the start value now instead of when the tween starts.
  virtual void ApplyFromNow() {}

  // Moves to position `t` on this tween's own timeline (delay included). `fire` false: silent.
  void MoveTo(double t, bool fire);
  // One frame of a root tween.
  void Step(double dt);
  // Runs a user callback; false once this tween must not go on (killed, controlled from inside the
  // callback, its target destroyed, or an enclosing sequence killed).
  bool Fire(TweenCallback& callback, const char* what, uint64_t epoch);
  bool Continues(uint64_t epoch);
  void KillNow();  // no completion; OnKill; handle turns empty
  bool TimelineLocked(const char* what) const;
  Tween& Root();
  uint64_t RootEpoch() { return Root().epoch_; }
  bool SetupFrozen() const { return locked_ || started_ || parent_ != nullptr; }

  double duration_;  // one pass
  double delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;
  bool relative_ = false;
  bool from_ = false;
  bool fromApplied_ = false;
  // Runs at the end of every pass, before OnStepComplete (a delayed call's action).
  TweenCallback stepAction_;

 private:
  friend class TweenManager;
  friend class SequenceTween;
  template <typename Self>
  friend class BasicTweenHandle;

  void ReleaseSlot();
  bool ControlRefused(const char* what) const;

  TweenManager* manager_;
  SequenceTween* parent_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  size_t rootIndex_ = 0;  // position in the manager's list while a root

  TweenId id_;
  Handle<GameObject> target_;
  bool hasTarget_ = false;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool isSequence_;

  // Bumped by every outside control (update step, Pause, Complete, Kill...), so a move that fired a
  // callback which took control of the tween stops instead of carrying on with stale state.
  uint64_t epoch_ = 0;
  bool playing_ = true;
  bool playPending_ = true;  // OnPlay still owed for the current play
  bool locked_ = false;      // updated at least once
  bool started_ = false;
  bool startNotified_ = false;
  bool complete_ = false;
  bool killed_ = false;
  double position_ = 0;  // on the timeline, delay included
  int64_t loopIndex_ = 0;
  double loopPos_ = 0;
};

namespace detail {
// Process-wide table behind TweenHandle: slot -> (tween, generation).
struct TweenSlots {
  static uint32_t Acquire(Tween* tween, uint32_t& generation);
  static void Release(uint32_t slot);
  static Tween* Resolve(uint32_t slot, uint32_t generation);
};
}  // namespace detail

// The caller's reference to a tween. Cheap to copy; every setter returns the handle so settings chain:
//   DOMove(t, {1, 2}, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
template <typename Self>
class BasicTweenHandle {
 public:
  BasicTweenHandle() = default;

  Self SetEase(Ease ease) const { return Apply([&](Tween& t) { t.SetEase(ease); }); }
  Self SetDelay(float seconds) const { return Apply([&](Tween& t) { t.SetDelay(seconds); }); }
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
    return Apply([&](Tween& t) { t.SetLoops(loops, type); });
  }
  // true: driven by the unscaled (real) frame step, so it keeps running while the game is paused.
  Self SetUpdate(bool unscaled) const { return Apply([&](Tween& t) { t.SetUpdate(unscaled); }); }
  // The end value is an offset from the start value.
  Self SetRelative(bool relative = true) const { return Apply([&](Tween& t) { t.SetRelative(relative); }); }
  // false: the tween stays alive (complete, paused) after its end, so it can be restarted.
  Self SetAutoKill(bool autoKill = true) const { return Apply([&](Tween& t) { t.SetAutoKill(autoKill); }); }
  // The tween dies, without completing, once `target` is destroyed.
  Self SetTarget(GameObject* target) const { return Apply([&](Tween& t) { t.SetTarget(target); }); }
  Self SetId(int id) const { return Apply([&](Tween& t) { t.SetId(id); }); }
  Self SetId(std::string id) const { return Apply([&](Tween& t) { t.SetId(std::move(id)); }); }
  // Runs from the given end value back to the value found at the start. applyNow: jump to the given
  // value at once (and read the value to return to now) instead of when the tween starts; value
  // tweens only (a path runs backwards from its last way-point when it starts either way).
  Self From(bool applyNow = false) const { return Apply([&](Tween& t) { t.From(applyNow); }); }

  Self OnStart(TweenCallback cb) const { return Apply([&](Tween& t) { t.onStart = std::move(cb); }); }
  Self OnPlay(TweenCallback cb) const { return Apply([&](Tween& t) { t.onPlay = std::move(cb); }); }
  Self OnPause(TweenCallback cb) const { return Apply([&](Tween& t) { t.onPause = std::move(cb); }); }
  Self OnUpdate(TweenCallback cb) const { return Apply([&](Tween& t) { t.onUpdate = std::move(cb); }); }
  Self OnStepComplete(TweenCallback cb) const {
    return Apply([&](Tween& t) { t.onStepComplete = std::move(cb); });
  }
  Self OnComplete(TweenCallback cb) const { return Apply([&](Tween& t) { t.onComplete = std::move(cb); }); }
  Self OnKill(TweenCallback cb) const { return Apply([&](Tween& t) { t.onKill = std::move(cb); }); }

  void Play() const { Do([](Tween& t) { t.Play(); }); }
  void Pause() const { Do([](Tween& t) { t.Pause(); }); }
  void TogglePause() const { Do([](Tween& t) { t.IsPlaying() ? t.Pause() : t.Play(); }); }
  void Restart(bool includeDelay = true) const { Do([&](Tween& t) { t.Restart(includeDelay); }); }
  void Complete() const { Do([](Tween& t) { t.Complete(); }); }
  void Kill(bool complete = false) const { Do([&](Tween& t) { t.Kill(complete); }); }
  void Goto(float seconds, bool andPlay = false) const { Do([&](Tween& t) { t.Goto(seconds, andPlay); }); }

  // Alive: not killed (a completed tween with auto-kill off is still active).
  bool IsActive() const { return Get() != nullptr; }
  bool IsPlaying() const { return Query(false, [](Tween& t) { return t.IsPlaying(); }); }
  bool IsComplete() const { return Query(false, [](Tween& t) { return t.IsComplete(); }); }
  float Duration(bool includeLoops = true) const {
    return Query(0.0f, [&](Tween& t) { return static_cast<float>(t.Duration(includeLoops)); });
  }
  float Elapsed(bool includeLoops = true) const {
    return Query(0.0f, [&](Tween& t) { return static_cast<float>(t.Elapsed(includeLoops)); });
  }
  int CompletedLoops() const { return Query(0, [](Tween& t) { return static_cast<int>(t.CompletedLoops()); }); }

  explicit operator bool() const { return IsActive(); }
  bool operator==(const BasicTweenHandle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  void Reset() { slot_ = 0, generation_ = 0; }
  // The live tween, or nullptr. Valid until the next update or control call.
  Tween* Get() const { return slot_ ? detail::TweenSlots::Resolve(slot_, generation_) : nullptr; }

 protected:
  explicit BasicTweenHandle(Tween* t) : slot_(t ? t->slot_ : 0), generation_(t ? t->generation_ : 0) {}
  template <typename F>
  Self Apply(F&& f) const {
    if (Tween* t = Get()) f(*t);
    return static_cast<const Self&>(*this);
  }
  template <typename F>
  void Do(F&& f) const {
    if (Tween* t = Get()) f(*t);
  }
  template <typename R, typename F>
  R Query(R fallback, F&& f) const {
    Tween* t = Get();
    return t ? f(*t) : fallback;
  }

  template <typename U>
  friend class BasicTweenHandle;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

class TweenHandle : public BasicTweenHandle<TweenHandle> {
 public:
  TweenHandle() = default;
  explicit TweenHandle(Tween* t) : BasicTweenHandle(t) {}
  template <typename U>
  TweenHandle(const BasicTweenHandle<U>& other) : BasicTweenHandle(other.Get()) {}
};

}  // namespace Engine
