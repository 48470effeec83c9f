#pragma once
// The one injectable source of time. The real clock reads the machine; the virtual clock is stepped
// explicitly, so headless runs and tests control the frame step, the device date-time and real time.

#include <cstdint>
#include <memory>

#include "engine/time/DateTime.hpp"

namespace Engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic nanoseconds; only differences matter.
  virtual int64_t MonotonicNanos() = 0;
  // Device date-time in universal time.
  virtual DateTime UtcNow() = 0;
  // Offset of the device's local time from universal time, in seconds, at the current moment.
  virtual int64_t LocalOffsetSeconds() = 0;
  DateTime LocalNow() { return UtcNow().AddTicks(LocalOffsetSeconds() * DateTime::TicksPerSecond); }
  // The step the frame loop uses for the next frame, in nanoseconds. The real clock measures it;
  // the virtual clock advances itself by its fixed step and returns that.
  virtual int64_t NextFrameStepNanos() = 0;
  virtual bool IsVirtual() const { return false; }
};

class RealClock final : public Clock {
 public:
  RealClock();
  int64_t MonotonicNanos() override;
  DateTime UtcNow() override;
  int64_t LocalOffsetSeconds() override;
  int64_t NextFrameStepNanos() override;

 private:
  int64_t lastFrame_;
};

class VirtualClock final : public Clock {
 public:
  // Starts at the given universal date-time (default: 2026-01-01 00:00:00) with zone offset 0.
  explicit VirtualClock(DateTime utcStart = DateTime::FromParts(2026, 1, 1), int64_t localOffsetSeconds = 0);

  int64_t MonotonicNanos() override { return monotonic_; }
  DateTime UtcNow() override { return utc_; }
  int64_t LocalOffsetSeconds() override { return offset_; }
  int64_t NextFrameStepNanos() override;
  bool IsVirtual() const override { return true; }

  // 1/60 s by default (16 666 667 ns, so 60 frames are never short of one second).
  void SetFrameStepNanos(int64_t step) { step_ = step; }
  int64_t FrameStepNanos() const { return step_; }
  // Moves both real time and the date-time (time passing with the app running but not stepping frames).
  void Advance(int64_t nanos);
  // Moves only the device date-time (the device was off, or its clock was changed).
  void AdvanceDateTime(double seconds) { utc_ = utc_.AddSeconds(seconds); }
  void SetUtc(DateTime utc) { utc_ = utc; }
  void SetLocalOffsetSeconds(int64_t offset) { offset_ = offset; }

 private:
  int64_t monotonic_ = 0;
  DateTime utc_;
  int64_t offset_;
  int64_t step_ = 16'666'667;
};

}  // namespace Engine
