#pragma once
// A calendar date-time with 100 ns resolution and no zone of its own (like the ones the game stores and
// shows). Ticks count from 0001-01-01 00:00:00. The arithmetic saturates at the range of the calendar
// (MinValue 0001-01-01 00:00:00 ... MaxValue 9999-12-31 23:59:59.9999999): adding more than is left
// gives the end of the range, never a wrapped date. A NaN amount adds nothing.

#include <compare>
#include <cstdint>
#include <string>

namespace Engine {

class DateTime {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
  // Ticks of 1970-01-01 00:00:00.
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
  // Ticks of 9999-12-31 23:59:59.9999999, the last moment of the range.
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
  // The range in whole seconds since 1970-01-01 (what the game stores as time stamps).
  static constexpr int64_t MinUnixSeconds = -UnixEpochTicks / TicksPerSecond;
  static constexpr int64_t MaxUnixSeconds = (MaxTicks - UnixEpochTicks) / TicksPerSecond;
  static constexpr DateTime MinValue() { return DateTime(0); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}
  // Out-of-range fields are normalised by plain arithmetic (month 13 is not checked; callers pass valid ones).
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);
  static constexpr DateTime FromUnixMilliseconds(int64_t ms) {
    constexpr int64_t low = -UnixEpochTicks / TicksPerMillisecond, high = (MaxTicks - UnixEpochTicks) / TicksPerMillisecond;
    return DateTime(UnixEpochTicks + (ms < low ? low : ms > high ? high : ms) * TicksPerMillisecond);
  }
  static constexpr DateTime FromUnixMicroseconds(int64_t us) {
    constexpr int64_t low = -UnixEpochTicks / 10, high = (MaxTicks - UnixEpochTicks) / 10;
    return DateTime(UnixEpochTicks + (us < low ? low : us > high ? high : us) * 10);
  }

  constexpr int64_t Ticks() const { return ticks_; }
  // Milliseconds since 1970-01-01, the fraction cut off towards zero.
  constexpr int64_t ToUnixMilliseconds() const { return (ticks_ - UnixEpochTicks) / TicksPerMillisecond; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(TimeOfDayTicks() / (TicksPerSecond * 3600)); }
  int Minute() const { return static_cast<int>(TimeOfDayTicks() / (TicksPerSecond * 60) % 60); }
  int Second() const { return static_cast<int>(TimeOfDayTicks() / TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(TimeOfDayTicks() / TicksPerMillisecond % 1000); }
  // 0 = Sunday, like .NET's DayOfWeek.
  int DayOfWeek() const;
  DateTime Date() const { return DateTime(ticks_ - TimeOfDayTicks()); }

  DateTime AddTicks(int64_t t) const;
  DateTime AddMilliseconds(double ms) const;
  DateTime AddSeconds(double s) const { return AddMilliseconds(s * 1000.0); }
  DateTime AddHours(double h) const { return AddMilliseconds(h * 3'600'000.0); }
  DateTime AddDays(double d) const { return AddMilliseconds(d * 86'400'000.0); }
  // Whether adding `s` seconds stays inside the range (false for NaN).
  bool CanAddSeconds(double s) const;
  // Difference in seconds (fractional).
  double SecondsSince(DateTime earlier) const {
    return static_cast<double>(ticks_ - earlier.ticks_) / static_cast<double>(TicksPerSecond);
  }

  constexpr auto operator<=>(const DateTime&) const = default;

  // "2024-03-05 14:07:09" (for logs; display formats live in the game's formatting module).
  std::string ToIsoString() const;

 private:
  int64_t TimeOfDayTicks() const {
    int64_t r = ticks_ % TicksPerDay;
    return r < 0 ? r + TicksPerDay : r;
  }
  void Civil(int& y, int& m, int& d) const;
  int64_t ticks_ = 0;
};

}  // namespace Engine
