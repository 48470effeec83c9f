/*
 * Pins down how the gift tables turn config rows into picks, amounts and texts. Most tests inject
 * small JSON tables, then call a static method of the row type with a fixed r in place of a random
 * draw, so each outcome can be worked out by hand. Progress comes either as an argument or from
 * the fragment counts stored in GameGiftPrefs. The language test also swaps in its own device
 * face, which it has to take out again before it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/AppFace.hpp"
#include "gift/GiftFixture.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/core/LanguageMgr.hpp"
#include "gift/core/Utils.hpp"
#include "gift/store/GameGiftPrefs.hpp"

using namespace GameGift::Config;
using GameGift::GameGiftPrefs;
using GameGift::Utils;

namespace {

class GiftTables : public GiftTest::GiftFixture {};

// The expected index is the first whose running weight sum lies above r times the total. With {1,
// 3} the total is 4: r = 0.24 gives 0.96, below 1, so index 0, while r = 0.25 gives exactly 1 and
// moves on to index 1. Zero weights are passed over even at r = 0, and an empty list, an all-zero
// list or r = 1 gives -1.
TEST_F(GiftTables, WeightedPick) {
  struct Case {
    std::vector<int> weights;
    float r;
    int index;
  } cases[] = {
      {{0, 0}, 0.0f, -1}, {{0, 0}, 0.5f, -1}, {{}, 0.3f, -1},    {{5}, 0.0f, 0},     {{5}, 0.99f, 0},
      {{5}, 1.0f, -1},    {{1, 3}, 0.24f, 0}, {{1, 3}, 0.25f, 1}, {{0, 2, 0}, 0.0f, 1}, {{2, 0, 2}, 0.5f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.weights) + " r=" + std::to_string(c.r));
    EXPECT_EQ(Utils::PickByWeight(c.weights, c.r), c.index);
  }
}

// The qualifying row alone decides. At stage 0.7 and r = 0.2, row 3 refuses because its rate is
// 0.1, although row 2 with rate 0.5 would have said yes, so the scan must not go on after a match.
TEST_F(GiftTables, ChipAppearanceScansFromTheLastRowDownToTheSecond) {
  Inject<GameChipItemCfg>(R"([{"id":1,"stage":0.5,"rate":0.9},{"id":2,"stage":0.2,"rate":0.5},
                              {"id":3,"stage":0.6,"rate":0.1}])");
  struct Case {
    float stage;
    float r;
    bool chip;
  } cases[] = {
      {0.7f, 0.05f, true},  {0.7f, 0.2f, false},  // row 3 (last) qualifies first
      {0.4f, 0.3f, true},   {0.4f, 0.6f, false},  // row 2
      {0.2f, 0.8f, true},   {0.2f, 0.95f, false},  // nothing strictly below: the first row's rate
      {0.6f, 0.45f, true},  // 0.6 is not below row 3's stage; row 2 applies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + " r=" + std::to_string(c.r));
    EXPECT_EQ(GameChipItemCfg::ChipGenerateWith(c.stage, c.r), c.chip);
  }
}

// Two steps: collected / needed selects the reward row, then that row's weights select a row of
// the amount table. For 6 of 10, progress 0.6 is above 0.5 but not 0.9, so row 2 applies; its only
// weight is at index 1, which leads to id 2 and the amount 0.5.
TEST_F(GiftTables, FragmentAmountByProgressTier) {
  Inject<GameChipRewardCfg>(R"([{"id":1,"stage":0,"weight":[1,0,0]},{"id":2,"stage":0.5,"weight":[0,1,0]},
                                {"id":3,"stage":0.9,"weight":[0,0,1]}])");
  Inject<GameChipNumCfg>(R"([{"id":1,"num":1},{"id":2,"num":0.5},{"id":3,"num":2.5}])");
  EXPECT_FLOAT_EQ(GameChipRewardCfg::ChipCountWith(0, 10, 0.3f), 1.0f) << "no row strictly below 0: first row";
  EXPECT_FLOAT_EQ(GameChipRewardCfg::ChipCountWith(5, 10, 0.3f), 1.0f) << "0.5 is not above 0.5";
  EXPECT_FLOAT_EQ(GameChipRewardCfg::ChipCountWith(6, 10, 0.3f), 0.5f);
  EXPECT_FLOAT_EQ(GameChipRewardCfg::ChipCountWith(9.5, 10, 0.3f), 2.5f);
  EXPECT_FLOAT_EQ(GameChipRewardCfg::ChipCountWith(9.5, 10, 1.0f), 0.0f) << "r = 1 picks nothing";
}

// The only non-zero weight sits at index 3, which stands for amount id 4. The amount table has
// just id 1, so the lookup misses and the result is 0.
TEST_F(GiftTables, FragmentAmountWithoutItsRowIsZero) {
  Inject<GameChipRewardCfg>(R"([{"id":1,"stage":0,"weight":[0,0,0,4]}])");
  Inject<GameChipNumCfg>(R"([{"id":1,"num":1}])");
  EXPECT_EQ(GameChipRewardCfg::ChipCountWith(0, 10, 0.5f), 0.0f);
}

// A skin's tier is its own fragments / chip against the stage rows, and the tier is the index into
// its weight list. Skins of another gameType must not enter the draw: skin 21 has weights in both
// tiers and would otherwise win some of these picks.
TEST_F(GiftTables, SkinPickWeighsEachSkinByItsOwnProgress) {
  Inject<GameChipStageCfg>(R"([{"id":1,"stage":0},{"id":2,"stage":0.5}])");
  Inject<GameSkinCfg>(R"([{"id":11,"gameType":1,"index":1,"weight":[1,0],"chip":10},
                          {"id":12,"gameType":1,"index":2,"weight":[0,1],"chip":10},
                          {"id":21,"gameType":2,"index":1,"weight":[5,5],"chip":10}])");
  // Nothing collected: both of game 1 use weight[0] -> only skin 11 weighs.
  EXPECT_EQ(GameSkinCfg::PickChip(1, 0.7f), 11);
  // Skin 11 past half: its weight[1] is 0; skin 12 still tier 1 with weight 0 -> nothing.
  GameGiftPrefs::Instance().SetGameSkinFragmentsCount(11, 6);
  // 6 of 10 fragments is 0.6, above the 0.5 stage, so skin 11 now uses weight[1] = 0. All weights
  // in the draw are 0, which gives -1.
  EXPECT_EQ(GameSkinCfg::PickChip(1, 0.7f), -1);
  // Skin 12 moves to the second tier as well, where its weight is 1 and skin 11's is 0, so it is
  // the only possible pick.
  GameGiftPrefs::Instance().SetGameSkinFragmentsCount(12, 6);
  EXPECT_EQ(GameSkinCfg::PickChip(1, 0.7f), 12);
  EXPECT_EQ(GameSkinCfg::PickChip(3, 0.1f), -1) << "a game without skins";
}

// 8 of 10 fragments puts the skin in the second tier, but its list holds one weight. The missing
// entry must count as no pick, not be read past the end of the list or replaced by the 3 of the
// first tier.
TEST_F(GiftTables, SkinWithoutAWeightForItsTierYieldsNone) {
  Inject<GameChipStageCfg>(R"([{"id":1,"stage":0},{"id":2,"stage":0.5}])");
  Inject<GameSkinCfg>(R"([{"id":11,"gameType":1,"weight":[3],"chip":10}])");
  GameGiftPrefs::Instance().SetGameSkinFragmentsCount(11, 8);
  EXPECT_EQ(GameSkinCfg::PickChip(1, 0.1f), -1);
}

// Values are stored as text and converted by the getter that is called, so row 7 reads as a list
// or as the raw string. Text that is no number and an id without a row both give 0 from getInt, so
// a caller can't tell them apart by the result.
TEST_F(GiftTables, SystemValues) {
  Inject<GameSystemCfg>(R"([{"id":1,"value":"200"},{"id":5,"value":"1.5"},{"id":7,"value":"3;5;8"},
                            {"id":8,"value":"x"}])");
  EXPECT_EQ(GameSystemCfg::getInt(1), 200);
  EXPECT_FLOAT_EQ(GameSystemCfg::getFloat(5), 1.5f);
  EXPECT_EQ(GameSystemCfg::getList(7), (std::vector<int>{3, 5, 8}));
  EXPECT_EQ(GameSystemCfg::getString(7), "3;5;8");
  EXPECT_EQ(GameSystemCfg::getInt(8), 0);
  EXPECT_EQ(GameSystemCfg::getInt(99), 0);
}

// The injected table takes the place of the file's rows as a whole. Row 1 exists only in the file,
// so finding it after the injection would mean the two had been merged.
TEST_F(GiftTables, ShippedFileServesWhenNothingWasInjectedAndAnInjectionReplacesIt) {
  WriteTable("GameListCfg", R"([{"id":1,"index":1,"resourceBase":50,"name":"Local","imgIcon":"i1","imgZip":"z1"}])");
  auto& cfg = Common::GameCore::ConfigMgr::Instance();
  ASSERT_NE(cfg.GetConfig<GameListCfg>(1), nullptr);
  EXPECT_EQ(cfg.GetConfig<GameListCfg>(1)->PackgeName(), "z1");
  Inject<GameListCfg>(R"([{"id":2,"name":"Remote","imgZip":"z2"},{"id":3,"name":"Third"}])");
  EXPECT_EQ(cfg.GetConfig<GameListCfg>(1), nullptr);
  EXPECT_EQ(cfg.GetAllConfig<GameListCfg>().size(), 2u);
}

// RankDownRate differs from the JSON key rankDownRate in its first letter. The test reads the
// member that calling code uses, which must be filled by the time the row can be fetched.
TEST_F(GiftTables, DerivedFloatsAreSetOnLoad) {
  Inject<GameChipOrderCfg>(R"([{"id":1,"stage":1000,"time":60,"deliveryNum":5,"rankDownRate":0.25,
                               "rankUpMin":10,"rankUpMax":20,"rankUpVideo":2}])");
  const auto* row = Common::GameCore::ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(1);
  ASSERT_NE(row, nullptr);
  EXPECT_FLOAT_EQ(row->RankDownRate, 0.25f);
  EXPECT_EQ(row->rankUpVideo, 2);
}

TEST_F(GiftTables, NumberTexts) {
  struct Case {
    int64_t hundredths;
    const char* text;
  } coins[] = {{12345, "123.45"}, {150000, "1.5k"}, {123456789, "1.23m"}, {99999, "999.99"}, {0, "0"},
               {500, "5"},        {250000000000000, "2.5t"}};
  for (const Case& c : coins) EXPECT_EQ(Utils::ToCoinShow(c.hundredths), c.text) << c.hundredths;
  EXPECT_EQ(Utils::ToCashShow(1234.5f), "1,234.5");
  EXPECT_EQ(Utils::ToCoinValue(0.3f), 30);
}

// The framework face of a device whose language the test sets.
class LanguageFace : public Common::IAppFace {
 public:
  void WatchVideo(std::function<void(bool)>, std::string, std::string) override {}
  void ShowBanner(bool) override {}
  void Upload(std::string, std::string, std::string, std::string, std::string) override {}
  void UploadSensor(std::string, std::string) override {}
  int GetVersionCode() override { return 0; }
  std::string GetLanguageMessage(std::string) override { return {}; }
  // Returns the public field, so a test changes the device language by assignment and needs no new
  // face.
  Engine::SystemLanguage GetLanguage() override { return language; }
  Engine::SystemLanguage language = Engine::SystemLanguage::English;
};

// Each column holds a different letter, so the returned word shows which column was read. Both
// Chinese variants use the tw column, and Korean, which has no column, falls back to English.
TEST_F(GiftTables, TextColumnsByDeviceLanguage) {
  LanguageFace face;
  // The face is a local object registered by address, so the registration is cleared at the end of
  // the test, before the object goes out of scope.
  Common::AppFace::AssembleAppFace(&face);
  Inject<GameLanguageCfg>(
      R"([{"id":20101,"en":"E","jp":"J","cn":"C","de":"D","fr":"F","es":"S","pt":"P","ru":"R","th":"T","tw":"W"}])");
  using L = Engine::SystemLanguage;
  struct Case {
    L language;
    const char* word;
    const char* code;
  } cases[] = {{L::French, "F", "FR"},     {L::German, "D", "DE"},  {L::Japanese, "J", "JP"},
               {L::Portuguese, "P", "PT"}, {L::Russian, "R", "RU"}, {L::Spanish, "S", "ES"},
               {L::Thai, "T", "TH"},       {L::ChineseSimplified, "W", "TW"}, {L::ChineseTraditional, "W", "TW"},
               {L::Korean, "E", "EN"},     {L::English, "E", "EN"}};
  for (const Case& c : cases) {
    face.language = c.language;
    EXPECT_EQ(GameGift::LanguageMgr::Instance().GetWord(20101), c.word) << c.code;
    EXPECT_EQ(GameGift::LanguageMgr::Instance().GetLanguageStr(), c.code);
  }
  GameGift::LanguageMgr::Instance().ChangeLanguage();
  EXPECT_EQ(GameGift::LanguageMgr::Instance().GetWord(20101), "E") << "the test language is not read";
  // The face still reports English from the last case, so a D can only come from the module's own
  // setting.
  GameGift::LanguageMgr::Instance().GameLanguage = L::German;
  EXPECT_EQ(GameGift::LanguageMgr::Instance().GetWord(20101), "D") << "a set module language wins";
  Common::AppFace::AssembleAppFace(nullptr);
}

}  // namespace
