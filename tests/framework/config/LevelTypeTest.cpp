#include <gtest/gtest.h>

#include "ConfigFixture.hpp"
#include "framework/config/LevelTypeCfg.hpp"

using Common::GameCore::ELevelType;
using Common::GameCore::LevelTypeCfg;
using ConfigTest::ConfigFixture;

class LevelType : public ConfigFixture {};

TEST_F(LevelType, TheFirstRowNotAboveTheLevelDecides) {
  // Rows in this order: the left-1 row wins for level 15 although the left-10 row is closer.
  WriteTable("LevelTypeCfg", R"([
    {"key": 1, "left": 1, "interval": 5, "cashLevelOffset": [0], "pointLevelOffset": [3]},
    {"key": 2, "left": 10, "interval": 7, "cashLevelOffset": [1], "pointLevelOffset": [6]}
  ])");
  struct Case {
    int level;
    ELevelType want;
  };
  const Case cases[] = {
      {15, ELevelType::Cash},    // (15 - 1 + 1) % 5 = 0; the left-10 row would give part 6, Point
      {10, ELevelType::Cash},    // part 0
      {3, ELevelType::Point},    // part 3
      {8, ELevelType::Point},    // part 3
      {4, ELevelType::Normal},   // part 4
      {0, ELevelType::Normal},   // no row has left <= 0
      {-5, ELevelType::Normal},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelTypeCfg::GetLevelType(c.level), c.want) << c.level;
}

TEST_F(LevelType, LaterRowsServeLevelsBelowEarlierOnes) {
  WriteTable("LevelTypeCfg", R"([
    {"key": 1, "left": 20, "interval": 4, "cashLevelOffset": [1]},
    {"key": 2, "left": 1, "interval": 10, "pointLevelOffset": [6]}
  ])");
  EXPECT_EQ(LevelTypeCfg::GetLevelType(20), ELevelType::Cash);    // row 1, part 1
  EXPECT_EQ(LevelTypeCfg::GetLevelType(6), ELevelType::Point);    // row 2, part 6
  EXPECT_EQ(LevelTypeCfg::GetLevelType(16), ELevelType::Point);   // row 2, part 6 again
  EXPECT_EQ(LevelTypeCfg::GetLevelType(26), ELevelType::Normal);  // row 1, part 3
}

TEST_F(LevelType, IntervalZeroDoesNotReduceAndCashBeatsPoint) {
  WriteTable("LevelTypeCfg", R"([
    {"key": 1, "left": 100, "interval": 0, "cashLevelOffset": [5, 8], "pointLevelOffset": [5, 3]},
    {"key": 2, "left": -2147483648, "interval": -3, "pointLevelOffset": [1]}
  ])");
  EXPECT_EQ(LevelTypeCfg::GetLevelType(104), ELevelType::Cash);   // part 5 is in both lists
  EXPECT_EQ(LevelTypeCfg::GetLevelType(102), ELevelType::Point);  // part 3
  EXPECT_EQ(LevelTypeCfg::GetLevelType(107), ELevelType::Cash);   // part 8, not reduced
  EXPECT_EQ(LevelTypeCfg::GetLevelType(200), ELevelType::Normal); // part 101
  // The extreme row must not overflow: (1 - INT_MIN + 1) % -3 = (2^31 + 2) % -3 = 1.
  EXPECT_EQ(LevelTypeCfg::GetLevelType(1), ELevelType::Point);
}

TEST_F(LevelType, WithoutATableEveryLevelIsNormal) {
  EXPECT_EQ(LevelTypeCfg::GetLevelType(1), ELevelType::Normal);
  EXPECT_TRUE(LevelTypeCfg::isBelongTo(3, {1, 3}));
  EXPECT_FALSE(LevelTypeCfg::isBelongTo(3, {}));
}
