/*
 * Checks the gift module's stored state from two sides: values are written through GameGiftPrefs
 * and then read either as raw keys through CommonPrefsMgr or back through the same accessors. Many
 * accessors both read and write, with a bool argument that picks the mode, so a call named as a
 * getter may change the store. Relaunch() stands between writing and reading where a value has to
 * outlive the running game. The last test covers the currencies, which go through an installed
 * IAppFace instead of the store.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/store/CommonPrefsMgr.hpp"
#include "gift/GiftFixture.hpp"
#include "gift/core/AppFace.hpp"
#include "gift/store/GameGiftPrefs.hpp"

using GameGift::GameGiftPrefs;

namespace {

// Asks for the instance at each use, so no test holds a reference across Relaunch().
GameGiftPrefs& Gift() { return GameGiftPrefs::Instance(); }
Common::GameCore::CommonPrefsMgr& Prefs() { return Common::GameCore::CommonPrefsMgr::Instance(); }

class GiftPrefs : public GiftTest::GiftFixture {};

// Every accessor writes under the literal key text the stored format names (what an installed game
// has on disk), and reads back what it wrote after a relaunch.
TEST_F(GiftPrefs, AccessorsUseTheStoredKeyTexts) {
  Gift().SetBeGameStarChoose(2, 7);
  Gift().SetBeGameStarEnd(true);
  // The true is the write flag. Writing fragments adds to the stored amount, so 2.5 is read back
  // here because nothing was stored before.
  Gift().GetGameSkinFragmentsCount(31, true, 2.5f);
  Gift().GetGameExchangItemStage(12, false, 0, true, true);
  // The goods form takes cost type, game, goods key, the goods flag and the stage, then the write
  // flag and the value. The skin form has no cost type or game.
  Gift().GetGameExchangItemStage_Goods(2, 5, 3, true, 0, true, true);
  Gift().GameGiftItemPlayerID(44, true, "player-9");
  Gift().GameExchangeItemOrdersAheadNum(31, true, 950);
  Gift().GameChipOrderKey(31, true, 2);
  Gift().GameItemSkinOrdersWillBeDeliveriedTime(31, true, 1772884800123);
  Gift().SkinFragmentsLastADTime(31, true, 1772884980000);
  Gift().GameExchangItemADCount(0, true, true, 4);
  Gift().SetIsAddADCount(true);
  Gift().SetGameGiftLevelKey_Open(6);
  Gift().SetSkinRewardTimes(3);
  Relaunch();

  EXPECT_EQ(Prefs().GetInt("_be_game_star_choose_2"), 7);
  EXPECT_TRUE(Prefs().GetBool("_be_game_star_end"));
  EXPECT_FLOAT_EQ(Prefs().GetFloat("_Get_Game_Skin_Fragments_Count31"), 2.5f);
  // The bool is part of the key, spelled False or True with a capital, and the stage follows it
  // with no separator: 12, False, 0 gives 12_False0.
  EXPECT_TRUE(Prefs().GetBool("_game_Exchang_Item_Stage12_False0"));
  EXPECT_TRUE(Prefs().GetBool("_game_Exchang_Item_Stage2_5_3_True0"));
  EXPECT_EQ(Prefs().GetString("_Game_Gift_Item_Player_ID44"), "player-9");
  EXPECT_EQ(Prefs().GetInt("_GameExchange_Item_Orders_Ahead_Num31"), 950);
  EXPECT_EQ(Prefs().GetInt("_Game_Chip_Order_Key31"), 2);
  // Times are in milliseconds and exceed 32 bits, hence the long accessor.
  EXPECT_EQ(Prefs().GetLong("_Game_Item_Skin_Orders_Will_Be_Deliveried_Time31"), 1772884800123);
  EXPECT_EQ(Prefs().GetLong("_Skin_Fragments_Last_AD_Time31"), 1772884980000);
  // No item number in this key: the video count is shared.
  EXPECT_EQ(Prefs().GetInt("game_exchang_item_ad_count"), 4);
  EXPECT_TRUE(Prefs().GetBool("_Is_Add_AD_Count"));
  EXPECT_EQ(Prefs().GetInt("GameGiftLevelKey_Open"), 6);
  EXPECT_EQ(Prefs().GetInt("_skin_reward_times"), 3);

  EXPECT_EQ(Gift().GetBeGameStarChoose(2), 7);
  // With the write flag false the 99 must be neither stored nor added, which would give 101.5.
  EXPECT_FLOAT_EQ(Gift().GetGameSkinFragmentsCount(31, false, 99), 2.5f);
  EXPECT_EQ(Gift().GameGiftItemPlayerID(44, false, "ignored"), "player-9");
}

TEST_F(GiftPrefs, DefaultsBeforeAnyWrite) {
  EXPECT_EQ(Gift().GetBeGameStarChoose(0), 0);
  EXPECT_FALSE(Gift().BeGameStarEnd());
  // The default is -1, not 0, so that no goods key can match before an activation.
  EXPECT_EQ(Gift().GameGiftLevelKey_Open(), -1);
  EXPECT_EQ(Gift().GameGiftItemPlayerID(3, false, ""), "");
  EXPECT_EQ(Gift().GameExchangeItemOrdersAheadNum(3, false, 0), 0);
  EXPECT_FALSE(Gift().PD_IsAd(1, 2, true, 3));
  EXPECT_FALSE(Gift().IsAddADCount());
}

// Each activated Level goods is kept on its own and survives a relaunch; the single latest key an
// earlier build stored still counts.
TEST_F(GiftPrefs, ActivatedLevelGoodsAreKeptEach) {
  Gift().SetGameGiftLevelKey_Open(6);  // as an earlier build left it
  EXPECT_TRUE(Gift().IsLevelGoodsActivated(6));
  EXPECT_FALSE(Gift().IsLevelGoodsActivated(5));
  // Each activation overwrites the single latest key, which ends at 7. Key 6 was known from that
  // key alone, so it has to be carried into the separate records before it is replaced.
  Gift().SetLevelGoodsActivated(5);
  Gift().SetLevelGoodsActivated(7);
  Relaunch();
  for (int key : {5, 6, 7}) EXPECT_TRUE(Gift().IsLevelGoodsActivated(key)) << key;
  EXPECT_FALSE(Gift().IsLevelGoodsActivated(8));
  EXPECT_EQ(Gift().GameGiftLevelKey_Open(), 7);
}

TEST_F(GiftPrefs, VideoCountIsOneForAllItemsAndAddsSignedAmounts) {
  EXPECT_EQ(Gift().GameExchangItemADCount(7, true, true, 1), 1);
  EXPECT_EQ(Gift().GameExchangItemADCount(9, false, true, 1), 2);
  // Nothing clamps the sum: 1 + 1 - 3 leaves -1. The next call has its write flag off, so its 50
  // is ignored.
  EXPECT_EQ(Gift().GameExchangItemADCount(9, false, true, -3), -1);
  EXPECT_EQ(Gift().GameExchangItemADCount(1, true, false, 50), -1);
  EXPECT_EQ(Gift()._GameExchangItemADCount(), -1);
}

TEST_F(GiftPrefs, VideoPhaseReadsTheFormOfTheItemKind) {
  Gift().GetGameExchangItemStage_Goods(1, 4, 8, true, 0, true, true);
  // The goods key comes last here, after the goods flag, while the writer above takes it third.
  EXPECT_TRUE(Gift().PD_IsAd(1, 4, true, 8));
  EXPECT_FALSE(Gift().PD_IsAd(1, 5, true, 8)) << "goods flags are per game";
  EXPECT_FALSE(Gift().PD_IsAd(1, 4, false, 8)) << "a skin reads the skin form";
  Gift().GetGameExchangItemStage(8, false, 0, true, true);
  EXPECT_TRUE(Gift().PD_IsAd(0, 0, false, 8));
}

TEST_F(GiftPrefs, ClearingASkinZeroesFragmentsAndBothStagesOnly) {
  Gift().GetGameSkinFragmentsCount(5, true, 7.5f);
  Gift().GetGameExchangItemStage(5, false, 0, true, true);
  Gift().GetGameExchangItemStage(5, false, 1, true, true);
  Gift().GameExchangeItemOrdersAheadNum(5, true, 300);
  Gift().GameGiftItemPlayerID(5, true, "abc");
  Gift().ClearGameExchangeSkinFragments(5, false);
  Relaunch();
  EXPECT_EQ(Prefs().PeekString(GameGiftPrefs::FragmentsKey(5)), "0") << "written through the integer accessor";
  EXPECT_EQ(Gift().GetGameSkinFragmentsCount(5, false, 0), 0.0f);
  EXPECT_FALSE(Gift().GetGameExchangItemStage(5, false, 0, false, false));
  EXPECT_FALSE(Gift().GetGameExchangItemStage(5, false, 1, false, false));
  // The queue number survives clearing: a skin that is not queued draws a new one only when its
  // number is 0 or less, so 300 would be used again.
  EXPECT_EQ(Gift().GameExchangeItemOrdersAheadNum(5, false, 0), 300);
  EXPECT_EQ(Gift().GameGiftItemPlayerID(5, false, ""), "abc");
}

TEST_F(GiftPrefs, ChoiceStepCountLivesInMemoryOnly) {
  Gift().SetBeGameStarChooseCount(2);
  Gift().SetBeGameStarChoose(0, 4);
  Relaunch();
  EXPECT_EQ(Gift().BeGameStarChooseCount(), 0);
  EXPECT_EQ(Gift().GetBeGameStarChoose(0), 4);
}

class FakeFace : public GameGift::IAppFace {
 public:
  int64_t CoinAmount() override { return coins; }
  void SetCoinAmount(int64_t value) override { coins = value; }
  float GemValue() override { return gems; }
  void SetGemValue(float value) override { gems = value; }
  int LevelValue() override { return 17; }
  void PlayClickSound() override { ++clicks; }
  // Differs from the 900 held before installation, so the test can tell which source answered.
  int64_t coins = 250;
  float gems = 3.5f;
  int clicks = 0;
};

TEST_F(GiftPrefs, CurrenciesGoThroughTheInstalledFace) {
  Gift().SetGameGiftCoinCount(900);
  EXPECT_EQ(Gift().GameGiftCoinCount(), 900) << "the holder keeps values until a face is installed";
  EXPECT_EQ(Gift().GameGiftLevelCount(), 0);
  FakeFace face;
  GameGift::AppFace::AssembleAppFace(&face);
  EXPECT_EQ(Gift().GameGiftCoinCount(), 250);
  Gift().SetGameGiftRedeemCount(1.25f);
  EXPECT_FLOAT_EQ(face.gems, 1.25f);
  EXPECT_EQ(Gift().GameGiftLevelCount(), 17);
  EXPECT_FALSE(Prefs().HasKey("GameGiftCoinCount")) << "currencies are the game's, not stored here";
  // The face is a local passed by raw pointer, so it is uninstalled before it goes out of scope.
  // The holder then answers with its own 900, untouched by the face's 250.
  GameGift::AppFace::AssembleAppFace(nullptr);
  EXPECT_EQ(Gift().GameGiftCoinCount(), 900);
}

}  // namespace
