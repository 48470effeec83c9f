#include <gtest/gtest.h>

#include "framework/config/ConfigMgr.hpp"
#include "game/DataFixture.hpp"
#include "game/flow/GiftControl.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/store/GameGiftPrefs.hpp"

using DataTest::DataFixture;
using Pasture::GiftControl;

namespace {

class GiftHook : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // A module that always has a chip and a reward to give once it is on.
    auto& cfg = Common::GameCore::ConfigMgr::Instance();
    ASSERT_TRUE(cfg.InitCoinfig<GameGift::Config::GameChipItemCfg>(R"([{"id":1,"stage":0,"rate":2}])"));
    ASSERT_TRUE(cfg.InitCoinfig<GameGift::Config::GameSkinCfg>(R"([{"id":11,"gameType":1,"weight":[1],"chip":10}])"));
    ASSERT_TRUE(cfg.InitCoinfig<GameGift::Config::GameSystemCfg>(R"([{"id":5,"value":"1"}])"));
    for (int slot = 0; slot < 3; ++slot) GameGift::GameGiftPrefs::Instance().SetBeGameStarChoose(slot, 1);
    GameGift::GameGiftPrefs::Instance().SetIsAddADCount(true);
  }
};

TEST_F(GiftHook, WithTheSwitchOffTheGameSeesNoModule) {
  EXPECT_FALSE(GiftControl::HasSkinFragmentCanReward());
  EXPECT_FALSE(GiftControl::TryRewardSkinFragmentsByTimes().ok);
  GiftControl::WatchRewardVideoAddUp();
  EXPECT_EQ(GameGift::GameGiftPrefs::Instance()._GameExchangItemADCount(), 0);
  EXPECT_EQ(GameGift::GameGiftPrefs::Instance().SkinRewardTimes(), 0);
}

TEST_F(GiftHook, WithTheSwitchOnCallsReachTheModule) {
  GiftControl::SetSwitch(true);
  EXPECT_TRUE(GiftControl::HasSkinFragmentCanReward());
  EXPECT_TRUE(GiftControl::TryRewardSkinFragmentsByTimes().ok);
  GiftControl::WatchRewardVideoAddUp();
  EXPECT_EQ(GameGift::GameGiftPrefs::Instance()._GameExchangItemADCount(), 1);
  GiftControl::SetHasSkinFragmentCanReward(false);
  EXPECT_FALSE(GiftControl::HasSkinFragmentCanReward()) << "a forced answer wins";
}

TEST_F(GiftHook, ASwitchTheLoadingWentOnWithStaysForTheRun) {
  // Without a server the module answers with the buy channel at once: here, on.
  bool answered = false;
  GiftControl::InitConfigs(true).Then([&](bool on) { answered = on; });
  ASSERT_TRUE(answered);
  EXPECT_TRUE(GiftControl::Switch());
  // The loading gave up waiting and went on with the switch off: a late answer keeps it off.
  GiftControl::DecideSwitch(false);
  GiftControl::InitConfigs(true);
  EXPECT_FALSE(GiftControl::Switch());
  EXPECT_FALSE(GiftControl::HasSkinFragmentCanReward());
}

}  // namespace
