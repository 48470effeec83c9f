// The game tables as the build ships them (scrambled into the runtime assets, read with the shipped
// settings), checked for what the game's rules take for granted.

#include <gtest/gtest.h>

#include "support/ShippedAssets.hpp"
#include <nlohmann/json.hpp>

#include <cmath>
#include <fmt/format.h>
#include <set>
#include <vector>
#include <string>

#include "engine/core/Singleton.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/BigInt.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"
#include "game/bonus/RewardPay.hpp"

using Common::GameCore::ConfigMgr;
using Engine::BigInt;
using Pasture::Manage::GameDataPrefs;
using namespace Pasture::Cfg;

namespace {

class ShippedEconomy : public PastureTest::ShippedAssets {
 protected:
  static ConfigMgr& Config() { return ConfigMgr::Instance(); }
};

TEST_F(ShippedEconomy, AnimalLevelsGrowAndReachFarBeyondSixtyFourBits) {
  Engine::LogCapture log;
  const auto levels = Config().GetAllConfig<AnimalTypeCfg>();
  ASSERT_EQ(levels.size(), static_cast<size_t>(GameDataPrefs::MaxLevel));
  std::set<int> triggers;
  for (const AnimationTypeCfg* row : Config().GetAllConfig<AnimationTypeCfg>()) triggers.insert(row->Key());
  for (size_t i = 0; i < levels.size(); ++i) {
    const AnimalTypeCfg& row = *levels[i];
    const int level = static_cast<int>(i) + 1;
    SCOPED_TRACE(level);
    EXPECT_EQ(row.Key(), level);
    EXPECT_EQ(row.Name(), "animal_" + std::to_string(level));
    EXPECT_GT(row.EarnSpeedBig(), BigInt(0));
    EXPECT_GT(row.OfflineTimeLimit(), 0);
    EXPECT_GT(row.FirstBaseGemReward(), 0);
    EXPECT_GT(row.FirstBaseGoldReward(), 0);
    EXPECT_GT(row.ImgWidth(), 0);
    EXPECT_GT(row.ImgHeight(), 0);
    for (ObjAnimType type : {ObjAnimType::Idle, ObjAnimType::Gain, ObjAnimType::Drag, ObjAnimType::Merge,
                             ObjAnimType::Show}) {
      EXPECT_TRUE(triggers.count(row.AnimKey(type))) << "animation " << static_cast<int>(type);
    }
    // A gift box holds a level the player has already reached, and the gift dialog's extra levels
    // stay within the last level.
    EXPECT_GE(row.GiftboxRate(), 0.0);
    EXPECT_LE(row.GiftboxRate(), 1.0);
    EXPECT_GE(row.GiftboxLvMin(), 1);
    EXPECT_LE(row.GiftboxLvMin(), row.GiftboxLvMax());
    EXPECT_LE(row.GiftboxLvMax(), level);
    if (i == 0) continue;
    const AnimalTypeCfg& below = *levels[i - 1];
    EXPECT_GT(row.EarnSpeedBig(), below.EarnSpeedBig());
    EXPECT_GT(row.BaseCostBig(), below.BaseCostBig());
    EXPECT_GE(row.OfflineTimeLimit(), below.OfflineTimeLimit());
    // A merge must never lose production: one animal of the next level earns more than two.
    EXPECT_GT(row.EarnSpeedBig(), below.EarnSpeedBig() * 2);
  }
  EXPECT_GE(levels.back()->BaseCostBig(), BigInt::Pow10(30));
  EXPECT_FALSE(levels.back()->EarnSpeedBig().FitsInt64());
  EXPECT_EQ(log.Count("", Engine::LogLevel::Warn), 0) << log.Joined();
}

TEST_F(ShippedEconomy, AnimationRowsNameTheModelTriggers) {
  std::set<std::string> names;
  for (const AnimationTypeCfg* row : Config().GetAllConfig<AnimationTypeCfg>()) names.insert(row->Name());
  for (const char* trigger : {"Idle", "Gain", "Drag", "Merge", "Show"}) EXPECT_TRUE(names.count(trigger)) << trigger;
}

TEST_F(ShippedEconomy, SeatsOpenInOrderAndGetDearer) {
  const auto seats = Config().GetAllConfig<SeatCfg>();
  ASSERT_EQ(seats.size(), static_cast<size_t>(GameDataPrefs::MaxCount));
  bool opening = true;  // the grounds open from the start come first
  int open = 0;
  for (size_t i = 0; i < seats.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(seats[i]->Key(), static_cast<int>(i) + 1);
    EXPECT_GE(seats[i]->MergeCount(), 0);
    if (i > 0) EXPECT_GE(seats[i]->MergeCount(), seats[i - 1]->MergeCount());
    if (seats[i]->MergeCount() == 0) {
      EXPECT_TRUE(opening);
      ++open;
    } else {
      opening = false;
    }
  }
  // Room for the two starting animals and the first free ones.
  EXPECT_GE(open, 3);
  EXPECT_LT(open, GameDataPrefs::MaxCount);
}

TEST_F(ShippedEconomy, EverySettingIsPresentAndParsesAsItsKind) {
  Engine::LogCapture log;
  for (const SystemTypeInfo& info : AllSystemTypes()) {
    const int key = static_cast<int>(info.type);
    SCOPED_TRACE(key);
    const SystemCfg* row = Config().GetConfig<SystemCfg>(key);
    ASSERT_NE(row, nullptr);
    switch (info.kind) {
      case SettingKind::Int: EXPECT_TRUE(SystemCfg::ParseInt(row->Value())) << row->Value(); break;
      case SettingKind::Long: EXPECT_TRUE(SystemCfg::ParseLong(row->Value())) << row->Value(); break;
      case SettingKind::Float: EXPECT_TRUE(SystemCfg::ParseFloat(row->Value())) << row->Value(); break;
    }
  }
  EXPECT_EQ(log.Count("", Engine::LogLevel::Warn), 0) << log.Joined();
  EXPECT_EQ(Config().GetAllConfig<SystemCfg>().size(), AllSystemTypes().size());
}

TEST_F(ShippedEconomy, SettingsFitTheRulesThatReadThem) {
  // The welcome-back factor is truncated to whole percent: 0.29 (just below in binary) would pay 28 %.
  const float welcome = SystemCfg::GetFloat(SystemType::_119);
  EXPECT_EQ(static_cast<int>(static_cast<double>(welcome) * 100.0), static_cast<int>(std::lround(welcome * 100.0)));
  // The boost dialogs state whole minutes and whole hours.
  EXPECT_GT(SystemCfg::GetInt(SystemType::_114), 0);
  EXPECT_EQ(SystemCfg::GetInt(SystemType::_114) % 60, 0);
  EXPECT_GT(SystemCfg::GetInt(SystemType::_116), 0);
  EXPECT_EQ(SystemCfg::GetInt(SystemType::_116) % 3600, 0);
  // Prices grow with every purchase; stage divisors and chances are usable.
  EXPECT_GT(SystemCfg::GetFloat(SystemType::_101), 1.0f);
  EXPECT_GT(SystemCfg::GetFloat(SystemType::_109), 0.0f);
  EXPECT_GT(SystemCfg::GetLong(SystemType::_110), 0);
  EXPECT_GE(SystemCfg::GetFloat(SystemType::_121), 0.0f);
  EXPECT_LE(SystemCfg::GetFloat(SystemType::_121), 1.0f);
  EXPECT_GE(SystemCfg::GetInt(SystemType::_102), 1);
  EXPECT_GE(SystemCfg::GetInt(SystemType::_103), 1);
  EXPECT_GT(SystemCfg::GetInt(SystemType::_127), 0);
  // A gift box's level plus the gift dialog's levels stays below the player level that made it.
  for (const AnimalTypeCfg* row : Config().GetAllConfig<AnimalTypeCfg>()) {
    if (row->GiftboxRate() > 0) {
      EXPECT_LT(row->GiftboxLvMax() + SystemCfg::GetInt(SystemType::_122), row->Key()) << row->Key();
    }
  }
}

TEST_F(ShippedEconomy, StagesRiseAndTheirWeightsFitTheMultipliers) {
  const auto times = Config().GetAllConfig<RewardTimesValue>();
  ASSERT_GE(times.size(), 2u);  // the wheel needs at least two rows
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_EQ(times[i]->Key(), static_cast<int>(i) + 1);
    if (i > 0) EXPECT_GT(times[i]->Times(), times[i - 1]->Times());
  }
  // Row 1 pays when nothing was spun; it must not change the reward.
  EXPECT_EQ(times[0]->Times(), 1.0);

  auto usable = [](const std::vector<int>& weights, size_t size) {
    if (weights.size() != size) return false;
    long long total = 0;
    for (int w : weights) {
      if (w < 0) return false;
      total += w;
    }
    return total > 0;
  };
  const auto gems = Config().GetAllConfig<GemStageCfg>();
  ASSERT_FALSE(gems.empty());
  EXPECT_EQ(gems.front()->Stage(), 0.0);
  for (size_t i = 0; i < gems.size(); ++i) {
    const GemStageCfg& g = *gems[i];
    SCOPED_TRACE(g.Key());
    if (i > 0) EXPECT_GT(g.Stage(), gems[i - 1]->Stage());
    EXPECT_TRUE(usable(g.FirstRewardWeight(), 2));
    EXPECT_TRUE(usable(g.RepeatRewardWeight(), 3));
    EXPECT_TRUE(usable(g.OnlineRewardWeight(), 2));
    EXPECT_TRUE(usable(g.TimesWeight(), times.size()));
    EXPECT_GT(g.MergeCoefficient(), 0.0);
    EXPECT_GT(g.OnlineRewardCoefficient(), 0.0);
    EXPECT_GT(g.FlyingRewardCoefficient(), 0.0);
  }
  const auto golds = Config().GetAllConfig<GoldStageCfg>();
  ASSERT_FALSE(golds.empty());
  EXPECT_EQ(golds.front()->Stage(), 0.0);
  for (size_t i = 0; i < golds.size(); ++i) {
    const GoldStageCfg& g = *golds[i];
    SCOPED_TRACE(g.Key());
    if (i > 0) EXPECT_GT(g.Stage(), golds[i - 1]->Stage());
    EXPECT_TRUE(usable(g.TimesWeight(), times.size()));
    EXPECT_GT(g.MergeCoefficient(), 0.0);
    EXPECT_GT(g.OnlineRewardCoefficient(), 0.0);
    EXPECT_GT(g.FlyingRewardCoefficient(), 0.0);
  }
}

size_t Decimals(const std::string& text) {
  const size_t dot = text.find('.');
  return dot == std::string::npos ? 0 : text.size() - dot - 1;
}

TEST(RewardNumberText, ReadsAsTheDecimalNumberItStandsFor) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{8 * 1.2, "9.6"}, {3 * 0.1, "0.3"}, {3.0, "3"}, {12.5, "12.5"}, {150 * 1.15, "172.5"}, {-0.0, "0"}};
  for (const Case& c : cases) EXPECT_EQ(Pasture::UI::DefaultNumber(c.value), c.text) << fmt::format("{}", c.value);
}

// The first-merge rewards the new-animal and merge-reward dialogs show ("+" and the number): every
// level's base times every stage's factor of the shipped tables reads with no more decimals than the
// factor has, and still means the product.
TEST_F(ShippedEconomy, FirstMergeRewardTextsCarryNoBinaryNoise) {
  struct Product {
    int base;
    double factor;
  };
  std::vector<Product> products;
  for (const AnimalTypeCfg* animal : Config().GetAllConfig<AnimalTypeCfg>()) {
    for (const GoldStageCfg* gold : Config().GetAllConfig<GoldStageCfg>())
      products.push_back({animal->FirstBaseGoldReward(), gold->MergeCoefficient()});
    for (const GemStageCfg* gem : Config().GetAllConfig<GemStageCfg>())
      products.push_back({animal->FirstBaseGemReward(), gem->MergeCoefficient()});
  }
  ASSERT_FALSE(products.empty());
  int noisyInBinary = 0;
  for (const Product& p : products) {
    const double value = p.factor * p.base;
    const std::string factorText = fmt::format("{}", p.factor);  // as the table writes it
    const std::string text = Pasture::UI::DefaultNumber(value);
    SCOPED_TRACE(fmt::format("{} x {} = {}", p.base, factorText, text));
    if (Decimals(fmt::format("{}", value)) > Decimals(factorText)) ++noisyInBinary;
    EXPECT_LE(Decimals(text), Decimals(factorText));
    EXPECT_NEAR(std::stod(text), value, std::abs(value) * 1e-12);
  }
  EXPECT_GT(noisyInBinary, 0) << "the shipped tables hold products that the shortest round trip shows with noise";
}

}  // namespace
