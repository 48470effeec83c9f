/*
 * Runs tables of value, format and expected text through TryAppendValue and checks both the
 * success flag and the appended output. The tables cover custom digit patterns, standard letter
 * formats, formats that must be refused, and separators taken from a culture. Most tests share one
 * checking loop, which uses US English unless a table brings its own culture. The last test swaps
 * the current culture, so it also has to put the old one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/math/BigInt.hpp"
#include "framework/text/DotNetFormat.hpp"

using namespace Common::Text;

namespace {

const Culture& En() { return Culture::EnglishUS(); }

// The strings are views, so tables pass literals. A BigInt written inline in an ExpectAll table is
// a temporary that lives until the whole call ends, long enough for the value that refers to it.
struct Case {
  FormatArg value;
  std::string_view format;
  std::string_view expected;
};

// Each case gets a fresh string, because TryAppendValue appends. The checks are EXPECT, so one
// wrong row does not hide the rows after it.
void ExpectAll(std::initializer_list<Case> cases, const Culture& culture = En()) {
  for (const Case& c : cases) {
    std::string out;
    std::string error;
    const bool ok = TryAppendValue(out, c.value, c.format, culture, &error);
    EXPECT_TRUE(ok) << "format \"" << c.format << "\": " << error;
    EXPECT_EQ(out, c.expected) << "format \"" << c.format << "\"";
  }
}

// Well past the 64-bit range (about 9.2e18), so it has to go through the BigInt path. It sits at
// namespace scope so that it outlives the tables that refer to it.
const Engine::BigInt kTen30 = Engine::BigInt::Pow10(30);

// Groups are formed after rounding: 999.999 carries to 1000 and only then gets its comma.
// 16777216.0f is a whole number that a float holds exactly, yet it is still cut to 7 digits,
// 1.677722E7, and so prints as 16,777,220.
TEST(CustomNumberFormat, GroupedUpToTwoDecimals) {
  ExpectAll({
      {0, "#,0.##", "0"},
      {0.0, "#,0.##", "0"},
      {999, "#,0.##", "999"},
      {1234567, "#,0.##", "1,234,567"},
      {-1234567, "#,0.##", "-1,234,567"},
      {std::numeric_limits<int64_t>::min(), "#,0.##", "-9,223,372,036,854,775,808"},
      {kTen30, "#,0.##", "1,000,000,000,000,000,000,000,000,000,000"},
      {1234.5, "#,0.##", "1,234.5"},
      {1234.567, "#,0.##", "1,234.57"},
      {-1234.567, "#,0.##", "-1,234.57"},
      {0.1, "#,0.##", "0.1"},
      {999.999, "#,0.##", "1,000"},
      {1e21, "#,0.##", "1,000,000,000,000,000,000,000"},
      // Halves round away from zero after the value is cut to 15 significant digits, so doubles
      // just below a half (1.005 is 1.00499999999999989...) still round up.
      {0.005, "#,0.##", "0.01"},
      {1.005, "#,0.##", "1.01"},
      {2.345, "0.##", "2.35"},
      {0.125, "0.##", "0.13"},
      // Floats keep 7 significant digits.
      {1234.567f, "#,0.##", "1,234.57"},
      {0.005f, "#,0.##", "0.01"},
      {16777216.0f, "#,0", "16,777,220"},
  });
}

// Halves move away from zero for both signs; rounding to even would give 2 and -2 for the first
// two rows. 0.49 must be rounded in one step, since going through 0.5 would give 1.
TEST(CustomNumberFormat, RoundingAndNegativeZero) {
  ExpectAll({
      {2.5, "#,0", "3"},
      {-2.5, "#,0", "-3"},
      {0.5, "0", "1"},
      {0.49, "0", "0"},
      {1234.5, "0", "1235"},
      {0.05, "0.0", "0.1"},
      {0.04, "0.0", "0.0"},
      {12.25, "0.0", "12.3"},
      {7.5, "0.#", "7.5"},
      {7.0, "0.#", "7"},
      {7.56, "0.#", "7.6"},
      // Nothing but zeros shown: no sign.
      {-0.0, "0.##", "0"},
      {-0.004, "#,0.##", "0"},
      {-0.04, "0.0", "0.0"},
      {-0.004f, "#,0.##", "0"},
  });
}

// A # prints nothing for a missing digit, where a 0 pads. Each comma just before the point divides
// by 1000, so two turn 1234567890 into 1234.56789, shown as 1235. Percent multiplies by 100 and
// per mille by 1000, before rounding: 0.01234 becomes 12.34, then 12.3.
TEST(CustomNumberFormat, PlaceholdersLiteralsAndScaling) {
  ExpectAll({
      {1.2, "00.00", "01.20"},
      {0, "#", ""},
      {0, "#,#", ""},
      {5, "000", "005"},
      {12345, "0", "12345"},
      {1234567, "#,0,", "1,235"},  // a comma before the point divides by a thousand
      {1234567890, "0,,", "1235"},
      {0.1234, "0.00%", "12.34%"},
      {0.01234, "0.0\u2030", "12.3\u2030"},
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012345, "0.00E+00", "1.23E-04"},
      {12345, "0.0e0", "1.2e4"},
      {0, "0.0E+0", "0.0E+0"},
      {5, "'#'0", "#5"},
      {5, "\\#0", "#5"},
      {5, "0' units'", "5 units"},
      {5, "\"x\"0", "x5"},
      {5, "abc", "abc"},
      {1234567.891, "#,0.00", "1,234,567.89"},
      {1234, "0,0", "1,234"},
  });
}

TEST(CustomNumberFormat, Sections) {
  ExpectAll({
      {1.25, "0.0;(0.0);zero", "1.3"},
      {-1.25, "0.0;(0.0);zero", "(1.3)"},
      {0, "0.0;(0.0);zero", "zero"},
      {-0.01, "0.0;(0.0);zero", "zero"},  // rounds to zero: the zero section takes over
      {-5, "0;0", "5"},                    // the negative section spells its own sign
      {-5, "0;", "-5"},                    // an empty section falls back to the first
      {0, "0;-0;", "0"},
  });
}

// N groups digits and F does not. P scales before it rounds: 0.125 becomes 12.5 and then 13.
TEST(StandardNumberFormat, FixedNumberAndPercent) {
  ExpectAll({
      {1234.5, "N0", "1,235"},
      {-1234.5, "N0", "-1,235"},
      {0.5, "N0", "1"},
      {1e15, "N0", "1,000,000,000,000,000"},
      {kTen30, "N0", "1,000,000,000,000,000,000,000,000,000,000"},
      {1234.567, "N2", "1,234.57"},
      {1234, "N", "1,234.00"},
      {-0.001, "N2", "0.00"},
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {0.05, "F1", "0.1"},
      {1.005, "F2", "1.01"},
      {0.125, "F2", "0.13"},
      {5, "F2", "5.00"},
      {1e20, "F2", "100000000000000000000.00"},
      {-0.004, "F2", "0.00"},
      {0.125, "P0", "13%"},
      {-0.1234, "P1", "-12.3%"},
      {12, "P0", "1,200%"},
  });
  // The same values in another culture get a space before the percent sign, so the pattern has to
  // come from the culture.
  ExpectAll({{0.125, "P0", "13 %"}, {-0.1234, "P1", "-12.3 %"}}, Culture::Invariant());
}

// The D width counts digits without the sign, so -4 gives -04. X shows a negative number in two's
// complement at the width of its C++ type, so the argument must remember whether it was 32 or 64
// bits. G2 allows two digits, so 123 moves to exponent form, 1.23E2, and rounds to 1.2E+02.
TEST(StandardNumberFormat, IntegerForms) {
  ExpectAll({
      {4, "D2", "04"},
      {-4, "D2", "-04"},
      {123, "D2", "123"},
      {0, "D2", "00"},
      {std::numeric_limits<int64_t>::min(), "D", "-9223372036854775808"},
      {Engine::BigInt(42), "D5", "00042"},
      {255, "x", "ff"},
      {255, "X4", "00FF"},
      {-1, "X", "FFFFFFFF"},
      {int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
      {uint32_t{0xFFFFFFFF}, "X", "FFFFFFFF"},
      {Engine::BigInt(std::numeric_limits<uint64_t>::max()) + 1u, "X", "10000000000000000"},
      {123456789, "G", "123456789"},
      {123, "G2", "1.2E+02"},
      {kTen30, "R", "1000000000000000000000000000000"},
  });
}

// G rounds a double to 15 digits, which hides the error in 0.1 + 0.2, while R and G17 show it.
// Plain notation ends at 1e15 above and below 0.0001. R on 0.1f must work on the float itself,
// because widening it to double would expose extra digits. NaN and the infinities ignore the
// pattern.
TEST(StandardNumberFormat, ScientificGeneralAndRoundTrip) {
  ExpectAll({
      {1234.5678, "E", "1.234568E+003"},
      {1234.5678, "e2", "1.23e+003"},
      {0.0, "E", "0.000000E+000"},
      {-0.00012, "E1", "-1.2E-004"},
      {0.1 + 0.2, "G", "0.3"},
      {0.1 + 0.2, "", "0.3"},
      {1234.5, "", "1234.5"},
      {-0.0, "", "0"},
      {1e15, "G", "1E+15"},
      {123456789012345.0, "G", "123456789012345"},
      {0.0001, "G", "0.0001"},
      {0.00001, "G", "1E-05"},
      {1.5e-7, "g", "1.5e-07"},
      {0.1f, "G", "0.1"},
      {1e10f, "G", "1E+10"},
      {std::numeric_limits<float>::max(), "G", "3.402823E+38"},
      {0.1 + 0.2, "R", "0.30000000000000004"},
      {0.1 + 0.2, "G17", "0.30000000000000004"},
      {1e15, "R", "1E+15"},
      {0.1f, "R", "0.1"},
      {std::numeric_limits<double>::quiet_NaN(), "#,0.##", "NaN"},
      {std::numeric_limits<double>::infinity(), "N0", "Infinity"},
      {-std::numeric_limits<float>::infinity(), "", "-Infinity"},
  });
}

TEST(StandardNumberFormat, FormatsTheTypeRejects) {
  const Engine::BigInt minusFive(-5);  // arguments refer to BigInts, so this one must outlive the table
  const Case rejected[] = {
      {2.5, "D2", ""},
      {2.5f, "X", ""},
      {5, "Q", ""},
      {5, "C", ""},
      {5, "F1000", ""},
      {minusFive, "X", ""},
  };
  for (const Case& c : rejected) {
    // Starts non-empty, so a refused format that cleared the output or left a partial result would
    // show.
    std::string out = "kept";
    std::string error;
    EXPECT_FALSE(TryAppendValue(out, c.value, c.format, En(), &error)) << c.format;
    EXPECT_EQ(out, "kept") << c.format;
    EXPECT_FALSE(error.empty()) << c.format;
  }
  // FormatValue returns only text, so on a refused format it falls back to the plain value and
  // reports through the log. The capture must exist before the call.
  Engine::LogCapture log;
  EXPECT_EQ(FormatValue(2.5, "D2"), "2.5");
  EXPECT_TRUE(log.Contains("\"D2\" rejected", Engine::LogLevel::Error));
}

TEST(NumberCulture, SeparatorsSizesAndPatternsComeFromTheCulture) {
  Culture german = Culture::Invariant();
  german.numberGroupSeparator = ".";
  german.numberDecimalSeparator = ",";
  ExpectAll({{1234.5, "#,0.##", "1.234,5"}, {1234.5, "N2", "1.234,50"}, {0.5, "0.0", "0,5"}}, german);

  // Sizes count from the right and the last one repeats: 567, then 34, then 12.
  Culture indian = Culture::Invariant();
  indian.numberGroupSizes = {3, 2};
  ExpectAll({{1234567, "N0", "12,34,567"}, {1234567, "#,0", "12,34,567"}}, indian);

  // A final size of 0 stops grouping, so everything left of 567 stays in one piece.
  Culture once = Culture::Invariant();
  once.numberGroupSizes = {3, 0};
  ExpectAll({{1234567, "N0", "1234,567"}, {1234567, "#,0", "1234,567"}}, once);

  // The negative pattern applies to N only; the custom and D formats put the culture's negative
  // sign in front instead.
  Culture brackets = Culture::Invariant();
  brackets.numberNegativePattern = 0;
  brackets.negativeSign = "\u2212";
  ExpectAll({{-5, "N0", "(5)"}, {-5, "0", "\u22125"}, {-5, "D2", "\u221205"}}, brackets);
}

TEST(NumberCulture, CurrentCultureIsTheDefaultAndCanBeReplaced) {
  // Copies the culture before the swap and sets it back when the test's scope ends, so later tests
  // still find en-US.
  struct Restore {
    Culture saved = CurrentCulture();
    ~Restore() { SetCurrentCulture(saved); }
  } restore;
  EXPECT_EQ(CurrentCulture().name, "en-US");
  Culture spaced = Culture::Invariant();
  // This separator takes three bytes in UTF-8, so code that assumes a one-byte separator would
  // fail here.
  spaced.numberGroupSeparator = "\u202F";
  SetCurrentCulture(spaced);
  EXPECT_EQ(Format("{0:#,0}", 1234567), "1\u202F234\u202F567");
  std::string grouped;
  AppendGrouped(grouped, "-1234");
  EXPECT_EQ(grouped, "-1\u202F234");
}

}  // namespace
