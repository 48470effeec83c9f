// Weighted draws over a table: the walk from a random number to a row, groups, special rows,
// repetition, restricted keys, the logged failures, and a seeded check of the distribution.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/lucky/RandomMgr.hpp"
#include "../config/ConfigFixture.hpp"

namespace {

using Common::TableRandom::RandomCandidate;
using Common::TableRandom::RandomCfg;
using Common::TableRandom::RandomMgr;

// Group 1: keys 10, 11, 12 with weights 1, 1, 2. Group 2: key 20 (weight 3) and the special 21.
// Key 30 of group 3 has weight 0.
constexpr const char* kTable = R"([
  {"key": 10, "group": 1, "goodsId": 100, "weight": 1, "bSpecial": false},
  {"key": 11, "group": 1, "goodsId": 101, "weight": 1, "bSpecial": false},
  {"key": 12, "group": 1, "goodsId": 102, "weight": 2, "bSpecial": false},
  {"key": 20, "group": 2, "goodsId": 200, "weight": 3, "bSpecial": false},
  {"key": 21, "group": 2, "goodsId": 201, "weight": 5, "bSpecial": true},
  {"key": 30, "group": 3, "goodsId": 300, "weight": 0, "bSpecial": false}
])";

class RandomMgrTest : public ConfigTest::ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<RandomCfg>(kTable));
    Engine::Random::InitState(20270105);
  }
  static RandomMgr& Mgr() { return RandomMgr::Instance(); }
  static std::vector<int> Sorted(std::vector<int> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

TEST(RandomPick, ARandomNumberWalksTheRunningSumOfWeights) {
  const std::vector<RandomCandidate> rows = {{10, 1}, {11, 1}, {12, 2}, {13, -1}, {14, 0}};
  struct Case {
    double r;
    std::vector<int> excluded;
    int key;
  };
  const Case cases[] = {
      {0.0, {}, 10},   {0.249, {}, 10}, {0.25, {}, 11}, {0.499, {}, 11}, {0.5, {}, 12},
      {0.99, {}, 12},  {1.0, {}, 12},   // the top of [0, 1] still picks a row
      {0.0, {10}, 11}, {0.34, {10}, 12}, {0.9, {10, 12}, 11}, {0.5, {10, 11, 12}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "r " << c.r << " excluded " << c.excluded.size());
    EXPECT_EQ(RandomMgr::Pick(rows, c.excluded, c.r), c.key);
  }
}

TEST_F(RandomMgrTest, DrawsStayInTheirGroupAndLeaveSpecialRowsOutUnlessAsked) {
  struct Case {
    int group;
    bool includeSpecial;
    std::vector<int> possible;
  };
  const Case cases[] = {
      {1, false, {10, 11, 12}}, {2, false, {20}},  {2, true, {20, 21}},
      {-1, false, {10, 11, 12, 20}}, {-1, true, {10, 11, 12, 20, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " special " << c.includeSpecial);
    std::map<int, int> seen;
    for (int key : Mgr().Range<RandomCfg>(c.group, 400, true, c.includeSpecial)) ++seen[key];
    std::vector<int> keys;
    for (auto [key, n] : seen) keys.push_back(key);
    EXPECT_EQ(keys, c.possible);  // every possible key comes in 400 draws, nothing else does
  }
}

TEST_F(RandomMgrTest, WithoutRepetitionEveryKeyComesOnceAndThenNothingIsLeft) {
  EXPECT_EQ(Sorted(Mgr().Range<RandomCfg>(1, 3, false, false)), (std::vector<int>{10, 11, 12}));
  Engine::LogCapture log;
  EXPECT_EQ(Sorted(Mgr().Range<RandomCfg>(1, 4, false, false)), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(log.Count("已经没有物品可抽: group = 1, times = 4"), 1);
}

TEST_F(RandomMgrTest, FailuresAreLoggedAndGiveNothing) {
  Engine::LogCapture log;
  EXPECT_TRUE(Mgr().Range<RandomCfg>(1, 0, true, false).empty());
  EXPECT_TRUE(Mgr().Range<RandomCfg>(1, -3, true, false).empty());
  EXPECT_EQ(log.Count("抽奖次数不能为0", Engine::LogLevel::Error), 2);
  EXPECT_TRUE(Mgr().Range<RandomCfg>(3, 2, true, true).empty());  // only a weight-0 row
  EXPECT_TRUE(Mgr().Range<RandomCfg>(9, 1, true, true).empty());  // no such group
  EXPECT_EQ(log.Count("已经没有物品可抽", Engine::LogLevel::Error), 2);
  EXPECT_TRUE(Mgr().Range<RandomCfg>(1, 1, true, false, "NoSuchTable").empty());
}

TEST_F(RandomMgrTest, ExcludedAndIncludedKeys) {
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(Mgr().Range<RandomCfg>(1, std::vector<int>{10, 12}, false), 11);
    const int key = Mgr().Range<RandomCfg>(1, std::vector<int>{11}, false);
    EXPECT_TRUE(key == 10 || key == 12) << key;
    // Included keys reach across groups; a special one only when asked.
    const int across = Mgr().Range<RandomCfg>(std::vector<int>{11, 20}, false);
    EXPECT_TRUE(across == 11 || across == 20) << across;
    EXPECT_EQ(Mgr().Range<RandomCfg>(std::vector<int>{21, 30}, true), 21);
  }
  EXPECT_EQ(Mgr().Range<RandomCfg>(1, std::vector<int>{10, 11, 12}, false), -1);
  EXPECT_EQ(Mgr().Range<RandomCfg>(std::vector<int>{21}, false), -1);
  // With repetition the exclusions do not apply.
  EXPECT_EQ(Sorted(Mgr().RangeInternal<RandomCfg>(2, 30, true, false, {20})), std::vector<int>(30, 20));
}

TEST_F(RandomMgrTest, SeededDrawsFollowTheWeights) {
  constexpr int kDraws = 20000;
  std::map<int, int> seen;
  for (int key : Mgr().Range<RandomCfg>(1, kDraws, true, false)) ++seen[key];
  // Weights 1, 1, 2: a quarter, a quarter, a half. With this many draws a share more than 2 points
  // away is a broken walk, not chance (about six standard deviations).
  EXPECT_NEAR(seen[10] / double(kDraws), 0.25, 0.02);
  EXPECT_NEAR(seen[11] / double(kDraws), 0.25, 0.02);
  EXPECT_NEAR(seen[12] / double(kDraws), 0.50, 0.02);
  // The same seed repeats the same draws.
  Engine::Random::InitState(7);
  const std::vector<int> first = Mgr().Range<RandomCfg>(-1, 50, true, true);
  Engine::Random::InitState(7);
  EXPECT_EQ(Mgr().Range<RandomCfg>(-1, 50, true, true), first);
}

}  // namespace
