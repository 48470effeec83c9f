/*
 * Converts between one tick count and calendar fields, and does the saturating arithmetic. Fields
 * go in through FromParts and DaysFromCivil; they come out through Civil, which strips the time of
 * day and hands whole days to CivilFromDays. The adders that take doubles end in AddTicks, where
 * sums are clamped to the calendar range.
 */
#include "engine/time/DateTime.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Engine {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-calendar algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years start in March here, so the leap day comes last and January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0: 1 March gives 0, and 1 January (month 10) gives 1532 / 5
  // = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365: day 1460, the last of a leap year, gives 1459
  // / 365 = 3, not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  int64_t t = UnixEpochTicks + days * TicksPerDay;
  t += (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * TicksPerSecond;
  t += static_cast<int64_t>(millisecond) * TicksPerMillisecond;
  return DateTime(t);
}

void DateTime::Civil(int& y, int& m, int& d) const {
  // With the time of day removed, the division is exact, so dates before 1970 are not rounded
  // towards zero.
  int64_t days = (ticks_ - UnixEpochTicks - TimeOfDayTicks()) / TicksPerDay;
  CivilFromDays(days, y, m, d);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

int DateTime::DayOfWeek() const {
  int64_t days = (ticks_ - TimeOfDayTicks()) / TicksPerDay;  // 0001-01-01 was a Monday
  return static_cast<int>((days + 1) % 7);
}

DateTime DateTime::AddTicks(int64_t t) const {
  int64_t sum = 0;
  // The 64-bit sum itself can overflow; the sign of t then tells which end was passed.
  if (__builtin_add_overflow(ticks_, t, &sum)) return t > 0 ? MaxValue() : MinValue();
  return DateTime(std::clamp<int64_t>(sum, 0, MaxTicks));
}

DateTime DateTime::AddMilliseconds(double ms) const {
  if (std::isnan(ms)) return *this;
  // .NET rounds the millisecond argument to whole ticks.
  const double ticks = std::round(ms * TicksPerMillisecond);
  // Compared as doubles because casting one outside int64_t is undefined; infinities are caught
  // here too.
  if (ticks >= static_cast<double>(MaxTicks)) return AddTicks(MaxTicks);
  if (ticks <= -static_cast<double>(MaxTicks)) return AddTicks(-MaxTicks);
  return AddTicks(static_cast<int64_t>(ticks));
}

bool DateTime::CanAddSeconds(double s) const {
  if (std::isnan(s)) return false;
  const double ticks = s * static_cast<double>(TicksPerSecond);
  return ticks <= static_cast<double>(MaxTicks - ticks_) && ticks >= -static_cast<double>(ticks_);
}

std::string DateTime::ToIsoString() const {
  int y, m, d;
  Civil(y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
  return buf;
}

}  // namespace Engine
