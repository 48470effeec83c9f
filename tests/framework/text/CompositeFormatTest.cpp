/*
 * Checks how composite patterns such as {0,8:N1} are parsed, formatted and padded, and what
 * becomes of items that cannot be used. An unusable item stays in the output as written and an
 * error goes to the log, so the failure tests open a LogCapture before they call Format. The last
 * test passes a list built at run time through FormatArgs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/math/BigInt.hpp"
#include "framework/text/DotNetFormat.hpp"

using namespace Common::Text;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

TEST(CompositeFormat, ArgumentsByIndexWithTheirFormats) {
  const Engine::BigInt likes = Engine::BigInt::Pow10(12) * 3;
  EXPECT_EQ(Format("{1}-{0}-{1}", "a", "b"), "b-a-b");
  EXPECT_EQ(Format("{0} {1} {2} {3}", true, false, 'x', std::string("str")), "True False x str");
  // 1234.5 gives 1,235 because the half rounds away from zero; rounding to even would give 1,234.
  EXPECT_EQ(Format("{0:N0}/{1}", 1234.5, 10), "1,235/10");
  EXPECT_EQ(Format("{0:0.#}/{1}", 7.5, 10), "7.5/10");
  EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 26, 3, 4), "26:03:04");
  EXPECT_EQ(Format("+{0:#,0}", likes), "+3,000,000,000,000");
  EXPECT_EQ(Format("{0:N0} ignores the format for text", "12"), "12 ignores the format for text");
  EXPECT_EQ(Format("no items"), "no items");
  EXPECT_EQ(Format(Culture::Invariant(), "{0:P0}", 0.5), "50 %");
}

TEST(CompositeFormat, AlignmentPadsToTheWidthInUtf16Units) {
  EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
  EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
  EXPECT_EQ(Format("[{0 , -5 }]", 42), "[42   ]");
  // The format runs before the padding: 1234.56 becomes 1,234.6, seven units, so one space fills
  // the width of 8.
  EXPECT_EQ(Format("[{0,8:N1}]", 1234.56), "[ 1,234.6]");
  EXPECT_EQ(Format("[{0,2}]", "wide"), "[wide]");
  EXPECT_EQ(Format("[{0,3}]", "\u00e9"), "[  \u00e9]");       // one unit, two bytes
  EXPECT_EQ(Format("[{0,3}]", "\U0001F404"), "[ \U0001F404]");  // two units, four bytes
}

TEST(CompositeFormat, DoubledBracesAreLiterals) {
  EXPECT_EQ(Format("{{0}}", 7), "{0}");
  // Read from the left: {{ is a literal brace, {0} is the item, and }} closes with another
  // literal.
  EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
  EXPECT_EQ(Format("}}{{"), "}{");
}

TEST(CompositeFormat, BadItemsStayAsWrittenAndAreLoggedOnce) {
  struct Case {
    std::string_view pattern;
    std::string_view expected;
  };
  const Case cases[] = {
      {"{0", "{0"},
      {"a {0:N2", "a {0:N2"},
      {"{5}", "{5}"},
      {"{0} {5} {0}", "A {5} A"},
      {"{x}", "{x}"},
      {"{ 0}", "{ 0}"},
      {"{-1}", "{-1}"},
      {"{0,}", "{0,}"},
      {"{0,x}", "{0,x}"},
      {"{0:{1}}", "{0:{1}}"},
      {"{0 x}", "{0 x}"},
      {"{99999999999999999999}", "{99999999999999999999}"},
      {"{0,9999999}", "{0,9999999}"},
      {"a}b", "a}b"},
      {"{{0}", "{0}"},
  };
  for (const Case& c : cases) {
    // A new capture for each pattern keeps earlier messages out of the count.
    LogCapture log;
    EXPECT_EQ(Format(c.pattern, "A"), c.expected) << c.pattern;
    EXPECT_EQ(log.Count(c.pattern, LogLevel::Error), 1) << c.pattern << "\n" << log.Joined();
  }
}

TEST(CompositeFormat, RejectedFormatKeepsTheItemAndFormatsTheRest) {
  LogCapture log;
  EXPECT_EQ(Format("{0:D2}", "text"), "text");  // text ignores any format, as in .NET
  EXPECT_TRUE(log.Lines().empty());
  // 2.5 is refused by D2, yet the second item is still formatted.
  EXPECT_EQ(Format("{0:D2} and {1:D2}", 2.5, 3), "{0:D2} and 03");
  EXPECT_TRUE(log.Contains("{0:D2}: format D needs an integer", LogLevel::Error));
}

TEST(CompositeFormat, RuntimeArgumentLists) {
  std::vector<FormatArg> args;
  // Argument i holds its own square, so {11} must give 121, which also proves that two-digit
  // indexes work.
  for (int i = 0; i < 12; ++i) args.emplace_back(i * i);
  EXPECT_EQ(FormatArgs("{11}|{10,4}|{0:D3}", args), "121| 100|000");
  EXPECT_EQ(FormatArgs("{0}", {}), "{0}");
}

}  // namespace
