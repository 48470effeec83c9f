// The bonus and seat dialogs on a real board: what each pays, once, whatever closes it (back key,
// double tap, a video answer after the close) and what reaches the store when the game quits.

#include <gtest/gtest.h>

#include <tuple>

#include "engine/store/SqliteStore.hpp"
#include "engine/ui/ModelImage.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/BoardFixture.hpp"
#include "game/bonus/BonusUI.hpp"
#include "game/bonus/MergeRewardUI.hpp"
#include "game/seat/SeatUI.hpp"
#include "host/HostBridge.hpp"
#include "support/CrashingStore.hpp"

namespace BoardTest {
namespace {

using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;
using Pasture::UI::BornedUI;
using Pasture::UI::FirstMergeUI;
using Pasture::UI::GoodChanceUI;
using Pasture::UI::LuckyBounsUI;
using Pasture::UI::MoreSeatUI;
using Pasture::UI::NewSeatUnlockedUI;
using Pasture::UI::OnlineBounsUI;

class RewardDialogs : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // Coin bases 124 (fly box) 500, 113 (online) 300, 108 (merge) 40; diamond bases 10, 20, 5.
    tables.system.insert({{107, "5"}, {108, "40"}, {109, "1000"}, {110, "1000"}, {112, "20"}, {113, "300"},
                          {123, "10"}, {124, "500"}});
  }
  void Start(const std::string& repeatWeights = "[0, 1]", const std::string& onlineWeights = "[0, 1]") {
    Launch([&] {
      StoreAnimals({1, 1, 0, 0});
      auto& config = Common::GameCore::ConfigMgr::Instance();
      ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::GemStageCfg>(
          R"([{"id": 1, "stage": 0, "repeatRewardWeight": )" + repeatWeights + R"(, "onlineRewardWeight": )" +
          onlineWeights + R"(, "mergeCoefficient": 2, "onlineRewardCoefficient": 3, "flyingRewardCoefficient": 4}])"));
      ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::GoldStageCfg>(
          R"([{"id": 1, "stage": 0, "mergeCoefficient": 1.5, "onlineRewardCoefficient": 2, "flyingRewardCoefficient": 3}])"));
      ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::RewardTimesValue>(R"([{"id": 1, "times": 2}])"));
    });
  }
  void VideoAnswer(const std::string& code) {
    Pasture::Host::HostMessages::Instance().Post("Response", "103:" + code);
    Frames(1);
  }
  template <typename T>
  static EViewState State() {
    return UIMgr::GetState<T>();
  }
  // Statistics events of one kind, as their fields (object, entrance, tab).
  static std::vector<std::vector<std::string>> Events(const std::string& op) {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : Trace().CallsOf("GameToPlatform.Upload103")) {
      if (call.args.size() >= 4 && call.args[0] == op) out.push_back({call.args[1], call.args[2], call.args[3]});
    }
    return out;
  }
  static std::string Toast() {
    auto* toast = UIMgr::GetView<Common::GameCore::MVC::Toast>();
    return toast ? toast->message() : "";
  }
};

TEST_F(RewardDialogs, LuckyBonusIsFreeOnceThenByVideoAndPaysOnceWhateverCloses) {
  Start();
  auto* lucky = UIMgr::GetView<LuckyBounsUI>();
  lucky->Open(1, 1);  // coins: 3 x 500
  EXPECT_FALSE(lucky->NeedsVideo());
  lucky->Claim();
  lucky->Claim();  // a double tap
  Run(1);
  EXPECT_EQ(Prefs().CoinCountBig(), 1500);
  EXPECT_EQ(Prefs().LuckyBounsUIGetRewardCount(), 1);
  EXPECT_EQ(Prefs().Day_FlyBoxGetRwardCount(), 2);  // the day's count starts at 1
  EXPECT_NE(State<LuckyBounsUI>(), EViewState::Open);

  // The second one needs a video; a failure keeps the dialog and pays nothing.
  lucky->Open(1, 0);  // diamonds: 4 x 10
  EXPECT_TRUE(lucky->NeedsVideo());
  lucky->Claim();
  VideoAnswer("2");
  EXPECT_EQ(State<LuckyBounsUI>(), EViewState::Open);
  EXPECT_EQ(Toast(), "The video was closed before the end. No reward this time.");
  EXPECT_FLOAT_EQ(Prefs().DiamondCount(), 0);

  // The back key closes it while the next video plays; the watched video still pays, once.
  lucky->Claim();
  lucky->Claim();  // a tap while the video is out asks for no second one
  lucky->Back();
  Run(1);
  VideoAnswer("1");
  VideoAnswer("1");
  EXPECT_FLOAT_EQ(Prefs().DiamondCount(), 40);
  EXPECT_EQ(Prefs().LuckyBounsUIGetRewardCount(), 2);
  EXPECT_EQ(Prefs().Day_FlyBoxGetRwardCount(), 3);

  // Backed out during a video and a new bonus opened before the answer: the answer pays the bonus
  // it was asked for (40 diamonds), and the new one (coins) waits for its own claim.
  lucky->Open(1, 0);
  lucky->Claim();
  lucky->Back();
  Run(1);
  lucky->Open(1, 1);
  VideoAnswer("1");
  EXPECT_FLOAT_EQ(Prefs().DiamondCount(), 80);
  EXPECT_EQ(Prefs().CoinCountBig(), 1500);
  EXPECT_EQ(State<LuckyBounsUI>(), EViewState::Open);
  EXPECT_EQ(Prefs().LuckyBounsUIGetRewardCount(), 3);
}

TEST_F(RewardDialogs, OnlineBonusKeepsItsDrawUntilClaimedAndPaysOnce) {
  Start("[0, 1]", "[0, 1]");  // always coins: 2 x 300
  auto* online = UIMgr::GetView<OnlineBounsUI>();
  online->Open();
  const double drawn = online->reward;
  EXPECT_DOUBLE_EQ(drawn, 600);
  online->Back();
  Run(1);
  online->Open();
  EXPECT_DOUBLE_EQ(online->reward, drawn);
  online->Claim();
  online->Claim();
  Run(1);
  EXPECT_EQ(Prefs().CoinCountBig(), 600);
  EXPECT_EQ(Prefs().Online_RewardCount(), 1);
  EXPECT_TRUE(online->isReward);
}

TEST_F(RewardDialogs, RepeatedMergeBonusByDrawnIndex) {
  struct Case {
    const char* weights;
    bool opens;
    int64_t coins;
    float diamonds;
  };
  // Index 0: 2 x 5 diamonds, index 1: 1.5 x 40 coins, both doubled by RewardTimesValue; index 2: none.
  for (const Case& c : {Case{"[1, 0]", true, 0, 20}, Case{"[0, 1]", true, 120, 0}, Case{"[0, 0, 1]", false, 0, 0}}) {
    SCOPED_TRACE(c.weights);
    NextCase();
    Start(c.weights);
    EXPECT_EQ(BornedUI::Open(2, nullptr), c.opens);
    Run(2);  // it closes by itself after a second and pays in its close step
    EXPECT_EQ(Prefs().CoinCountBig(), c.coins);
    EXPECT_FLOAT_EQ(Prefs().DiamondCount(), c.diamonds);
  }
}

TEST_F(RewardDialogs, RepeatedMergeBonusIsPaidOnceWhenBackedOutOrReplaced) {
  Start("[0, 1]");  // 120 coins each
  ASSERT_TRUE(BornedUI::Open(2, nullptr));
  Frames(1);
  UIMgr::GetView<BornedUI>()->Back();
  ASSERT_TRUE(BornedUI::Open(3, nullptr));  // the next merge before the first one's close ran
  ASSERT_TRUE(BornedUI::Open(4, nullptr));
  Run(3);
  EXPECT_EQ(Prefs().CoinCountBig(), 3 * 120);
  EXPECT_FALSE(UIMgr::GetView<BornedUI>()->HasPending());
}

TEST_F(RewardDialogs, SeatOfferEndsItsCallbackOnceAndOpensOneGround) {
  Start();
  const int grounds = Board()->GroundCount();
  std::vector<bool> calls;
  MoreSeatUI::Open([&](bool added) { calls.push_back(added); });
  auto* more = UIMgr::GetView<MoreSeatUI>();
  more->WatchVideo();
  VideoAnswer("3");
  EXPECT_EQ(State<MoreSeatUI>(), EViewState::Open);
  EXPECT_EQ(Toast(), "No network connection. Please check your network.");
  EXPECT_TRUE(calls.empty());

  more->WatchVideo();
  VideoAnswer("1");
  Run(1);
  ASSERT_EQ(State<NewSeatUnlockedUI>(), EViewState::Open);
  EXPECT_TRUE(calls.empty());
  auto* seat = UIMgr::GetView<NewSeatUnlockedUI>();
  seat->Ok();
  seat->Ok();
  Run(1);
  EXPECT_EQ(Board()->GroundCount(), grounds + 1);
  EXPECT_EQ(calls, std::vector<bool>{true});

  // Closed without a video: told false, once; a late video answer then wins a ground but calls
  // nothing more.
  calls.clear();
  MoreSeatUI::Open([&](bool added) { calls.push_back(added); });
  more->WatchVideo();
  more->Back();
  Run(1);
  EXPECT_EQ(calls, std::vector<bool>{false});
  VideoAnswer("1");
  Run(1);
  seat->Ok();
  Run(1);
  EXPECT_EQ(Board()->GroundCount(), grounds + 2);
  EXPECT_EQ(calls, std::vector<bool>{false});
}

TEST_F(RewardDialogs, AQuitRightAfterAClaimKeepsTheBalanceAndItsCounterTogether) {
  Start();
  auto* lucky = UIMgr::GetView<LuckyBounsUI>();
  lucky->Open(1, 1);
  lucky->Claim();
  Restart();  // no frame ran between the payment and the quit
  EXPECT_EQ(Prefs().CoinCountBig(), 1500);
  EXPECT_EQ(Prefs().LuckyBounsUIGetRewardCount(), 1);
  EXPECT_EQ(Prefs().Day_FlyBoxGetRwardCount(), 2);  // the day's count starts at 1
}

TEST_F(RewardDialogs, LuckyBonusWritesCoinsInFullAndDiamondsTruncated) {
  struct Case {
    int weightIndex;
    const char* flying;  // flyingRewardCoefficient of both stage rows
    const char* text;
  };
  // Coins: coefficient x 500 in the diamond format (grouped, never abbreviated); diamonds:
  // coefficient x 10 truncated, in the coin format.
  for (const Case& c : {Case{1, "246.912", "123,456"}, Case{0, "0.05", "0"}, Case{0, "1.29", "12"}}) {
    SCOPED_TRACE(c.text);
    NextCase();
    Start();
    auto& config = Common::GameCore::ConfigMgr::Instance();
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::GemStageCfg>(std::string(R"([{"id": 1, "stage": 0, "flyingRewardCoefficient": )") + c.flying + "}]"));
    ASSERT_TRUE(config.InitCoinfig<Pasture::Cfg::GoldStageCfg>(std::string(R"([{"id": 1, "stage": 0, "flyingRewardCoefficient": )") + c.flying + "}]"));
    auto* lucky = UIMgr::GetView<LuckyBounsUI>();
    lucky->Open(1, c.weightIndex);
    auto* text = lucky->Find<Engine::Text>(LuckyBounsUI::kRewardText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), c.text);
  }
}

TEST_F(RewardDialogs, GoodChanceCountsEveryTapAndOpensOnlyBelowTheThreshold) {
  struct Case {
    const char* threshold;
    bool opens;
  };
  for (const Case& c : {Case{"0", false}, Case{"1.5", true}}) {
    SCOPED_TRACE(c.threshold);
    NextCase();
    tables.system[121] = c.threshold;
    tables.system[122] = "2";
    Start();
    for (int tap = 1; tap <= 3; ++tap) GoodChanceUI::Open(Board()->GetGround(0), 1);
    Run(1);
    EXPECT_EQ(Prefs().GoodChanceUIOpenCount(), 3);
    const std::string object = c.opens ? "1" : "2";
    EXPECT_EQ(Events("giftbox_animal"), (std::vector<std::vector<std::string>>{{object, "1", "1"}, {object, "2", "1"}, {object, "3", "1"}}));
    EXPECT_EQ(State<GoodChanceUI>(), c.opens ? EViewState::Open : EViewState::None);
  }
}

TEST_F(RewardDialogs, GoodChanceVideoRaisesTheBoxAnimalOnceEvenAfterTheBackKey) {
  tables.system[121] = "1.5";
  tables.system[122] = "2";
  Start();
  GoodChanceUI::Open(Board()->GetGround(0), 1);
  Run(1);
  auto* chance = UIMgr::GetView<GoodChanceUI>();
  chance->WatchVideo();
  VideoAnswer("0");
  EXPECT_EQ(State<GoodChanceUI>(), EViewState::Open);
  EXPECT_EQ(AnimalOn(0)->GetNum(), 1);
  chance->WatchVideo();
  chance->Back();
  Run(1);
  VideoAnswer("1");
  VideoAnswer("1");
  Run(1);
  EXPECT_EQ(AnimalOn(0)->GetNum(), 3);
  EXPECT_EQ(AnimalOn(1)->GetNum(), 1);  // the other animal is untouched
}

TEST_F(RewardDialogs, FirstMergeShowsTheModelThenHandsOverOnceWhateverClosesIt) {
  Start();
  std::vector<int> handovers;
  FirstMergeUI::SetHandover([&](int32_t level, Pasture::Game::UnitObj*) { handovers.push_back(level); });
  FirstMergeUI::Open(2, AnimalOn(0));
  auto* dialog = UIMgr::GetView<FirstMergeUI>();
  Engine::GameObject* model = dialog->model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->parent(), dialog->Find(FirstMergeUI::kModelHolder));
  for (Engine::GameObject* child : model->Children()) EXPECT_EQ(child->layer(), FirstMergeUI::kInterfaceLayer);
  // The holder draws the model in the canvas; the icon is only the stand-in for a missing model.
  auto* drawn = dialog->Find<Engine::ModelImage>(FirstMergeUI::kModelHolder);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->model(), model);
  EXPECT_EQ(drawn->Pieces({-200, -200, 400, 400}).size(), 1u);
  EXPECT_FALSE(dialog->Find(FirstMergeUI::kIcon)->activeSelf());
  EXPECT_EQ(dialog->Find<Engine::Text>(FirstMergeUI::kLvText)->text(), "LV.2");
  Run(2.9);
  EXPECT_TRUE(handovers.empty());
  Run(0.5);
  EXPECT_EQ(handovers, std::vector<int>{2});
  EXPECT_EQ(dialog->model(), nullptr);

  // Backed out early: the handover comes at the close, and the timer adds none.
  FirstMergeUI::Open(3, AnimalOn(0));
  Frames(2);
  dialog->Back();
  Run(4);
  EXPECT_EQ(handovers, (std::vector<int>{2, 3}));

  // A merge into another new level while the dialog shows: each level is handed over once, in order.
  FirstMergeUI::Open(4, AnimalOn(0));
  Frames(2);
  FirstMergeUI::Open(5, AnimalOn(0));
  Run(4);
  EXPECT_EQ(handovers, (std::vector<int>{2, 3, 4, 5}));
  FirstMergeUI::SetHandover(nullptr);
}

TEST_F(RewardDialogs, AKillAtAnyWriteOfAClaimLeavesTheBalanceAndItsCountersTogether) {
  struct Claim {
    const char* name;
    std::function<void()> claim;
  };
  const Claim claims[] = {
      {"lucky bonus (1500 coins)", [] { auto* v = UIMgr::GetView<LuckyBounsUI>(); v->Open(1, 1); v->Claim(); }},
      {"online bonus (600 coins)", [] { auto* v = UIMgr::GetView<OnlineBounsUI>(); v->Open(); v->Claim(); }},
  };
  // (coins, lucky count, online count) the relaunch reads.
  using Seen = std::tuple<int64_t, int32_t, int32_t>;
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.name);
    auto play = [&](int64_t killAt, bool act, int64_t* writes) {
      NextCase();
      auto store = std::make_unique<PastureTest::CrashingStore>(std::make_unique<Engine::SqliteStore>(data_.File("prefs.db")));
      PastureTest::CrashingStore* raw = store.get();
      Engine::PlayerStore::UseForTests(std::move(store));
      Start();
      Frames(3);
      const int64_t start = raw->Writes();
      raw->Arm(killAt);
      if (act) c.claim();
      Frames(2);
      if (writes) *writes = raw->Writes() - start;
      Restart();
      Frames(1);
      return Seen{Prefs().CoinCountBig(), Prefs().LuckyBounsUIGetRewardCount(), Prefs().Online_RewardCount()};
    };
    const Seen before = play(0, false, nullptr);
    int64_t writes = 0;
    const Seen after = play(0, true, &writes);
    ASSERT_NE(before, after);
    ASSERT_GT(writes, 0);
    for (int64_t k = 1; k <= writes; ++k) {
      const Seen seen = play(k, true, nullptr);
      EXPECT_TRUE(seen == before || seen == after) << "killed at write " << k << " of " << writes;
    }
  }
}

}  // namespace
}  // namespace BoardTest
