/*
 * Exercises how skin fragments are rewarded, how progress is measured, and when board chips and
 * video counts apply. The fixture injects small tables whose weights leave one possible result for
 * each draw, so exact rewards can be expected. Control reads its choices and counters from the
 * preferences, which the tests set directly to reach a given state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Random.hpp"
#include "gift/GiftFixture.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/control/GameGiftControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"

using namespace GameGift;
using namespace GameGift::Config;

namespace {

class GiftControl : public GiftTest::GiftFixture {
 protected:
  // The base set-up comes first because the tables and choices below go into the world it
  // prepares.
  void SetUp() override {
    GiftFixture::SetUp();
    Engine::Random::InitState(7);
    // Three games of two skins each; every later draw has one possible outcome.
    Inject<GameSkinCfg>(R"([{"id":11,"gameType":1,"weight":[0],"chip":10},{"id":12,"gameType":1,"weight":[1],"chip":10},
                            {"id":21,"gameType":2,"weight":[1],"chip":20},{"id":22,"gameType":2,"weight":[0],"chip":20},
                            {"id":31,"gameType":3,"weight":[1],"chip":5},{"id":32,"gameType":3,"weight":[0],"chip":5}])");
    Inject<GameChipStageCfg>(R"([{"id":1,"stage":0}])");
    // The weights 0 and 1 always select the second amount row, so a drawn reward is 0.5 fragments.
    // The fixed early rewards instead pay the 2.5 from system row 5.
    Inject<GameChipRewardCfg>(R"([{"id":1,"stage":0,"weight":[0,1]}])");
    Inject<GameChipNumCfg>(R"([{"id":1,"num":1},{"id":2,"num":0.5}])");
    Inject<GameSystemCfg>(R"([{"id":5,"value":"2.5"}])");
    // Slot 0 holds game 1, slot 1 game 2 and slot 2 game 3.
    for (int slot = 0; slot < 3; ++slot) Prefs().SetBeGameStarChoose(slot, slot + 1);
  }
  static GameGiftPrefs& Prefs() { return GameGiftPrefs::Instance(); }
  static GameGiftControl& Control() { return GameGiftControl::Instance(); }
};

TEST_F(GiftControl, FirstThreeRewardsGoToTheFirstSkinOfEachSlotThenTheyAreDrawn) {
  // The first three rewards ignore the skin weights: skin 11 is paid although its weight is 0.
  // From the fourth on, each chosen game draws by weight, which gives 12, 21 and 31.
  const std::vector<FragmentPackge> expected = {{{11, 2.5f}}, {{21, 2.5f}}, {{31, 2.5f}}};
  for (const FragmentPackge& want : expected) {
    FragmentReward r = Control().TryRewardSkinFragmentsByTimes();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.packge, want);
  }
  FragmentReward fourth = Control().TryRewardSkinFragmentsByTimes();
  EXPECT_TRUE(fourth.ok);
  EXPECT_EQ(fourth.packge, (FragmentPackge{{12, 0.5f}, {21, 0.5f}, {31, 0.5f}}));
  EXPECT_EQ(Prefs().SkinRewardTimes(), 4);
  EXPECT_FLOAT_EQ(Prefs().GetGameSkinFragmentsCount(11, false, 0), 2.5f);
  // Fixed and drawn rewards add up on the same skin: 2.5 + 0.5 = 3.0.
  EXPECT_FLOAT_EQ(Prefs().GetGameSkinFragmentsCount(21, false, 0), 3.0f);
  EXPECT_FLOAT_EQ(Prefs().GetGameSkinFragmentsCount(12, false, 0), 0.5f);
}

TEST_F(GiftControl, DrawnRewardIsEmptyWhenNoSkinWeighs) {
  Inject<GameSkinCfg>(R"([{"id":11,"gameType":1,"weight":[0],"chip":10}])");
  // Three past rewards skip the fixed ones and go straight to the draw. The reward counter still
  // moves to 4 although nothing is paid.
  Prefs().SetSkinRewardTimes(3);
  FragmentReward r = Control().TryRewardSkinFragmentsByTimes();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.packge.empty());
  EXPECT_EQ(Prefs().SkinRewardTimes(), 4);
}

TEST_F(GiftControl, ProgressIsTheLeastOverTheChosenGames) {
  // A game's target is the sum of its skins' chips, such as 10 + 10 = 20 for game 1. The ratios
  // are 0.5, 0.75 and 0.2, and the least one counts; once game 3 is full, game 1's 0.5 takes over.
  Prefs().SetGameSkinFragmentsCount(11, 10);  // game 1: 10 / 20
  Prefs().SetGameSkinFragmentsCount(21, 30);  // game 2: 30 / 40
  Prefs().SetGameSkinFragmentsCount(31, 2);   // game 3: 2 / 10
  EXPECT_FLOAT_EQ(GameGiftControl::ChosenProgress(), 0.2f);
  Prefs().SetGameSkinFragmentsCount(31, 100);
  EXPECT_FLOAT_EQ(GameGiftControl::ChosenProgress(), 0.5f);
  Prefs().SetBeGameStarChoose(2, 9);  // a game without skins
  // NaN compares false with any threshold, so code using the progress has to allow for a chosen
  // game without skins.
  EXPECT_TRUE(std::isnan(GameGiftControl::ChosenProgress()));
}

TEST_F(GiftControl, ChipOnTheBoardFollowsTheRateOfTheProgressTier) {
  // Rates of 1 and 0 make the outcome certain on both sides of the 0.5 tier, whatever the random
  // state.
  Inject<GameChipItemCfg>(R"([{"id":1,"stage":0,"rate":1},{"id":2,"stage":0.5,"rate":0}])");
  EXPECT_TRUE(Control().HasSkinFragmentCanReward()) << "no progress yet: the first row's rate 1";
  for (int skin : {11, 21, 31}) Prefs().SetGameSkinFragmentsCount(skin, 100);
  EXPECT_FALSE(Control().HasSkinFragmentCanReward()) << "past half: rate 0";
}

TEST_F(GiftControl, VideosCountOnlyAfterTheFirstRedemption) {
  // A video watched before the flag is set is dropped, not saved up: the final count is 2, not 3.
  Control().WatchRewardVideoAddUp();
  EXPECT_EQ(Prefs()._GameExchangItemADCount(), 0);
  Prefs().SetIsAddADCount(true);
  Control().WatchRewardVideoAddUp();
  Control().WatchRewardVideoAddUp();
  EXPECT_EQ(Prefs()._GameExchangItemADCount(), 2);
}

}  // namespace
