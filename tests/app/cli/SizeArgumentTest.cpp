// The --size WxH argument: the forms a window or a headless screen accepts, and a reason for each
// form it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.hpp"

namespace {

using Pasture::App::ParseSize;

TEST(SizeArgument, AcceptsWholePixelsEitherCaseOfX) {
  struct Case {
    const char* text;
    int width, height;
  };
  // Both ends of the range, 1 and 8192, are included, and 0700 must read as decimal 700, not octal
  // 448.
  const std::vector<Case> cases = {
      {"1080x1920", 1080, 1920}, {"1920X1080", 1920, 1080}, {"1x1", 1, 1}, {"8192x8192", 8192, 8192}, {"0700x1400", 700, 1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The seed only shows up in the failure message below; nothing checks that a successful parse
    // leaves it alone.
    std::string why = "untouched";
    auto got = ParseSize(c.text, &why);
    // ASSERT rather than EXPECT, because the lines below dereference the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(got.has_value()) << why;
    EXPECT_EQ(got->first, c.width);
    EXPECT_EQ(got->second, c.height);
  }
}

TEST(SizeArgument, RefusesEveryOtherFormSayingWhy) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The expected reasons fix the order of checks: the width is judged before the height, so "x"
  // and "0x0" blame the width. The split is at the first x, which leaves '10x10' as the height of
  // "10x10x10". A minus sign is read as a number and fails the minimum, while a plus sign is not a
  // number at all. The 23-digit height exceeds 64 bits yet must still be reported as too large.
  const std::vector<Case> cases = {
      {"", "no 'x' between width and height"},
      {"100", "no 'x' between width and height"},
      {"x", "the width is missing"},
      {"x100", "the width is missing"},
      {"100x", "the height is missing"},
      {"0x0", "the width must be at least 1, not 0"},
      {"10x0", "the height must be at least 1, not 0"},
      {"-5x10", "the width must be at least 1, not -5"},
      {"10x-5", "the height must be at least 1, not -5"},
      {"8193x10", "the width 8193 is over the largest, 8192"},
      {"10x99999999999999999999999", "the height 99999999999999999999999 is over the largest, 8192"},
      {"abcx10", "the width 'abc' is not a whole number"},
      {"10x10px", "the height '10px' is not a whole number"},
      {"10x10x10", "the height '10x10' is not a whole number"},
      {"1.5x10", "the width '1.5' is not a whole number"},
      {" 10x10", "the width ' 10' is not a whole number"},
      {"+10x10", "the width '+10' is not a whole number"},
      {"1e3x10", "the width '1e3' is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_FALSE(ParseSize(c.text, &why).has_value());
    EXPECT_EQ(why, c.reason);
    // The reason pointer is optional, so a refusal must also work without one.
    EXPECT_FALSE(ParseSize(c.text).has_value()) << "refused without asking for the reason too";
  }
}

}  // namespace
