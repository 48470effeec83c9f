#pragma once
// A prize of a points-or-cash lucky draw. Prizes are grouped; the daily and lifetime limits hold per
// group and are counted by LuckyDogModel.

#include <string>

#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace LuckyDog {

enum class ELuckyDogRewardType { Point = 0, Cash = 1 };

class LuckyDogCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(LuckyDogCfg, "LuckyDog.LuckyDogCfg", key, group, rewardType, value, limitInDay, limitInLife,
                     lotteryType, patchTimes, androidActivityId, iosActivityId)

  int Key() const override { return key; }
  int Group() const { return group; }
  ELuckyDogRewardType RewardType() const { return static_cast<ELuckyDogRewardType>(rewardType); }
  int Value() const { return value; }
  int LimitInDay() const { return limitInDay; }
  int LimitInLife() const { return limitInLife; }
  int LotteryType() const { return lotteryType; }
  int PatchTimes() const { return patchTimes; }
  int ActivityId() const { return androidActivityId; }

  // Cash is stored in hundredths.
  double CashValue() const { return rewardType == 1 ? value / 100.0 : 0.0; }
  int PointAmount() const { return rewardType == 0 ? value : 0; }
  // "12.50元" for cash, "300现金豆" for points (0 for any other type).
  std::string RewardMsg() const;

  int key = 0;
  int group = 0;
  int rewardType = 0;
  int value = 0;
  int limitInDay = 0;
  int limitInLife = 0;
  int lotteryType = 0;
  int patchTimes = 0;
  int androidActivityId = 0;
  int iosActivityId = 0;
};

}  // namespace LuckyDog
