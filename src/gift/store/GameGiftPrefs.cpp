#include "gift/store/GameGiftPrefs.hpp"

#include <fmt/format.h>

#include "framework/store/CommonPrefsMgr.hpp"
#include "gift/core/AppFace.hpp"

namespace GameGift {
namespace {

// Composite formatting writes booleans with a capital first letter.
const char* BoolWord(bool value) { return value ? "True" : "False"; }

}  // namespace

std::string GameGiftPrefs::ChooseKey(int slot) { return fmt::format("_be_game_star_choose_{}", slot); }
std::string GameGiftPrefs::FragmentsKey(int skinKey) { return fmt::format("_Get_Game_Skin_Fragments_Count{}", skinKey); }
// For key 12, goods, number 1 this gives "_game_Exchang_Item_Stage12_True1". The word between the
// two numbers keeps their digits apart.
std::string GameGiftPrefs::ItemStageKey(int key, bool isGoods, int num) {
  return fmt::format("_game_Exchang_Item_Stage{}_{}{}", key, BoolWord(isGoods), num);
}
// Shares its prefix with ItemStageKey but puts three numbers before the word, as in
// "_game_Exchang_Item_Stage1_2_3_True0", so the two kinds of key do not collide.
std::string GameGiftPrefs::GoodsStageKey(int costType, int gameKey, int key, bool isGoods, int num) {
  return fmt::format("_game_Exchang_Item_Stage{}_{}_{}_{}{}", costType, gameKey, key, BoolWord(isGoods), num);
}
std::string GameGiftPrefs::PlayerIdKey(int key) { return fmt::format("_Game_Gift_Item_Player_ID{}", key); }
std::string GameGiftPrefs::OrdersAheadKey(int skinKey) {
  return fmt::format("_GameExchange_Item_Orders_Ahead_Num{}", skinKey);
}
std::string GameGiftPrefs::ChipOrderKey(int skinKey) { return fmt::format("_Game_Chip_Order_Key{}", skinKey); }
std::string GameGiftPrefs::DeliveryTimeKey(int skinKey) {
  return fmt::format("_Game_Item_Skin_Orders_Will_Be_Deliveried_Time{}", skinKey);
}
std::string GameGiftPrefs::LastAdTimeKey(int skinKey) { return fmt::format("_Skin_Fragments_Last_AD_Time{}", skinKey); }


bool GameGiftPrefs::BeGameStarEnd() { return GetBool(kChooseEnd); }
void GameGiftPrefs::SetBeGameStarEnd(bool value) { SetBool(kChooseEnd, value); }
// `count` is the slot, not an amount; RefreshLoadGameAssets reads slots 0 to 2.
int GameGiftPrefs::GetBeGameStarChoose(int count) { return GetInt(ChooseKey(count)); }
void GameGiftPrefs::SetBeGameStarChoose(int count, int value) { SetInt(ChooseKey(count), value); }

// Writes despite its name when `isSave` is set; otherwise `value` is ignored and the call only
// reads.
bool GameGiftPrefs::GetGameExchangItemStage(int key, bool isGoods, int num, bool isSave, bool value) {
  const std::string k = ItemStageKey(key, isGoods, num);
  if (isSave) SetBool(k, value);
  return GetBool(k);
}

bool GameGiftPrefs::GetGameExchangItemStage_Goods(int type, int gameKey, int key, bool isGoods, int num, bool isSave,
                                                  bool value) {
  const std::string k = GoodsStageKey(type, gameKey, key, isGoods, num);
  if (isSave) SetBool(k, value);
  return GetBool(k);
}

// Reads stage number 0 without saving. `type` and `gamekey` matter only for goods, whose flags lie
// under the longer key; otherwise `key` alone selects the flag.
bool GameGiftPrefs::PD_IsAd(int type, int gamekey, bool isGoods, int key) {
  if (isGoods) return GetGameExchangItemStage_Goods(type, gamekey, key, true, 0, false, false);
  return GetGameExchangItemStage(key, false, 0, false, false);
}

bool GameGiftPrefs::IsAddADCount() { return GetBool(kIsAddAdCount); }
void GameGiftPrefs::SetIsAddADCount(bool value) { SetBool(kIsAddAdCount, value); }
int GameGiftPrefs::_GameExchangItemADCount() { return GetInt(kAdCount); }
void GameGiftPrefs::Set_GameExchangItemADCount(int value) { SetInt(kAdCount, value); }

// Adds to the stored count rather than replacing it: 4 with `addValue` 1 becomes 5. The key and
// the goods flag are ignored, so all items share one counter.
int GameGiftPrefs::GameExchangItemADCount(int /*key*/, bool /*isGoods*/, bool isSave, int addValue) {
  if (isSave) Set_GameExchangItemADCount(_GameExchangItemADCount() + addValue);
  return _GameExchangItemADCount();
}

// `addValue` is a difference, so 2.5 stored and 0.5 added returns 3; SetGameSkinFragmentsCount
// replaces the amount instead.
float GameGiftPrefs::GetGameSkinFragmentsCount(int key, bool isSave, float addValue) {
  const std::string k = FragmentsKey(key);
  if (isSave) SetFloat(k, GetFloat(k) + addValue);
  return GetFloat(k);
}

void GameGiftPrefs::SetGameSkinFragmentsCount(int key, float value) { SetFloat(FragmentsKey(key), value); }

// Unlike the fragment count, `value` here replaces what was stored. The four accessors that follow
// work the same way, each under its own key.
int64_t GameGiftPrefs::SkinFragmentsLastADTime(int key, bool isSave, int64_t value) {
  const std::string k = LastAdTimeKey(key);
  if (isSave) SetLong(k, value);
  return GetLong(k);
}

int64_t GameGiftPrefs::GameItemSkinOrdersWillBeDeliveriedTime(int key, bool isSave, int64_t value) {
  const std::string k = DeliveryTimeKey(key);
  if (isSave) SetLong(k, value);
  return GetLong(k);
}

int GameGiftPrefs::GameExchangeItemOrdersAheadNum(int key, bool isSave, int value) {
  const std::string k = OrdersAheadKey(key);
  if (isSave) SetInt(k, value);
  return GetInt(k);
}

int GameGiftPrefs::GameChipOrderKey(int key, bool isSave, int valueKey) {
  const std::string k = ChipOrderKey(key);
  if (isSave) SetInt(k, valueKey);
  return GetInt(k);
}

std::string GameGiftPrefs::GameGiftItemPlayerID(int key, bool isSave, std::string_view valueKey) {
  const std::string k = PlayerIdKey(key);
  if (isSave) SetString(k, valueKey);
  return GetString(k);
}

void GameGiftPrefs::ClearGameExchangeSkinFragments(int key, bool isGoods) {
  SetInt(FragmentsKey(key), 0);
  // Number 0 is the flag PD_IsAd reads when `isGoods` is false.
  SetBool(ItemStageKey(key, isGoods, 0), false);
  SetBool(ItemStageKey(key, isGoods, 1), false);
}

int GameGiftPrefs::GameGiftLevelKey_Open() { return GetInt(kLevelKeyOpen, -1); }
void GameGiftPrefs::SetGameGiftLevelKey_Open(int value) { SetInt(kLevelKeyOpen, value); }

std::string GameGiftPrefs::LevelActivatedKey(int key) { return "GameGiftLevelKey_Activated" + std::to_string(key); }
bool GameGiftPrefs::IsLevelGoodsActivated(int key) {
  return GetBool(LevelActivatedKey(key)) || GameGiftLevelKey_Open() == key;
}
void GameGiftPrefs::SetLevelGoodsActivated(int key) {
  // The latest key is about to be overwritten: the one it names keeps its own record first.
  if (const int latest = GameGiftLevelKey_Open(); latest >= 0) SetBool(LevelActivatedKey(latest), true);
  SetBool(LevelActivatedKey(key), true);
  SetGameGiftLevelKey_Open(key);
}
int GameGiftPrefs::SkinRewardTimes() { return GetInt(kSkinRewardTimes); }
void GameGiftPrefs::SetSkinRewardTimes(int value) { SetInt(kSkinRewardTimes, value); }

// The balances and the level belong to AppFace, so no key is written for them here. The level has
// no setter.
int64_t GameGiftPrefs::GameGiftCoinCount() { return AppFace::Instance().CoinAmount(); }
void GameGiftPrefs::SetGameGiftCoinCount(int64_t value) { AppFace::Instance().SetCoinAmount(value); }
float GameGiftPrefs::GameGiftRedeemCount() { return AppFace::Instance().GemValue(); }
void GameGiftPrefs::SetGameGiftRedeemCount(float value) { AppFace::Instance().SetGemValue(value); }
int GameGiftPrefs::GameGiftLevelCount() { return AppFace::Instance().LevelValue(); }

}  // namespace GameGift
