/*
 * Moves a tween along its own timeline of delay and passes and runs the user callbacks on the way.
 * Step, Goto and Complete lead to MoveTo, which works out the pass and the position in it, calls
 * Startup the first time the delay is over, has the subclass Render, and reports through Fire. A
 * callback may pause, restart or kill the tween that is running it, so calls that redirect a tween
 * raise epoch_, and MoveTo gives up when Continues sees a changed number. Handles find tweens
 * through a table of slots.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/log/Log.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/TweenManager.hpp"

namespace Engine {

namespace detail {
namespace {
// The generation tells apart tweens that use one slot in turn. When a tween in slot 3 with
// generation 1 is released, the slot moves on to generation 2, so an old handle (3, 1) resolves to
// null even after the slot is taken again.
struct SlotEntry {
  Tween* tween = nullptr;
  uint32_t generation = 1;
};
struct SlotTable {
  std::vector<SlotEntry> slots = std::vector<SlotEntry>(1);  // slot 0 is the empty handle
  std::vector<uint32_t> free;
};
SlotTable& Table() {
  // Never destroyed: handles and tweens may outlive every other static.
  static SlotTable* table = new SlotTable;
  return *table;
}
}  // namespace

uint32_t TweenSlots::Acquire(Tween* tween, uint32_t& generation) {
  SlotTable& t = Table();
  uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    t.slots.push_back({});
    slot = static_cast<uint32_t>(t.slots.size() - 1);
  }
  t.slots[slot].tween = tween;
  generation = t.slots[slot].generation;
  return slot;
}

void TweenSlots::Release(uint32_t slot) {
  SlotTable& t = Table();
  t.slots[slot].tween = nullptr;
  ++t.slots[slot].generation;
  t.free.push_back(slot);
}

Tween* TweenSlots::Resolve(uint32_t slot, uint32_t generation) {
  const SlotTable& t = Table();
  if (slot >= t.slots.size()) return nullptr;
  const SlotEntry& e = t.slots[slot];
  return e.generation == generation ? e.tween : nullptr;
}
}  // namespace detail

namespace {
// Float frame steps rarely sum to a round duration exactly (60 x 1/60 is a hair short of 1); a tween
// this close to its end or to the end of its delay counts as there, so it does not lag a frame.
constexpr double kSnap = 1e-5;
}  // namespace

Tween::Tween(TweenManager& manager, double duration, bool isSequence)
    : duration_(duration > 0 ? duration : 0), manager_(&manager), isSequence_(isSequence) {
  slot_ = detail::TweenSlots::Acquire(this, generation_);
  if (isSequence) ease_ = Ease::Linear;
}

Tween::~Tween() { ReleaseSlot(); }

// Reached from both KillNow and the destructor. Clearing slot_ makes the second call do nothing;
// releasing twice would hand one slot to two tweens.
void Tween::ReleaseSlot() {
  if (slot_) detail::TweenSlots::Release(slot_);
  slot_ = 0;
}

std::string Tween::Describe() const {
  std::string s = isSequence_ ? "sequence" : "tween";
  if (const int* i = std::get_if<int>(&id_)) {
    s += fmt::format(" {}", *i);
  } else if (const std::string* str = std::get_if<std::string>(&id_)) {
    s += fmt::format(" '{}'", *str);
  }
  if (hasTarget_) {
    if (GameObject* go = target_.Get()) {
      s += fmt::format(" on '{}'", go->name());
    } else {
      s += " on a destroyed object";
    }
  }
  return s;
}

// --- settings -------------------------------------------------------------------------------------

bool Tween::TimelineLocked(const char* what) const {
  // The settings guarded here change the length or the start value, and a parent sequence has
  // already computed the item's end from that length.
  if (!SetupFrozen()) return false;
  Log::Error("{}: {} ignored, the tween has already started or belongs to a sequence", Describe(), what);
  return true;
}

void Tween::SetDelay(float seconds) {
  if (TimelineLocked("SetDelay")) return;
  delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void Tween::SetLoops(int loops, LoopType type) {
  if (TimelineLocked("SetLoops")) return;
  // Any negative count means endless, and 0 is taken as one pass.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
}

void Tween::SetRelative(bool relative) {
  if (TimelineLocked("SetRelative")) return;
  if (fromApplied_) {
    Log::Error("{}: SetRelative ignored, From(true) has already applied the start value", Describe());
    return;
  }
  relative_ = relative;
}

void Tween::SetTarget(GameObject* target) {
  target_ = Handle<GameObject>(target);
  hasTarget_ = target != nullptr;
}

void Tween::From(bool applyNow) {
  if (TimelineLocked("From")) return;
  from_ = true;
  if (applyNow && !fromApplied_) {
    ApplyFromNow();
    fromApplied_ = true;
  }
}

// --- queries --------------------------------------------------------------------------------------

Tween& Tween::Root() {
  Tween* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Tween::IsPlaying() const {
  if (killed_ || complete_) return false;
  const Tween* root = this;
  while (root->parent_) root = root->parent_;
  if (root->killed_ || root->complete_ || !root->playing_) return false;
  // A nested tween follows the root's play state, from the moment the timeline has started it
  // until it completes.
  return root == this || started_;
}

double Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  return loops_ < 0 ? std::numeric_limits<double>::infinity() : duration_ * loops_;
}

double Tween::Elapsed(bool includeLoops) const {
  if (!started_) return 0;
  if (!includeLoops) return loopPos_;
  return std::max(0.0, position_ - delay_);
}

// The delay counts once, not per pass: delay 0.5, duration 2 and 3 loops give 6.5, where
// Duration(true) gives 6.
double Tween::FullDuration() const {
  return loops_ < 0 ? std::numeric_limits<double>::infinity() : delay_ + duration_ * loops_;
}

// --- the timeline ---------------------------------------------------------------------------------

bool Tween::Fire(TweenCallback& callback, const char* what, uint64_t epoch) {
  if (callback) {
    // Moved out while it runs: the callback may replace itself (OnComplete setting a new OnComplete)
    // without destroying the closure that is executing, and cannot re-enter itself.
    TweenCallback running = std::move(callback);
    callback = nullptr;
    try {
      running();
    } catch (const std::exception& e) {
      Log::Error("{}: {} threw: {}", Describe(), what, e.what());
    } catch (...) {
      Log::Error("{}: {} threw an unknown exception", Describe(), what);
    }
    if (!callback) callback = std::move(running);
  }
  return Continues(epoch);
}

// Asked after anything that can run user code. On false the caller must return without touching
// its state: a tween up the chain is dead, another call has taken over, or the target is gone,
// which kills this tween here.
bool Tween::Continues(uint64_t epoch) {
  for (Tween* t = this; t; t = t->parent_) {
    if (t->killed_) return false;
  }
  if (Root().epoch_ != epoch) return false;
  if (TargetLost()) {
    KillNow();
    return false;
  }
  return true;
}

// t counts from the beginning of the delay and runs through all passes. With fire false the tween
// is placed without progress callbacks, as Goto and rewinds need.
void Tween::MoveTo(double t, bool fire) {
  const uint64_t epoch = RootEpoch();
  // Has to come before finite and full are computed: an endless tween of zero length would
  // otherwise reach the division by duration_ below.
  if (loops_ < 0 && duration_ <= 0) {
    Log::Error("{}: infinite loops of nothing; played once", Describe());
    loops_ = 1;
  }
  const bool finite = loops_ >= 0;
  const double full = FullDuration();
  // Written this way round so that NaN also becomes 0.
  if (!(t > 0)) t = 0;
  if (finite && t > full - kSnap) t = full;
  if (t < delay_ && t > delay_ - kSnap) t = delay_;
  const bool forward = t >= position_;
  const bool yoyo = loopType_ == LoopType::Yoyo;
  // Odd yoyo passes run from end to start: with duration 2, position 0.5 in pass 1 renders at 1.5
  // with direction -1.
  auto mirror = [&](int64_t loop, double pos) { return yoyo && (loop & 1) ? duration_ - pos : pos; };
  auto direction = [&](int64_t loop) { return yoyo && (loop & 1) ? -1 : 1; };

  if (t < delay_) {
    // Back inside the delay (a parent playing backwards, a rewind): show the start.
    if (started_ && (loopIndex_ != 0 || loopPos_ != 0)) {
      if (loopIndex_ != 0) RewindPass();
      Render(0, 0, fire ? -1 : 0, epoch);
      if (!Continues(epoch)) return;
    }
    loopIndex_ = 0;
    loopPos_ = 0;
    complete_ = false;
    position_ = t;
    return;
  }

  if (!started_) {
    started_ = true;
    Startup();
    if (killed_) return;
  }
  // A silent move leaves both notices pending for the first played one.
  if (fire) {
    if (!startNotified_) {
      startNotified_ = true;
      if (!Fire(onStart, "OnStart", epoch)) return;
    }
    if (playPending_) {
      playPending_ = false;
      if (!Fire(onPlay, "OnPlay", epoch)) return;
    }
  }

  const bool reachEnd = finite && t >= full;
  int64_t targetLoop;
  double targetPos;
  // The end belongs to the last pass, not to a new one: 3 passes of 1 second at t = 3 give pass 2
  // at position 1, where the division would give pass 3 at 0. A zero duration also ends up here
  // and so never reaches the division.
  if (reachEnd) {
    targetLoop = loops_ - 1;
    targetPos = duration_;
  } else {
    const double local = t - delay_;
    targetLoop = static_cast<int64_t>(std::floor(local / duration_));
    if (finite) targetLoop = std::min<int64_t>(targetLoop, loops_ - 1);
    targetPos = std::clamp(local - static_cast<double>(targetLoop) * duration_, 0.0, duration_);
  }

  if (forward) {
    // A long step closes each pass on its way. With 1 second passes and no delay, a step from 0.75
    // to 2.25 renders passes 0 and 1 at their ends, each with OnStepComplete, and then pass 2 at
    // 0.25.
    while (loopIndex_ < targetLoop) {
      // Finish the current pass, report it, and begin the next.
      Render(loopIndex_, mirror(loopIndex_, duration_), fire ? direction(loopIndex_) : 0, epoch);
      if (!Continues(epoch)) return;
      loopPos_ = duration_;
      position_ = delay_ + static_cast<double>(loopIndex_ + 1) * duration_;
      if (fire) {
        if (!Fire(stepAction_, "step action", epoch)) return;
        if (!Fire(onStepComplete, "OnStepComplete", epoch)) return;
      }
      ++loopIndex_;
      loopPos_ = 0;
      // A yoyo pass begins where the last one ended; the other loop types go back to the start
      // first.
      if (!yoyo) RewindPass();
    }
    Render(targetLoop, mirror(targetLoop, targetPos), fire ? direction(targetLoop) : 0, epoch);
    if (!Continues(epoch)) return;
    loopPos_ = targetPos;
    position_ = t;
    // Without an OnUpdate nothing ran since the check above (most tweens have none).
    if (fire && onUpdate && !Fire(onUpdate, "OnUpdate", epoch)) return;
    if (reachEnd && !complete_) {
      // Set before the callbacks so that OnComplete may call Restart: that clears the flag and
      // raises the epoch, Fire returns false and the auto-kill below is skipped.
      complete_ = true;
      if (!parent_) playing_ = false;
      if (fire) {
        if (!Fire(stepAction_, "step action", epoch)) return;
        if (!Fire(onStepComplete, "OnStepComplete", epoch)) return;
        if (!Fire(onComplete, "OnComplete", epoch)) return;
        if (!parent_ && autoKill_) KillNow();
      }
    }
    return;
  }

  complete_ = false;
  if (targetLoop != loopIndex_) {
    // Backwards over pass boundaries (a jump, or a nested looping tween in a parent playing
    // backwards): placed directly, without callbacks.
    RewindPass();
    loopIndex_ = targetLoop;
    Render(targetLoop, mirror(targetLoop, targetPos), 0, epoch);
  } else {
    // Going back through an odd yoyo pass moves the rendered value forwards, hence the negated
    // direction.
    Render(targetLoop, mirror(targetLoop, targetPos), fire ? -direction(targetLoop) : 0, epoch);
  }
  if (!Continues(epoch)) return;
  loopPos_ = targetPos;
  position_ = t;
  if (fire && onUpdate) Fire(onUpdate, "OnUpdate", epoch);
}

void Tween::Step(double dt) {
  ++epoch_;
  MoveTo(position_ + dt, true);
}

// The flag comes first, so a second call from inside OnKill returns at once. By the time this
// tween's own OnKill runs, its handles are empty and its nested tweens are killed.
void Tween::KillNow() {
  if (killed_) return;
  killed_ = true;
  playing_ = false;
  ReleaseSlot();
  if (!parent_) manager_->NoteKilled();
  if (isSequence_) static_cast<SequenceTween*>(this)->KillChildren();
  if (onKill) {
    TweenCallback cb = std::move(onKill);
    onKill = nullptr;
    try {
      cb();
    } catch (const std::exception& e) {
      Log::Error("{}: OnKill threw: {}", Describe(), e.what());
    } catch (...) {
      Log::Error("{}: OnKill threw an unknown exception", Describe());
    }
  }
}

// --- control --------------------------------------------------------------------------------------

bool Tween::ControlRefused(const char* what) const {
  if (killed_) return true;
  if (parent_) {
    Log::Error("{}: {} refused, a nested tween is controlled through its sequence", Describe(), what);
    return true;
  }
  return false;
}

void Tween::Play() {
  if (ControlRefused("Play") || playing_ || complete_) return;
  TweenManager::Busy busy(*manager_);
  playing_ = true;
  // Past the delay OnPlay goes out now; otherwise MoveTo sends it once the delay is over.
  if (started_ && position_ >= delay_) {
    playPending_ = false;
    Fire(onPlay, "OnPlay", epoch_);
  } else {
    playPending_ = true;
  }
}

void Tween::Pause() {
  if (ControlRefused("Pause") || !playing_) return;
  TweenManager::Busy busy(*manager_);
  playing_ = false;
  playPending_ = false;
  // Ends a MoveTo that is still in progress when a callback pauses the tween; OnPause then runs
  // under the new number.
  ++epoch_;
  Fire(onPause, "OnPause", epoch_);
}

void Tween::Restart(bool includeDelay) {
  if (ControlRefused("Restart")) return;
  TweenManager::Busy busy(*manager_);
  ++epoch_;
  locked_ = true;
  // Shows the first pass at its start with direction 0. startNotified_ stays set, so OnStart is
  // not sent a second time, while OnPlay is.
  if (started_) {
    RewindPass();
    Render(0, 0, 0, epoch_);
    if (killed_) return;
  }
  loopIndex_ = 0;
  loopPos_ = 0;
  complete_ = false;
  position_ = includeDelay ? 0 : delay_;
  playing_ = true;
  playPending_ = true;
}

void Tween::Complete() {
  if (ControlRefused("Complete") || complete_ || loops_ < 0) return;
  TweenManager::Busy busy(*manager_);
  ++epoch_;
  locked_ = true;
  MoveTo(FullDuration(), true);
}

void Tween::Kill(bool complete) {
  if (ControlRefused("Kill")) return;
  TweenManager::Busy busy(*manager_);
  if (complete) {
    Complete();
    // Auto-kill or a callback may already have killed it. An endless tween comes through Complete
    // unchanged and is killed where it stands.
    if (killed_) return;
  }
  ++epoch_;
  KillNow();
}

void Tween::Goto(float seconds, bool andPlay) {
  if (ControlRefused("Goto")) return;
  TweenManager::Busy busy(*manager_);
  ++epoch_;
  locked_ = true;
  // seconds counts from the end of the delay: with delay 0.5, Goto(2) moves to 2.5. The move is
  // silent, so a jump to the end completes the tween without OnComplete or auto-kill.
  const double t = delay_ + (std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
  MoveTo(t, false);
  if (killed_) return;
  playing_ = andPlay && !complete_;
  if (playing_) playPending_ = true;
}

}  // namespace Engine
