#pragma once
// Routines: C++20 coroutines that run on a host Behaviour inside the frame loop.
//
//   Engine::Routine Blink(Engine::GameObject* go) {
//     for (;;) { go->SetActive(!go->activeSelf()); co_await Engine::WaitForSeconds(0.5f); }
//   }
//   behaviour.StartRoutine(Blink(go));
//
// The first step runs inside StartRoutine. A routine ends when it returns, when it is stopped, or when
// its host is destroyed or its object deactivated. Awaitables: NextFrame, EndOfFrame, WaitForSeconds
// (game time), WaitForSecondsRealtime, WaitUntil / WaitWhile (predicates), another Routine (runs nested,
// its first step at once), WaitForRoutine (a routine started elsewhere), and any WaitObject.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.hpp"

namespace Engine {

class Component;
class Routine;
class WaitObjectBase;

namespace detail {
struct RoutinePromise;
struct RoutineState;

// The top coroutine frame of a routine plus where it currently stands.
struct RoutineFrame {
  std::coroutine_handle<RoutinePromise> top;
  std::coroutine_handle<> leaf;  // innermost suspended coroutine (the top or a nested routine)
  RoutineState* state = nullptr;  // the scheduler entry running it, if any
  explicit RoutineFrame(std::coroutine_handle<RoutinePromise> h) : top(h), leaf(h) {}
  ~RoutineFrame();
  RoutineFrame(const RoutineFrame&) = delete;
  RoutineFrame& operator=(const RoutineFrame&) = delete;
};

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
  void await_resume() const noexcept {}
};

struct RoutinePromise {
  RoutineFrame* owner = nullptr;   // the frame record of the outermost routine this one runs in
  std::coroutine_handle<> parent;  // continuation when awaited as a nested routine
  std::exception_ptr error;
  bool done = false;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, GameTime, RealTime, Predicate, Object };

// Records what the suspending coroutine `h` waits for. Defined in the scheduler.
void SetWait(std::coroutine_handle<RoutinePromise> h, WaitKind kind, double until = 0,
             std::function<bool()> predicate = {}, const WaitObjectBase* object = nullptr);
}  // namespace detail

// A custom wait: the routine resumes on the first frame where keepWaiting() is false.
class WaitObjectBase {
 public:
  virtual ~WaitObjectBase() = default;
  virtual bool keepWaiting() const = 0;
};

class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  Routine() = default;
  Routine(Routine&&) noexcept = default;
  Routine& operator=(Routine&&) noexcept = default;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  explicit operator bool() const { return frame_ != nullptr; }
  // The routine ran to its end (returned or threw).
  bool IsDone() const { return frame_ && frame_->top.promise().done; }
  // A scheduler entry currently runs it (false at once when its host is destroyed or deactivated).
  bool IsRunning() const;

  // Awaiting a routine runs it nested in the awaiting one: its first step at once, and the awaiting
  // routine goes on when it ends. An exception inside it propagates to the awaiting routine.
  struct NestedAwaiter {
    std::shared_ptr<detail::RoutineFrame> child;
    bool await_ready() const noexcept;
    std::coroutine_handle<> await_suspend(std::coroutine_handle<detail::RoutinePromise> h) noexcept;
    void await_resume() const;
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{std::move(frame_)}; }

 private:
  friend struct detail::RoutinePromise;
  friend class Scheduler;
  explicit Routine(std::shared_ptr<detail::RoutineFrame> f) : frame_(std::move(f)) {}
  std::shared_ptr<detail::RoutineFrame> frame_;
};

// A weak reference to a running routine (what StartRoutine returns); empty once it ended or stopped,
// or its host was destroyed or deactivated.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  void Reset() { state_.reset(); }

 private:
  friend class Scheduler;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  std::weak_ptr<detail::RoutineState> state_;
};

// ---- awaitables

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) { detail::SetWait(h, detail::WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) { detail::SetWait(h, detail::WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

// Seconds of game time (follows the time scale), counted from the frame the wait begins.
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h);
  void await_resume() const noexcept {}
};

// Seconds of real time (unscaled, measured on the clock, not summed from frame steps).
struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h);
  void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
    detail::SetWait(h, detail::WaitKind::Predicate, 0, predicate);
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
    auto p = predicate;
    detail::SetWait(h, detail::WaitKind::Predicate, 0, [p] { return !p(); });
  }
  void await_resume() const noexcept {}
};

// Waits for a routine that runs on its own (started with StartRoutine) to end.
struct WaitForRoutine {
  RoutineHandle handle;
  explicit WaitForRoutine(RoutineHandle h) : handle(std::move(h)) {}
  bool await_ready() const noexcept { return !handle.IsRunning(); }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
    auto copy = handle;
    detail::SetWait(h, detail::WaitKind::Predicate, 0, [copy] { return !copy.IsRunning(); });
  }
  void await_resume() const noexcept {}
};

// `co_await someWaitObject;` — the object must outlive the wait (a member, or a temporary in the
// co_await expression, which lives across the suspension).
struct WaitObjectAwaiter {
  const WaitObjectBase* object;
  bool await_ready() const { return !object->keepWaiting(); }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
    detail::SetWait(h, detail::WaitKind::Object, 0, {}, object);
  }
  void await_resume() const noexcept {}
};
inline WaitObjectAwaiter operator co_await(const WaitObjectBase& w) { return WaitObjectAwaiter{&w}; }

// ---- the scheduler (one per runtime)

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  static Scheduler& Current();
  static Scheduler* CurrentOrNull();

  // Registers the routine on `host` and runs its first step now. A Routine passed as an lvalue stays
  // with the caller too, so the caller can start it again later: it then continues where it stopped
  // (the pending wait is dropped and the next step runs at once).
  RoutineHandle Start(Component& host, Routine&& routine);
  RoutineHandle Start(Component& host, Routine& routine);
  void Stop(const RoutineHandle& handle);
  void Stop(const Routine& routine);
  void StopAll(const Component& host);

  // Frame phases.
  void RunDue();
  void RunEndOfFrame();
  // Drops every routine (teardown).
  void Clear();

  size_t Count() const { return states_.size(); }

  // When the live routines want to run again, as seen between two frames: a front end that can
  // sleep uses it to tell how long nothing is due.
  struct Wake {
    // A routine waits for the next frame, the end of a frame, a condition or a wait object: those
    // are looked at every frame, so every frame may be the one.
    bool everyFrame = false;
    std::optional<double> gameTime;  // the earliest timed wait in game time (Time::time)
    std::optional<double> realTime;  // the earliest in real time (Time::realtimeSinceStartup)
  };
  Wake NextWake() const;

  // A routine of this scheduler began an end-of-frame wait (its awaitable says so): the end-of-frame
  // pass looks at the routines only while some may wait there.
  void NoteEndOfFrameWait() { endOfFrameWaits_ = true; }
  // A routine of this scheduler began a wait: the frame pass looks at the routines only in frames
  // where one may be due (a timed wait has come, a wait is looked at every frame, or a host may have
  // gone away since the last look).
  void NoteWait(detail::WaitKind kind, double until);

 private:
  friend class Routine;
  friend class RoutineHandle;
  RoutineHandle StartShared(Component& host, std::shared_ptr<detail::RoutineFrame> frame);
  void Resume(const std::shared_ptr<detail::RoutineState>& st);
  static bool HostAlive(const detail::RoutineState& st);
  // Not stopped, not finished, and its host still alive and active under the epoch it started in:
  // a routine whose host was destroyed or deactivated is over at once, not only after the next pass.
  static bool Live(const detail::RoutineState& st);
  static uint64_t HostChanges();
  void Compact();

  std::vector<std::shared_ptr<detail::RoutineState>> states_;
  bool compactPending_ = false;
  bool endOfFrameWaits_ = false;
  // What the waits begun since the last full look want: the earliest timed waits (infinity: none),
  // whether one is looked at every frame, and the count of host changes that look saw.
  double nextGameTime_ = 0;
  double nextRealTime_ = 0;
  bool everyFrameWaits_ = true;
  uint64_t hostChangesSeen_ = ~uint64_t{0};
  Scheduler* previous_ = nullptr;
};

}  // namespace Engine
