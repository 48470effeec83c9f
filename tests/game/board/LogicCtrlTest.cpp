/*
 * Checks how LogicCtrl turns a diamond or coin balance into a stage row, and how it draws an index
 * from a list of weights. The stage tests write the divisors, a stage table and a balance through
 * the data fixture, then ask the LogicCtrl singleton for key and stage. A stage is reached when
 * balance divided by divisor is at least its value. The weight tests first feed fixed draws to
 * PickByWeight, then count seeded random ones from RandomByWeight.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"
#include "game/DataFixture.hpp"
#include "game/board/LogicCtrl.hpp"

using DataTest::DataFixture;
using Engine::LogCapture;
using Engine::LogLevel;
using Pasture::LogicCtrl;

namespace {

// Ids count up from 1 in the order given, so a returned key tells the row's position: {0, 10, 100}
// gets ids 1, 2 and 3. An empty list gives "[]".
std::string StageRows(const std::vector<double>& stages) {
  std::string json = "[";
  for (size_t i = 0; i < stages.size(); ++i) {
    if (i > 0) json += ",";
    json += "{\"id\":" + std::to_string(i + 1) + ",\"stage\":" + std::to_string(stages[i]) + "}";
  }
  return json + "]";
}

class Stages : public DataFixture {
 protected:
  // Row 109 divides diamonds and row 110 coins. The values are written as JSON strings, which lets
  // a test store text that is no number.
  void Settings(const std::string& gemDivisor, const std::string& coinDivisor) {
    WriteTable("SystemCfg", R"([{"id":109,"value":")" + gemDivisor + R"("},{"id":110,"value":")" + coinDivisor +
                                R"("}])");
  }
};

TEST_F(Stages, DiamondBalancePicksTheHighestStageReached) {
  Settings("100", "1000");
  WriteTable("GemStageCfg", StageRows({0, 10, 100}));
  struct Case {
    // With divisor 100, 999 diamonds count as 9.99 and stay in stage 0, while 1000 count as
    // exactly 10 and reach stage 10. The limit itself belongs to the higher stage.
    float diamonds;
    int key;
    double stage;
  } cases[] = {
      {0, 1, 0}, {999, 1, 0}, {1000, 2, 10}, {9999, 2, 10}, {10000, 3, 100}, {1e7f, 3, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diamonds);
    Data().SetDiamondCount(c.diamonds);
    LogCapture log;
    EXPECT_EQ(LogicCtrl::Instance().GetGemStageKey(), c.key);
    EXPECT_EQ(LogicCtrl::Instance().GetGemStage(), c.stage);
    EXPECT_TRUE(log.Contains("GetGemStageKey  ", LogLevel::Info)) << log.Joined();
  }
}

TEST_F(Stages, CoinBalancePicksTheHighestStageReached) {
  Settings("100", "1000");
  WriteTable("GoldStageCfg", StageRows({0, 5, 20}));
  struct Case {
    // The last row, 2 to the power of 60, is far beyond 32 bits, so the balance must stay 64 bits
    // wide all the way to the comparison.
    int64_t coins;
    int key;
    double stage;
  } cases[] = {
      {0, 1, 0}, {4999, 1, 0}, {5000, 2, 5}, {19999, 2, 5}, {20000, 3, 20}, {int64_t{1} << 60, 3, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    Data().SetCoinCountBig(c.coins);
    LogCapture log;
    EXPECT_EQ(LogicCtrl::Instance().GetGoldStageKey(), c.key);
    EXPECT_EQ(LogicCtrl::Instance().GetGoldStage(), c.stage);
    EXPECT_TRUE(log.Contains("GetGoldStageKey  ", LogLevel::Info)) << log.Joined();
  }
}

TEST_F(Stages, NoStageReachedOrNoRowsGiveKeyOneAndStageZero) {
  Settings("100", "1000");
  // Every stage above 0 and no coins: none applies.
  WriteTable("GoldStageCfg", StageRows({2, 5}));
  WriteTable("GemStageCfg", "[]");
  // Key 1 is also the id of a real row, here the one with stage 2. Only the stage of 0 and the
  // null row tell that nothing was reached.
  EXPECT_EQ(LogicCtrl::Instance().GetGoldStageKey(), 1);
  EXPECT_EQ(LogicCtrl::Instance().GetGoldStage(), 0.0);
  EXPECT_EQ(LogicCtrl::Instance().CurrentGoldStage(), nullptr);
  Data().SetDiamondCount(5000);
  EXPECT_EQ(LogicCtrl::Instance().GetGemStageKey(), 1);
  EXPECT_EQ(LogicCtrl::Instance().GetGemStage(), 0.0);
}

TEST_F(Stages, WalkTakesTheLastReachedRowInTableOrder) {
  Settings("1", "1");
  // Out of order on purpose: the walk goes from the end, it does not look for the largest stage.
  WriteTable("GemStageCfg", StageRows({0, 100, 10}));
  Data().SetDiamondCount(500);
  // 500 reaches all three rows. The walk from the end meets id 3 with stage 10 first and stops
  // there, so a table must list its stages in rising order for the highest to win.
  EXPECT_EQ(LogicCtrl::Instance().GetGemStageKey(), 3);
  EXPECT_EQ(LogicCtrl::Instance().GetGemStage(), 10.0);
}

TEST_F(Stages, BrokenDivisorCountsTheBalanceAsNothing) {
  WriteTable("GemStageCfg", StageRows({0, 10}));
  WriteTable("GoldStageCfg", StageRows({0, 10}));
  Data().SetDiamondCount(5000);
  Data().SetCoinCountBig(5000);
  for (const char* divisor : {"0", "-5", "lots"}) {
    SCOPED_TRACE(divisor);
    Settings(divisor, divisor);
    Relaunch();
    LogCapture log;
    // Divided by 100, a balance of 5000 would count as 50 and give key 2. Key 1 shows that it
    // counted as 0, which still reaches the first row.
    EXPECT_EQ(LogicCtrl::Instance().GetGemStageKey(), 1);
    EXPECT_EQ(LogicCtrl::Instance().GetGoldStageKey(), 1);
    EXPECT_TRUE(log.Contains("stage divisor", LogLevel::Error)) << log.Joined();
  }
}

TEST(RandomByWeight, WalksTheRunningSum) {
  struct Case {
    std::vector<int> weights;
    // The draw is v times the total, and the first index whose running sum exceeds it wins. For
    // {3, 0, 1} the total is 4: 0.74 gives 2.96, below 3, so index 0. 0.75 gives exactly 3, which
    // neither 3 nor 3 + 0 exceeds, so index 2. If no sum exceeds the draw, the last index is
    // returned.
    float v;
    int index;
  } cases[] = {
      {{0, 0, 5}, 0.0f, 2},
      {{0, 0, 5}, 0.5f, 2},
      {{0, 0, 5}, 1.0f, 2},
      {{1, 1}, 0.0f, 0},
      {{1, 1}, 0.49f, 0},
      {{1, 1}, 0.5f, 1},
      {{1, 1}, 1.0f, 1},
      {{3, 0, 1}, 0.74f, 0},
      {{3, 0, 1}, 0.75f, 2},
      // A zero weight is drawn only as the last entry, when the draw lands on the total.
      {{5, 0}, 0.99f, 0},
      {{5, 0}, 1.0f, 1},
      {{0, 0, 0}, 0.3f, 2},
      {{7}, 0.6f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogicCtrl::PickByWeight(c.weights, c.v), c.index)
        << testing::PrintToString(c.weights) << " at " << c.v;
  }
}

TEST(RandomByWeight, DrawsInProportionToTheWeights) {
  // A fixed seed repeats the same draws on every run, so the tolerances below cannot fail by
  // chance now and then.
  Engine::Random::InitState(20260307);
  constexpr int kDraws = 20000;
  std::array<int, 3> zeroZeroFive{};
  std::array<int, 2> even{};
  std::array<int, 2> oneToThree{};
  for (int i = 0; i < kDraws; ++i) {
    ++zeroZeroFive.at(LogicCtrl::RandomByWeight(std::vector<int>{0, 0, 5}));
    ++even.at(LogicCtrl::RandomByWeight(std::vector<int>{1, 1}));
    ++oneToThree.at(LogicCtrl::RandomByWeight(std::vector<int>{1, 3}));
  }
  EXPECT_EQ(zeroZeroFive[2], kDraws);
  // About 5 standard deviations of a fair split.
  EXPECT_NEAR(even[0], kDraws / 2, 350);
  // One draw in four is expected, 5000 of 20000. The standard deviation is the root of 20000 * 1/4
  // * 3/4, about 61, so 310 is again some five of them.
  EXPECT_NEAR(oneToThree[0], kDraws / 4, 310);
}

TEST(RandomByWeight, EmptyWeightsGiveIndexZero) {
  LogCapture log;
  // An empty list has no element 0, so a caller has to rule out empty weights before using the
  // result as an index.
  EXPECT_EQ(LogicCtrl::RandomByWeight(std::vector<int>{}), 0);
  EXPECT_TRUE(log.Contains("no weights", LogLevel::Error));
}

}  // namespace
