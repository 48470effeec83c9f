/*
 * Drives coroutines as entries in a scheduler that is polled twice a frame. Starting a routine
 * wraps its coroutine frame in a RoutineState and runs the first step at once; each engine
 * awaitable then records in that state, through SetWait, what the routine waits for. RunDue and
 * RunEndOfFrame pick the entries whose wait has come and pass them to Resume, which continues the
 * innermost suspended coroutine. Stopping only marks an entry or outdates its host's epoch, and
 * Compact later removes dead entries and releases their frames.
 */
#include "engine/routine/Routine.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

namespace detail {

// One run of a routine. It shares ownership of the frame, while the frame points back with a raw
// pointer that Compact clears before the entry is freed.
struct RoutineState {
  std::shared_ptr<RoutineFrame> frame;
  Handle<Component> host;
  uint32_t hostEpoch = 0;
  WaitKind wait = WaitKind::None;
  // Frame in which the wait began. RunDue asks for a later frame, so even a zero-second wait skips
  // the rest of the current one.
  int64_t frameRequested = 0;
  // Absolute deadline, on the game clock or the real-time clock depending on the wait kind.
  double until = 0;
  std::function<bool()> predicate;
  // Not owned: the awaited object has to stay alive until the wait is over.
  const WaitObjectBase* object = nullptr;
  bool stopped = false;
  bool finished = false;
  // The scheduler that runs it: told when the routine begins an end-of-frame wait.
  Scheduler* scheduler = nullptr;
};

// Destroying the top coroutine also destroys its locals and pending awaiters, and with them a
// nested routine's frame that nothing else holds.
RoutineFrame::~RoutineFrame() {
  if (top) top.destroy();
}

Routine RoutinePromise::get_return_object() {
  auto frame = std::make_shared<RoutineFrame>(std::coroutine_handle<RoutinePromise>::from_promise(*this));
  owner = frame.get();
  return Routine(std::move(frame));
}

// Suspending at the end keeps the promise readable for done and error. A nested routine hands
// control straight back to its awaiting coroutine; a top one returns to Resume.
std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
  RoutinePromise& p = h.promise();
  p.done = true;
  if (p.parent) return p.parent;
  return std::noop_coroutine();
}

void SetWait(std::coroutine_handle<RoutinePromise> h, WaitKind kind, double until, std::function<bool()> predicate,
             const WaitObjectBase* object) {
  RoutineFrame* owner = h.promise().owner;
  // After a nested routine ends, leaf still names it until the parent's next wait passes here and
  // points it back at the parent.
  owner->leaf = h;
  RoutineState* st = owner->state;
  if (!st) return;  // awaited outside any scheduler: it simply stays suspended
  st->wait = kind;
  if (st->scheduler) st->scheduler->NoteWait(kind, until);
  st->frameRequested = Time::frameCount();
  st->until = until;
  st->predicate = std::move(predicate);
  st->object = object;
}

}  // namespace detail

using detail::RoutineState;
using detail::WaitKind;

namespace {
Scheduler* g_scheduler = nullptr;
}

bool Routine::IsRunning() const { return frame_ && frame_->state && Scheduler::Live(*frame_->state); }

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && Scheduler::Live(*s);
}

// Returning true skips suspension: an empty child has nothing to run, and a finished one goes
// directly to await_resume, which rethrows any stored error.
bool Routine::NestedAwaiter::await_ready() const noexcept {
  if (!child || child->top.promise().done) return true;
  if (child->state && !child->state->stopped && !child->state->finished) {
    Log::Error("a routine that already runs on its own cannot also be awaited as a nested routine");
    return true;
  }
  return false;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) noexcept {
  detail::RoutineFrame* owner = h.promise().owner;
  auto& cp = child->top.promise();
  // From here the child's waits are recorded in the outer routine's entry, since SetWait finds the
  // state through the owner.
  cp.owner = owner;
  cp.parent = h;
  owner->leaf = child->top;
  return child->top;  // the nested routine's first step runs now
}

void Routine::NestedAwaiter::await_resume() const {
  if (child && child->top.promise().error) std::rethrow_exception(child->top.promise().error);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
  // Stored as a deadline: at game time 12.0 a wait of 0.5 comes due at 12.5.
  detail::SetWait(h, WaitKind::GameTime, Time::time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
  detail::SetWait(h, WaitKind::RealTime, Time::realtimeSinceStartup() + seconds);
}

Scheduler::Scheduler() : previous_(g_scheduler) { g_scheduler = this; }

// Clear runs while this scheduler is still the current one, so destructors in the freed frames
// that ask for it still find it. Restoring previous_ assumes schedulers are destroyed in reverse
// order of creation.
Scheduler::~Scheduler() {
  Clear();
  g_scheduler = previous_;
}

Scheduler& Scheduler::Current() {
  if (!g_scheduler) throw std::logic_error("no routine scheduler exists (create an Engine::Runtime first)");
  return *g_scheduler;
}

Scheduler* Scheduler::CurrentOrNull() { return g_scheduler; }

RoutineHandle Scheduler::Start(Component& host, Routine&& routine) {
  auto frame = std::move(routine.frame_);
  return StartShared(host, std::move(frame));
}

RoutineHandle Scheduler::Start(Component& host, Routine& routine) { return StartShared(host, routine.frame_); }

// Gives an empty handle when there is no frame, the routine is done, the host can't run it, or it
// is already running.
RoutineHandle Scheduler::StartShared(Component& host, std::shared_ptr<detail::RoutineFrame> frame) {
  if (!frame) return {};
  if (frame->top.promise().done) return {};
  if (host.IsDestroyed() || !host.gameObject().activeInHierarchy()) {
    Log::Warn("routine not started: host {} on '{}' is inactive or destroyed", host.TypeName(),
              host.IsDestroyed() ? std::string("<destroyed>") : host.gameObject().Path());
    return {};
  }
  if (frame->state && Live(*frame->state)) {
    Log::Error("routine on '{}' is already running; not started twice", host.gameObject().Path());
    return {};
  }
  if (frame->state && !frame->state->stopped) {
    // Its host went away or was deactivated since the last pass; that entry is over.
    frame->state->stopped = true;
    compactPending_ = true;
  }
  auto st = std::make_shared<RoutineState>();
  st->frame = std::move(frame);
  st->host = Handle<Component>(&host);
  // StopAll only raises the host's epoch. If it goes from 3 to 4, entries started at 3 are dead at
  // once, while a routine started afterwards records 4 and lives.
  st->hostEpoch = host.routineEpoch_;
  st->scheduler = this;
  // Must be set before Resume, because the first step's SetWait looks the state up through the
  // frame.
  st->frame->state = st.get();
  states_.push_back(st);
  RoutineHandle handle{std::weak_ptr<RoutineState>(st)};
  Resume(st);
  return handle;
}

// Only marks the entry, so a routine may stop itself in mid-step; its frame is released later by
// Compact.
void Scheduler::Stop(const RoutineHandle& handle) {
  if (auto s = handle.state_.lock()) {
    s->stopped = true;
    compactPending_ = true;
  }
}

void Scheduler::Stop(const Routine& routine) {
  if (routine.frame_ && routine.frame_->state) {
    routine.frame_->state->stopped = true;
    compactPending_ = true;
  }
}

void Scheduler::StopAll(const Component& host) {
  ++const_cast<Component&>(host).routineEpoch_;
  // Changes the HostChanges sum, which makes the next RunDue look at the entries even if no wait
  // is due.
  ++Component::routineEpochBumps_;
}

bool Scheduler::HostAlive(const RoutineState& st) {
  const Component* host = st.host.Get();
  return host && host->routineEpoch_ == st.hostEpoch && host->gameObject().activeInHierarchy();
}

bool Scheduler::Live(const RoutineState& st) { return !st.stopped && !st.finished && HostAlive(st); }

void Scheduler::Resume(const std::shared_ptr<RoutineState>& st) {
  // The old wait is cleared before the step, since the step writes its next wait into the same
  // fields.
  st->wait = WaitKind::None;
  st->predicate = nullptr;
  st->object = nullptr;
  // The local shared_ptr keeps the frame alive even if the step stops its own routine.
  std::shared_ptr<detail::RoutineFrame> frame = st->frame;
  frame->leaf.resume();
  auto& top = frame->top.promise();
  if (top.done) {
    st->finished = true;
    compactPending_ = true;
    // An error gets here only if it left the outermost coroutine; one from a nested routine is
    // first rethrown in its parent by await_resume.
    if (top.error) {
      try {
        std::rethrow_exception(top.error);
      } catch (const std::exception& e) {
        World::ReportException(st->host.Get(), "routine", e.what());
      } catch (...) {
        World::ReportException(st->host.Get(), "routine", "unknown exception");
      }
    }
  } else if (st->stopped) {
    compactPending_ = true;
  }
}

namespace {
// Infinity works as "no deadline": any real deadline replaces it in std::min, and the current time
// stays below it.
constexpr double kNoWait = std::numeric_limits<double>::infinity();
}  // namespace

// Grows whenever a routine host may have gone away: a handle turned empty (destroyed) or an epoch
// bumped (deactivated, StopAllRoutines).
uint64_t Scheduler::HostChanges() { return detail::HandleTable::Invalidations() + Component::routineEpochBumps_; }

void Scheduler::NoteWait(WaitKind kind, double until) {
  switch (kind) {
    case WaitKind::GameTime: nextGameTime_ = std::min(nextGameTime_, until); break;
    case WaitKind::RealTime: nextRealTime_ = std::min(nextRealTime_, until); break;
    case WaitKind::NextFrame:
    case WaitKind::Predicate:
    case WaitKind::Object: everyFrameWaits_ = true; break;
    case WaitKind::EndOfFrame: NoteEndOfFrameWait(); break;
    case WaitKind::None: break;
  }
}

void Scheduler::RunDue() {
  const int64_t frame = Time::frameCount();
  const double now = Time::time();
  // Negative means not read yet. The clock is read at most once in the loop, so real-time waits
  // are compared with the same moment.
  double realNow = -1;
  // A frame in which no wait has come and no host went away would only look at every routine to
  // find none due and none to stop.
  const uint64_t changes = HostChanges();
  if (!everyFrameWaits_ && changes == hostChangesSeen_ && now < nextGameTime_ &&
      (nextRealTime_ == kNoWait || Time::realtimeSinceStartup() < nextRealTime_)) {
    if (compactPending_) Compact();
    return;
  }
  // This look notes again what the routines it leaves waiting want; those it resumes note their
  // next wait themselves. A host that goes away during the look is seen at the next one.
  hostChangesSeen_ = changes;
  everyFrameWaits_ = false;
  nextGameTime_ = kNoWait;
  nextRealTime_ = kNoWait;
  // Steps may append new entries. Those have already run their first step and noted their waits,
  // so this pass leaves them out.
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (s.stopped || s.finished) continue;
    if (!HostAlive(s)) {
      s.stopped = true;
      compactPending_ = true;
      continue;
    }
    bool due = false;
    switch (s.wait) {
      case WaitKind::NextFrame: due = frame > s.frameRequested; break;
      case WaitKind::GameTime: due = frame > s.frameRequested && now >= s.until; break;
      case WaitKind::RealTime:
        if (frame > s.frameRequested) {
          if (realNow < 0) realNow = Time::realtimeSinceStartup();
          due = realNow >= s.until;
        }
        break;
      case WaitKind::Predicate:
        if (frame > s.frameRequested) {
          World::Call(s.host.Get(), "routine wait predicate", [&] { due = s.predicate(); });
        }
        break;
      case WaitKind::Object:
        if (frame > s.frameRequested) {
          World::Call(s.host.Get(), "routine wait object", [&] { due = !s.object->keepWaiting(); });
        }
        break;
      case WaitKind::EndOfFrame:
      case WaitKind::None: break;
    }
    if (due) {
      // A copy, because a step that starts a routine can reallocate states_ and invalidate a
      // reference to the element.
      auto keep = states_[i];
      Resume(keep);
    } else if (s.wait != WaitKind::EndOfFrame) {
      NoteWait(s.wait, s.until);
    }
  }
  if (compactPending_) Compact();
}

// Computed from live entries rather than the cached deadlines, which may still belong to stopped
// routines. Game-time waits until 14 and 12.5 give 12.5.
Scheduler::Wake Scheduler::NextWake() const {
  Wake wake;
  auto earliest = [](std::optional<double>& at, double until) { at = at ? std::min(*at, until) : until; };
  for (const auto& st : states_) {
    if (!Live(*st)) continue;
    switch (st->wait) {
      case WaitKind::GameTime: earliest(wake.gameTime, st->until); break;
      case WaitKind::RealTime: earliest(wake.realTime, st->until); break;
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame:
      case WaitKind::Predicate:
      case WaitKind::Object: wake.everyFrame = true; break;
      case WaitKind::None: break;
    }
  }
  return wake;
}

void Scheduler::RunEndOfFrame() {
  if (!endOfFrameWaits_) {
    if (compactPending_) Compact();
    return;
  }
  const size_t n = states_.size();
  bool waiting = false;
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    // No frame check here: a wait begun earlier in this frame ends in this pass, while one begun
    // by a step of this pass is met in the next.
    if (s.stopped || s.finished || s.wait != WaitKind::EndOfFrame) continue;
    waiting = true;
    if (!HostAlive(s)) {
      s.stopped = true;
      compactPending_ = true;
      continue;
    }
    auto keep = states_[i];
    Resume(keep);
  }
  // A wait begun by a step of this pass counted itself again; with none seen and none begun, the
  // pass rests until the next one begins.
  if (!waiting) endOfFrameWaits_ = false;
  if (compactPending_) Compact();
}

void Scheduler::Compact() {
  // Cleared first, so that a stop made by a destructor during dead.clear() requests another
  // compaction.
  compactPending_ = false;
  // Move the dead entries out first: freeing a frame may run destructors that start or stop routines.
  std::vector<std::shared_ptr<RoutineState>> dead;
  // Stable, so the surviving routines keep running in the order they were started.
  auto it = std::stable_partition(states_.begin(), states_.end(),
                                  [](const auto& s) { return !s->stopped && !s->finished; });
  dead.assign(std::make_move_iterator(it), std::make_move_iterator(states_.end()));
  states_.erase(it, states_.end());
  for (auto& s : dead) {
    // A restarted routine's frame already points to its newer entry; the comparison keeps the old
    // entry from cutting that link.
    if (s->frame && s->frame->state == s.get()) s->frame->state = nullptr;
  }
  dead.clear();
}

void Scheduler::Clear() {
  for (auto& s : states_) s->stopped = true;
  Compact();
}

}  // namespace Engine
