/*
 * Writes small JSON tables through the fixture, reads them back through the setting readers and
 * ConfigMgr, and checks the values together with the errors logged on the way. Tables must be
 * written before the first lookup that needs them, since parsing and its complaints happen when a
 * table is read. Bad or absent settings are expected to give zero or empty text plus an error,
 * never a failure of the lookup itself. The last test leaves the tables and checks links built
 * from the engine settings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/math/BigInt.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/DataFixture.hpp"
#include "game/board/GlobalConfig.hpp"
#include "game/board/Tables.hpp"

using Common::GameCore::ConfigMgr;
using DataTest::DataFixture;
using Engine::BigInt;
using Engine::LogCapture;
using Engine::LogLevel;
using namespace Pasture::Cfg;

namespace {

class Tables : public DataFixture {};

// Three readers share one text per case but accept different ranges and forms. The whole text must
// be a number: outer blanks and one sign pass, while "12 5", "+-1" and "1,5" fail instead of
// yielding the part before the odd character.
TEST_F(Tables, SettingReadersParseOrReadZeroWithAnError) {
  // One setting per case under key 1 (the reader does not care which key it is).
  struct Case {
    const char* text;
    // In the three expectations nullopt means the reader must fail, which shows as 0 plus an
    // error. Keeping failure apart from a number lets the loop derive both the result and the
    // expected log from one field.
    std::optional<int32_t> asInt;
    // "3000000000" is above the int32 limit of 2147483647 but fits here, so GetInt fails where
    // GetLong succeeds. Twenty nines exceed int64 as well, leaving just the float reader.
    std::optional<int64_t> asLong;
    // The float reader also takes fractions and exponents ("1e3" is 1000), which the integer
    // readers reject even when the value is whole. "nan" is refused, although common C parsers
    // accept it.
    std::optional<float> asFloat;
  } cases[] = {
      {"42", 42, 42, 42.0f},
      {" 7\t", 7, 7, 7.0f},
      {"+3", 3, 3, 3.0f},
      {"-4", -4, -4, -4.0f},
      {"0.25", std::nullopt, std::nullopt, 0.25f},
      {"1e3", std::nullopt, std::nullopt, 1000.0f},
      {"3000000000", std::nullopt, 3000000000, 3e9f},
      {"99999999999999999999", std::nullopt, std::nullopt, 1e20f},
      {"abc", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"12 5", std::nullopt, std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt, std::nullopt},
      {"1,5", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes make blanks in a text such as " 7\t" visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // The same table is written anew in each pass, so the values read in the pass before must be
    // gone first.
    Relaunch();
    // dump() escapes the tab in " 7\t", so the table stays valid JSON and the reader still gets
    // the real character.
    WriteTable("SystemCfg", nlohmann::json::array({{{"id", 1}, {"value", c.text}}}).dump());
    // The raw text comes back untrimmed; trimming belongs to the numeric readers.
    EXPECT_EQ(SystemCfg::GetValue(SystemType::_1), c.text);
    {
      // A capture per reader keeps an error from GetInt from passing as one from GetLong or
      // GetFloat.
      LogCapture log;
      EXPECT_EQ(SystemCfg::GetInt(SystemType::_1), c.asInt.value_or(0));
      // Comparing two booleans checks both directions: bad text must log, and good text must stay
      // quiet.
      EXPECT_EQ(log.Contains("SystemCfg 1", LogLevel::Error), !c.asInt.has_value()) << log.Joined();
    }
    {
      LogCapture log;
      EXPECT_EQ(SystemCfg::GetLong(SystemType::_1), c.asLong.value_or(0));
      EXPECT_EQ(log.Contains("SystemCfg 1", LogLevel::Error), !c.asLong.has_value()) << log.Joined();
    }
    {
      LogCapture log;
      EXPECT_FLOAT_EQ(SystemCfg::GetFloat(SystemType::_1), c.asFloat.value_or(0.0f));
      EXPECT_EQ(log.Contains("SystemCfg 1", LogLevel::Error), !c.asFloat.has_value()) << log.Joined();
    }
  }
}

// The table holds row 101 alone, so 127 and 109 are misses in a table that did load. The final
// read shows that the misses leave the present row readable.
TEST_F(Tables, MissingSettingReadsZeroAndEmpty) {
  WriteTable("SystemCfg", R"([{"id":101,"value":"1.1"}])");
  LogCapture log;
  EXPECT_EQ(SystemCfg::GetValue(SystemType::_127), "");
  EXPECT_EQ(SystemCfg::GetInt(SystemType::_127), 0);
  EXPECT_EQ(SystemCfg::GetFloat(SystemType::_109), 0.0f);
  EXPECT_TRUE(log.Contains("SystemCfg 127: no such setting", LogLevel::Error)) << log.Joined();
  EXPECT_FLOAT_EQ(SystemCfg::GetFloat(SystemType::_101), 1.1f);
}

TEST_F(Tables, AnimalRowsMapTheirMembersAndParseBigNumbersOnce) {
  // Row 1 fills the members checked below, row 50 carries numbers far beyond 64 bits and leaves
  // out many members, and row 7 has text that is no number. The ids run 1, 50, 7, so a lookup by
  // position or one that relies on sorted rows would find the wrong row.
  WriteTable("AnimalTypeCfg", R"([
    {"nameId": 1, "name": "animal_1", "earnSpeed": "3", "baseCost": "100", "firstBaseGemReward": 9,
     "firstBaseGoldReward": 140, "offlineTimeLimit": 7200, "animIdle": 1, "animGain": 2, "animDrag": 3,
     "animMerge": 4, "animShow": 5, "imgPosX": -4, "imgPosY": 8, "imgWidth": 190, "imgHeight": 200,
     "giftboxRate": 0.25, "giftboxLvMin": 2, "giftboxLvMax": 4},
    {"nameId": 50, "name": "animal_50", "earnSpeed": "123456789012345678901234567890123",
     "baseCost": "2930000000000000000000000000000000"},
    {"nameId": 7, "name": "animal_7", "earnSpeed": "12x", "baseCost": ""}
  ])");
  // The capture has to start before the first GetConfig, because that call reads the table and
  // logs the errors counted at the end.
  LogCapture log;
  const AnimalTypeCfg* one = ConfigMgr::Instance().GetConfig<AnimalTypeCfg>(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Name(), "animal_1");
  EXPECT_EQ(one->EarnSpeedBig(), BigInt(3));
  EXPECT_EQ(one->BaseCostBig(), BigInt(100));
  EXPECT_EQ(one->FirstBaseGemReward(), 9);
  EXPECT_EQ(one->FirstBaseGoldReward(), 140);
  EXPECT_EQ(one->OfflineTimeLimit(), 7200);
  EXPECT_EQ(one->ImgPosX(), -4);
  EXPECT_EQ(one->ImgHeight(), 200);
  EXPECT_DOUBLE_EQ(one->GiftboxRate(), 0.25);
  EXPECT_EQ(one->GiftboxLvMin(), 2);
  EXPECT_EQ(one->GiftboxLvMax(), 4);
  // The five keys differ, so two swapped animation types cannot go unnoticed.
  struct Anim {
    ObjAnimType type;
    int key;
  } anims[] = {{ObjAnimType::Idle, 1}, {ObjAnimType::Gain, 2}, {ObjAnimType::Drag, 3},
               {ObjAnimType::Merge, 4}, {ObjAnimType::Show, 5}};
  for (const Anim& a : anims) EXPECT_EQ(one->AnimKey(a.type), a.key) << static_cast<int>(a.type);

  const AnimalTypeCfg* top = ConfigMgr::Instance().GetConfig<AnimalTypeCfg>(50);
  ASSERT_NE(top, nullptr);
  // Comparing all 33 digits catches a detour through double, which keeps about 17 of them.
  EXPECT_EQ(top->EarnSpeedBig().ToString(), "123456789012345678901234567890123");
  EXPECT_EQ(top->BaseCostBig(), BigInt(293) * BigInt::Pow10(31));

  const AnimalTypeCfg* broken = ConfigMgr::Instance().GetConfig<AnimalTypeCfg>(7);
  ASSERT_NE(broken, nullptr);
  // The original text stays available even though its parsed form falls back to zero; the leading
  // 12 of "12x" is not used.
  EXPECT_EQ(broken->EarnSpeed(), "12x");
  EXPECT_EQ(broken->EarnSpeedBig(), BigInt(0));
  EXPECT_EQ(broken->BaseCostBig(), BigInt(0));
  EXPECT_TRUE(log.Contains("AnimalTypeCfg 7: earnSpeed \"12x\"", LogLevel::Error)) << log.Joined();
  EXPECT_TRUE(log.Contains("AnimalTypeCfg 7: baseCost \"\"", LogLevel::Error)) << log.Joined();
  // Only the broken row complains, and only when the table is read, not on every lookup.
  EXPECT_EQ(log.Count("", LogLevel::Warn), 2) << log.Joined();
  // Parsing on demand would raise the count to three here.
  ConfigMgr::Instance().GetConfig<AnimalTypeCfg>(7)->EarnSpeedBig();
  EXPECT_EQ(log.Count("", LogLevel::Warn), 2) << log.Joined();
}

TEST_F(Tables, StageAndSeatRowsMapTheirMembers) {
  // The coefficients and weight lists all differ within the row, so a member mapped to the wrong
  // column gives a wrong value. The lists also differ in length, from two to five entries, so no
  // fixed size may be assumed.
  WriteTable("GemStageCfg", R"([{"id": 2, "stage": 1.5, "firstRewardWeight": [40, 60],
    "repeatRewardWeight": [2, 4, 94], "onlineRewardWeight": [30, 70], "timesWeight": [5, 4, 3, 2, 1],
    "generalCoefficient": 0.9, "mergeCoefficient": 0.8, "onlineRewardCoefficient": 0.7,
    "flyingRewardWeight": [1, 2], "flyingRewardCoefficient": 0.6}])");
  // This row lacks the first, repeat and online weight lists of the gem row and must still load.
  // Its coefficients differ from the gem ones, which exposes a mix-up of the two tables.
  WriteTable("GoldStageCfg", R"([{"id": 3, "stage": 20, "timesWeight": [1, 1], "generalCoefficient": 0.5,
    "mergeCoefficient": 0.4, "onlineRewardCoefficient": 0.3, "flyingRewardWeight": [9],
    "flyingRewardCoefficient": 0.2}])");
  WriteTable("SeatCfg", R"([{"id": 5, "mergeCount": 6, "imgSeat": 3}])");
  // Whole and fractional numbers share a column, so the member has to be read as a floating value:
  // an integer would turn 1.5 into 1.
  WriteTable("RewardTimesValue", R"([{"id": 1, "times": 1}, {"id": 2, "times": 1.5}])");
  WriteTable("AnimationTypeCfg", R"([{"id": 4, "name": "Merge"}])");

  const GemStageCfg* gem = ConfigMgr::Instance().GetConfig<GemStageCfg>(2);
  ASSERT_NE(gem, nullptr);
  EXPECT_DOUBLE_EQ(gem->Stage(), 1.5);
  EXPECT_EQ(gem->FirstRewardWeight(), (std::vector<int>{40, 60}));
  EXPECT_EQ(gem->RepeatRewardWeight(), (std::vector<int>{2, 4, 94}));
  EXPECT_EQ(gem->OnlineRewardWeight(), (std::vector<int>{30, 70}));
  EXPECT_EQ(gem->TimesWeight(), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(gem->FlyingRewardWeight(), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(gem->GeneralCoefficient(), 0.9);
  EXPECT_DOUBLE_EQ(gem->MergeCoefficient(), 0.8);
  EXPECT_DOUBLE_EQ(gem->OnlineRewardCoefficient(), 0.7);
  EXPECT_DOUBLE_EQ(gem->FlyingRewardCoefficient(), 0.6);

  const GoldStageCfg* gold = ConfigMgr::Instance().GetConfig<GoldStageCfg>(3);
  ASSERT_NE(gold, nullptr);
  EXPECT_DOUBLE_EQ(gold->Stage(), 20);
  EXPECT_EQ(gold->TimesWeight(), (std::vector<int>{1, 1}));
  EXPECT_DOUBLE_EQ(gold->MergeCoefficient(), 0.4);
  EXPECT_DOUBLE_EQ(gold->OnlineRewardCoefficient(), 0.3);
  EXPECT_DOUBLE_EQ(gold->FlyingRewardCoefficient(), 0.2);

  const SeatCfg* seat = ConfigMgr::Instance().GetConfig<SeatCfg>(5);
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->MergeCount(), 6);
  EXPECT_EQ(seat->ImgSeat(), 3);
  ASSERT_NE(ConfigMgr::Instance().GetConfig<RewardTimesValue>(2), nullptr);
  EXPECT_DOUBLE_EQ(ConfigMgr::Instance().GetConfig<RewardTimesValue>(2)->Times(), 1.5);
  ASSERT_NE(ConfigMgr::Instance().GetConfig<AnimationTypeCfg>(4), nullptr);
  EXPECT_EQ(ConfigMgr::Instance().GetConfig<AnimationTypeCfg>(4)->Name(), "Merge");
}

// A host with a trailing slash and one without must give the same links, with a single slash at
// the join. Without a host both links are empty, not bare paths.
TEST_F(Tables, PageLinksJoinTheConfiguredHostAndTheFixedPaths) {
  struct Case {
    const char* base;  // nullptr: no setting
    std::string policy;
    std::string terms;
  } cases[] = {
      {"https://pages.example.org", "https://pages.example.org/pasture_android/privacy.html",
       "https://pages.example.org/pasture_android/service.html"},
      {"https://pages.example.org/", "https://pages.example.org/pasture_android/privacy.html",
       "https://pages.example.org/pasture_android/service.html"},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base ? c.base : "no host");
    // Merging null drops the host set by the pass before; otherwise the nullptr case would still
    // see it.
    Engine::Settings::Instance().Merge({{"pages", nullptr}});
    if (c.base) Engine::Settings::Instance().Merge({{"pages", {{"base", c.base}}}});
    LogCapture log;
    EXPECT_EQ(Pasture::GlobalConfig::policyLink(), c.policy);
    EXPECT_EQ(Pasture::GlobalConfig::termsUseLink(), c.terms);
    // The error must appear exactly when the host is absent.
    EXPECT_EQ(log.Contains("pages.base", LogLevel::Error), c.base == nullptr);
  }
}

}  // namespace
