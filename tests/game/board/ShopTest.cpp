// The shop and the main screen's buttons that buy, open or refuse: prices, row states, every buying
// branch, the quick purchase's offer, the locked features and the free production's tutorial rule.

#include <gtest/gtest.h>

#include <limits>

#include "BoardFixture.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/Utils.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/rewards/DoubelLikesUI.hpp"
#include "game/seat/SeatUI.hpp"
#include "game/shop/ShopUI.hpp"
#include "game/ui/language/LanguageCfg.hpp"

namespace BoardTest {
namespace {

using Engine::BigInt;
using Pasture::CustomEnum;
using Pasture::UI::MainUI;
using Pasture::UI::ShopItem;
using Pasture::UI::ShopUI;
using Common::GameCore::UIMgr;

class Shop : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    tables.earn = [](int) { return std::string("0"); };
    // Shop from level 1, automatic merge from 8, double likes from 6; prices grow by 1.2; the shop
    // sells up to the player level - 3; the quick purchase looks at 3 levels.
    tables.system.insert({{1, "1"}, {2, "8"}, {3, "6"}, {101, "1.2"}, {102, "3"}, {103, "3"}});
  }

  // The scene with language rows for the toasts and the animal names.
  void Start(const std::function<void()>& before) {
    Launch([&] {
      nlohmann::json rows = nlohmann::json::array();
      for (int level = 1; level <= 50; ++level) rows.push_back({{"id", level}, {"module", "Animal"}, {"en", "name " + std::to_string(level)}});
      for (auto [id, text] : std::initializer_list<std::pair<int, const char*>>{
               {40001, "not ready"}, {40004, "from Lv.{0}"}, {40006, "few likes"}, {40007, "full"}, {20104, "Auto"}, {20105, "x2"}}) {
        rows.push_back({{"id", id}, {"module", "Toast"}, {"en", text}});
      }
      ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<Pasture::Cfg::LanguageCfg>(rows.dump()));
      if (before) before();
    });
  }

  static ShopUI* OpenShop() {
    auto* shop = UIMgr::GetView<ShopUI>();
    shop->Open();
    shop->BuildAllRows();
    return shop;
  }
  static std::string LastToast() {
    auto* toast = UIMgr::GetView<Common::GameCore::MVC::Toast>();
    return toast ? toast->message() : "";
  }
  // Statistics events of one kind, as (statisticsObject, entrance).
  static std::vector<std::pair<std::string, std::string>> Events(const std::string& op) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& call : Trace().CallsOf("GameToPlatform.Upload103")) {
      if (call.args[0] == op) out.push_back({call.args[1], call.args[2]});
    }
    return out;
  }
  // The reports of the side that asks for a toast (all fields empty); the toast view's own report
  // carries its text as the entrance.
  static size_t ToastRequests() {
    size_t n = 0;
    for (const auto& [object, entrance] : Events("all_toast_show")) n += object.empty() && entrance.empty();
    return n;
  }
  static int Animals() {
    int n = 0;
    for (auto [type, level] : LiveBoard()) n += type == 1;
    return n;
  }
  static void Press(const char* path) {
    auto* button = Main()->Find<Common::GameCore::UIButton>(path);
    ASSERT_NE(button, nullptr) << path;
    button->onClick()(&button->gameObject());
  }
};

TEST(ShopPrice, FactorIsASinglePrecisionPowerTimesTenTruncatedAndCapped) {
  struct Case {
    float growth;
    int purchases;
    int32_t factor;
  } cases[] = {
      {1.2f, 0, 10},
      {1.2f, 1, 12},
      {1.2f, 2, 14},  // 1.44 x 10 truncates
      {1.2f, 3, 17},
      // Where single precision and double part ways: the stored prices follow single precision.
      {1.2f, 49, 75837},
      {1.15f, 48, 8193},
      // Beyond 32 bits the factor stops at the largest value.
      {1.2f, 200, std::numeric_limits<int32_t>::max()},
      {10.0f, 9, std::numeric_limits<int32_t>::max()},
      {10.0f, 8, 1000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShopUI::PriceFactor(c.growth, c.purchases), c.factor) << c.growth << "^" << c.purchases;
  }
}

TEST_F(Shop, PricesRiseWithEachPurchaseOfTheLevelAndTheCapHoldsForHugeCosts) {
  tables.cost = [](int level) { return level == 50 ? std::string("337000000000000000000000000000000") : std::to_string(100); };
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(10);
    Prefs().SetLikeCountBig(BigInt(10000));
  });
  EXPECT_EQ(ShopUI::GetTargetValue(5), BigInt(100));
  ShopUI::PayPurchase(5, ShopUI::GetTargetValue(5));
  EXPECT_EQ(ShopUI::GetTargetValue(5), BigInt(120));
  ShopUI::PayPurchase(5, ShopUI::GetTargetValue(5));
  EXPECT_EQ(ShopUI::GetTargetValue(5), BigInt(140));
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(10000 - 100 - 120));
  EXPECT_EQ(Prefs().Shop_AnimlBuyCount(5, false), 2);
  EXPECT_EQ(ShopUI::GetTargetValue(6), BigInt(100)) << "counts are per level";
  // 200 purchases: the factor is capped, the price is the big cost x 2147483647 / 10.
  for (int i = 0; i < 200; ++i) Prefs().Shop_AnimlBuyCount(50, true);
  EXPECT_EQ(ShopUI::GetTargetValue(50),
            *BigInt::Parse("337000000000000000000000000000000") * BigInt(2147483647) / BigInt(10));
}

TEST_F(Shop, RowsShowTheirStateForThePlayerLevel) {
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(10);
  });
  ShopUI* shop = OpenShop();
  ASSERT_EQ(shop->shopItems().size(), 50u);
  for (const auto& item : shop->shopItems()) {
    SCOPED_TRACE(item->level);
    const CustomEnum want = item->level <= 7 ? CustomEnum::Enum1 : item->level <= 10 ? CustomEnum::Enum2 : CustomEnum::Enum3;
    EXPECT_EQ(item->state, want);
    EXPECT_EQ(item->customEnum, static_cast<float>(want));
    const char* button = want == CustomEnum::Enum1 ? "btn_ing_blue" : want == CustomEnum::Enum2 ? "btn_no" : "btn_inactivated";
    const char* like = want == CustomEnum::Enum1 ? "pic_yes" : want == CustomEnum::Enum2 ? "pic_no" : "pic_inactivated";
    ASSERT_NE(item->btImage()->sprite(), nullptr);
    EXPECT_EQ(item->btImage()->sprite()->name, button);
    EXPECT_EQ(item->like()->sprite()->name, like);
    EXPECT_EQ(item->lvText()->text(), "Lv " + std::to_string(item->level));
    if (want == CustomEnum::Enum3) {
      EXPECT_EQ(item->nameText()->text(), "???");
      EXPECT_EQ(item->btText()->text(), "???");
      EXPECT_TRUE(item->icon()->silhouette());
      EXPECT_EQ(item->icon()->color(), (Engine::Color{0, 0, 0, 1}));
    } else {
      EXPECT_EQ(item->nameText()->text(), "name " + std::to_string(item->level));
      EXPECT_EQ(item->btText()->text(), Pasture::Utils::ToKMBTShow(ShopUI::GetTargetValue(item->level)));
      EXPECT_FALSE(item->icon()->silhouette());
      const float grey = want == CustomEnum::Enum1 ? 1.0f : 0.3f;
      EXPECT_EQ(item->icon()->color(), (Engine::Color{grey, grey, grey, 1}));
    }
  }
  // A higher player level shows again on the next opening.
  shop->CloseImmediately();
  Prefs().SetPassLevel(11);
  shop->Open();
  EXPECT_EQ(shop->ItemOf(8)->state, CustomEnum::Enum1);
  EXPECT_EQ(shop->ItemOf(11)->state, CustomEnum::Enum2);
}

TEST_F(Shop, TheListScrollsToThePlayerLevelAndKeepsOnlyTheRowsInViewActive) {
  for (int passLevel : {1, 10, 50}) {
    SCOPED_TRACE(passLevel);
    Start([passLevel] {
      StoreAnimals({1});
      Prefs().SetPassLevel(passLevel);
    });
    ShopUI* shop = OpenShop();
    Frames(2);
    EXPECT_NEAR(shop->scroll()->verticalNormalizedPosition(), ShopUI::ScrollPositionFor(passLevel, shop->h), 1e-3f);
    int active = 0;
    for (const auto& item : shop->shopItems()) active += item->row()->activeSelf();
    EXPECT_TRUE(shop->ItemOf(passLevel)->row()->activeSelf());
    EXPECT_LE(active, 9) << "only the rows in view and one each side";
    EXPECT_GE(active, 3);
    // Scrolled to the other end, the rows there come in and the player level's row goes.
    shop->scroll()->SetVerticalNormalizedPosition(passLevel > 25 ? 1.0f : 0.0f);
    Frames(1);
    EXPECT_EQ(shop->ItemOf(passLevel > 25 ? 1 : 50)->row()->activeSelf(), true);
    EXPECT_FALSE(shop->ItemOf(passLevel)->row()->activeSelf());
    NextCase();
  }
  // Near the top the formula overshoots; the position stays in range.
  EXPECT_FLOAT_EQ(ShopUI::ScrollPositionFor(1, 244), 1.0f);
}

TEST_F(Shop, PressesOnRowsNotForSaleTellWhenTheyOpenOrDoNothing) {
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(10);
  });
  ShopUI* shop = OpenShop();
  shop->ItemOf(9)->Click(nullptr);
  EXPECT_EQ(LastToast(), "from Lv.12");
  EXPECT_EQ(ToastRequests(), 0u) << "a row's lock toast is not reported";
  EXPECT_TRUE(Events("all_button_click").empty());
  UIMgr::GetView<Common::GameCore::MVC::Toast>()->OpenMsg("");
  shop->ItemOf(48)->Click(nullptr);  // 48 + 3 > 50: it never opens
  EXPECT_EQ(LastToast(), "");
  EXPECT_EQ(Animals(), 1);
}

TEST_F(Shop, BuyingPlacesTheAnimalPaysTheExactPriceAndClosesTheShop) {
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(10);
    Prefs().SetLikeCountBig(BigInt(500));  // level 5 costs 500 in these tables
  });
  ShopUI* shop = OpenShop();
  shop->ItemOf(5)->Click(nullptr);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(0));
  EXPECT_EQ(Animals(), 2);
  EXPECT_EQ(Prefs().Shop_AnimlBuyCount(5, false), 1);
  EXPECT_EQ(shop->ItemOf(5)->value, BigInt(600));
  EXPECT_EQ(shop->ItemOf(5)->btText()->text(), "600");
  EXPECT_TRUE(shop->IsClosing());
  EXPECT_EQ(Events("all_button_click"), (std::vector<std::pair<std::string, std::string>>{{"", "Shop_Buy"}}));
  EXPECT_EQ(Events("animal_buy"), (std::vector<std::pair<std::string, std::string>>{{"1", "5"}}));

  // One like short: refused with its toast.
  Run(1);
  shop->Open();
  Prefs().SetLikeCountBig(BigInt(599));
  shop->ItemOf(5)->Click(nullptr);
  EXPECT_EQ(LastToast(), "few likes");
  EXPECT_EQ(ToastRequests(), 1u);
  EXPECT_EQ(Animals(), 2);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(599));
}

TEST_F(Shop, AFullBoardOffersANewGroundAndThePurchaseCompletesAtTheShownPriceOnlyIfOneWasWon) {
  Start([] {
    StoreAnimals({2, 3, 4, 6});  // the four open grounds, all taken
    Prefs().SetPassLevel(10);
    Prefs().SetLikeCountBig(BigInt(10000));
  });
  ShopUI* shop = OpenShop();
  shop->ItemOf(5)->Click(nullptr);
  EXPECT_EQ(Trace().Count("MoreSeatUI.Open"), 1);
  EXPECT_EQ(Trace().Last("MoreSeatUI.Open")->args[0], "callback");
  EXPECT_TRUE(shop->IsClosing());
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(10000));
  // Meanwhile the price moved (a purchase elsewhere); the seat dialog won no ground: nothing happens.
  Prefs().Shop_AnimlBuyCount(5, true);
  auto action = Pasture::UI::MoreSeatUI::PendingAction();
  ASSERT_TRUE(action);
  action(false);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(10000));
  EXPECT_EQ(Animals(), 4);
  // Won: the new ground takes the animal at the price shown at the press.
  Board()->AddGround();
  action(true);
  EXPECT_EQ(Animals(), 5);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(10000 - 500));
  EXPECT_EQ(Prefs().Shop_AnimlBuyCount(5, false), 2);
  EXPECT_EQ(Events("animal_buy").back(), std::make_pair(std::string("2"), std::string("5")));
}

TEST_F(Shop, AFullBoardWithEveryGroundOpenIsRefusedWithItsToast) {
  Start([] {
    Prefs().SetPassGroundCount(25);
    StoreAnimals(std::vector<int>(25, 2));
    Prefs().SetPassLevel(10);
    Prefs().SetLikeCountBig(BigInt(10000));
  });
  ASSERT_EQ(Animals(), 25);
  OpenShop()->ItemOf(5)->Click(nullptr);
  EXPECT_EQ(LastToast(), "full");
  EXPECT_EQ(Trace().Count("MoreSeatUI.Open"), 0);
  // The quick purchase says the same.
  Main()->OnQuickPurchaseClick();
  EXPECT_EQ(Trace().Count("MoreSeatUI.Open"), 0);
  EXPECT_EQ(ToastRequests(), 2u);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(10000));
}

TEST_F(Shop, TheQuickPurchaseOffersTheCheapestOfItsLevels) {
  // Level L costs 100 x L here, so without purchases the lowest level of the span is cheapest.
  Start([] { StoreAnimals({1}); });
  EXPECT_EQ(MainUI::QuickPurchaseLevel(1, 3), 1);
  EXPECT_EQ(MainUI::QuickPurchaseLevel(2, 3), 1);
  EXPECT_EQ(MainUI::QuickPurchaseLevel(10, 3), 6);
  EXPECT_EQ(MainUI::QuickPurchaseLevel(10, 1), 8);
  // Six purchases of level 6 (x 2.9) and two each of levels 7 and 8 (x 1.4): 1740, 980, 1120.
  for (int i = 0; i < 6; ++i) Prefs().Shop_AnimlBuyCount(6, true);
  for (int i = 0; i < 2; ++i) Prefs().Shop_AnimlBuyCount(7, true), Prefs().Shop_AnimlBuyCount(8, true);
  EXPECT_EQ(MainUI::QuickPurchaseLevel(10, 3), 7);
  // Equal prices: the lower level wins.
  NextCase();
  tables.cost = [](int level) { return std::string(level == 2 ? "120" : "100"); };
  Start([] { StoreAnimals({1}); });
  EXPECT_EQ(MainUI::QuickPurchaseLevel(6, 3), 3);  // 120, 100, 100
  Prefs().Shop_AnimlBuyCount(3, true);
  EXPECT_EQ(MainUI::QuickPurchaseLevel(6, 3), 4);  // 120, 120, 100
  Prefs().Shop_AnimlBuyCount(4, true);
  Prefs().Shop_AnimlBuyCount(4, true);
  EXPECT_EQ(MainUI::QuickPurchaseLevel(6, 3), 2);  // 120, 120, 140
}

TEST_F(Shop, TheQuickPurchaseBuysItsOfferAndRenewsIt) {
  Start([] {
    StoreAnimals({1, 1});
    Prefs().SetPassLevel(10);
    Prefs().SetLikeCountBig(BigInt(1200));
  });
  EXPECT_EQ(Main()->quiPurLevel, 6);
  EXPECT_EQ(Main()->Find<Engine::Text>(MainUI::kQuiPurText)->text(), "600");
  Press(MainUI::kQuickPurchaseBt);
  EXPECT_EQ(Events("all_button_click").back().second, "Main_QuickPurchase");
  EXPECT_EQ(Animals(), 3);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(600));
  EXPECT_EQ(Prefs().Shop_AnimlBuyCount(6, false), 1);
  // Level 6 now costs 720; level 7 at 700 is the new offer.
  EXPECT_EQ(Main()->quiPurLevel, 7);
  EXPECT_EQ(Main()->quiPurValue, BigInt(700));
  EXPECT_EQ(Events("animal_buy").back(), std::make_pair(std::string("1"), std::string("6")));
  Press(MainUI::kQuickPurchaseBt);
  EXPECT_EQ(LastToast(), "few likes");
  EXPECT_EQ(Animals(), 3);
  // A full board that can still grow offers the seat dialog without a callback.
  Prefs().SetLikeCountBig(BigInt(100000));
  Press(MainUI::kQuickPurchaseBt);
  EXPECT_EQ(Animals(), 4);
  Press(MainUI::kQuickPurchaseBt);
  EXPECT_EQ(Trace().Count("MoreSeatUI.Open"), 1);
  EXPECT_EQ(Trace().Last("MoreSeatUI.Open")->args[0], "none");
}

TEST_F(Shop, LockedFeaturesAreGreyAndSayFromWhichLevelTheyOpen) {
  tables.system[1] = "5";
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(4);
  });
  auto colour = [](const char* path) { return Main()->Find<Engine::Image>(path)->color(); };
  EXPECT_EQ(colour(MainUI::kShopIcon), MainUI::kLockedTint);
  EXPECT_EQ(colour(MainUI::kAutoMergeImage), MainUI::kLockedTint);
  EXPECT_EQ(colour(MainUI::kLikeDoubledImage), MainUI::kLockedTint);
  struct Case {
    const char* path;
    const char* entrance;
    const char* toast;
  } cases[] = {
      {MainUI::kShopBt, "Main_Shop", "from Lv.5"},
      {MainUI::kAutoMergeBt, "Main_AutoMerge", "from Lv.8"},
      {MainUI::kLikeDoubledBt, "Main_LikeDoubled", "from Lv.6"},
      {MainUI::kOnLineBt, "Main_OnLine", "not ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entrance);
    Press(c.path);
    EXPECT_EQ(Events("all_button_click").back().second, c.entrance);
    EXPECT_EQ(LastToast(), c.toast);
  }
  EXPECT_EQ(ToastRequests(), 4u);
  EXPECT_EQ(UIMgr::GetState<ShopUI>(), Common::GameCore::MVC::EViewState::None);
  // Level 6 opens the shop and double likes; automatic merging stays grey.
  Board()->AddUpPassLevel(6);
  EXPECT_EQ(colour(MainUI::kShopIcon), Engine::Color::White());
  EXPECT_EQ(colour(MainUI::kLikeDoubledImage), Engine::Color::White());
  EXPECT_EQ(colour(MainUI::kAutoMergeImage), MainUI::kLockedTint);
  Press(MainUI::kLikeDoubledBt);
  EXPECT_TRUE(UIMgr::GetView<Pasture::UI::DoubelLikesUI>()->IsShown());
  UIMgr::GetView<Pasture::UI::DoubelLikesUI>()->CloseImmediately();
  Press(MainUI::kShopBt);
  Frames(1);
  EXPECT_TRUE(UIMgr::GetView<ShopUI>()->IsShown());
  EXPECT_TRUE(Main()->IsLikeCounterRaised());
  UIMgr::GetView<ShopUI>()->CloseImmediately();
  EXPECT_FALSE(Main()->IsLikeCounterRaised());
  // A full online timer opens its bonus.
  Main()->onlineTime = Main()->maxOnlineTime;
  Press(MainUI::kOnLineBt);
  EXPECT_EQ(Trace().Count("OnlineBounsUI.Open"), 1);
}

TEST_F(Shop, TheOutputTapDuringTheTutorialMakesTheFirstPurchaseAffordable) {
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(4);
    Prefs().SetLikeCountBig(BigInt(3));
  });
  const BigInt price = Main()->quiPurValue;
  ASSERT_GT(price, BigInt(3));
  Pasture::UI::GuideUI::SetguideType(Pasture::UI::GuideType::_12);
  Main()->IsGuide = true;
  Main()->outputTime = 0;
  Press(MainUI::kOutputBt);
  EXPECT_EQ(Prefs().LikeCountBig(), price);
  EXPECT_EQ(Pasture::UI::GuideUI::guideType(), Pasture::UI::GuideType::_13);
  EXPECT_FALSE(Main()->IsGuide);
  EXPECT_EQ(Main()->outputTime, 2);
  // Enough likes already: they stay as they are.
  Pasture::UI::GuideUI::SetguideType(Pasture::UI::GuideType::_12);
  Prefs().SetLikeCountBig(price + BigInt(5));
  Press(MainUI::kOutputBt);
  EXPECT_EQ(Prefs().LikeCountBig(), price + BigInt(5));
  // The quick purchase in step 13 ends the tutorial.
  Press(MainUI::kQuickPurchaseBt);
  EXPECT_TRUE(Prefs().Guide_PlayerGame());
  // The step ends when the guide has opened up and closed.
  EXPECT_EQ(Pasture::UI::GuideUI::guideType(), Pasture::UI::GuideType::_13);
  Run(0.3);
  EXPECT_EQ(Pasture::UI::GuideUI::guideType(), Pasture::UI::GuideType::None);
  EXPECT_TRUE(Prefs().Guide_PlayerGame());
}

}  // namespace
}  // namespace BoardTest
