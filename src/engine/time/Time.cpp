/*
 * Answers real-time and date-time queries from the clock held in the shared state_, falling back
 * to zero or a default DateTime while no clock is set.
 */
#include "engine/time/Time.hpp"

#include "engine/time/Clock.hpp"

namespace Engine {

double Time::realtimeSinceStartup() {
  if (!state_.clock) return 0;
  return static_cast<double>(state_.clock->MonotonicNanos() - state_.startNanos) * 1e-9;
}

DateTime Time::LocalNow() { return state_.clock ? state_.clock->LocalNow() : DateTime{}; }
DateTime Time::UtcNow() { return state_.clock ? state_.clock->UtcNow() : DateTime{}; }
int64_t Time::LocalOffsetSeconds() { return state_.clock ? state_.clock->LocalOffsetSeconds() : 0; }

}  // namespace Engine
