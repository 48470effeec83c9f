#pragma once
// One running engine: clock, world, routines, tweens and scenes, and the frame loop over them.
//
// Frame order: input -> Update -> routines due this frame -> tweens -> LateUpdate -> UI layout ->
// render -> end-of-frame routines -> deferred destroys and scene swaps -> store commit.

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/World.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/time/Clock.hpp"
#include "engine/tween/TweenManager.hpp"

namespace Engine {

// What the frames after this one have to do, for a front end that can sleep between frames.
struct FrameDue {
  // A tween plays or a routine looks at every frame (next frame, end of frame, a condition, a wait
  // object): any frame may move something.
  bool everyFrame = false;
  // Otherwise: real seconds from now until the earliest timed routine wakes; none when no routine
  // waits on time (or game time stands still).
  std::optional<double> seconds;
};

class Runtime {
 public:
  explicit Runtime(std::unique_ptr<Clock> clock);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* CurrentOrNull();

  Clock& clock() { return *clock_; }
  // The virtual clock, or nullptr for a real one.
  VirtualClock* virtualClock() { return clock_->IsVirtual() ? static_cast<VirtualClock*>(clock_.get()) : nullptr; }
  World& world() { return *world_; }
  Scheduler& routines() { return *scheduler_; }
  TweenManager& tweens() { return *tweens_; }
  SceneManager& scenes() { return *scenes_; }

  // Runs one frame.
  void Frame();
  // Seen between frames. Components' Update and LateUpdate run every frame too but are not counted:
  // the engine cannot tell whether they change anything, and a caller that can compare pictures
  // (the window's fingerprint) sees that for itself.
  FrameDue NextDue() const;
  // Runs frames until `seconds` of clock time have passed (virtual clock: exactly ceil(s/step) frames).
  void RunFor(double seconds);

  // Phases the upper layers fill in (input devices, UI layout, drawing).
  std::function<void()> onInput;
  std::function<void()> onLayout;
  std::function<void()> onRender;
  // Called once per frame after everything else (automation hooks, tests).
  std::function<void()> onFrameEnd;

 private:
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<SceneManager> scenes_;
  Runtime* previous_ = nullptr;
};

}  // namespace Engine
