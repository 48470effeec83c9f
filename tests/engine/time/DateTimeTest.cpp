// Date-time arithmetic at the ends of the calendar: it stops at the first and the last moment the
// calendar has, never wraps to a date thousands of years away, and never overflows (the sanitizer
// build stops on a signed overflow).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/Saturate.hpp"
#include "engine/time/DateTime.hpp"

namespace {

using Engine::DateTime;

// Infinities go to the end their sign points at, while NaN has no direction and must leave the
// start as it was. The microsecond case ends 9 ticks short of MaxTicks because a microsecond is 10
// ticks and the input is cut to a whole one.
TEST(DateTime, AdditionsBeyondTheCalendarStopAtItsEnds) {
  const DateTime start = DateTime::FromParts(2026, 1, 1);
  struct Case {
    const char* name;
    DateTime result;
    DateTime expected;
  } cases[] = {
      {"+1e12 s", start.AddSeconds(1e12), DateTime::MaxValue()},
      {"-1e12 s", start.AddSeconds(-1e12), DateTime::MinValue()},
      {"+inf s", start.AddSeconds(INFINITY), DateTime::MaxValue()},
      {"-inf days", start.AddDays(-INFINITY), DateTime::MinValue()},
      {"NaN s", start.AddSeconds(NAN), start},
      {"int64 max ticks", start.AddTicks(std::numeric_limits<int64_t>::max()), DateTime::MaxValue()},
      {"int64 min ticks", start.AddTicks(std::numeric_limits<int64_t>::min()), DateTime::MinValue()},
      {"one tick past the end", DateTime::MaxValue().AddTicks(1), DateTime::MaxValue()},
      {"unix ms of int64 min", DateTime::FromUnixMilliseconds(std::numeric_limits<int64_t>::min()), DateTime::MinValue()},
      // The last whole microsecond.
      {"unix us of int64 max", DateTime::FromUnixMicroseconds(std::numeric_limits<int64_t>::max()),
       DateTime(DateTime::MaxTicks - 9)},
      {"inside the range", start.AddSeconds(86400), DateTime::FromParts(2026, 1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, c.expected) << c.result.ToIsoString();
    // Checked apart from the expected value, so a wrong MaxValue() or MinValue() cannot hide a
    // year outside the calendar.
    EXPECT_GE(c.result.Year(), 1);
    EXPECT_LE(c.result.Year(), 9999);
  }
  EXPECT_EQ(DateTime::MaxValue().ToIsoString(), "9999-12-31 23:59:59");
  EXPECT_EQ(DateTime::MinValue().ToIsoString(), "0001-01-01 00:00:00");
  // Compared as text because the last whole second lies a fraction before MaxValue() and the text
  // stops at seconds. The first moment falls on a whole second, so the next line can compare the
  // values themselves.
  EXPECT_EQ(DateTime::FromUnixMilliseconds(DateTime::MaxUnixSeconds * 1000).ToIsoString(), "9999-12-31 23:59:59");
  EXPECT_EQ(DateTime::FromUnixMilliseconds(DateTime::MinUnixSeconds * 1000), DateTime::MinValue());
}

TEST(DateTime, CanAddSecondsTellsWhetherTheResultStaysInTheCalendar) {
  const DateTime start = DateTime::FromParts(2026, 1, 1);
  EXPECT_TRUE(start.CanAddSeconds(86400));
  // About 317 years, which still fits; 1e12 s is more than 31,000 years and does not.
  EXPECT_TRUE(start.CanAddSeconds(1e10));
  EXPECT_FALSE(start.CanAddSeconds(1e12));
  EXPECT_FALSE(start.CanAddSeconds(-1e12));
  // NaN is refused here, although AddSeconds takes it and returns the start unchanged.
  EXPECT_FALSE(start.CanAddSeconds(NAN));
  EXPECT_FALSE(start.CanAddSeconds(INFINITY));
  // The last moment is itself part of the calendar: one second more leaves it, zero seconds do
  // not.
  EXPECT_FALSE(DateTime::MaxValue().CanAddSeconds(1));
  EXPECT_TRUE(DateTime::MaxValue().CanAddSeconds(0));
}

TEST(Saturate, SumsAndProductsStopAtTheLimitsOfTheirType) {
  constexpr int64_t max64 = std::numeric_limits<int64_t>::max(), min64 = std::numeric_limits<int64_t>::min();
  constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
  // The true sum is 52 above the maximum; the next one is 1 below the minimum.
  EXPECT_EQ(Engine::SaturatingAdd<int64_t>(max64 - 3, 55), max64);
  EXPECT_EQ(Engine::SaturatingAdd<int64_t>(min64 + 1, -2), min64);
  EXPECT_EQ(Engine::SaturatingAdd<int64_t>(40, 2), 42);
  EXPECT_EQ(Engine::SaturatingAdd<int32_t>(max32, 1), max32);
  // About one and a half times the maximum. With one negative factor the same size must stop at
  // the minimum instead.
  EXPECT_EQ(Engine::SaturatingMul<int64_t>(max64 / 2, 3), max64);
  EXPECT_EQ(Engine::SaturatingMul<int64_t>(max64 / 2, -3), min64);
  EXPECT_EQ(Engine::SaturatingMul<int64_t>(-6, 7), -42);
}

}  // namespace
