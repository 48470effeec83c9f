#pragma once
// The game's balancing tables: one row type per data file under "Data/" (the file is named after the
// type), read through ConfigMgr. The JSON member names are the field names; each row's key member
// is `nameId` for AnimalTypeCfg and `id` for every other table.
//
// Readers never crash on bad data: a price or production text that is not a decimal integer reads
// as 0, a setting that does not parse as the number its reader wants reads as 0, and both are logged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/BigInt.hpp"
#include "framework/config/AudioCfg.hpp"
#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace Pasture::Cfg {

// The animation states of an animal; each level maps them to an AnimationTypeCfg row.
enum class ObjAnimType { Idle = 0, Gain = 1, Drag = 2, Merge = 3, Show = 4 };

// The keys of SystemCfg, named after their values.
enum class SystemType {
  _1 = 1,      // int: player level that opens the shop
  _2 = 2,      // int: player level that opens automatic merging
  _3 = 3,      // int: player level that opens double likes
  _4 = 4,      // int: player level from which the welcome-back reward is offered
  _5 = 5,      // int: player level from which merges leave chips
  _6 = 6,      // int: player level from which the fly box shows
  _101 = 101,  // float: shop price growth per purchase of the same level
  _102 = 102,  // int: shop sells levels up to player level minus this
  _103 = 103,  // int: quick purchase looks at this many levels ending at the default build level
  _104 = 104,  // int: hand hint repetitions (0 = none)
  _105 = 105,  // float: hand hint duration, seconds
  _106 = 106,  // int: coins per level paid by a merge
  _107 = 107,  // int: merge bonus, diamond base
  _108 = 108,  // int: merge bonus, coin base
  _109 = 109,  // float: diamond stage divisor
  _110 = 110,  // long: coin stage divisor
  _111 = 111,  // int: seconds of play until the online bonus opens
  _112 = 112,  // int: online bonus, diamond base
  _113 = 113,  // int: online bonus, coin base
  _114 = 114,  // int: seconds of automatic merging per purchase
  _115 = 115,  // int: coin price of automatic merging
  _116 = 116,  // int: seconds of double likes per purchase
  _117 = 117,  // int: diamond price of double likes
  _118 = 118,  // int: offline seconds needed for the welcome-back reward
  _119 = 119,  // float: welcome-back multiplier
  _120 = 120,  // float: seconds before the new-animal dialog offers its refuse button
  _121 = 121,  // float: chance that an opened gift box offers the gift dialog
  _122 = 122,  // int: levels added by the gift dialog
  _123 = 123,  // int: fly-box bonus, diamond base
  _124 = 124,  // int: fly-box bonus, coin base
  _125 = 125,  // int: fly box base waiting time, seconds
  _126 = 126,  // int: fly box extra waiting time per step, seconds
  _127 = 127,  // int: fly box bonuses per step
};

// How each setting's text is meant to be read.
enum class SettingKind { Int, Long, Float };

struct SystemTypeInfo {
  SystemType type;
  SettingKind kind;
};
// Every SystemType with its kind, in key order.
const std::vector<SystemTypeInfo>& AllSystemTypes();

// One animal level; the key is the level (1 ... 50).
class AnimalTypeCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(AnimalTypeCfg, "Pasture.Cfg.AnimalTypeCfg", nameId, name, earnSpeed, baseCost,
                     firstBaseGemReward, firstBaseGoldReward, offlineTimeLimit, animIdle, animGain, animDrag,
                     animMerge, animShow, imgPosX, imgPosY, imgWidth, imgHeight, giftboxRate, giftboxLvMin,
                     giftboxLvMax)

  int Key() const override { return nameId; }
  // Parses the two big numbers once; text that is not a decimal integer is logged and reads as 0.
  void OnComplete() override;

  // Model resource below "Animl/", and the icon "animal_<level>".
  const std::string& Name() const { return name; }
  // Likes per 2-second production cycle, as written in the table.
  const std::string& EarnSpeed() const { return earnSpeed; }
  const Engine::BigInt& EarnSpeedBig() const { return earnSpeedBig_; }
  // Base shop price in likes, also paid back when an animal of this level is released.
  const std::string& BaseCost() const { return baseCost; }
  const Engine::BigInt& BaseCostBig() const { return baseCostBig_; }
  int FirstBaseGemReward() const { return firstBaseGemReward; }
  int FirstBaseGoldReward() const { return firstBaseGoldReward; }
  // Most offline seconds the welcome-back reward pays at this player level.
  int OfflineTimeLimit() const { return offlineTimeLimit; }
  int AnimIdle() const { return animIdle; }
  int AnimGain() const { return animGain; }
  int AnimDrag() const { return animDrag; }
  int AnimMerge() const { return animMerge; }
  int AnimShow() const { return animShow; }
  // The AnimationTypeCfg key of one animation state.
  int AnimKey(ObjAnimType type) const;
  int ImgPosX() const { return imgPosX; }
  int ImgPosY() const { return imgPosY; }
  int ImgWidth() const { return imgWidth; }
  int ImgHeight() const { return imgHeight; }
  // At this player level: chance that free production yields a gift box, and the box's level range.
  double GiftboxRate() const { return giftboxRate; }
  int GiftboxLvMin() const { return giftboxLvMin; }
  int GiftboxLvMax() const { return giftboxLvMax; }

  int nameId = 0;
  std::string name;
  std::string earnSpeed = "0";
  std::string baseCost = "0";
  int firstBaseGemReward = 0;
  int firstBaseGoldReward = 0;
  int offlineTimeLimit = 0;
  int animIdle = 0;
  int animGain = 0;
  int animDrag = 0;
  int animMerge = 0;
  int animShow = 0;
  int imgPosX = 0;
  int imgPosY = 0;
  int imgWidth = 0;
  int imgHeight = 0;
  double giftboxRate = 0;
  int giftboxLvMin = 1;
  int giftboxLvMax = 1;

 private:
  Engine::BigInt earnSpeedBig_;
  Engine::BigInt baseCostBig_;
};

// Animation trigger names, referred to by the anim* members of AnimalTypeCfg.
class AnimationTypeCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(AnimationTypeCfg, "Pasture.Cfg.AnimationTypeCfg", id, name)

  int Key() const override { return id; }
  const std::string& Name() const { return name; }

  int id = 0;
  std::string name;
};

// One ground of the board; the key is the ground's 1-based number.
class SeatCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(SeatCfg, "Pasture.Cfg.SeatCfg", id, mergeCount, imgSeat)

  int Key() const override { return id; }
  // Merges needed before the new-seat dialog offers this ground; 0 = open from the start.
  int MergeCount() const { return mergeCount; }
  // Tile picture: 1 "base_green", 2 "base_grey", anything else "base_Blue".
  int ImgSeat() const { return imgSeat; }

  int id = 0;
  int mergeCount = 0;
  int imgSeat = 0;
};

// Single settings as text, keyed by SystemType.
class SystemCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(SystemCfg, "Pasture.Cfg.SystemCfg", id, value)

  int Key() const override { return id; }
  const std::string& Value() const { return value; }

  // The text of the setting; empty when the row is missing (the registry logs that).
  static std::string GetValue(SystemType systemType);
  // The setting parsed as a 32-bit integer, a 64-bit integer or a float. Surrounding blanks and a
  // leading sign are accepted, the decimal point is always '.'. A missing row or a text that is not
  // such a number is logged and reads as 0, so one broken setting cannot stop the game.
  static int32_t GetInt(SystemType systemType);
  static int64_t GetLong(SystemType systemType);
  static float GetFloat(SystemType systemType);

  // The parsers behind the readers, without logging (tools and checks use them too).
  static std::optional<int32_t> ParseInt(std::string_view text);
  static std::optional<int64_t> ParseLong(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);

  int id = 0;
  std::string value;
};

// Diamond stages: the balance divided by SystemType 109 picks the highest row whose stage it reached.
class GemStageCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GemStageCfg, "Pasture.Cfg.GemStageCfg", id, stage, firstRewardWeight, repeatRewardWeight,
                     onlineRewardWeight, timesWeight, generalCoefficient, mergeCoefficient,
                     onlineRewardCoefficient, flyingRewardWeight, flyingRewardCoefficient)

  int Key() const override { return id; }
  double Stage() const { return stage; }
  // Index 0 = diamonds, any other = coins.
  const std::vector<int>& FirstRewardWeight() const { return firstRewardWeight; }
  // Index 0 = diamonds, 1 = coins, any other = no bonus.
  const std::vector<int>& RepeatRewardWeight() const { return repeatRewardWeight; }
  const std::vector<int>& OnlineRewardWeight() const { return onlineRewardWeight; }
  // One weight per RewardTimesValue row.
  const std::vector<int>& TimesWeight() const { return timesWeight; }
  double GeneralCoefficient() const { return generalCoefficient; }
  double MergeCoefficient() const { return mergeCoefficient; }
  double OnlineRewardCoefficient() const { return onlineRewardCoefficient; }
  const std::vector<int>& FlyingRewardWeight() const { return flyingRewardWeight; }
  double FlyingRewardCoefficient() const { return flyingRewardCoefficient; }

  int id = 0;
  double stage = 0;
  std::vector<int> firstRewardWeight;
  std::vector<int> repeatRewardWeight;
  std::vector<int> onlineRewardWeight;
  std::vector<int> timesWeight;
  double generalCoefficient = 0;
  double mergeCoefficient = 0;
  double onlineRewardCoefficient = 0;
  std::vector<int> flyingRewardWeight;
  double flyingRewardCoefficient = 0;
};

// Coin stages: the balance divided by SystemType 110.
class GoldStageCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GoldStageCfg, "Pasture.Cfg.GoldStageCfg", id, stage, timesWeight, generalCoefficient,
                     mergeCoefficient, onlineRewardCoefficient, flyingRewardWeight, flyingRewardCoefficient)

  int Key() const override { return id; }
  double Stage() const { return stage; }
  const std::vector<int>& TimesWeight() const { return timesWeight; }
  double GeneralCoefficient() const { return generalCoefficient; }
  double MergeCoefficient() const { return mergeCoefficient; }
  double OnlineRewardCoefficient() const { return onlineRewardCoefficient; }
  const std::vector<int>& FlyingRewardWeight() const { return flyingRewardWeight; }
  double FlyingRewardCoefficient() const { return flyingRewardCoefficient; }

  int id = 0;
  double stage = 0;
  std::vector<int> timesWeight;
  double generalCoefficient = 0;
  double mergeCoefficient = 0;
  double onlineRewardCoefficient = 0;
  std::vector<int> flyingRewardWeight;
  double flyingRewardCoefficient = 0;
};

// Reward multipliers of the wheel, keyed 1 ... n; row 1 applies when nothing was spun.
class RewardTimesValue : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(RewardTimesValue, "Pasture.Cfg.RewardTimesValue", id, times)

  int Key() const override { return id; }
  double Times() const { return times; }

  int id = 0;
  double times = 0;
};

// The game reads the framework's sound table under its own name; it is the same table.
using AudioCfg = Common::GameCore::Config::Data::AudioCfg;
using EAudioType = Common::GameCore::Config::Data::EAudioType;

}  // namespace Pasture::Cfg

namespace Pasture::UI {

// What flies into the counters of the main screen.
enum class RewardType { Like = 0, Coin = 1, Diamond = 2, Card = 3 };

}  // namespace Pasture::UI

namespace Pasture::Mgr {

// The game's sprite atlases, loaded from "Atlas/" + the value's name.
enum class AtlasType { AnimlIcon = 0, Main = 1, Shop = 2, Goods = 3, Language = 4 };

std::string_view AtlasTypeName(AtlasType type);
// "Atlas/Main" and so on.
std::string AtlasPath(AtlasType type);

}  // namespace Pasture::Mgr

namespace Pasture {

// Values of the shop icon shader's "_CustomEnum": for sale, seen, hidden.
enum class CustomEnum { Enum1 = 0, Enum2 = 1, Enum3 = 2 };

}  // namespace Pasture
