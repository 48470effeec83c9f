/*
 * Checks the formatting, parsing, shuffling, lookup and upload helpers of Utils, mostly with
 * tables of inputs and expected results. Bad input is expected to give a zero-like result and an
 * error, so those checks run under a LogCapture. The shuffle test seeds the shared random
 * generator, and the upload test changes the shared hook and log level and puts them back for the
 * tests that follow.
 */
#include "game/board/Utils.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clock.hpp"

using Engine::BigInt;
using Engine::LogCapture;
using Engine::LogLevel;
using Pasture::Utils;

namespace {

// Builds numbers too long for an integer literal: Times("12345", 23) is 12345 followed by 23
// zeros. The count becomes a string length, so it must not be negative.
std::string Times(std::string_view digits, int zeros) { return std::string(digits) + std::string(zeros, '0'); }

// Units advance by a factor of 1000 up to "ad" at 10^24; beyond that the number in front just
// grows, so 10^27 reads 1000.0ad. Tenths are cut, not rounded: 1999 gives 1.9k, and 999999 gives
// 999.9k where rounding would show 1000.0k. Negative values are grouped in full and get no unit.
TEST(UtilsKMBT, UnitsAndTruncatedTenths) {
  struct Case {
    std::string value;
    std::string_view expected;
  };
  const Case cases[] = {
      {"0", "0"},
      {"999", "999"},
      {"1000", "1.0k"},
      {"1099", "1.0k"},
      {"1999", "1.9k"},
      {"54321", "54.3k"},
      {"100000", "100.0k"},
      {"999999", "999.9k"},
      {"1000000", "1.0m"},
      {"999999999", "999.9m"},
      {Times("1", 9), "1.0b"},
      {Times("1", 12), "1.0t"},
      {Times("1", 15), "1.0aa"},
      {Times("1", 18), "1.0ab"},
      {Times("1", 21), "1.0ac"},
      {std::string(24, '9'), "999.9ac"},
      {Times("1", 24), "1.0ad"},
      {Times("5", 24), "5.0ad"},
      {Times("12345", 23), "1234.5ad"},
      {Times("1", 27), "1000.0ad"},
      {Times("1", 30), "1000000.0ad"},
      {"123456789012345678901234567890", "123456.7ad"},
      {"-5", "-5"},
      {"-1234567", "-1,234,567"},
      {"-123456789012345678901234567890", "-123,456,789,012,345,678,901,234,567,890"},
  };
  for (const Case& c : cases) {
    // The text form, the BigInt form and GetValueTextShowStr must agree on every case, so a change
    // to one has to keep the others in step.
    EXPECT_EQ(Utils::ToKMBTShow(c.value), c.expected) << c.value;
    EXPECT_EQ(Utils::ToKMBTShow(*BigInt::Parse(c.value)), c.expected) << c.value;
    EXPECT_EQ(Utils::GetValueTextShowStr(c.value), c.expected) << c.value;
  }
}

// Outer blanks, leading zeros and a plus sign are accepted, so " 0012345 " is shown as 12345 would
// be. Exponents and grouping commas are not, even though the formatters themselves print such
// commas.
TEST(UtilsKMBT, LenientTextAndBadText) {
  EXPECT_EQ(Utils::ToKMBTShow(" 0012345 "), "12.3k");
  EXPECT_EQ(Utils::ToKMBTShow("+1000"), "1.0k");
  for (std::string_view bad : {"", "12a", "1e5", "1,000", "-"}) {
    LogCapture log;
    EXPECT_EQ(Utils::ToKMBTShow(bad), "0") << bad;
    EXPECT_TRUE(log.Contains("is not a number", LogLevel::Error)) << bad;
  }
}

// Values stay in full up to 99,999 and then move to the largest unit that leaves at least 100 in
// front: 99999999 is 99,999k and one more makes 100m. The remainder is cut, and "t" is the last
// unit, so the int64 maximum reads 9,223,372t.
TEST(UtilsCoins, CompactCoinText) {
  struct Case {
    int64_t value;
    std::string_view expected;
  };
  const Case cases[] = {
      {0, "0"},
      {1234, "1,234"},
      {99999, "99,999"},
      {100000, "100k"},
      {12345678, "12,345k"},
      {99999999, "99,999k"},
      {100000000, "100m"},
      {99999999999, "99,999m"},
      {100000000000, "100b"},
      {99999999999999, "99,999b"},
      {100000000000000, "100t"},
      {std::numeric_limits<int64_t>::max(), "9,223,372t"},
      {-5, "-5"},
      {-123456, "-123,456"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::ToCoinShow(c.value), c.expected) << c.value;
}

TEST(UtilsDiamondsAndInts, GroupedWithUpToTwoDecimals) {
  struct Case {
    float value;
    std::string_view expected;
  };
  const Case cases[] = {
      {0.0f, "0"},        {0.005f, "0.01"},       {0.125f, "0.13"},  {0.5f, "0.5"},
      {1.1f, "1.1"},      {1234.567f, "1,234.57"}, {-1234.567f, "-1,234.57"},
      {-0.004f, "0"},     {100000.0f, "100,000"},  {0.994f, "0.99"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::ToDiamondShow(c.value), c.expected) << c.value;

  EXPECT_EQ(Utils::ToShow(0), "0");
  EXPECT_EQ(Utils::ToShow(1234567), "1,234,567");
  EXPECT_EQ(Utils::ToShow(-1000), "-1,000");
  // The int32 minimum has no positive counterpart in int32, so a formatter that negates first
  // would overflow.
  EXPECT_EQ(Utils::ToShow(std::numeric_limits<int32_t>::min()), "-2,147,483,648");
}

// Hours appear from 3600 s on and are not wrapped into days: 93784 is 26 x 3600 + 3 x 60 + 4,
// hence 26:03:04. 59.4 loses its fraction, but 59.9996 is close enough to 60 to count as a full
// minute. Negative times show as zero.
TEST(UtilsTime, ClockText) {
  struct Case {
    double seconds;
    std::string_view expected;
  };
  const Case cases[] = {
      {0, "00:00"},         {59, "00:59"},          {59.4, "00:59"},       {59.9996, "01:00"},
      {245, "04:05"},       {3599, "59:59"},        {3600, "01:00:00"},    {86399, "23:59:59"},
      {86400, "24:00:00"},  {93784, "26:03:04"},    {360000, "100:00:00"}, {-5, "00:00"},
      {-0.3, "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::GetTimeText(c.seconds), c.expected) << c.seconds;

  LogCapture log;
  // NaN compares false with every bound, so the clamp for negative times would not catch it.
  EXPECT_EQ(Utils::GetTimeText(std::nan("")), "00:00");
  EXPECT_TRUE(log.Contains("NaN", LogLevel::Error));
}

TEST(UtilsConversions, ParsingHelpersGiveZeroOnBadText) {
  EXPECT_EQ(Utils::ToBigInt("123456789012345678901234567890").ToString(), "123456789012345678901234567890");
  EXPECT_EQ(Utils::ToBigInt(-42), -42);
  EXPECT_EQ(Utils::Get1e(1e15), BigInt::Pow10(15));
  // Truncation goes toward zero; rounding down would give -3.
  EXPECT_EQ(Utils::Get1e(-2.9), -2);
  EXPECT_EQ(Utils::ToInt(" 42 "), 42);
  // Reading the digits as a positive int64 and negating afterwards would overflow on this value.
  EXPECT_EQ(Utils::Tolong("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Utils::ToFloat("1.25"), 1.25f);

  // Opened after the good conversions, so the count of four below belongs to the four bad texts
  // alone.
  LogCapture log;
  EXPECT_TRUE(Utils::ToBigInt("12.5").IsZero());
  // One above the int32 maximum: out of range is treated like bad text, with no wrapping or
  // clamping.
  EXPECT_EQ(Utils::ToInt("2147483648"), 0);
  EXPECT_EQ(Utils::Tolong("ten"), 0);
  EXPECT_EQ(Utils::ToFloat("1.5.2"), 0.0f);
  EXPECT_EQ(log.Count("is not a number", LogLevel::Error), 4);
  EXPECT_TRUE(log.Contains("Utils.ToInt: \"2147483648\""));
}

TEST(UtilsConversions, ToSecondCountsClockSecondsTruncatingTowardZero) {
  using Engine::DateTime;
  EXPECT_EQ(Utils::ToSecond(DateTime::FromParts(1970, 1, 1)), 0);
  EXPECT_EQ(Utils::ToSecond(DateTime::FromParts(2024, 3, 7, 14, 7, 9, 999)), 1709820429);
  // Half a second before the epoch is -0.5 s, which truncates to 0, where rounding down would give
  // -1. A whole second before it is -1, as the next check shows.
  EXPECT_EQ(Utils::ToSecond(DateTime::FromParts(1969, 12, 31, 23, 59, 59, 500)), 0);
  EXPECT_EQ(Utils::ToSecond(DateTime::FromParts(1969, 12, 31, 23, 59, 59)), -1);
}

TEST(UtilsShuffle, EveryPermutationEquallyOften) {
  // A fixed seed makes the counts below the same on each run, so the test cannot fail by chance
  // now and then.
  Engine::Random::InitState(20240307);
  std::map<std::vector<int>, int> seen;
  constexpr int kRuns = 6000;
  for (int i = 0; i < kRuns; ++i) {
    std::vector<int> v{1, 2, 3};
    Utils::Shuffle(v);
    ++seen[v];
  }
  // A biased swap range (e.g. never leaving an item in place) misses some of the six outright.
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [perm, count] : seen) {
    // 6000 runs over six orders average 1000 each with a standard deviation of about 29, so the
    // limits lie roughly five deviations out.
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }

  std::vector<std::string> names{"a", "b", "c", "d", "e", "f", "g"};
  Utils::Shuffle(names);
  // Sorting undoes the shuffle, so the comparison shows that no item was lost or duplicated.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
  std::vector<int> empty;
  Utils::Shuffle(empty);
  std::vector<int> one{9};
  Utils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{9});
}

// Marker is attached to the child and Other never is, which separates a missing component from a
// missing child.
struct Marker : Engine::Component {};
struct Other : Engine::Component {};

TEST(UtilsFind, ComponentOnChildPathOrLoggedNone) {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  Engine::GameObject* root = Engine::CreateGameObject("Panel");
  Engine::GameObject* bg = Engine::CreateGameObject("Bg", root);
  Engine::GameObject* text = Engine::CreateGameObject("RewardText", bg);
  Marker& marker = text->AddComponent<Marker>();

  EXPECT_EQ(Utils::Find<Marker>(root, "Bg/RewardText"), &marker);

  LogCapture log;
  EXPECT_EQ(Utils::Find<Marker>(root, "Bg/Missing"), nullptr);
  EXPECT_TRUE(log.Contains("no child \"Bg/Missing\"", LogLevel::Error));
  EXPECT_EQ(Utils::Find<Other>(root, "Bg/RewardText"), nullptr);
  EXPECT_TRUE(log.Contains("has no component", LogLevel::Error));
  EXPECT_TRUE(log.Contains("Other", LogLevel::Error));
  EXPECT_EQ(Utils::Find<Marker>(nullptr, "Bg"), nullptr);
}

// Upload takes the object last but hands it to the hook second, moving entrance, tab and remark
// one place back. The five test values differ, so a wrong order shows up.
TEST(UtilsUpload, HookGetsTheStatisticsObjectSecond) {
  struct Call {
    std::string op, object, entrance, tab, remark;
  };
  std::vector<Call> calls;
  Utils::SetUploadHook([&](const std::string& op, const std::string& object, const std::string& entrance,
                           const std::string& tab, const std::string& remark) {
    calls.push_back({op, object, entrance, tab, remark});
  });
  Utils::Upload("choose_game_type", "entry", "20001", "10002", "object");
  // The hook holds a reference to the local list, so it must be removed before the list goes out
  // of scope.
  Utils::SetUploadHook({});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "choose_game_type");
  EXPECT_EQ(calls[0].object, "object");
  EXPECT_EQ(calls[0].entrance, "entry");
  EXPECT_EQ(calls[0].tab, "20001");
  EXPECT_EQ(calls[0].remark, "10002");

  const Engine::LogLevel saved = Engine::Log::GetLevel();
  // Without a hook, Upload is expected to write a Debug line instead, so the level must let Debug
  // through.
  Engine::Log::SetLevel(LogLevel::Debug);
  LogCapture log;
  Utils::Upload("merge_count", "Main", "", "", "");
  Engine::Log::SetLevel(saved);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(log.Contains("merge_count", LogLevel::Debug));
}

}  // namespace
