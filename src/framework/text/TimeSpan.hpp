#pragma once
// A signed duration in 100 ns ticks, with the component accessors and format strings of .NET's
// TimeSpan (formatting lives in DotNetFormat: "c", "g", "G" and custom "hh\:mm\:ss").

#include <compare>
#include <cstdint>
#include <limits>

namespace Common::Text {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr int64_t TicksPerDay = TicksPerHour * 24;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static constexpr TimeSpan FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds,
                                      int64_t milliseconds = 0) {
    return TimeSpan((((days * 24 + hours) * 60 + minutes) * 60 + seconds) * TicksPerSecond +
                    milliseconds * TicksPerMillisecond);
  }
  // Rounded to whole milliseconds, halves away from zero (so 59.9996 s is a full minute). NaN gives
  // zero and values beyond the range clamp to MinValue/MaxValue; both log an error.
  static TimeSpan FromSeconds(double seconds);
  static constexpr TimeSpan MaxValue() { return TimeSpan(std::numeric_limits<int64_t>::max()); }
  static constexpr TimeSpan MinValue() { return TimeSpan(std::numeric_limits<int64_t>::min()); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Components, each truncated toward zero and carrying the sign of the whole span.
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }

  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

}  // namespace Common::Text
