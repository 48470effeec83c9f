/*
 * Real time comes from the machine's steady and system clocks, virtual time from counters moved by
 * hand; in both, NextFrameStepNanos changes state, so a second call within a frame begins another
 * step.
 */
#include "engine/time/Clock.hpp"

#include <chrono>
#include <ctime>

namespace Engine {

RealClock::RealClock() : lastFrame_(MonotonicNanos()) {}

int64_t RealClock::MonotonicNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

DateTime RealClock::UtcNow() {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
  return DateTime::FromUnixMicroseconds(us.count());
}

int64_t RealClock::LocalOffsetSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

int64_t RealClock::NextFrameStepNanos() {
  int64_t now = MonotonicNanos();
  int64_t step = now - lastFrame_;
  lastFrame_ = now;
  return step;
}

VirtualClock::VirtualClock(DateTime utcStart, int64_t localOffsetSeconds) : utc_(utcStart), offset_(localOffsetSeconds) {}

int64_t VirtualClock::NextFrameStepNanos() {
  Advance(step_);
  return step_;
}

void VirtualClock::Advance(int64_t nanos) {
  monotonic_ += nanos;
  // Only whole ticks of 100 ns are added: 16 666 667 ns becomes 166 666 ticks, while monotonic_
  // keeps the full nanoseconds.
  utc_ = utc_.AddTicks(nanos / 100);
}

}  // namespace Engine
