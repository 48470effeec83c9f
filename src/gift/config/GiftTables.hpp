#pragma once
// The gift module's eleven tables, registered in the framework's table registry under the row type's
// name. They normally arrive from the server as plain JSON (remote override); a table the server did
// not deliver is read from the shipped data file of the same name. JSON member names are the field
// names; every table's key member is `id`.

#include <string>
#include <vector>

#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace GameGift::Config {

// A partner game.
class GameListCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameListCfg, "GameGift.Config.GameListCfg", id, index, resourceBase, name, imgIcon, imgZip)
  int Key() const override { return id; }
  const std::string& PackgeName() const { return imgZip; }

  int id = 0;
  int index = 0;  // > 0: the icon is preloaded at start
  int resourceBase = 0;
  std::string name;
  std::string imgIcon;
  std::string imgZip;
};

// Goods redeemed for currency; the same list for every chosen game.
class GameGoodsCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameGoodsCfg, "GameGift.Config.GameGoodsCfg", id, index, resource, resourceCoefficient, costType,
                     costNum)
  int Key() const override { return id; }

  int id = 0;
  int index = 0;  // display order, ascending from the top
  int resource = 0;
  int resourceCoefficient = 0;
  int costType = 0;  // an ECostType value
  int costNum = 0;   // gems, whole coins, or the level needed
};

// A skin of a partner game, redeemed with fragments.
class GameSkinCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameSkinCfg, "GameGift.Config.GameSkinCfg", id, gameType, index, quality, weight, chip, skinName)
  int Key() const override { return id; }

  // Which skin of `gameType` gets fragments, weighted by each skin's progress tier; -1 when none.
  static int RandomChip(int gameType);
  // The same with the uniform value `r` in [0, 1] given.
  static int PickChip(int gameType, float r);

  int id = 0;
  int gameType = 0;
  int index = 0;    // 1-based number within its game; picks the card picture
  int quality = 0;  // 1, 2 or 3
  std::vector<int> weight;  // one per GameChipStageCfg tier
  int chip = 0;             // fragments needed
  int skinName = 0;         // GameLanguageCfg key
};

// The pictures of one game (key = game key), sprite names inside the game's pack.
class GameAssetsCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameAssetsCfg, "GameGift.Config.GameAssetsCfg", id, imgBanner, imgTab, imgEntry, imgSkin, imgCard,
                     imgGoods)
  int Key() const override { return id; }

  int id = 0;
  std::string imgBanner;
  std::string imgTab;
  std::string imgEntry;
  std::vector<std::string> imgSkin;
  std::vector<std::string> imgCard;
  std::string imgGoods;
};

// Fragment-progress tiers: tier key k selects GameSkinCfg::weight[k - 1].
class GameChipStageCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameChipStageCfg, "GameGift.Config.GameChipStageCfg", id, stage)
  int Key() const override { return id; }
  void OnComplete() override { Stage = static_cast<float>(stage); }

  int id = 0;
  double stage = 0;
  float Stage = 0;
};

// Chance that a fragment chip is placed on the board, by overall progress.
class GameChipItemCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameChipItemCfg, "GameGift.Config.GameChipItemCfg", id, stage, rate)
  int Key() const override { return id; }
  void OnComplete() override {
    Stage = static_cast<float>(stage);
    Rate = static_cast<float>(rate);
  }

  static bool RandomChipGenerate(float stage);
  static bool ChipGenerateWith(float stage, float r);

  int id = 0;
  double stage = 0;
  double rate = 0;
  float Stage = 0;
  float Rate = 0;
};

// Weights of the fragment amounts by a skin's progress.
class GameChipRewardCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameChipRewardCfg, "GameGift.Config.GameChipRewardCfg", id, stage, weight)
  int Key() const override { return id; }
  void OnComplete() override { Stage = static_cast<float>(stage); }
  const std::vector<int>& Weights() const { return weight; }

  // Fragments a reward gives to a skin holding `current` of `target`; 0 when the draw finds no amount.
  static float RandomChipCount(double current, double target);
  static float ChipCountWith(double current, double target, float r);

  int id = 0;
  double stage = 0;
  std::vector<int> weight;  // entry i weighs GameChipNumCfg row i + 1
  float Stage = 0;
};

// Fragment amounts (key 1-based).
class GameChipNumCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameChipNumCfg, "GameGift.Config.GameChipNumCfg", id, num)
  int Key() const override { return id; }
  void OnComplete() override { Num = static_cast<float>(num); }

  int id = 0;
  double num = 0;
  float Num = 0;
};

// Order-queue tiers of redeemed skins, in descending `stage`.
class GameChipOrderCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameChipOrderCfg, "GameGift.Config.GameChipOrderCfg", id, stage, time, deliveryNum, rankDownRate,
                     rankDownMin, rankDownMax, rankUpMin, rankUpMax, rankUpVideo)
  int Key() const override { return id; }
  void OnComplete() override { RankDownRate = static_cast<float>(rankDownRate); }

  int id = 0;
  int stage = 0;  // queue-number threshold of the tier
  int time = 0;   // seconds between deliveries
  int deliveryNum = 0;
  double rankDownRate = 0;
  int rankDownMin = 0;
  int rankDownMax = 0;
  int rankUpMin = 0;
  int rankUpMax = 0;  // excluded
  int rankUpVideo = 0;
  float RankDownRate = 0;
};

// Single values by key, as text.
class GameSystemCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameSystemCfg, "GameGift.Config.GameSystemCfg", id, value)
  int Key() const override { return id; }

  // A missing row or a text that is not the number reads as 0 (logged).
  static int getInt(int key);
  static float getFloat(int key);
  static std::string getString(int key);
  // The value split at ";", each part as an integer.
  static std::vector<int> getList(int key);

  int id = 0;
  std::string value;
};

// The module's texts; `cn` is not read, `tw` serves both Chinese variants.
class GameLanguageCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(GameLanguageCfg, "GameGift.Config.GameLanguageCfg", id, module, en, jp, cn, de, fr, es, pt, ru, th,
                     tw)
  int Key() const override { return id; }
  const std::string& Message() const { return en; }

  int id = 0;
  std::string module;
  std::string en, jp, cn, de, fr, es, pt, ru, th, tw;
};

// The keys of GameSystemCfg the module reads.
enum class GiftSystemKey { QueueDrawRange = 1, ActivationVideos = 3, FirstRewardFragments = 5 };

}  // namespace GameGift::Config
