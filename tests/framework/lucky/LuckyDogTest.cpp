// The lucky-draw limits: which rows the counts allow, how the totals add up, what a draw's answer
// does to the counts, and that today's counts start again on the next day.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "framework/config/ConfigMgr.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/lucky/LuckyDogModel.hpp"
#include "framework/store/PrefsFixture.hpp"

namespace {

using LuckyDog::ELuckyDogRewardType;
using LuckyDog::LuckyDogCfg;
using LuckyDog::LuckyDogModel;

constexpr int kMax = std::numeric_limits<int>::max();

// Lottery 1: group 10 (points, 2 a day, unlimited ever), group 20 (cash, 1 a day, 3 ever), group 30
// (points, unlimited a day, 5 ever). Lottery 2: one cash row of group 40.
constexpr const char* kTable = R"([
  {"key": 1, "group": 10, "rewardType": 0, "value": 300, "limitInDay": 2, "limitInLife": -1, "lotteryType": 1},
  {"key": 2, "group": 20, "rewardType": 1, "value": 1250, "limitInDay": 1, "limitInLife": 3, "lotteryType": 1},
  {"key": 3, "group": 30, "rewardType": 0, "value": 50, "limitInDay": -1, "limitInLife": 5, "lotteryType": 1},
  {"key": 4, "group": 40, "rewardType": 1, "value": 5, "limitInDay": 3, "limitInLife": 9, "lotteryType": 2}
])";

class LuckyDogTest : public PastureTest::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<LuckyDogCfg>(kTable));
    SetDay(5);
  }
  // Noon of January `day`, 2026, on the framework's clock.
  static void SetDay(int day) {
    Common::GameCore::TimeMgr::Instance().SyncTime(Engine::DateTime::FromParts(2026, 1, day, 12));
  }
  static LuckyDogModel& Model() { return LuckyDogModel::Instance(); }
  static const LuckyDogCfg* Row(int key) { return Common::GameCore::ConfigMgr::Instance().GetConfig<LuckyDogCfg>(key); }
  static std::vector<int> Keys(const std::vector<const LuckyDogCfg*>& rows) {
    std::vector<int> keys;
    for (const LuckyDogCfg* row : rows) keys.push_back(row->key);
    return keys;
  }
  // A draw whose server answers `code` at once; returns the key of the row drawn (-1 for none) and
  // what the feedback saw.
  struct Drawn {
    int key = -1;
    int group = -1;
    int feedbackKey = -1;
    int feedbackCode = -1;
  };
  static Drawn DrawOnce(const std::vector<const LuckyDogCfg*>& rows, int code) {
    Drawn d;
    const LuckyDogCfg* row = Model().RequestWithLuckyDogTable(
        rows, [&](int group, LuckyDogModel::Response respond) { d.group = group, respond(code); },
        [&](const LuckyDogCfg& cfg, int c) { d.feedbackKey = cfg.key, d.feedbackCode = c; });
    if (row) d.key = row->key;
    return d;
  }
};

TEST_F(LuckyDogTest, RowsAreFoundByLotteryAndRewardType) {
  EXPECT_EQ(Keys(Model().GetLuckyDogTableByLotteryType(1)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Keys(Model().GetLuckyDogTableByLotteryType(2)), (std::vector<int>{4}));
  EXPECT_TRUE(Model().GetLuckyDogTableByLotteryType(7).empty());
  EXPECT_EQ(Keys(Model().GetLuckyDogTableByLotteryTypeAndRewardType(1, ELuckyDogRewardType::Point)),
            (std::vector<int>{1, 3}));
  EXPECT_EQ(Keys(Model().GetAllLuckyDogTableWithRewardType(ELuckyDogRewardType::Cash)), (std::vector<int>{2, 4}));
}

TEST_F(LuckyDogTest, DerivedValuesAndMessages) {
  struct Case {
    int key;
    double cash;
    int points;
    const char* msg;
  };
  for (const Case& c : {Case{1, 0.0, 300, "300现金豆"}, Case{2, 12.5, 0, "12.50元"}, Case{4, 0.05, 0, "0.05元"}}) {
    SCOPED_TRACE(c.key);
    const LuckyDogCfg* row = Row(c.key);
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->CashValue(), c.cash);
    EXPECT_EQ(row->PointAmount(), c.points);
    EXPECT_EQ(row->RewardMsg(), c.msg);
  }
  LuckyDogCfg other;
  other.rewardType = 5;
  other.value = 70;
  EXPECT_EQ(other.RewardMsg(), "0现金豆");
}

TEST_F(LuckyDogTest, AllowedFollowsBothLimits) {
  struct Case {
    int key, today, ever;
    bool allowed;
  };
  const Case cases[] = {
      {1, 0, 0, true},   {1, 1, 100, true}, {1, 2, 2, false},  // 2 a day, unlimited ever
      {2, 0, 2, true},   {2, 1, 1, false},  {2, 0, 3, false},  // 1 a day, 3 ever
      {3, 50, 4, true},  {3, 0, 5, false},                     // unlimited a day, 5 ever
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " today " << c.today << " ever " << c.ever);
    const LuckyDogCfg* row = Row(c.key);
    Model().SetTodayUseTimes(row->group, c.today);
    Model().SetUseTimes(row->group, c.ever);
    EXPECT_EQ(Model().IsAllowed(*row), c.allowed);
  }
}

TEST_F(LuckyDogTest, TotalAndRemainingTimes) {
  auto rows = Model().GetLuckyDogTableByLotteryType(1);
  EXPECT_EQ(Model().GetTotalTimes(rows, ELuckyDogRewardType::Cash, true), 1);
  EXPECT_EQ(Model().GetTotalTimes(rows, ELuckyDogRewardType::Cash, false), 3);
  EXPECT_EQ(Model().GetTotalTimes(rows, ELuckyDogRewardType::Point, true), kMax);   // group 30 unlimited a day
  EXPECT_EQ(Model().GetTotalTimes(rows, ELuckyDogRewardType::Point, false), kMax);  // group 10 unlimited ever
  Model().SetUseTimes(20, 2);
  Model().SetTodayUseTimes(20, 1);
  EXPECT_EQ(Model().GetRemainTimes(rows, ELuckyDogRewardType::Cash, false), 1);
  EXPECT_EQ(Model().GetRemainTimes(rows, ELuckyDogRewardType::Cash, true), 0);
  EXPECT_EQ(Model().GetRemainTimes(rows, ELuckyDogRewardType::Point, true), kMax);
}

TEST_F(LuckyDogTest, FillingAListRepeatsRowsByTheirDrawsLeftToday) {
  struct Case {
    int count;
    int usedToday10;
    std::vector<int> keys;
    bool added;
  };
  const Case cases[] = {
      {2, 0, {1, 1}, true},           // group 10 has 2 today: two copies fill the list
      {5, 0, {1, 1, 2, 3, 3}, true},  // then 1 of group 20, then unlimited group 30 fills the rest
      {3, 1, {1, 2, 3}, true},
      {0, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " used " << c.usedToday10);
    Model().SetTodayUseTimes(10, c.usedToday10);
    std::vector<const LuckyDogCfg*> result;
    EXPECT_EQ(Model().TryGetLuckyDogCfgsWithCount(Model().GetLuckyDogTableByLotteryType(1), c.count, result), c.added);
    EXPECT_EQ(Keys(result), c.keys);
  }
}

TEST_F(LuckyDogTest, NothingAllowedAddsNothing) {
  Model().SetUseTimes(40, 9);
  std::vector<const LuckyDogCfg*> result;
  EXPECT_FALSE(Model().TryGetLuckyDogCfgsWithCount(Model().GetLuckyDogTableByLotteryType(2), 3, result));
  EXPECT_TRUE(result.empty());
}

TEST_F(LuckyDogTest, AnswerCodesChangeTheCounts) {
  struct Case {
    int code;
    int today, ever;  // group 20's counts after one draw from (0 today, 1 ever)
  };
  const Case cases[] = {{0, 1, 2}, {10001, 0, 3}, {10002, 0, 3}, {10012, 0, 3}, {10013, 0, 3},
                        {10014, 0, 3}, {-10001, 0, 3}, {10003, 0, 1}, {500, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Model().SetTodayUseTimes(20, 0);
    Model().SetUseTimes(20, 1);
    Drawn d = DrawOnce({Row(2)}, c.code);
    EXPECT_EQ(d.key, 2);
    EXPECT_EQ(d.group, 20);
    EXPECT_EQ(d.feedbackKey, 2);
    EXPECT_EQ(d.feedbackCode, c.code);
    EXPECT_EQ(Model().GetTodayUseTimes(20), c.today);
    EXPECT_EQ(Model().GetUseTimes(20), c.ever);
  }
}

TEST_F(LuckyDogTest, ADrawTakesTheFirstAllowedRowAndUsedUpGroupsStayUsedUp) {
  auto rows = Model().GetLuckyDogTableByLotteryType(1);
  EXPECT_EQ(DrawOnce(rows, 0).key, 1);
  EXPECT_EQ(DrawOnce(rows, 0).key, 1);
  EXPECT_EQ(DrawOnce(rows, 0).key, 2);  // group 10 has had its two today
  EXPECT_EQ(DrawOnce(rows, 10013).key, 3);
  EXPECT_EQ(Model().GetUseTimes(30), 5);
  // With everything used up nothing is called.
  bool called = false;
  EXPECT_EQ(Model().RequestWithLuckyDogTable(rows, [&](int, LuckyDogModel::Response) { called = true; }, {}), nullptr);
  EXPECT_FALSE(called);
  // The next day groups 10 and 20 may draw again; 30 is used up for good, also after a restart.
  SetDay(6);
  Restart();
  SetDay(6);
  ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<LuckyDogCfg>(kTable));
  EXPECT_EQ(Model().GetTodayUseTimes(10), 0);
  EXPECT_EQ(Model().GetUseTimes(10), 2);
  EXPECT_FALSE(Model().IsAllowed(*Row(3)));
  EXPECT_TRUE(Model().IsAllowed(*Row(1)));
}

TEST_F(LuckyDogTest, CountsAreStoredAsDecimalTextUnderTheirKeys) {
  Model().SetUseTimes(20, 12);
  Model().SetTodayUseTimes(20, 3);
  EXPECT_EQ(Prefs().GetString("get_luckydog_group_use_times_20"), "12");
  EXPECT_EQ(Prefs().GetString("get_luckydog_group_today_use_times_20"), "3");
  // A damaged count reads as none used.
  Prefs().SetString("get_luckydog_group_use_times_20", "x7");
  EXPECT_EQ(Model().GetUseTimes(20), 0);
}

TEST_F(LuckyDogTest, RequestByIdUsesThatRowOnly) {
  EXPECT_EQ(DrawOnce({}, 0).key, -1);
  int group = -1;
  const LuckyDogCfg* row =
      Model().RequestWithLuckyDogId(4, [&](int g, LuckyDogModel::Response respond) { group = g, respond(0); }, {});
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->key, 4);
  EXPECT_EQ(group, 40);
  EXPECT_EQ(Model().GetTodayUseTimes(40), 1);
  EXPECT_EQ(Model().RequestWithLuckyDogId(99, [](int, LuckyDogModel::Response) {}, {}), nullptr);
}

}  // namespace
