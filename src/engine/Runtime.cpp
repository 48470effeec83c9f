/*
 * Owns the world, scheduler, tweens and scenes of a run and advances them together over one shared
 * Time state. Frame takes a step from the clock and drives the phases in a fixed order; RunFor
 * repeats it for a span of seconds, and NextDue tells how long the next frame can wait. The newest
 * runtime is the current one and its destructor puts the previous one back, so nested runtimes
 * must end in reverse order.
 */
#include "engine/Runtime.hpp"

#include "engine/device/QuitSignals.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/http/Http.hpp"
#include "engine/log/Log.hpp"
#include "engine/store/CommitPoints.hpp"
#include "engine/time/Time.hpp"

namespace Engine {
namespace {
Runtime* g_runtime = nullptr;
}

Runtime::Runtime(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  previous_ = g_runtime;
  g_runtime = this;
  Time::state_ = TimeState{};
  Time::state_.clock = clock_.get();
  Time::state_.startNanos = clock_->MonotonicNanos();
  world_ = std::make_unique<World>();
  scheduler_ = std::make_unique<Scheduler>();
  tweens_ = std::make_unique<TweenManager>();
  TweenManager::SetCurrent(tweens_.get());
  scenes_ = std::make_unique<SceneManager>(*world_);
}

Runtime::~Runtime() {
  // Routines and tweens refer into the world; they go first, then the world's objects get their
  // OnDisable/OnDestroy.
  scheduler_->Clear();
  tweens_.reset();
  TweenManager::SetCurrent(nullptr);
  world_.reset();
  scheduler_.reset();
  scenes_.reset();
  Time::state_ = TimeState{};
  g_runtime = previous_;
  if (previous_) {
    Time::state_.clock = &previous_->clock();
  }
}

Runtime& Runtime::Current() {
  if (!g_runtime) throw std::logic_error("no engine runtime exists");
  return *g_runtime;
}

Runtime* Runtime::CurrentOrNull() { return g_runtime; }

void Runtime::Frame() {
  TimeState& t = Time::state_;
  int64_t step = clock_->NextFrameStepNanos();
  float unscaled = static_cast<float>(static_cast<double>(step) * 1e-9);
  // Clamped before scaling, so neither a long stall nor a negative step reaches the game; a 0.02 s
  // step at timeScale 2 gives deltaTime 0.04.
  if (unscaled > t.maximumDeltaTime) unscaled = t.maximumDeltaTime;
  if (unscaled < 0) unscaled = 0;
  ++t.frameCount;
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.time += t.deltaTime;

  Http::Poll();
  if (onInput) World::Guard(nullptr, "input phase", onInput);
  world_->RunUpdate();
  scheduler_->RunDue();
  tweens_->Update(t.deltaTime, t.unscaledDeltaTime);
  world_->RunLateUpdate();
  if (onLayout) World::Guard(nullptr, "layout phase", onLayout);
  if (onRender) World::Guard(nullptr, "render phase", onRender);
  scheduler_->RunEndOfFrame();
  world_->FlushDestroyed();
  scenes_->OnFrameEnd();
  // After everything of the frame that can write, before automation looks at the frame's result.
  CommitPoints::Run(CommitPoints::Point::FrameEnd);
  if (onFrameEnd) World::Guard(nullptr, "frame end", onFrameEnd);
}

FrameDue Runtime::NextDue() const {
  FrameDue due;
  const Scheduler::Wake wake = scheduler_->NextWake();
  if (wake.everyFrame || tweens_->AnyPlaying()) {
    due.everyFrame = true;
    return due;
  }
  // Keeps the shortest wait, with an overdue wake counting as 0; if no wake is pending, seconds
  // stays empty.
  auto sooner = [&due](double s) { due.seconds = std::max(0.0, due.seconds ? std::min(*due.seconds, s) : s); };
  const double scale = Time::timeScale();
  // Game time becomes real seconds: due at 12, now 10, scale 2 gives 1 s. At scale 0 game time
  // stands still, so this wake is left out.
  if (wake.gameTime && scale > 0) sooner((*wake.gameTime - Time::time()) / scale);
  if (wake.realTime) sooner(*wake.realTime - Time::realtimeSinceStartup());
  return due;
}

void Runtime::RunFor(double seconds) {
  if (VirtualClock* vc = virtualClock()) {
    double step = static_cast<double>(vc->FrameStepNanos()) * 1e-9;
    // Rounds up to whole frames: at 0.25 s a step, 1.1 s takes 5. The 1e-9 keeps a quotient a hair
    // above a whole number from costing an extra frame.
    long frames = static_cast<long>(std::ceil(seconds / step - 1e-9));
    // A quit asked by a signal ends a long run at the next frame.
    for (long i = 0; i < frames && !QuitSignals::Requested(); ++i) Frame();
    return;
  }
  double end = Time::realtimeSinceStartup() + seconds;
  while (Time::realtimeSinceStartup() < end && !QuitSignals::Requested()) Frame();
}

}  // namespace Engine
