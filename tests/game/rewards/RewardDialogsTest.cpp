// The reward dialogs on the shipped templates over the board fixture's small tables: what each pays,
// the counters and statistics beside it, and that no way of closing, tapping or answering pays a
// reward twice or loses it.
#include <gtest/gtest.h>

#include "../board/BoardFixture.hpp"
#include "engine/ui/Text.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/TimeControl.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/flow/PlatformToGame.hpp"
#include "game/rewards/AutoMergeUI.hpp"
#include "game/rewards/DoubelLikesUI.hpp"
#include "game/rewards/FlyBox.hpp"
#include "game/rewards/NewAnimalUI.hpp"
#include "game/rewards/WelcomeBackUI.hpp"
#include "game/ui/language/LanguageCfg.hpp"

namespace BoardTest {
namespace {

using Common::GameCore::UIMgr;
using Engine::BigInt;
using Pasture::UI::AutoMergeUI;
using Pasture::UI::DoubelLikesUI;
using Pasture::UI::FlyBox;
using Pasture::UI::NewAnimalUI;
using Pasture::UI::WelcomeBackUI;

class Rewards : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    tables.earn = [](int) { return std::string("5"); };
    // Boosts: 600 s of automatic merging for 1000 coins, 3600 s of double likes for 50 diamonds.
    // Fly box: 60 s, +30 s every 3 boxes.
    tables.system.insert({{2, "1"}, {3, "1"}, {6, "1"}, {114, "600"}, {115, "1000"}, {116, "3600"}, {117, "50"},
                          {120, "2"}, {125, "60"}, {126, "30"}, {127, "3"}});
  }
  // Two new animals were shown before: with the shipped gift settings this opening shows the wheel
  // and asks for a video first.
  static void ThirdNewAnimal() {
    StoreAnimals({1});
    Pasture::Manage::GameDataPrefs::Instance().SetNewAnimalUIOpenCount(2);
  }
  // The scene with the texts the dialogs show and the stage and multiplier rows; `times` are the
  // multipliers, `timesWeight` the draw's weights (one per multiplier), `firstReward` the weights of
  // diamonds and coins.
  void Start(const std::function<void()>& before = {}, std::vector<double> times = {1, 2, 3},
             std::vector<int> timesWeight = {1, 1, 1}, std::vector<int> firstReward = {0, 1}) {
    Launch([&] {
      auto& config = Common::GameCore::ConfigMgr::Instance();
      nlohmann::json words = nlohmann::json::array();
      for (auto [id, text] : std::initializer_list<std::pair<int, const char*>>{
               {11002, "up to {0} h"}, {11003, "Lv.{0}: +{1} h"}, {11102, "{0} min"}, {11202, "{0} h"},
               {40002, "few diamonds"}, {40003, "few coins"}}) {
        words.push_back({{"id", id}, {"module", "T"}, {"en", text}});
      }
      ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::LanguageCfg>(words.dump()));
      nlohmann::json rows = nlohmann::json::array();
      for (size_t i = 0; i < times.size(); ++i) rows.push_back({{"id", i + 1}, {"times", times[i]}});
      ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::RewardTimesValue>(rows.dump()));
      nlohmann::json gem = nlohmann::json::array({{{"id", 1}, {"stage", 0}, {"firstRewardWeight", firstReward},
                                                   {"repeatRewardWeight", {1}}, {"onlineRewardWeight", {0, 1}},
                                                   {"timesWeight", timesWeight}, {"generalCoefficient", 1},
                                                   {"mergeCoefficient", 3}, {"onlineRewardCoefficient", 1},
                                                   {"flyingRewardWeight", {1}}, {"flyingRewardCoefficient", 1}}});
      ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::GemStageCfg>(gem.dump()));
      nlohmann::json gold = nlohmann::json::array({{{"id", 1}, {"stage", 0}, {"timesWeight", timesWeight},
                                                    {"generalCoefficient", 1}, {"mergeCoefficient", 4},
                                                    {"onlineRewardCoefficient", 1}, {"flyingRewardWeight", {1}},
                                                    {"flyingRewardCoefficient", 1}}});
      ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::GoldStageCfg>(gold.dump()));
      if (before) before();
    });
  }
  template <typename View>
  static View* Opened() {
    View::OpenDialog();
    auto* view = UIMgr::GetView<View>();
    return view && view->IsShown() ? view : nullptr;
  }
  template <typename View>
  static void Press(View* view, const char* path) {
    auto* button = view->template Find<Common::GameCore::UIButton>(path);
    ASSERT_NE(button, nullptr) << path;
    button->onClick()(&button->gameObject());
  }
  // The host's answer to the outstanding video ("1" success, else a failure code), given at once.
  static void AnswerVideo(const std::string& code) { Pasture::HostAnswers::Instance().Response("103:" + code); }
  static std::vector<std::vector<std::string>> Events(const std::string& op) {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : Trace().CallsOf("GameToPlatform.Upload103")) {
      if (call.args[0] == op) out.push_back(call.args);
    }
    return out;
  }
  static std::string LastToast() {
    auto* toast = UIMgr::GetView<Common::GameCore::MVC::Toast>();
    return toast ? toast->message() : "";
  }
};

// ---- welcome back

TEST_F(Rewards, WelcomeBackPaysOncePerShowingWhateverIsPressed) {
  Start([] {
    StoreAnimals({3, 3});
    Prefs().SetPassLevel(3);
  });
  Prefs().SetTime_OfflineAdd(1200);
  Prefs().SetLikeCountBig_NoRefresh(BigInt(100));
  auto* view = Opened<WelcomeBackUI>();
  ASSERT_NE(view, nullptr);
  const BigInt value = view->value;
  ASSERT_GT(value, BigInt(0));
  // A double tap on claim, then the video button of the closing dialog.
  Press(view, WelcomeBackUI::kClaimBt);
  Press(view, WelcomeBackUI::kClaimBt);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(100) + value);
  EXPECT_EQ(Prefs().Time_OfflineAdd(), 0);
  EXPECT_EQ(Prefs().Offline_RewardCount(), 1);
  const auto events = Events("offline_like");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0][1], "2");     // below the 7200 s limit
  EXPECT_EQ(events[0][2], "1");     // the count
  EXPECT_EQ(events[0][3], "1200");  // the collected time
}

TEST_F(Rewards, WelcomeBackVideoPaysTwiceTheValueEvenWhenItAnswersAfterTheBackKey) {
  Start([] {
    StoreAnimals({3, 3});
    Prefs().SetPassLevel(3);
  });
  Prefs().SetTime_OfflineAdd(9000);  // capped at 7200
  auto* view = Opened<WelcomeBackUI>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->warnShown);
  const BigInt value = view->value;
  Press(view, WelcomeBackUI::kAdBt);
  Press(view, WelcomeBackUI::kAdBt);  // a second press while the video runs asks for nothing
  Run(1);
  view->Back();
  EXPECT_EQ(Prefs().Time_OfflineAdd(), 9000) << "closing by the back key pays nothing and keeps the time";
  const BigInt before = Prefs().LikeCountBig();
  AnswerVideo("1");
  AnswerVideo("1");  // a stray second answer
  EXPECT_EQ(Prefs().LikeCountBig(), before + value * BigInt(2));
  EXPECT_EQ(Prefs().Time_OfflineAdd(), 0);
  EXPECT_EQ(Prefs().Offline_RewardCount(), 1);
  ASSERT_EQ(Events("offline_like").size(), 1u);
  EXPECT_EQ(Events("offline_like")[0][1], "1");  // capped
}

TEST_F(Rewards, WelcomeBackWithNoSpeedPaysNothingAndStillResetsTheTime) {
  tables.earn = [](int) { return std::string("0"); };
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(3);
  });
  Prefs().SetTime_OfflineAdd(800);
  auto* view = Opened<WelcomeBackUI>();
  ASSERT_NE(view, nullptr);
  Press(view, WelcomeBackUI::kClaimBt);
  EXPECT_EQ(Prefs().LikeCountBig(), BigInt(0));
  EXPECT_EQ(Prefs().Time_OfflineAdd(), 0);
}

TEST_F(Rewards, WelcomeBackTextsNameTheLimitAndTheNextLongerLevel) {
  tables.offlineTimeLimit = 7200;
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(3);
  });
  auto* view = Opened<WelcomeBackUI>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text1, "up to 2 h");
  EXPECT_EQ(view->text2, "") << "no level has a longer limit";
}

// A reward and its counter reach the store together: a quit in the frame of the claim keeps both.
TEST_F(Rewards, AQuitRightAfterAClaimKeepsThePaymentAndItsCounter) {
  Start([] {
    StoreAnimals({3, 3});
    Prefs().SetPassLevel(3);
  });
  Prefs().SetTime_OfflineAdd(1200);
  auto* view = Opened<WelcomeBackUI>();
  ASSERT_NE(view, nullptr);
  const BigInt value = view->value;
  const BigInt before = Prefs().LikeCountBig();
  Press(view, WelcomeBackUI::kClaimBt);
  Restart(0);
  // The relaunch's first cycles may have produced a little more (two animals of 5 a cycle).
  EXPECT_GE(Prefs().LikeCountBig(), before + value);
  EXPECT_LE(Prefs().LikeCountBig(), before + value + BigInt(20));
  EXPECT_EQ(Prefs().Offline_RewardCount(), 1);
  EXPECT_LT(Prefs().Time_OfflineAdd(), 1200) << "the reset was committed with the payment";
}

// ---- boosts

TEST_F(Rewards, BoostPurchasesTakeThePriceOnceAndAddTheirTime) {
  Start([] { StoreAnimals({1}); });
  struct Case {
    const char* name;
    std::function<void()> fund;  // exactly the price
    std::function<void()> open;
    const char* buyPath;
    std::function<int64_t()> time;
    std::function<bool()> broke;
    const char* event;
    int64_t seconds;
  } cases[] = {
      {"automatic merge", [] { Prefs().SetCoinCountBig(1000); }, [] { AutoMergeUI::OpenDialog(); }, AutoMergeUI::kBuyBt,
       [] { return Prefs().Time_AutoMerge(); }, [] { return Prefs().CoinCountBig() == 0; }, "auto_merge", 600},
      {"double likes", [] { Prefs().SetDiamondCount(50); }, [] { DoubelLikesUI::OpenDialog(); }, DoubelLikesUI::kBuyBt,
       [] { return Prefs().Time_LikeOutputSpeed(); }, [] { return Prefs().DiamondCount() == 0; }, "double_like", 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fund();
    const int64_t before = c.time();
    c.open();
    Common::GameCore::MVC::Dialog* view = c.event == std::string("auto_merge")
                                              ? static_cast<Common::GameCore::MVC::Dialog*>(UIMgr::GetView<AutoMergeUI>())
                                              : UIMgr::GetView<DoubelLikesUI>();
    Press(view, c.buyPath);
    Press(view, c.buyPath);  // double tap
    EXPECT_TRUE(c.broke());
    // The countdown the purchase starts takes its first second at once.
    EXPECT_GE(c.time() - before, c.seconds - 1);
    EXPECT_LE(c.time() - before, c.seconds);
    ASSERT_EQ(Events(c.event).size(), 1u);
    EXPECT_EQ(Events(c.event)[0][2], "2");
    Run(1);
    EXPECT_FALSE(view->IsShown());
  }
}

TEST_F(Rewards, TooFewCoinsOrDiamondsToastAndChangeNothing) {
  Start([] { StoreAnimals({1}); });
  Prefs().SetCoinCountBig(999);
  Prefs().SetDiamondCount(49);
  auto* merge = Opened<AutoMergeUI>();
  ASSERT_NE(merge, nullptr);
  Press(merge, AutoMergeUI::kBuyBt);
  EXPECT_EQ(LastToast(), "few coins");
  auto* likes = Opened<DoubelLikesUI>();
  ASSERT_NE(likes, nullptr);
  Press(likes, DoubelLikesUI::kBuyBt);
  EXPECT_EQ(LastToast(), "few diamonds");
  EXPECT_EQ(Prefs().CoinCountBig(), 999);
  EXPECT_EQ(Prefs().DiamondCount(), 49);
  EXPECT_EQ(Prefs().Time_AutoMerge(), 0);
  EXPECT_EQ(Prefs().Time_LikeOutputSpeed(), 0);
  EXPECT_TRUE(merge->IsShown() || likes->IsShown());
}

TEST_F(Rewards, BoostVideoPaysOnceAndAFailureToastsWithItsCode) {
  Start([] { StoreAnimals({1}); });
  auto* view = Opened<AutoMergeUI>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Find<Engine::Text>(AutoMergeUI::kContentText)->text(), "10 min");
  Press(view, AutoMergeUI::kAdBt);
  AnswerVideo("3");
  EXPECT_EQ(Prefs().Time_AutoMerge(), 0);
  EXPECT_TRUE(view->IsShown()) << "a failed video leaves the dialog open";
  EXPECT_FALSE(Events("all_toast_show").empty());
  // The retry succeeds after the dialog was closed by the back key: paid once.
  Press(view, AutoMergeUI::kAdBt);
  Run(1);
  view->Back();
  AnswerVideo("1");
  const int64_t paid = Prefs().Time_AutoMerge();
  AnswerVideo("1");
  EXPECT_GE(paid, 599);  // the countdown may have taken its first second
  EXPECT_LE(Prefs().Time_AutoMerge(), paid);
  ASSERT_EQ(Events("auto_merge").size(), 1u);
  EXPECT_EQ(Events("auto_merge")[0][2], "1");
}

TEST_F(Rewards, AVideoAnswerForAnEarlierShowingPaysNothingOnceTheDialogShowedAgain) {
  Start([] { StoreAnimals({1}); });
  auto* view = Opened<DoubelLikesUI>();
  ASSERT_NE(view, nullptr);
  Press(view, DoubelLikesUI::kAdBt);
  view->CloseImmediately();
  // The host never answered that request; the player opens the dialog again and buys.
  Prefs().SetDiamondCount(50);
  DoubelLikesUI::OpenDialog();
  Press(view, DoubelLikesUI::kBuyBt);
  EXPECT_GE(Prefs().Time_LikeOutputSpeed(), 3599);
  AnswerVideo("1");
  EXPECT_LE(Prefs().Time_LikeOutputSpeed(), 3600);
  EXPECT_EQ(Events("double_like").size(), 1u);
}

// ---- new animal

TEST_F(Rewards, NewAnimalWheelStopsOnTheDrawnMultiplierAndPaysIt) {
  // Only the second multiplier can be drawn; coins only (4 x firstBaseGoldReward 1 = 4).
  Start(ThirdNewAnimal, {1, 2, 3}, {0, 1, 0}, {0, 1});
  NewAnimalUI::Open(2, nullptr);
  auto* view = UIMgr::GetView<NewAnimalUI>();
  ASSERT_TRUE(view->IsShown());
  EXPECT_EQ(Prefs().NewAnimalUIOpenCount(), 3);
  EXPECT_EQ(view->weightIndex, 1);
  EXPECT_DOUBLE_EQ(view->reward, 4);
  ASSERT_TRUE(view->wheelShown);
  ASSERT_TRUE(view->showAd) << "the third opening asks for a video";
  Press(view, NewAnimalUI::kAdBt);
  EXPECT_FALSE(view->isBusying) << "waits for the video";
  AnswerVideo("1");
  Press(view, NewAnimalUI::kAdBt);  // ignored while spinning
  EXPECT_TRUE(view->isBusying);
  EXPECT_EQ(view->m_multipleId, 2);
  EXPECT_EQ(view->m_itemCache.size(), 7u);
  const Engine::GameObject* chosen = view->chosenItem.Get();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(view->Find<Engine::Text>(const_cast<Engine::GameObject*>(chosen), "Text", false)->text(),
            "<size=28>X</size>2");
  Run(3);
  EXPECT_FALSE(view->isBusying);
  EXPECT_EQ(view->Find<Engine::Text>(NewAnimalUI::kMultipleText)->text(), "x2");
  Run(2);
  EXPECT_FALSE(view->IsShown()) << "closes a second after stopping";
  EXPECT_EQ(Prefs().CoinCountBig(), 8);
  ASSERT_EQ(Events("get_gold").size(), 1u);
  EXPECT_EQ(Events("get_gold")[0][2], "1");
  ASSERT_EQ(Events("merge_first_reward").size(), 1u);
  EXPECT_EQ(Events("merge_first_reward")[0][1], "2");
}

// The multiplier belongs to the reward it multiplies: once the wheel stops it is read inside the
// pill, beside the amount and clear of it. The widest texts the shipped tables can produce ("+2100",
// "x1.5") must fit the boxes they are laid out in, or their ink would spill past the checks below.
TEST_F(Rewards, NewAnimalMultiplierSitsInsideTheRewardPillBesideTheAmount) {
  Start(ThirdNewAnimal, {1, 1.5, 2}, {0, 1, 0}, {0, 1});
  NewAnimalUI::Open(2, nullptr);
  auto* view = UIMgr::GetView<NewAnimalUI>();
  ASSERT_TRUE(view && view->IsShown() && view->wheelShown);
  Press(view, NewAnimalUI::kAdBt);
  AnswerVideo("1");
  // Stepped: the dialog closes by itself a second after the wheel stops.
  for (int i = 0; i < 100 && view->isBusying; ++i) Run(0.05);
  ASSERT_FALSE(view->isBusying);
  Run(0.5);  // past the multiplier's punch, still before the close
  ASSERT_TRUE(view->IsShown());
  auto* multiple = view->Find<Engine::Text>(NewAnimalUI::kMultipleText);
  auto* amount = view->Find<Engine::Text>(NewAnimalUI::kRewardText);
  Engine::GameObject* pill = view->Find(NewAnimalUI::kRewardTr);
  ASSERT_TRUE(multiple && amount && pill);
  EXPECT_EQ(multiple->text(), "x1.5");
  struct Box {
    float left, bottom, right, top;
  };
  // Screen pixels, y down.
  auto box = [](Engine::GameObject& go) {
    const Engine::Rect r = dynamic_cast<Engine::RectTransform&>(go.transform()).screenRect();
    return Box{r.x, r.y + r.height, r.x + r.width, r.y};
  };
  const Box p = box(*pill), m = box(multiple->gameObject()), a = box(amount->gameObject());
  EXPECT_GE(m.left, p.left);
  EXPECT_LE(m.right, p.right);
  EXPECT_LE(m.bottom, p.bottom);
  EXPECT_GE(m.top, p.top);
  EXPECT_LE(a.right, m.left) << "the amount and the multiplier overlap";
  EXPECT_GE(a.left, p.left);
  const struct {
    Engine::Text* text;
    const char* widest;
  } fits[] = {{amount, "+2100"}, {multiple, "x1.5"}};
  for (const auto& f : fits) {
    f.text->SetText(f.widest);
    const float width = f.text->preferredWidth();
    EXPECT_GT(width, 0) << f.widest;
    EXPECT_LE(width, f.text->rectTransform()->rect().width) << f.widest;
  }
}

TEST_F(Rewards, NewAnimalClosedWithoutASpinPaysTheFirstMultiplierOnce) {
  struct Case {
    const char* how;
    std::function<void(NewAnimalUI*)> close;
  } cases[] = {
      {"back key", [](NewAnimalUI* v) { v->Back(); }},
      {"refuse", [](NewAnimalUI* v) { Press(v, NewAnimalUI::kNoBt); }},
      {"deleted", [](NewAnimalUI*) { UIMgr::DelView<NewAnimalUI>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    NextCase();
    // Diamonds only: 3 x firstBaseGemReward 1, first multiplier 1.5.
    Start([] { StoreAnimals({1}); }, {1.5, 2}, {1, 1}, {1, 0});
    NewAnimalUI::Open(5, nullptr);
    auto* view = UIMgr::GetView<NewAnimalUI>();
    ASSERT_TRUE(view->IsShown());
    EXPECT_EQ(view->weightIndex, 0);
    Run(1);
    c.close(view);
    Run(1);
    EXPECT_FLOAT_EQ(Prefs().DiamondCount(), 4.5f);
    EXPECT_EQ(Events("get_gem").size(), 1u);
  }
}

TEST_F(Rewards, NewAnimalVideoAnsweredAfterTheCloseSpinsNothingAndPaysNoMore) {
  Start(ThirdNewAnimal, {1, 2, 3}, {0, 0, 1}, {0, 1});
  NewAnimalUI::Open(3, nullptr);
  auto* view = UIMgr::GetView<NewAnimalUI>();
  ASSERT_TRUE(view->showAd) << "the third opening asks for a video";
  Press(view, NewAnimalUI::kAdBt);
  EXPECT_FALSE(view->isBusying) << "waits for the video";
  Run(1);
  view->Back();
  AnswerVideo("1");
  Run(3);
  EXPECT_EQ(Prefs().CoinCountBig(), 4) << "paid x1 at the close, not x3 after it";
  EXPECT_EQ(Events("get_gold").size(), 1u);
}

TEST_F(Rewards, NewAnimalRefuseButtonGrowsAfterItsDelayAndComesBackAfterAFailedVideo) {
  Start(ThirdNewAnimal);
  NewAnimalUI::Open(3, nullptr);
  auto* view = UIMgr::GetView<NewAnimalUI>();
  Engine::GameObject* no = view->Find(NewAnimalUI::kNoBt);
  ASSERT_NE(no, nullptr);
  Run(1.5);
  EXPECT_EQ(no->transform().localScale().x, 0) << "SystemType 120 is 2 s";
  Run(1.5);
  EXPECT_FLOAT_EQ(no->transform().localScale().x, 1);
  Press(view, NewAnimalUI::kAdBt);
  EXPECT_FALSE(no->activeSelf()) << "hidden while the video runs";
  AnswerVideo("2");
  EXPECT_TRUE(no->activeSelf());
  EXPECT_FALSE(view->isBusying);
  EXPECT_TRUE(view->IsShown());
  EXPECT_EQ(Events("video_show_failed").size(), 1u);
  EXPECT_EQ(Prefs().CoinCountBig(), 4) << "only the x1 part stored at the opening";
}

// The merge tutorial runs through the new-animal dialog: its step _10 turns into _11 pointing at the
// claim button 0.3 s after the showing; the claim clears that pointer and the close step moves the
// tutorial on to _12, also when the back key closed the dialog before the pointer came. Any tutorial
// step keeps the dialog to the claim alone.
TEST_F(Rewards, NewAnimalCarriesTheMergeTutorialFromItsClaimToTheNextStep) {
  using Pasture::UI::GuideType;
  using Pasture::UI::GuideUI;
  enum class Close { Claim, Back, BackAtOnce };
  struct Case {
    const char* name;
    GuideType step;
    Close close;
    bool pointsAtClaim;  // SetPos(_11) at the claim button
    bool clears;         // ClearGuide(false) from the claim
    GuideType after;
  } cases[] = {
      {"tutorial claim", GuideType::_10, Close::Claim, true, true, GuideType::_12},
      {"tutorial back key", GuideType::_10, Close::Back, true, false, GuideType::_12},
      {"closed before the pointer", GuideType::_10, Close::BackAtOnce, false, false, GuideType::_12},
      {"another step", GuideType::_3, Close::Claim, false, false, GuideType::_3},
      {"no tutorial", GuideType::None, Close::Claim, false, false, GuideType::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    Start(ThirdNewAnimal);
    GuideUI::SetguideType(c.step);
    Trace().Clear();
    NewAnimalUI::Open(2, nullptr);
    auto* view = UIMgr::GetView<NewAnimalUI>();
    ASSERT_TRUE(view->IsShown());
    EXPECT_EQ(view->wheelShown, c.step == GuideType::None);
    EXPECT_EQ(view->Find(NewAnimalUI::kPanel1)->activeSelf(), c.step != GuideType::None);
    if (c.close == Close::BackAtOnce) {
      view->Back();
    } else {
      Run(0.5);
    }
    size_t pointers = 0;
    for (const auto& call : Trace().CallsOf("GuideUI.SetPos")) pointers += call.args[0] == std::to_string(static_cast<int>(GuideType::_11));
    EXPECT_EQ(pointers, c.pointsAtClaim ? 1u : 0u);
    if (c.pointsAtClaim) EXPECT_EQ(GuideUI::guideType(), GuideType::_11);
    if (c.close == Close::Claim) Press(view, NewAnimalUI::kClaimBt);
    if (c.close == Close::Back) view->Back();
    Run(1.5);
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(Trace().CallsOf("GuideUI.ClearGuide").size(), c.clears ? 1u : 0u);
    EXPECT_EQ(GuideUI::guideType(), c.after);
    EXPECT_EQ(Prefs().CoinCountBig(), 4) << "the claim alone pays the first multiplier";
    GuideUI::SetguideType(GuideType::None);
  }
}

// A second opening while the dialog still shows pays the earlier showing in full first (its x1
// reward, its statistics), then shows the new animal, which pays once when it closes.
TEST_F(Rewards, NewAnimalOpenedAgainWhileShowingPaysTheEarlierShowingFirst) {
  Start([] { StoreAnimals({1}); }, {1, 2, 3}, {0, 0, 1}, {0, 1});
  NewAnimalUI::Open(2, nullptr);
  auto* view = UIMgr::GetView<NewAnimalUI>();
  ASSERT_TRUE(view->IsShown());
  Run(0.5);
  NewAnimalUI::Open(3, nullptr);
  ASSERT_TRUE(view->IsShown());
  EXPECT_EQ(view->level, 3);
  ASSERT_EQ(Events("merge_first_reward").size(), 1u) << "the earlier showing was paid when the next one came";
  EXPECT_EQ(Events("merge_first_reward")[0][1], "2");
  EXPECT_EQ(Prefs().CoinCountBig(), 8) << "level 2 in full, level 3's x1 stored at its showing";
  Press(view, NewAnimalUI::kClaimBt);
  Run(1.5);
  EXPECT_FALSE(view->IsShown());
  EXPECT_EQ(Prefs().CoinCountBig(), 8) << "each showing paid once";
  ASSERT_EQ(Events("merge_first_reward").size(), 2u);
  EXPECT_EQ(Events("merge_first_reward")[1][1], "3");
  EXPECT_EQ(Events("get_gold").size(), 2u);
}

// The opening count and the x1 reward are stored in the same frame, so a quit while the dialog is
// open keeps both; a relaunch does not pay the showing again.
TEST_F(Rewards, AQuitWhileTheNewAnimalDialogIsOpenKeepsItsCountAndTheFirstMultiplier) {
  Start([] { StoreAnimals({1}); }, {1, 2, 3}, {0, 0, 1}, {0, 1});
  NewAnimalUI::Open(2, nullptr);
  ASSERT_TRUE(UIMgr::GetView<NewAnimalUI>()->IsShown());
  Restart(0);
  EXPECT_EQ(Prefs().NewAnimalUIOpenCount(), 1);
  EXPECT_EQ(Prefs().CoinCountBig(), 4);
  Run(1);
  EXPECT_EQ(Prefs().CoinCountBig(), 4);
}

// ---- fly box

TEST(FlyBoxWait, GrowsWithTheDaysCountAndMovesPastMidnight) {
  Engine::SingletonRegistry::ResetAll();
  auto& config = Common::GameCore::ConfigMgr::Instance();
  ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::SystemCfg>(
      R"([{"id":125,"value":"60"},{"id":126,"value":"30"},{"id":127,"value":"3"}])"));
  const Engine::DateTime noon = Engine::DateTime::FromParts(2026, 3, 7, 12);
  struct Case {
    int count;
    int64_t wait;
  } cases[] = {{1, 60}, {2, 60}, {3, 90}, {5, 90}, {6, 120}, {8, 120}};
  for (const Case& c : cases) EXPECT_EQ(FlyBox::WaitSeconds(noon, c.count), c.wait) << c.count;
  // 23:59:30 with a 60 s wait: the next day's box comes 60 s after midnight.
  EXPECT_EQ(FlyBox::WaitSeconds(Engine::DateTime::FromParts(2026, 3, 7, 23, 59, 30), 1), 90);
  // A wait that ends before midnight stays.
  EXPECT_EQ(FlyBox::WaitSeconds(Engine::DateTime::FromParts(2026, 3, 7, 23, 58, 0), 1), 60);
  Engine::SingletonRegistry::ResetAll();
}

TEST_F(Rewards, FlyBoxFliesAfterItsWaitAndAnUntappedBoxDoesNotCount) {
  Start([] {
    StoreAnimals({1});
    Prefs().SetPassLevel(2);
  });
  FlyBox& box = Main()->flyBox;
  EXPECT_TRUE(box.isCDing);
  EXPECT_FALSE(box.Flying());
  Run(61);
  ASSERT_TRUE(box.Flying());
  Run(FlyBox::kFlightSeconds + 2);
  EXPECT_FALSE(box.Flying()) << "flew away";
  EXPECT_TRUE(box.isCDing) << "the next wait runs";
  EXPECT_EQ(Prefs().Day_FlyBoxGetRwardCount(), 1);
  EXPECT_EQ(Trace().Count("LuckyBounsUI.Open"), 0);
  // The next box, tapped twice: the bonus opens once with the box's stage and kind.
  Run(61);
  ASSERT_TRUE(box.Flying());
  box.Click(nullptr);
  box.Click(nullptr);
  EXPECT_EQ(Trace().Count("LuckyBounsUI.Open"), 1);
  EXPECT_EQ(box.weightIndex, 1);
  EXPECT_FALSE(box.Flying());
  EXPECT_TRUE(box.isCDing);
}

}  // namespace
}  // namespace BoardTest
