#pragma once
// A countdown timer in whole seconds, on game time or on real time, that can be paused and resumed.

#include <functional>
#include <memory>

#include "engine/core/Behaviour.hpp"

namespace Common::GameCore {

class Clocker {
 public:
  using OnClock = std::function<void(int32_t remaining)>;

  explicit Clocker(Engine::Behaviour* behaviour);
  ~Clocker();
  Clocker(const Clocker&) = delete;
  Clocker& operator=(const Clocker&) = delete;

  // Game-time countdown: after `delay`, optionally reports `second` at once, then one tick per second
  // down to 0. Starting does not stop a countdown that is already running: stop it first.
  void StartClocker(OnClock onClock, int32_t second, bool invokeStart = true, float delay = 0);
  // Real-time countdown: ticks when more than a second has passed, subtracting every whole second
  // since the last tick (so time spent stopped counts too). `delay` is not used.
  void StartRealTimeClocker(OnClock onClock, int32_t second, bool invokeStart = true, float delay = 0);
  // Stopping keeps the countdown, so that RecoverClocker resumes it where it stood.
  void StopClocker();
  void RecoverClocker();
  // The countdown's routine runs: false once it ended, was stopped, or its host was destroyed or
  // deactivated (which ends the routines on it).
  bool IsClocking() const;

 private:
  Engine::Routine GameCountdown(OnClock onClock, int32_t second, bool invokeStart, float delay);
  Engine::Routine RealCountdown(OnClock onClock, int32_t second, bool invokeStart);
  void Finish();

  Engine::Handle<Engine::Behaviour> m_behaviour;
  // The current countdown; kept while stopped so that it can resume, cleared when it ends.
  std::unique_ptr<Engine::Routine> m_clocker;
  // Routines outlive a clocker that is destroyed mid-countdown; they check this before touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Common::GameCore
