/*
 * Checks the text made from DateTime and TimeSpan values, and how TimeSpan::FromSeconds rounds and
 * limits its input. Most date checks call TryAppendValue through a shared table helper, which
 * shows the result flag and the error text. The span checks go through Format, where a rejected
 * pattern comes back unchanged and is logged. The dates are fixed, so no result depends on the
 * clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/time/DateTime.hpp"
#include "framework/text/DotNetFormat.hpp"
#include "framework/text/TimeSpan.hpp"

using namespace Common::Text;
using Engine::DateTime;

namespace {

// Thursday 2024-03-07 14:07:09.1234567
const DateTime kAfternoon = DateTime::FromParts(2024, 3, 7, 14, 7, 9).AddTicks(1234567);
// Hour 0 must read 12 with hh but 0 with H, and the one-digit second shows which specifiers pad.
const DateTime kMidnight = DateTime::FromParts(2005, 11, 20, 0, 5, 9);

struct Case {
  DateTime value;
  std::string_view format;
  std::string_view expected;
};

// Each row starts with an empty output string, because TryAppendValue appends. The checks are
// EXPECTs, so one failing row does not hide the rest.
void ExpectAll(std::initializer_list<Case> cases, const Culture& culture = Culture::EnglishUS()) {
  for (const Case& c : cases) {
    std::string out;
    std::string error;
    EXPECT_TRUE(TryAppendValue(out, c.value, c.format, culture, &error)) << c.format << ": " << error;
    EXPECT_EQ(out, c.expected) << c.format;
  }
}

TEST(DateTimeFormat, CustomPatternsTheGameUses) {
  ExpectAll({
      {kAfternoon, "yyyy'-'MM'-'dd", "2024-03-07"},
      {kAfternoon, "yyyy-MM-dd HH:mm:ss", "2024-03-07 14:07:09"},
      {kAfternoon, "yyyy'-'MM'-'dd' 'HH':'mm':'ss", "2024-03-07 14:07:09"},
      {kAfternoon, "HH:mm:ss", "14:07:09"},
  });
}

// A percent sign makes a lone letter a custom specifier: %d is the day number 7, while d alone is
// the short date. F drops trailing zeros: taking 234567 ticks from .1234567 leaves .1000000,
// printed as .1.
TEST(DateTimeFormat, CustomSpecifiers) {
  ExpectAll({
      {kAfternoon, "h:mm tt", "2:07 PM"},
      {kMidnight, "hh:mm t", "12:05 A"},
      {kMidnight, "H:m:s", "0:5:9"},
      {kAfternoon, "d/M/yy", "7/3/24"},
      {kAfternoon, "ddd, dd MMM yyyy", "Thu, 07 Mar 2024"},
      {kAfternoon, "dddd MMMM", "Thursday March"},
      {kAfternoon, "fff", "123"},
      {kAfternoon, "fffffff", "1234567"},
      {kAfternoon, "FFFFFFF", "1234567"},
      {kAfternoon.AddTicks(-234567), "ss.FFF", "09.1"},
      {kAfternoon.AddTicks(-1234567), "ss.FFF", "09"},  // a whole second drops the point too
      {kAfternoon, "%d", "7"},
      {kAfternoon, "%y", "24"},
      {kAfternoon, "\\d d", "d 7"},
      {kAfternoon, "'quoted' yyyy", "quoted 2024"},
      {kAfternoon, "\"at\" HH", "at 14"},
      {DateTime::FromParts(5, 1, 2), "yyyy yy yyyyy", "0005 05 00005"},
      {kAfternoon, "gg", "A.D."},
      {kAfternoon, "HH:mm zzz K", "14:07 +00:00 "},
  });
  // In a pattern, / and : stand for the culture's separators, so changing them changes the output
  // of the same pattern.
  Culture dotted = Culture::Invariant();
  dotted.dateSeparator = ".";
  dotted.timeSeparator = "h";
  ExpectAll({{kAfternoon, "d/M/yy H:mm", "7.3.24 14h07"}}, dotted);
}

// A single letter selects a whole pattern, and an empty format gives the same text as G.
TEST(DateTimeFormat, StandardLettersFollowTheCulture) {
  ExpectAll({
      {kAfternoon, "d", "3/7/2024"},
      {kAfternoon, "D", "Thursday, March 7, 2024"},
      {kAfternoon, "t", "2:07 PM"},
      {kAfternoon, "T", "2:07:09 PM"},
      {kAfternoon, "G", "3/7/2024 2:07:09 PM"},
      {kAfternoon, "", "3/7/2024 2:07:09 PM"},
      {kAfternoon, "M", "March 7"},
      {kAfternoon, "y", "March 2024"},
      {kAfternoon, "o", "2024-03-07T14:07:09.1234567"},
      {kAfternoon, "s", "2024-03-07T14:07:09"},
      {kAfternoon, "u", "2024-03-07 14:07:09Z"},
      {kAfternoon, "R", "Thu, 07 Mar 2024 14:07:09 GMT"},
  });
  ExpectAll({{kAfternoon, "d", "03/07/2024"}, {kAfternoon, "G", "03/07/2024 14:07:09"}}, Culture::Invariant());
}

// The list covers more than seven fraction digits, an unclosed quote, an unknown letter, a
// trailing backslash and misplaced percent signs. The output must stay empty even when valid
// specifiers, like yyyy, come before the error.
TEST(DateTimeFormat, RejectedPatterns) {
  for (std::string_view bad : {"ffffffff", "yyyy'-", "Q", "HH\\", "%", "d%%"}) {
    std::string out;
    std::string error;
    EXPECT_FALSE(TryAppendValue(out, kAfternoon, bad, Culture::Invariant(), &error)) << bad;
    EXPECT_TRUE(out.empty()) << bad;
  }
  Engine::LogCapture log;
  EXPECT_EQ(Format("on {0:Q}", kAfternoon), "on {0:Q}");
  EXPECT_TRUE(log.Contains("unknown date/time format 'Q'", Engine::LogLevel::Error));
}

TEST(TimeSpanValue, ComponentsAndSecondsConversion) {
  // 93784 is 86400 + 7200 + 180 + 4, hence 1 day, 2 hours, 3 minutes and 4 seconds. TotalHours
  // counts the day too: about 26.05, cut to 26.
  const TimeSpan span = TimeSpan::FromSeconds(93784);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 3);
  EXPECT_EQ(span.Seconds(), 4);
  EXPECT_EQ(static_cast<int>(span.TotalHours()), 26);

  // 59.9996 s is 59999.6 ms, which rounds to 60000 and carries into a full minute.
  EXPECT_EQ(TimeSpan::FromSeconds(59.9996), TimeSpan::FromParts(0, 0, 1, 0));  // whole milliseconds
  EXPECT_EQ(TimeSpan::FromSeconds(1.0004).Milliseconds(), 0);
  EXPECT_EQ(TimeSpan::FromSeconds(-0.0015).Milliseconds(), -2);  // halves away from zero
  // Both components of a negative span carry the sign: -65 s is -1 minute and -5 seconds.
  const TimeSpan back = TimeSpan::FromSeconds(-65);
  EXPECT_EQ(back.Minutes(), -1);
  EXPECT_EQ(back.Seconds(), -5);

  // NaN becomes a zero span and values out of range stop at the nearest limit; each of the three
  // calls logs one error.
  Engine::LogCapture log;
  EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan());
  EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::FromSeconds(-1e300), TimeSpan::MinValue());
  EXPECT_EQ(log.Count("TimeSpan:", Engine::LogLevel::Error), 3);
}

TEST(TimeSpanFormat, StandardAndCustomForms) {
  const TimeSpan full = TimeSpan::FromParts(1, 2, 3, 4, 500);
  const TimeSpan shortSpan = TimeSpan::FromParts(0, 0, 0, 5);
  // The default form is c, with seven fraction digits when there is a fraction. The g form trims
  // the trailing zeros, and G prints the days and all seven digits.
  EXPECT_EQ(Format("{0}", full), "1.02:03:04.5000000");
  EXPECT_EQ(Format("{0:c}", TimeSpan(-shortSpan.Ticks())), "-00:00:05");
  EXPECT_EQ(Format("{0:g}", full), "1:2:03:04.5");
  EXPECT_EQ(Format("{0:g}", shortSpan), "0:00:05");
  EXPECT_EQ(Format("{0:G}", full), "1:02:03:04.5000000");
  EXPECT_EQ(Format("{0:hh\\:mm\\:ss}", full), "02:03:04");
  EXPECT_EQ(Format("{0:d'd 'h'h'}", full), "1d 2h");
  EXPECT_EQ(Format("{0:mm':'ss'.'ff}", full), "03:04.50");
  EXPECT_EQ(Format("{0:ddd}", full), "001");
  EXPECT_EQ(Format("{0:%s}", full), "4");
  // Custom forms carry no sign.
  EXPECT_EQ(Format("{0:mm\\:ss}", TimeSpan::FromSeconds(-65)), "01:05");

  // Opened after the valid patterns, so the count of 3 is one error for each rejected pattern
  // below.
  Engine::LogCapture log;
  EXPECT_EQ(Format("{0:hh:mm}", full), "{0:hh:mm}");  // ':' must be escaped in a span pattern
  EXPECT_EQ(Format("{0:hhh}", full), "{0:hhh}");
  EXPECT_EQ(Format("{0:x}", full), "{0:x}");
  EXPECT_EQ(log.Count("Format:", Engine::LogLevel::Error), 3);
}

}  // namespace
