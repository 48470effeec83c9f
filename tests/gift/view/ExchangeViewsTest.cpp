#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Developer.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/WidgetFixture.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/core/AppFace.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/BeGameStarDialog.hpp"
#include "gift/view/ExchangeDialogs.hpp"
#include "gift/view/GameExchangeFullView.hpp"
#include "gift/view/ViewCommon.hpp"
#include "support/TempDir.hpp"

using namespace GameGift;
using namespace GameGift::View;
using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;

namespace {

// The game's currencies as the module sees them.
class Wallet : public GameGift::IAppFace {
 public:
  // Counted in hundredths of a coin: goods priced at 5000 coins take 500'000 from here.
  int64_t coins = 0;
  float gems = 0;
  int level = 0;
  int clicks = 0;
  int64_t CoinAmount() override { return coins; }
  void SetCoinAmount(int64_t v) override { coins = v; }
  float GemValue() override { return gems; }
  void SetGemValue(float v) override { gems = v; }
  int LevelValue() override { return level; }
  void PlayClickSound() override { ++clicks; }
};

// The module's views on the shipped assets (templates, atlases and the shipped gift tables), a fresh
// data folder, no server: pack loads give up after a short wait.
class ExchangeViews : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    ASSERT_TRUE(Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json"));
    Engine::Device::SetDataPath(data_.Path().string());
    runtime_ = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
    Engine::FrontEndOptions o;
    o.draw = false;
    front_ = std::make_unique<Engine::FrontEnd>(*runtime_, o);
    Engine::Input::Reset();
    Engine::RegisterEngineComponents();
    Engine::RegisterUIComponents();
    Common::GameCore::RegisterFrameworkViews();
    Common::GameCore::RegisterFrameworkWidgets();
    RegisterGiftViews();
    Common::AppFace::AssembleAppFace(&face);
    GameGift::AppFace::AssembleAppFace(&wallet);
    UIMgr::Instance();
    RemoteData::RemoteDataControl::Instance().SetWaitSeconds(0.2f, 0.2f);
  }
  void TearDown() override {
    GameGift::AppFace::AssembleAppFace(nullptr);
    Common::AppFace::AssembleAppFace(nullptr);
    front_.reset();
    runtime_.reset();
    Engine::Input::Reset();
    Engine::LayoutRebuilder::Clear();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
    Engine::Settings::Instance().Reset();
    Engine::Developer::SetCommandLineSwitch(false);
  }
  void Run(double seconds) { runtime_->RunFor(seconds); }
  static GameGiftPrefs& Prefs() { return GameGiftPrefs::Instance(); }
  static void Choose(int a, int b, int c) {
    Prefs().SetBeGameStarChoose(0, a);
    Prefs().SetBeGameStarChoose(1, b);
    Prefs().SetBeGameStarChoose(2, c);
    Prefs().SetBeGameStarEnd(true);
  }
  const WidgetTest::RecordingFace::Event* Last(const std::string& code) const {
    for (auto it = face.events.rbegin(); it != face.events.rend(); ++it) {
      if (it->code == code) return &*it;
    }
    return nullptr;
  }
  int Count(const std::string& code) const { return static_cast<int>(face.Entrances(code).size()); }
  static std::string TextOf(Common::GameCore::MVC::BaseView& view, const std::string& path) {
    auto* t = view.Find<Engine::Text>(path);
    return t ? t->text() : "<none>";
  }
  GameExchangeFullView* OpenScreen(bool goods) {
    auto* v = UIMgr::GetView<GameExchangeFullView>();
    v->Open(goods, false);
    Run(0.6);
    EXPECT_EQ(UIMgr::GetState<GameExchangeFullView>(), EViewState::Open);
    return v;
  }
  // The redeem dialog for `key`, the ID typed and confirmed.
  void Redeem(int key, bool goods, const std::string& id) {
    auto* d = UIMgr::GetView<EechangeDialog>();
    d->Open(key, goods);
    Run(0.4);
    auto* input = d->Find<Engine::InputField>("Panel/Bg/InputField");
    ASSERT_NE(input, nullptr);
    input->SetText(id);
    d->OkClick();
    Run(0.4);
  }

  WidgetTest::RecordingFace face;
  Wallet wallet;
  std::unique_ptr<Engine::Runtime> runtime_;

 private:
  // Lives as long as the fixture object, so the folder still exists when TearDown closes the
  // store.
  PastureTest::TempDir data_;
  // Declared after runtime_, so it is also destroyed first when TearDown has not already released
  // it.
  std::unique_ptr<Engine::FrontEnd> front_;
};

TEST_F(ExchangeViews, FirstChoiceStoresThePickThenTwoMoreInRegistrationOrder) {
  bool done = false;
  auto* d = UIMgr::GetView<BeGameStarDialog>();
  d->Open(false, 0, [&] { done = true; });
  Run(0.4);
  EXPECT_FALSE(d->SubmitEnabled());
  d->SubmitClick();  // nothing picked: nothing happens
  EXPECT_EQ(BeGameStarDialog::BeGameStarChooseCount(), 0);
  d->ItemClick(4);
  EXPECT_TRUE(d->SubmitEnabled());
  d->SubmitClick();
  EXPECT_EQ(d->OneKey(), 4);
  // The first submit counts at once and moves the dialog on to the other two picks; the end flag
  // waits for the second submit.
  EXPECT_EQ(BeGameStarDialog::BeGameStarChooseCount(), 1);
  EXPECT_FALSE(d->Selection().IsRegistered(4));  // the first pick is shown apart
  EXPECT_EQ(TextOf(*d, "Panel/Bg/ContentText"), Word(20603));
  d->ItemClick(7);
  d->ItemClick(2);
  EXPECT_FALSE(Prefs().BeGameStarEnd());  // nothing stored before the end
  d->SubmitClick();
  EXPECT_EQ(Prefs().GetBeGameStarChoose(0), 4);
  // Clicked as 7 then 2, stored as 2 then 7: the selection returns its keys in registration order.
  EXPECT_EQ(Prefs().GetBeGameStarChoose(1), 2);
  EXPECT_EQ(Prefs().GetBeGameStarChoose(2), 7);
  EXPECT_TRUE(Prefs().BeGameStarEnd());
  const auto* e = Last("choose_game_type");
  ASSERT_NE(e, nullptr);
  // The event carries the first game as it is and the other two with an offset: 10000 plus the key
  // for a game the player picked, so 2 becomes 10002.
  EXPECT_EQ(e->entrance, "4");
  EXPECT_EQ(e->tab, "10002");
  EXPECT_EQ(e->remark, "10007");
  Run(3);  // the packs cannot be had: the choice still ends
  EXPECT_TRUE(done);
  EXPECT_NE(UIMgr::GetState<BeGameStarDialog>(), EViewState::Open);
}

TEST_F(ExchangeViews, NoThanksDrawsTheMissingGamesAndIsIgnoredBeforeTheFirstPick) {
  auto* d = UIMgr::GetView<BeGameStarDialog>();
  d->Open(false, 0, nullptr);
  Run(0.4);
  // With no first pick there is nothing to complete, so the click must not end the choice.
  d->NoThanksBtClick();
  EXPECT_FALSE(Prefs().BeGameStarEnd());
  d->ItemClick(4);
  d->SubmitClick();
  std::vector<int> draws = {0, 0, 5};  // positions among the other eight: 1, 1 again, 7
  size_t at = 0;
  // Replaces the random draw with the scripted positions. The function refers to locals of this
  // test, so it must not be called after the test ends.
  d->SetDraw([&](int) { return draws[at++]; });
  d->NoThanksBtClick();
  EXPECT_EQ(Prefs().GetBeGameStarChoose(1), 1);
  EXPECT_EQ(Prefs().GetBeGameStarChoose(2), 7);
  const auto* e = Last("choose_game_type");
  ASSERT_NE(e, nullptr);
  // Drawn games are reported as 20000 plus the key, which tells them from the player's own picks.
  EXPECT_EQ(e->tab, "20001");
  EXPECT_EQ(e->remark, "20007");
}

TEST_F(ExchangeViews, ChangeReplacesOneSlotClearsItsSkinsAndRunsOncePerShowing) {
  Choose(4, 5, 6);
  // Despite its name this call writes when the flag is true, adding to the stored fragments; with
  // false it reads. Skins 501 and 502 belong to game 5, which is replaced below; 401 belongs to
  // game 4 and must survive.
  Prefs().GetGameSkinFragmentsCount(501, true, 7);
  Prefs().GetGameExchangItemStage(502, false, 0, true, true);
  Prefs().GameExchangeItemOrdersAheadNum(502, true, 900);
  Prefs().GetGameSkinFragmentsCount(401, true, 3);
  // Slot 1 holds game 5. The exchange screen closes to make room for the choice dialog.
  OpenScreen(false)->ChangeClick(1);
  Run(0.6);
  EXPECT_NE(UIMgr::GetState<GameExchangeFullView>(), EViewState::Open);
  auto* choice = UIMgr::GetView<BeGameStarDialog>();
  ASSERT_EQ(UIMgr::GetState<BeGameStarDialog>(), EViewState::Open);
  EXPECT_TRUE(choice->IsChange());
  EXPECT_EQ(choice->ChangeKey(), 5);
  // Only the six games not chosen are offered.
  for (int k : {4, 5, 6}) EXPECT_FALSE(choice->Selection().IsRegistered(k)) << k;
  EXPECT_EQ(choice->Selection().Keys().size(), 6u);
  choice->ItemClick(8);
  choice->SubmitClick();
  Run(0.4);
  // In change mode a submit leads to a warning that carries the old and the new game; the change
  // itself runs from there.
  auto* w = UIMgr::GetView<WarningDialog>();
  EXPECT_EQ(UIMgr::GetState<WarningDialog>(), EViewState::Open);
  EXPECT_EQ(w->OldKey(), 5);
  EXPECT_EQ(w->NewKey(), 8);
  w->ChangeClick();
  // The second click on the same showing must do nothing, hence the single event below.
  w->ChangeClick();
  EXPECT_EQ(Count("change_game_type"), 1);
  // The new game takes over the slot of the old one, so the other two tabs keep their places.
  EXPECT_EQ(Prefs().GetBeGameStarChoose(0), 4);
  EXPECT_EQ(Prefs().GetBeGameStarChoose(1), 8);
  EXPECT_EQ(Prefs().GetBeGameStarChoose(2), 6);
  // The fragments and the redeemed mark of game 5 are cleared, while the skin of game 4 keeps its
  // 3 fragments.
  EXPECT_EQ(Prefs().GetGameSkinFragmentsCount(501, false, 0), 0);
  EXPECT_FALSE(Prefs().GetGameExchangItemStage(502, false, 0, false, false));
  EXPECT_EQ(Prefs().GameExchangeItemOrdersAheadNum(502, false, 0), 900);  // the queue stays stored
  EXPECT_EQ(Prefs().GetGameSkinFragmentsCount(401, false, 0), 3);
  // Leaves time for the pack wait to give up; the exchange screen then comes back by itself, on
  // the skin list it was left from.
  Run(3);
  EXPECT_EQ(UIMgr::GetState<GameExchangeFullView>(), EViewState::Open);
  EXPECT_FALSE(UIMgr::GetView<GameExchangeFullView>()->IsGoods());
}

TEST_F(ExchangeViews, RedeemChargesByCostTypeAndNeedsAnId) {
  Choose(1, 2, 3);
  // Enough for one purchase of each cost type: 30 gems, 10000 coins in hundredths, and level 20.
  wallet.gems = 30;
  wallet.coins = 1'000'000;
  wallet.level = 20;
  OpenScreen(true);
  auto* d = UIMgr::GetView<EechangeDialog>();
  d->Open(1, true);
  Run(0.4);
  d->OkClick();  // empty ID: stays open, nothing charged
  EXPECT_EQ(UIMgr::GetState<EechangeDialog>(), EViewState::Open);
  EXPECT_FLOAT_EQ(wallet.gems, 30);
  d->Close();
  Run(0.4);

  Redeem(1, true, "P-1");  // 20 gems
  EXPECT_FLOAT_EQ(wallet.gems, 10);
  EXPECT_EQ(Prefs().GameGiftItemPlayerID(1, false, ""), "P-1");
  EXPECT_TRUE(Prefs().IsAddADCount());
  // Goods paid in gems mark the game of the selected tab, here game 1 on the first tab. The level
  // reward further down marks the three chosen games instead.
  EXPECT_TRUE(Prefs().PD_IsAd(1, 1, true, 1));
  EXPECT_FALSE(Prefs().PD_IsAd(1, 2, true, 1));  // only the selected tab's game
  Redeem(3, true, "P-3");  // 5000 coins
  EXPECT_EQ(wallet.coins, 1'000'000 - 500'000);
  Redeem(5, true, "P-5");  // a level: nothing taken, all three games marked
  EXPECT_EQ(wallet.coins, 500'000);
  // A level is a condition, not a price, so it must be unchanged after redeeming.
  EXPECT_EQ(wallet.level, 20);
  for (int g : {1, 2, 3}) EXPECT_TRUE(Prefs().PD_IsAd(3, g, true, 5)) << g;
  const auto* e = Last("redeem_resource");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->entrance, "3");  // the goods' index
  EXPECT_EQ(e->object, "1");
}

TEST_F(ExchangeViews, GoodsRowsFollowTheirCostsAndVideos) {
  Choose(1, 2, 3);
  wallet.gems = 25;
  wallet.coins = 400'000;  // 4000 of 5000 coins
  wallet.level = 3;
  GameExchangeFullView* v = OpenScreen(true);
  const auto& rows = v->Items(0);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(v->ItemOf(1)->Display(), ItemType::_0);   // 20 gems of 25
  EXPECT_EQ(v->ItemOf(2)->Display(), ItemType::_00);  // 80 gems
  EXPECT_EQ(v->ItemOf(3)->Display(), ItemType::_00);
  // The wallet's hundredths are converted before the text is shortened: 400'000 reads as 4k.
  EXPECT_EQ(v->ItemOf(3)->FillText(), "4k/5k");
  EXPECT_EQ(v->ItemOf(5)->Display(), ItemType::_00);
  EXPECT_EQ(v->ItemOf(5)->FillText(), "3/15");
  // Shown by the goods' index, smallest on top.
  EXPECT_EQ(v->ItemOf(3)->Row()->siblingIndex(), 0);
  EXPECT_EQ(v->ItemOf(1)->Row()->siblingIndex(), 1);
  EXPECT_EQ(v->ItemOf(6)->Row()->siblingIndex(), 5);

  v->ItemOf(2)->RedeemClick();  // not enough gems: a message, no dialog
  EXPECT_NE(UIMgr::GetState<EechangeDialog>(), EViewState::Open);
  EXPECT_EQ(UIMgr::GetView<Common::GameCore::MVC::Toast>()->message(), Word(40002));

  Redeem(1, true, "ID-9");
  // The purchase leaves 5 gems, fewer than the 20 it costs, yet the row moves on: once redeemed,
  // it depends on videos.
  EXPECT_EQ(v->ItemOf(1)->Display(), ItemType::_1);
  EXPECT_EQ(v->ItemOf(1)->MaxTarget(), 5);  // system value 3
  Prefs().Set_GameExchangItemADCount(5);
  // Storing the count does not redraw the rows, so they are refreshed by hand.
  v->RefreshAllItemData();
  ASSERT_EQ(v->ItemOf(1)->Display(), ItemType::_2);
  v->ItemOf(1)->ActivateClick();
  Run(0.4);
  // Activating spends the collected videos, so the next goods start from zero.
  EXPECT_EQ(Prefs()._GameExchangItemADCount(), 0);
  EXPECT_EQ(UIMgr::GetView<ExchangeSuccessDialog>()->Message(), Word(20502, {"ID-9"}));
  UIMgr::GetView<ExchangeSuccessDialog>()->OnClickClose();  // its close refreshes the rows
  Run(0.4);
  EXPECT_EQ(v->ItemOf(1)->Display(), ItemType::_00);  // collecting again (5 gems left)

  // A level reward disappears for good once activated.
  wallet.level = 15;
  Redeem(5, true, "L");
  Prefs().Set_GameExchangItemADCount(5);
  v->RefreshAllItemData();
  v->ItemOf(5)->ActivateClick();
  Run(0.4);
  UIMgr::GetView<ExchangeSuccessDialog>()->OnClickClose();
  Run(0.4);
  // Looking up a key whose row is gone gives nullptr.
  EXPECT_EQ(v->ItemOf(5), nullptr);
  EXPECT_EQ(Prefs().GameGiftLevelKey_Open(), 5);
  v->Close();
  Run(0.4);
  // Reopening rebuilds the rows from the stored data. Five instead of six shows that the removal
  // was stored and not just hidden.
  v = OpenScreen(true);
  EXPECT_EQ(v->Items(0).size(), 5u);
}

TEST_F(ExchangeViews, SkinRowsCollectQueueAndDeliver) {
  Choose(4, 5, 6);
  Prefs().GetGameSkinFragmentsCount(401, true, 7.5f);
  GameExchangeFullView* v = OpenScreen(false);
  ASSERT_EQ(v->Items(0).size(), 5u);
  GameExchangeItem* row = v->ItemOf(401);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Display(), ItemType::_4);
  EXPECT_EQ(row->FillText(), "7.5/10");
  // A queue is drawn at the first refresh, inside tier 1.
  const auto* tier1 = Common::GameCore::ConfigMgr::Instance().GetConfig<Config::GameChipOrderCfg>(1);
  ASSERT_NE(tier1, nullptr);
  EXPECT_LE(row->GetQueuedOrderNum(), tier1->stage);
  EXPECT_GT(row->GetQueuedOrderNum(), tier1->stage - 300);

  // A fragment video starts the cool-down of that skin only.
  v->GetNewFragments(401, 1);
  v->RefreshAllItemData();
  EXPECT_EQ(row->Display(), ItemType::_5);
  EXPECT_EQ(v->ItemOf(402)->Display(), ItemType::_4);
  row->CLAIMClick();
  EXPECT_EQ(UIMgr::GetView<Common::GameCore::MVC::Toast>()->message(), Word(40001));

  Prefs().GetGameSkinFragmentsCount(401, true, 2);  // 10.5 of 10
  v->RefreshAllItemData();
  // A complete skin can be claimed although its cool-down is still running.
  EXPECT_EQ(row->Display(), ItemType::_4);
  row->CLAIMClick();
  Run(0.4);
  EXPECT_EQ(UIMgr::GetState<EechangeDialog>(), EViewState::Open);
  // Closed without an ID, so the skin is not redeemed yet and its queue can still be set.
  UIMgr::GetView<EechangeDialog>()->Close();
  Run(0.4);
  // The drawn number is random. A fixed 150 makes the later subtraction checkable, and the tier
  // key has to be worked out again for it.
  Prefs().GameExchangeItemOrdersAheadNum(401, true, 150);
  row->RefreshQueuedOrderKey();
  Redeem(401, false, "SK");
  row = v->ItemOf(401);
  EXPECT_EQ(row->Display(), ItemType::_6);
  // The next delivery is one tier interval away; waiting takes the tier's amount off the queue.
  const int tierKey = Prefs().GameChipOrderKey(401, false, 0);
  const auto* tier = Common::GameCore::ConfigMgr::Instance().GetConfig<Config::GameChipOrderCfg>(tierKey);
  ASSERT_NE(tier, nullptr);
  // The tolerance covers the time that ran while the dialog was closing.
  EXPECT_NEAR(row->GameItemSkinOrdersWillBeDeliveriedTime(), tier->time, 1.0);
  // Stored as a point in milliseconds, while the row reports the seconds left. At 1.5 s ahead, the
  // 2.5 s run passes this delivery.
  Prefs().GameItemSkinOrdersWillBeDeliveriedTime(401, true, NowMs() + 1500);
  Run(2.5);
  EXPECT_EQ(row->GetQueuedOrderNum(), 150 - tier->deliveryNum);

  // Enough videos buy a jump.
  Prefs().Set_GameExchangItemADCount(100);
  v->RefreshAllItemData();
  ASSERT_EQ(row->Display(), ItemType::_7);
  const int before = row->GetQueuedOrderNum();
  row->RISEClick();
  Run(0.4);
  // The size of the jump is left open; the queue just has to get shorter.
  EXPECT_LT(row->GetQueuedOrderNum(), before);
  EXPECT_EQ(UIMgr::GetState<ExchangeSuccessDialog>(), EViewState::Open);

  // At the last tier's threshold the skin is delivered.
  const auto tiers = Common::GameCore::ConfigMgr::Instance().GetAllConfig<Config::GameChipOrderCfg>();
  // back() is taken as the last tier, so the table must list its tiers with the lowest stage at
  // the end.
  Prefs().GameExchangeItemOrdersAheadNum(401, true, tiers.back()->stage);
  v->RefreshAllItemData();
  EXPECT_EQ(row->Display(), ItemType::_8);
  EXPECT_GE(Count("redeem_skin_finish"), 1);
}

TEST_F(ExchangeViews, MoreChipsVideoGrantsFragmentsAndEveryDialogOpens) {
  Choose(4, 5, 6);
  GameExchangeFullView* v = OpenScreen(false);
  auto* more = UIMgr::GetView<MoreChipsDialog>();
  // Game 4, skin 402, two fragments for the video.
  more->Open(4, 402, 2);
  Run(0.4);
  EXPECT_EQ(TextOf(*more, "Panel/Item/Num/NumText"), "2");
  more->ReviveClick();  // the recording face pays the video at once
  Run(2);
  EXPECT_FLOAT_EQ(Prefs().GetGameSkinFragmentsCount(402, false, 0), 2);
  // The video has just been paid, so after the 2 s run more than 170 s must be left.
  EXPECT_GT(v->ItemOf(402)->GetSkinFragmentsLastADTime(), 170);
  EXPECT_EQ(v->ItemOf(402)->Display(), ItemType::_5);
  // The cool-down runs out on its own: the row offers the video again and the stored end is cleared.
  Run(Rules::kVideoCooldownSeconds + 2);
  EXPECT_EQ(v->ItemOf(402)->Display(), ItemType::_4);
  EXPECT_EQ(Prefs().SkinFragmentsLastADTime(402, false, 0), 0);
  auto* help = UIMgr::GetView<InstructionsDialog>();
  help->Open();
  Run(0.4);
  EXPECT_EQ(TextOf(*help, "Panel/Bg/ContentText"), Word(20302));
}

TEST_F(ExchangeViews, EachTabListsItsGameAndKeepsTheSelectionAcrossOpenings) {
  Choose(4, 5, 6);
  GameExchangeFullView* v = OpenScreen(false);
  EXPECT_TRUE(v->Items(1).empty());  // rows are built when their tab is first shown
  v->GameTypeClick(2);
  // Tabs follow the stored slots: the third tab is slot 2, which holds game 6.
  EXPECT_EQ(GameExchangeFullView::GetGameType(), 6);
  ASSERT_EQ(v->Items(2).size(), 5u);
  EXPECT_NE(v->ItemOf(601), nullptr);
  EXPECT_EQ(v->Keys(0), (std::vector<int>{401, 402, 403, 404, 405}));
  v->Close();
  Run(0.4);
  EXPECT_TRUE(v->Items(2).empty());  // closing destroys the rows
  // True for the second argument keeps the tab of the last showing. That index is static, so it
  // outlives the closed view.
  v->Open(false, true);
  Run(0.4);
  EXPECT_EQ(GameExchangeFullView::lastClickIndex, 2);
  EXPECT_EQ(v->Items(2).size(), 5u);
  v->Close();
  Run(0.4);
  v->Open(true, false);  // from the main screen: back to the first tab
  Run(0.4);
  EXPECT_EQ(GameExchangeFullView::lastClickIndex, 0);
  EXPECT_TRUE(v->IsGoods());
  // The tutorial blocks the change buttons.
  v->SetGuide(true);
  v->ChangeClick(0);
  Run(0.4);
  // A change that went through would have closed this screen and opened the choice dialog.
  EXPECT_EQ(UIMgr::GetState<GameExchangeFullView>(), EViewState::Open);
  EXPECT_NE(UIMgr::GetState<BeGameStarDialog>(), EViewState::Open);
}

// The screen's top-up keys hand out currency: in a player's build (no --dev, shipped settings) a key
// press changes nothing; with the switch from either source the same press pays.
TEST_F(ExchangeViews, DeveloperKeysActOnlyBehindTheDeveloperSwitch) {
  struct KeyCase {
    const char* key;
    std::function<double()> read;
  };
  const KeyCase keys[] = {
      {"Q", [this] { return static_cast<double>(wallet.coins); }},
      {"W", [this] { return static_cast<double>(wallet.gems); }},
      {"Z", [] { return static_cast<double>(Prefs()._GameExchangItemADCount()); }},
      {"E", [] { return static_cast<double>(Prefs().GetGameSkinFragmentsCount(401, false, 0)); }},
  };
  enum class Route { Off, CommandLine, Setting };
  Choose(4, 5, 6);
  Prefs().SetIsAddADCount(true);
  GameExchangeFullView* v = OpenScreen(false);
  ASSERT_NE(v->ItemOf(401), nullptr);
  for (Route route : {Route::Off, Route::CommandLine, Route::Setting}) {
    Engine::Developer::SetCommandLineSwitch(route == Route::CommandLine);
    Engine::Settings::Instance().Merge({{"developer", {{"enabled", route == Route::Setting}}}});
    for (const auto& k : keys) {
      const double before = k.read();
      Engine::Input::InjectKey(k.key);
      Run(0.1);
      if (route == Route::Off) {
        EXPECT_EQ(k.read(), before) << k.key << " without the switch";
      } else {
        EXPECT_GT(k.read(), before) << k.key << " with the switch (route " << static_cast<int>(route) << ")";
      }
    }
  }
}

// Level goods pay once each: with one, two and three of them activated in turn (every activation
// with videos to spare, so a row that came back would be activatable at once), none returns, neither
// at once, nor after the rows refresh, nor when the screen opens again.
TEST_F(ExchangeViews, EveryActivatedLevelGoodsStaysGone) {
  // Keys differ between the cases, as the store and its memory copy carry over from one to the next.
  const std::vector<std::vector<int>> cases = {{5}, {15, 16}, {25, 26, 27}};
  for (const std::vector<int>& levels : cases) {
    SCOPED_TRACE(::testing::PrintToString(levels));
    std::string goods = R"([{"id":1,"index":1,"resourceCoefficient":1,"costType":1,"costNum":20})";
    for (int key : levels) {
      goods += ",{\"id\":" + std::to_string(key) + ",\"index\":" + std::to_string(key) +
               ",\"resourceCoefficient\":2,\"costType\":3,\"costNum\":" + std::to_string(key) + "}";
    }
    ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<Config::GameGoodsCfg>(goods + "]"));
    Choose(1, 2, 3);
    wallet.level = 50;
    GameExchangeFullView* v = OpenScreen(true);
    std::vector<int> taken;
    for (int key : levels) {
      ASSERT_NE(v->ItemOf(key), nullptr) << key << " before its activation";
      Redeem(key, true, "L" + std::to_string(key));
      Prefs().Set_GameExchangItemADCount(100);
      v->RefreshAllItemData();
      ASSERT_EQ(v->ItemOf(key)->Display(), ItemType::_2);
      v->ItemOf(key)->ActivateClick();
      Run(0.4);
      UIMgr::GetView<ExchangeSuccessDialog>()->OnClickClose();  // refreshes every row
      Run(0.4);
      taken.push_back(key);
      for (int gone : taken) EXPECT_EQ(v->ItemOf(gone), nullptr) << gone << " after activating " << key;
      v->Close();
      Run(0.4);
      v = OpenScreen(true);
      for (int tab = 0; tab < GameExchangeFullView::kTabs; ++tab) {
        v->GameTypeClick(tab);
        for (int gone : taken) {
          EXPECT_EQ(v->ItemOf(gone), nullptr) << gone << " on reopening, tab " << tab;
          const std::vector<int>& keys = v->Keys(tab);
          EXPECT_EQ(std::count(keys.begin(), keys.end(), gone), 0) << gone << " listed in tab " << tab;
        }
      }
      v->GameTypeClick(0);
    }
    EXPECT_NE(v->ItemOf(1), nullptr) << "the other goods stay";
    v->Close();
    Run(0.4);
  }
}

// An order whose queue number reaches exactly 0 by waiting is delivered and stays delivered: it is
// not sent to the end of a freshly drawn queue on the next refresh or opening. Each case's number is
// one delivery of its (shipped) tier away from 0.
TEST_F(ExchangeViews, AnOrderThatWaitsDownToZeroIsDelivered) {
  struct Case {
    int skin;
    int queue;
    int tier;
  } cases[] = {{401, 5, 3}, {402, 10, 2}, {403, 20, 1}};
  Choose(4, 5, 6);
  auto& cfg = Common::GameCore::ConfigMgr::Instance();
  for (const Case& c : cases) {
    const auto* tier = cfg.GetConfig<Config::GameChipOrderCfg>(c.tier);
    ASSERT_NE(tier, nullptr);
    ASSERT_EQ(tier->deliveryNum, c.queue) << "the shipped tiers changed; pick numbers that land on 0";
    Prefs().GetGameExchangItemStage(c.skin, false, 0, true, true);  // redeemed: queued
    Prefs().GameExchangeItemOrdersAheadNum(c.skin, true, c.queue);
    Prefs().GameChipOrderKey(c.skin, true, c.tier);
    Prefs().GameItemSkinOrdersWillBeDeliveriedTime(c.skin, true, NowMs() + 1000);
  }
  GameExchangeFullView* v = OpenScreen(false);
  for (const Case& c : cases) {
    ASSERT_NE(v->ItemOf(c.skin), nullptr);
    EXPECT_EQ(v->ItemOf(c.skin)->Display(), ItemType::_6) << c.skin << " waits in its queue";
  }
  Run(2.5);  // one delivery each
  for (int opening = 0; opening < 2; ++opening) {
    v->RefreshAllItemData();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.skin) + " opening " + std::to_string(opening));
      EXPECT_EQ(Prefs().GameExchangeItemOrdersAheadNum(c.skin, false, 0), 0);
      EXPECT_EQ(v->ItemOf(c.skin)->Display(), ItemType::_8);
      EXPECT_EQ(Prefs().GameChipOrderKey(c.skin, false, 0), c.tier) << "no new queue drawn";
    }
    v->Close();
    Run(0.4);
    v = OpenScreen(false);
  }
  EXPECT_GE(Count("redeem_skin_finish"), 3);
}

}  // namespace
