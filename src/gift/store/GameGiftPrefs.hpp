#pragma once
// The gift module's state between runs, all of it through the framework's preference store (same
// hashing of key names, encryption and memory cache). The module's three currency values are not
// stored here: they belong to the game and are reached through the module's host face.
//
// Most accessors are get-or-update: with `isSave` they first write (or add) the value, and they always
// return the value now stored.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Singleton.hpp"
#include "framework/store/PrefsPassThrough.hpp"

namespace GameGift {

// What a goods item costs.
enum class ECostType { Gem = 1, Coin = 2, Level = 3 };

class GameGiftPrefs : public Engine::Singleton<GameGiftPrefs>, public Common::GameCore::PrefsPassThrough {
 public:
  // Stored key texts (booleans in them read "True"/"False").
  static std::string ChooseKey(int slot);
  static std::string FragmentsKey(int skinKey);
  static std::string ItemStageKey(int key, bool isGoods, int num);
  static std::string GoodsStageKey(int costType, int gameKey, int key, bool isGoods, int num);
  static std::string PlayerIdKey(int key);
  static std::string OrdersAheadKey(int skinKey);
  static std::string ChipOrderKey(int skinKey);
  static std::string DeliveryTimeKey(int skinKey);
  static std::string LastAdTimeKey(int skinKey);
  static constexpr std::string_view kChooseEnd = "_be_game_star_end";
  static constexpr std::string_view kAdCount = "game_exchang_item_ad_count";
  static constexpr std::string_view kIsAddAdCount = "_Is_Add_AD_Count";
  static constexpr std::string_view kLevelKeyOpen = "GameGiftLevelKey_Open";
  static constexpr std::string_view kSkinRewardTimes = "_skin_reward_times";


  bool BeGameStarEnd();
  void SetBeGameStarEnd(bool value);
  int GetBeGameStarChoose(int count);
  void SetBeGameStarChoose(int count, int value);

  bool GetGameExchangItemStage(int key, bool isGoods, int num, bool isSave, bool value);
  bool GetGameExchangItemStage_Goods(int type, int gameKey, int key, bool isGoods, int num, bool isSave, bool value);
  // Whether the item is in its video phase (stage 0 of the per-game goods form, or of the skin form).
  bool PD_IsAd(int type, int gamekey, bool isGoods, int key);

  bool IsAddADCount();
  void SetIsAddADCount(bool value);
  int _GameExchangItemADCount();
  void Set_GameExchangItemADCount(int value);
  // The count is one for every item and game: `key` and `isGoods` select nothing.
  int GameExchangItemADCount(int key, bool isGoods, bool isSave, int addValue);

  float GetGameSkinFragmentsCount(int key, bool isSave, float addValue);
  void SetGameSkinFragmentsCount(int key, float value);
  int64_t SkinFragmentsLastADTime(int key, bool isSave, int64_t value);
  int64_t GameItemSkinOrdersWillBeDeliveriedTime(int key, bool isSave, int64_t value);
  int GameExchangeItemOrdersAheadNum(int key, bool isSave, int value);
  int GameChipOrderKey(int key, bool isSave, int valueKey);
  std::string GameGiftItemPlayerID(int key, bool isSave, std::string_view valueKey);
  // Fragments of `key` to 0 (written as an integer) and both stage flags of the skin form to false.
  void ClearGameExchangeSkinFragments(int key, bool isGoods);

  int GameGiftLevelKey_Open();
  void SetGameGiftLevelKey_Open(int value);
  // Level goods pay once each: every activated one is kept under its own key (the single
  // "GameGiftLevelKey_Open" holds only the latest, so a second activation brought the first back).
  // A key that an earlier build stored as the latest counts as activated too.
  bool IsLevelGoodsActivated(int key);
  void SetLevelGoodsActivated(int key);
  static std::string LevelActivatedKey(int key);
  int SkinRewardTimes();
  void SetSkinRewardTimes(int value);

  // Through the host face.
  int64_t GameGiftCoinCount();
  void SetGameGiftCoinCount(int64_t value);
  float GameGiftRedeemCount();
  void SetGameGiftRedeemCount(float value);
  int GameGiftLevelCount();

  // Steps of the game-choice dialog; memory only.
  int BeGameStarChooseCount() const { return beGameStarChooseCount; }
  void SetBeGameStarChooseCount(int value) { beGameStarChooseCount = value; }

 private:
  friend class Engine::Singleton<GameGiftPrefs>;
  GameGiftPrefs() = default;
  int beGameStarChooseCount = 0;
};

}  // namespace GameGift
