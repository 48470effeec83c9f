/*
 * Counts down whole seconds in a coroutine that runs on the host behaviour, with one loop for game
 * time and one for real time. The start methods store the routine in m_clocker and hand it to the
 * host; stopping leaves it stored, and Finish clears it when the count ends. That stored routine
 * is what RecoverClocker restarts, so a finished countdown cannot be resumed.
 */
#include "framework/core/Clocker.hpp"

#include <cmath>

#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"

namespace Common::GameCore {

Clocker::Clocker(Engine::Behaviour* behaviour) : m_behaviour(behaviour) {}

Clocker::~Clocker() {
  *alive_ = false;
  StopClocker();
}

void Clocker::Finish() { m_clocker.reset(); }

bool Clocker::IsClocking() const { return m_clocker && m_clocker->IsRunning(); }

Engine::Routine Clocker::GameCountdown(OnClock onClock, int32_t second, bool invokeStart, float delay) {
  // This copy lives in the coroutine frame, so the flag can still be read after the clocker is
  // gone. It is tested after each wait and callback, since either may see the clocker destroyed,
  // and Finish touches members.
  std::shared_ptr<bool> alive = alive_;
  if (delay > 0) co_await Engine::WaitForSeconds(delay);
  if (!*alive) co_return;
  if (invokeStart && onClock) onClock(second);
  if (!*alive) co_return;
  while (second > 0) {
    co_await Engine::WaitForSeconds(1.0);
    if (!*alive) co_return;
    --second;
    if (onClock) onClock(second);
    if (!*alive) co_return;
  }
  Finish();
}

Engine::Routine Clocker::RealCountdown(OnClock onClock, int32_t second, bool invokeStart) {
  std::shared_ptr<bool> alive = alive_;
  if (invokeStart && onClock) onClock(second);
  if (!*alive) co_return;
  double t = Engine::Time::realtimeSinceStartup();
  while (second > 0) {
    double now = Engine::Time::realtimeSinceStartup();
    double d = now - t;
    if (d <= 1.0) {
      co_await Engine::NextFrame{};
      if (!*alive) co_return;
      continue;
    }
    // d is above 1 here, so n is at least 1 and the count moves. With d = 2.4, a count of 10 drops
    // to 8 in one callback.
    auto n = static_cast<int32_t>(std::floor(d));
    t = now;
    second -= n;
    if (onClock) onClock(second);
    if (!*alive) co_return;
  }
  Finish();
}

void Clocker::StartClocker(OnClock onClock, int32_t second, bool invokeStart, float delay) {
  Engine::Behaviour* host = m_behaviour.Get();
  if (!host) {
    Engine::Log::Error("Clocker: host component is gone; countdown not started");
    return;
  }
  m_clocker = std::make_unique<Engine::Routine>(GameCountdown(std::move(onClock), second, invokeStart, delay));
  host->StartRoutine(*m_clocker);
}

void Clocker::StartRealTimeClocker(OnClock onClock, int32_t second, bool invokeStart, float) {
  Engine::Behaviour* host = m_behaviour.Get();
  if (!host) {
    Engine::Log::Error("Clocker: host component is gone; countdown not started");
    return;
  }
  m_clocker = std::make_unique<Engine::Routine>(RealCountdown(std::move(onClock), second, invokeStart));
  host->StartRoutine(*m_clocker);
}

void Clocker::StopClocker() {
  if (!IsClocking()) return;
  if (auto* host = m_behaviour.Get()) host->StopRoutine(*m_clocker);
}

void Clocker::RecoverClocker() {
  if (IsClocking() || !m_clocker) return;
  // A countdown ended by its host (destroyed or deactivated) resumes here too once the host is back.
  if (Engine::Behaviour* host = m_behaviour.Get()) host->StartRoutine(*m_clocker);
}

}  // namespace Common::GameCore
