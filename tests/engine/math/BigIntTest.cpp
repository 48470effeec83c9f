/*
 * Pins down BigInt from text and number input through arithmetic to conversion back, with most
 * cases placed where a 64-bit or double shortcut would give a wrong answer. Small operands are
 * compared with plain int64_t results, larger ones with written-out decimal strings. Bad input
 * does not throw: the tests expect an empty optional, a fallback, zero or a clamped value, and
 * several of them open a LogCapture first to check the logged line as well.
 */
#include "engine/math/BigInt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"

using Engine::BigInt;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// A malformed literal fails the test here but still yields zero, so the caller carries on without
// reading an empty optional.
BigInt Big(std::string_view text) {
  auto v = BigInt::Parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(BigInt());
}

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(BigIntParse, AcceptsOnlyOptionalMinusAndDigits) {
  struct Case {
    std::string_view text;
    const char* canonical;  // nullptr: rejected
  };
  // The accepted rows cross the 64-bit limits: the largest and smallest int64_t, then 2^64, which
  // needs more than one 64-bit word. The last row holds a NUL inside a four-character view, and
  // code that treated it as a C string would stop at "12" and accept it.
  const Case cases[] = {
      {"0", "0"},
      {"-0", "0"},
      {"007", "7"},
      {"-123", "-123"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551616", "18446744073709551616"},
      {"-000000000000000000000000000012", "-12"},
      {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
      {"", nullptr},
      {"-", nullptr},
      {"+5", nullptr},
      {" 5", nullptr},
      {"5 ", nullptr},
      {"1,000", nullptr},
      {"12a", nullptr},
      {"--1", nullptr},
      {"1-", nullptr},
      {"1.0", nullptr},
      {"0x10", nullptr},
      {"12345678901234567890 1", nullptr},  // GMP itself would skip the space
      {std::string_view("12\0" "3", 4), nullptr},
  };
  for (const Case& c : cases) {
    auto v = BigInt::Parse(c.text);
    if (c.canonical) {
      // ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(v->ToString(), c.canonical) << c.text;
    } else {
      EXPECT_FALSE(v.has_value()) << c.text;
    }
  }
}

TEST(BigIntParse, ParseOrLogsAndFallsBack) {
  LogCapture log;
  EXPECT_EQ(BigInt::ParseOr("12x", BigInt(5)), 5);
  EXPECT_TRUE(log.Contains("\"12x\" is not a decimal integer", LogLevel::Error));
  EXPECT_EQ(BigInt::ParseOr("-42"), -42);
}

TEST(BigIntArithmetic, AgreesWithInt64) {
  // No magnitude exceeds 2^31, so the largest int64_t product is 2^62 and the expected values
  // cannot overflow.
  const std::vector<int64_t> values{0, 1, -1, 7, -7, 10, 999, -1000, 123456789, -987654321, 2147483647, -2147483648};
  for (int64_t a : values) {
    for (int64_t b : values) {
      SCOPED_TRACE(testing::Message() << a << " op " << b);
      const BigInt x(a), y(b);
      EXPECT_EQ(x + y, a + b);
      EXPECT_EQ(x - y, a - b);
      EXPECT_EQ(x * y, a * b);
      EXPECT_EQ(x + b, a + b);
      EXPECT_EQ(x - b, a - b);
      EXPECT_EQ(x * b, a * b);
      EXPECT_EQ(b + x, a + b);
      EXPECT_EQ(x < y, a < b);
      EXPECT_EQ(x == y, a == b);
      EXPECT_EQ(x <= b, a <= b);
      EXPECT_EQ(x > b, a > b);
      // Dividing an int64_t by zero is undefined, so the reference result exists only for other
      // divisors.
      if (b != 0) {
        // C++ and C# both truncate toward zero; the remainder follows the dividend.
        EXPECT_EQ(x / y, a / b);
        EXPECT_EQ(x % y, a % b);
      }
    }
    EXPECT_EQ(-BigInt(a), -a);
    EXPECT_EQ(BigInt(a).Abs(), a < 0 ? -a : a);
    EXPECT_EQ(BigInt(a).Sign(), (a > 0) - (a < 0));
  }
}

TEST(BigIntArithmetic, FortyDigitValues) {
  const BigInt a = Big("1234567890123456789012345678901234567890");
  const BigInt b = Big("9876543210987654321098765432109876543210");
  EXPECT_EQ((a + b).ToString(), "11111111101111111110111111111011111111100");
  EXPECT_EQ((a - b).ToString(), "-8641975320864197532086419753208641975320");
  EXPECT_EQ((a * b).ToString(),
            "12193263113702179522618503273386678859448712086533622923332237463801111263526900");
  // In blocks of ten digits, 8 * 1234567890 is 9876543120, which is 90 short of 9876543210. The
  // quotient is therefore 8, and the remainder is 90 in each of the four blocks.
  EXPECT_EQ(b / a, 8);
  EXPECT_EQ((b % a).ToString(), "90000000009000000000900000000090");
  EXPECT_EQ((-a / 7).ToString(), "-176366841446208112716049382700176366841");
  EXPECT_EQ(-a % 7, -3);
  // The carry runs through all forty nines and adds a digit.
  EXPECT_EQ(Big("9999999999999999999999999999999999999999") + 1, BigInt::Pow10(40));

  BigInt likes = a;
  likes += b;
  likes -= b;
  EXPECT_EQ(likes, a);
  likes *= 10;
  likes /= BigInt(10);
  EXPECT_EQ(likes, a);
}

TEST(BigIntArithmetic, MixedIntegerEdgesKeepTheirValue) {
  BigInt x;
  x += kMin;  // its magnitude does not fit a signed 64-bit value
  EXPECT_EQ(x.ToString(), "-9223372036854775808");
  x -= kMin;
  EXPECT_TRUE(x.IsZero());
  // 0 - kMin is 2^63, one more than kMax, so negating the operand as an int64_t first would
  // overflow.
  x -= kMin;
  EXPECT_EQ(x.ToString(), "9223372036854775808");
  // The unsigned operand must keep its value: read as signed it would be -1, this sum would be 0,
  // and the comparison with kMax below would fail.
  EXPECT_EQ((BigInt(std::numeric_limits<uint64_t>::max()) + 1u).ToString(), "18446744073709551616");
  EXPECT_EQ((BigInt(kMax) * kMax).ToString(), "85070591730234615847396907784232501249");
  EXPECT_GT(BigInt(std::numeric_limits<uint64_t>::max()), kMax);
}

TEST(BigIntArithmetic, DivisionByZeroLogsAndGivesZero) {
  LogCapture log;
  EXPECT_EQ(BigInt(42) / BigInt(0), 0);
  EXPECT_EQ(BigInt(42) % BigInt(), 0);
  BigInt v(7);
  v /= BigInt(0);
  EXPECT_TRUE(v.IsZero());
  EXPECT_EQ(log.Count("by zero", LogLevel::Error), 3);
}

TEST(BigIntConversion, FromDoubleTruncatesExactly) {
  struct Case {
    double value;
    const char* expected;
  };
  // Every binary digit of the double counts: the double nearest to 1e30 is really
  // 1000000000000000019884624838656, so a one with thirty zeros would be wrong here.
  const Case cases[] = {
      {2.9, "2"},
      {-2.9, "-2"},
      {0.999, "0"},
      {-0.0, "0"},
      {1e15, "1000000000000000"},
      {std::ldexp(1.0, 70), "1180591620717411303424"},
      {1e30, "1000000000000000019884624838656"},
  };
  for (const Case& c : cases) EXPECT_EQ(BigInt::FromDouble(c.value).ToString(), c.expected) << c.value;

  LogCapture log;
  EXPECT_TRUE(BigInt::FromDouble(std::nan("")).IsZero());
  EXPECT_TRUE(BigInt::FromDouble(-std::numeric_limits<double>::infinity()).IsZero());
  EXPECT_EQ(log.Count("cannot convert", LogLevel::Warn), 2);
}

TEST(BigIntConversion, ToDoubleRoundsToNearestEven) {
  const BigInt two53 = BigInt::FromDouble(std::ldexp(1.0, 53));
  const BigInt two54 = two53 * 2;
  struct Case {
    BigInt value;
    double expected;
  };
  // A double has 53 significant bits, so neighbours are 2 apart above 2^53 and 4 apart above 2^54.
  // 2^53 + 3 lies midway between + 2 and + 4 and goes to + 4, whose last bit is even; 2^54 + 3 is
  // nearer to + 4 than to + 0.
  const Case cases[] = {
      {BigInt(12345), 12345.0},
      {two53 + 1, 9007199254740992.0},     // tie, down to even
      {two53 + 3, 9007199254740996.0},     // tie, up to even
      {two54 + 2, 18014398509481984.0},    // tie at a coarser step
      {two54 + 3, 18014398509481988.0},    // above the half: truncation would give ...984
      {two54 + 6, 18014398509481992.0},
      {-(two54 + 3), -18014398509481988.0},
      {BigInt::Pow10(30), 1e30},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToDouble(), c.expected) << c.value;
  EXPECT_EQ(BigInt::Pow10(400).ToDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ((-BigInt::Pow10(400)).ToDouble(), -std::numeric_limits<double>::infinity());
}

TEST(BigIntConversion, ToInt64Saturates) {
  EXPECT_TRUE(BigInt(kMax).FitsInt64());
  EXPECT_TRUE(BigInt(kMin).FitsInt64());
  EXPECT_FALSE((BigInt(kMax) + 1).FitsInt64());
  EXPECT_FALSE((BigInt(kMin) - 1).FitsInt64());
  EXPECT_EQ(BigInt(-5).ToInt64(), -5);
  // Clamped, not wrapped: the low 64 bits of kMax + 1 would read as kMin.
  EXPECT_EQ((BigInt(kMax) + 1).ToInt64(), kMax);
  EXPECT_EQ((BigInt(kMin) - 1).ToInt64(), kMin);
  EXPECT_EQ(BigInt::Pow10(40).ToInt64(), kMax);
}

TEST(BigIntDigits, DigitCountAndPowersOfTen) {
  struct Case {
    BigInt value;
    int digits;
  };
  // The sign is not counted and zero has one digit. Powers of ten are paired with the value just
  // below, where an estimate from the bit length is easily off by one.
  const Case cases[] = {
      {BigInt(0), 1},
      {BigInt(9), 1},
      {BigInt(10), 2},
      {BigInt(-999), 3},
      {BigInt::Pow10(19) - 1, 19},
      {BigInt::Pow10(19), 20},
      {-BigInt::Pow10(40), 41},
      {BigInt::Pow10(63), 64},
      {BigInt::Pow10(64) - 1, 64},
      {BigInt::Pow10(64), 65},
      {BigInt::Pow10(100) - 1, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.DigitCount(), c.digits) << c.value;

  // Builds each power by repeated multiplication, as a check that does not depend on Pow10.
  BigInt p(1);
  for (int n = 0; n <= 70; ++n) {
    ASSERT_EQ(BigInt::Pow10(n), p) << n;
    p *= 10;
  }
  EXPECT_TRUE(BigInt::Pow10(-1).IsZero());
  LogCapture log;
  EXPECT_TRUE(BigInt::Pow10(2'000'000).IsZero());
  EXPECT_TRUE(log.Contains("too large", LogLevel::Error));
}

TEST(BigIntValue, CopiesAreIndependentAndMovedFromIsReusable) {
  BigInt a = BigInt::Pow10(40);
  BigInt b = a;
  b += 1;
  // If the copy shared its digits with a, the + 1 would show up here.
  EXPECT_EQ(a, BigInt::Pow10(40));
  BigInt c = std::move(b);
  EXPECT_EQ(c, BigInt::Pow10(40) + 1);
  b = BigInt(3);  // a moved-from value takes a new one
  EXPECT_EQ(b + c, BigInt::Pow10(40) + 4);
  EXPECT_EQ(fmt::format("[{:>4}]", BigInt(-7)), "[  -7]");
}

}  // namespace
