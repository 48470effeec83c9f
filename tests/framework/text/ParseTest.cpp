/*
 * Checks which texts are accepted as integers, big integers and floating-point numbers, and that
 * bad or out-of-range input yields an empty optional. A last test covers the shortened form with
 * unit suffixes, where the text and BigInt overloads must give the same result. The parse calls
 * are handed their culture, which decides what counts as a decimal or group separator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "framework/text/DotNetParse.hpp"
#include "framework/text/UnitsFormat.hpp"

using namespace Common::Text;

namespace {

const Culture& Inv() { return Culture::Invariant(); }

// Each text is parsed at both widths. 2147483648 is one past the 32-bit maximum, so ParseInt32
// must refuse it instead of wrapping, while ParseInt64 takes it. Outer white space and a single
// leading sign are allowed; group separators, decimal points and inner spaces are not.
TEST(ParseIntegers, IntegerStyleWithRangeChecks) {
  struct Case {
    std::string_view text;
    std::optional<int64_t> asInt32;  // nullopt: rejected
    std::optional<int64_t> asInt64;
  };
  const Case cases[] = {
      {"42", 42, 42},
      {"  -42 ", -42, -42},
      {"+7", 7, 7},
      {"\t5\n", 5, 5},
      {"0007", 7, 7},
      {"-0", 0, 0},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", -2147483648LL, -2147483648LL},
      {"2147483648", std::nullopt, 2147483648LL},
      {"9223372036854775807", std::nullopt, std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::nullopt, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"1,000", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
      {"0x1", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto i32 = ParseInt32(c.text, Inv());
    auto i64 = ParseInt64(c.text, Inv());
    EXPECT_EQ(i32.has_value(), c.asInt32.has_value()) << "'" << c.text << "'";
    // Both optionals are tested first because reading an empty one is undefined; a mismatch is
    // already reported above.
    if (i32 && c.asInt32) EXPECT_EQ(*i32, *c.asInt32) << c.text;
    EXPECT_EQ(i64.has_value(), c.asInt64.has_value()) << "'" << c.text << "'";
    if (i64 && c.asInt64) EXPECT_EQ(*i64, *c.asInt64) << c.text;
  }
  EXPECT_EQ(ParseBigInteger("  -000123456789012345678901234567890 ", Inv())->ToString(),
            "-123456789012345678901234567890");
  EXPECT_EQ(*ParseBigInteger("+5", Inv()), 5);
  EXPECT_FALSE(ParseBigInteger("1e5", Inv()));
}

// The two range ends differ: 1e-400 quietly becomes 0, while 1e400 is refused. Digits may be
// missing on one side of the point, but not on both, and a group separator may not come first.
TEST(ParseFloating, FloatStyleWithThousands) {
  struct Case {
    std::string_view text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5},
      {"  -1,234.5 ", -1234.5},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"1e-400", 0.0},
      {"1e400", std::nullopt},
      {"abc", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {",5", std::nullopt},
      {"1 5", std::nullopt},
  };
  for (const Case& c : cases) {
    auto d = ParseDouble(c.text, Inv());
    EXPECT_EQ(d.has_value(), c.value.has_value()) << "'" << c.text << "'";
    if (d && c.value) EXPECT_EQ(*d, *c.value) << c.text;
  }
  EXPECT_TRUE(std::isnan(*ParseDouble("NaN", Inv())));
  EXPECT_EQ(*ParseSingle("-Infinity", Inv()), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(*ParseSingle("0.1", Inv()), 0.1f);
  EXPECT_FALSE(ParseSingle("1e39", Inv()));  // beyond float, fine for double
  EXPECT_TRUE(ParseDouble("1e39", Inv()));

  Culture german = Culture::Invariant();
  german.numberGroupSeparator = ".";
  german.numberDecimalSeparator = ",";
  EXPECT_EQ(*ParseDouble("1.234,5", german), 1234.5);
}

TEST(UnitsFormat, TextAndBigIntFormsAgree) {
  constexpr std::string_view kUnits[] = {"k", "M"};
  // The values sit on both sides of the unit limits, and the last does not fit in 64 bits.
  const std::string_view texts[] = {"0", "999", "1000", "1999", "999999", "1000000", "123456789012",
                                    "-5", "-123456789012345678901234567890"};
  for (std::string_view text : texts) {
    auto fromText = FormatUnitsTenths(text, kUnits, Inv());
    ASSERT_TRUE(fromText) << text;
    EXPECT_EQ(FormatUnitsTenths(*Engine::BigInt::Parse(text), kUnits, Inv()), *fromText) << text;
  }
  // The tenth is cut, not rounded: 123456789012 is 123456.789 million and shows .7.
  EXPECT_EQ(*FormatUnitsTenths("123456789012", kUnits, Inv()), "123456.7M");  // past the last unit
  EXPECT_EQ(*FormatUnitsTenths("1234", {}, Inv()), "1,234");                  // no units at all
  EXPECT_FALSE(FormatUnitsTenths("12k", kUnits, Inv()));
}

}  // namespace
