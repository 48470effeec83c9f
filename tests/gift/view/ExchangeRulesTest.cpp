#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gift/config/GiftTables.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/ExchangeRules.hpp"

using namespace GameGift;
using namespace GameGift::View;

namespace {

TEST(ExchangeRows, GoodsCostsAndDisplays) {
  const int coin = static_cast<int>(ECostType::Coin), gem = static_cast<int>(ECostType::Gem);
  const int level = static_cast<int>(ECostType::Level);
  struct Case {
    int costType;
    double cur, target;
    bool reached;
  } cases[] = {
      {coin, 500, 5, true},  // hundredths against whole coins
      {coin, 499, 5, false},
      {coin, 5, 5, false},
      {gem, 20, 20, true},
      {gem, 19.5, 20, false},
      {level, 20, 20, true},
      {level, 19, 20, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::GoodsReached(c.costType, c.cur, c.target), c.reached) << c.costType << " " << c.cur;
  }
  // The arguments are redeemed, cost reached, videos watched and videos needed. Before redeeming
  // the cost decides, so 99 videos still give _00. Afterwards the videos decide: 3 of 3 gives _2
  // although the cost is no longer reached.
  EXPECT_EQ(Rules::GoodsDisplay(false, false, 99, 3), ItemType::_00);
  EXPECT_EQ(Rules::GoodsDisplay(false, true, 0, 3), ItemType::_0);
  EXPECT_EQ(Rules::GoodsDisplay(true, true, 2, 3), ItemType::_1);
  EXPECT_EQ(Rules::GoodsDisplay(true, false, 3, 3), ItemType::_2);
}

TEST(ExchangeRows, SkinDisplays) {
  struct Case {
    bool queued;
    double fragments, chip;
    int cooldown;
    double videos, needed;
    int queue, lastStage;
    ItemType want;
  } cases[] = {
      {false, 3, 10, 0, 0, 0, 0, 0, ItemType::_4},      // may watch a video
      {false, 3, 10, 179, 0, 0, 0, 0, ItemType::_5},    // cool-down running
      {false, 10, 10, 179, 0, 0, 0, 0, ItemType::_4},   // complete: redeemable despite the cool-down
      {false, 3, 10, -2, 0, 0, 0, 0, ItemType::_4},     // cool-down over
      {true, 0, 0, 0, 2, 3, 150, 10, ItemType::_6},
      {true, 0, 0, 0, 3, 3, 150, 10, ItemType::_7},
      {true, 0, 0, 0, 3, 3, 10, 10, ItemType::_8},      // at the last threshold: delivered
      {true, 0, 0, 0, 0, 3, 4, 10, ItemType::_8},
      {true, 0, 0, 0, 3, 3, 0, -5, ItemType::_8},       // at 0 delivered, whatever the last threshold
      {true, 0, 0, 0, 3, 3, -4, -5, ItemType::_8},
      {true, 0, 0, 0, 3, 3, 1, -5, ItemType::_7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::SkinDisplay(c.queued, c.fragments, c.chip, c.cooldown, c.videos, c.needed, c.queue, c.lastStage),
              c.want)
        << c.queued << " " << c.fragments << " " << c.cooldown << " " << c.queue;
  }
}

// Every display a row can show gets the tag that tells it apart from its neighbours in the list: the
// collecting rows that can be redeemed (a full bar) from those that cannot, owed videos, a waiting
// order, a delivered one. A complete skin's button redeems, so it must not read WATCH.
TEST(ExchangeRows, StateTagsAndTheCollectingSkinsLabel) {
  using Rules::RowState;
  struct Case {
    ItemType display;
    bool complete;
    RowState state;
    int word;
  } cases[] = {
      {ItemType::_00, false, RowState::None, 0},
      {ItemType::_0, false, RowState::Ready, 20803},
      {ItemType::_1, false, RowState::NeedsVideos, 20804},
      {ItemType::_2, false, RowState::Ready, 20803},
      {ItemType::_4, false, RowState::None, 0},
      {ItemType::_4, true, RowState::Ready, 20803},
      {ItemType::_5, false, RowState::None, 0},
      {ItemType::_6, false, RowState::Queued, 20805},
      {ItemType::_7, false, RowState::Queued, 20805},
      {ItemType::_8, false, RowState::Delivered, 20806},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "display " << static_cast<int>(c.display) << (c.complete ? " complete" : ""));
    EXPECT_EQ(Rules::StateOf(c.display, c.complete), c.state);
    EXPECT_EQ(Rules::StateWord(Rules::StateOf(c.display, c.complete)), c.word);
  }
  EXPECT_EQ(Rules::SkinCollectLabel(true), 30002);
  EXPECT_EQ(Rules::SkinCollectLabel(false), 30003);
}

// A tier covers the numbers from just above the next tier's stage up to its own stage: 101 to 1000
// is tier 1, 11 to 100 is tier 2. The result is then the tier's stage; an unmatched number, such
// as 1200 or 10, comes back unchanged.
TEST(ExchangeQueue, TierOfQueueNumber) {
  Config::GameChipOrderCfg t1, t2, t3;
  t1.id = 1, t1.stage = 1000;
  t2.id = 2, t2.stage = 100;
  t3.id = 3, t3.stage = 10;
  const std::vector<const Config::GameChipOrderCfg*> rows = {&t1, &t2, &t3};
  struct Case {
    int n;
    bool matched;
    int key, result;
  } cases[] = {
      {150, true, 1, 1000}, {1000, true, 1, 1000}, {101, true, 1, 1000}, {100, true, 2, 100},
      {11, true, 2, 100},   {10, false, 0, 10},    {3, false, 0, 3},     {1200, false, 0, 1200},
  };
  for (const Case& c : cases) {
    const Rules::QueueTier t = Rules::PickQueueTier(rows, c.n);
    EXPECT_EQ(t.matched, c.matched) << c.n;
    if (c.matched) EXPECT_EQ(t.key, c.key) << c.n;
    EXPECT_EQ(t.result, c.result) << c.n;
  }
  EXPECT_FALSE(Rules::PickQueueTier({&t1}, 5).matched);  // a single tier has no pair to sit between
}

TEST(ExchangeQueue, OnlyASkinNotQueuedDrawsANewQueue) {
  struct Case {
    bool queued;
    int n;
    bool draws;
  } cases[] = {
      {false, 0, true},    // never drawn
      {false, -3, true},   // left over from a game that was replaced
      {false, 1700, false},
      {true, 0, false},    // delivered exactly at 0
      {true, -2, false},   // delivered past 0 by a jump
      {true, 150, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Rules::DrawsNewQueue(c.queued, c.n), c.draws) << c.queued << " " << c.n;
}

// A queue of 3 or less stays as it is. From 4 on the whole amount is taken without a clamp at
// zero, so 4 less 5 gives -1.
TEST(ExchangeQueue, WaitingStopsAtThree) {
  EXPECT_EQ(Rules::QueueAfterDelivery(150, 20), 130);
  EXPECT_EQ(Rules::QueueAfterDelivery(4, 5), -1);
  EXPECT_EQ(Rules::QueueAfterDelivery(3, 5), 3);
  EXPECT_EQ(Rules::QueueAfterDelivery(1, 5), 1);
}

TEST(ExchangeTexts, TimesFormatsAndNumbers) {
  EXPECT_EQ(Rules::TimeText(59), "00:59");
  // Fractions are cut off, not rounded. Hours appear from 3600 seconds on and do not wrap into
  // days.
  EXPECT_EQ(Rules::TimeText(59.9), "00:59");
  EXPECT_EQ(Rules::TimeText(3599), "59:59");
  EXPECT_EQ(Rules::TimeText(3600), "01:00:00");
  EXPECT_EQ(Rules::TimeText(3723), "01:02:03");
  EXPECT_EQ(Rules::TimeText(90000), "25:00:00");
  EXPECT_EQ(Rules::TimeText(-4), "00:00");
  // Inserted text is not scanned again: the "{0}" that comes in as the second argument stays as it
  // is.
  EXPECT_EQ(Rules::Format("{0} orders ship in {1}, {0}", {"5", "{0}"}), "5 orders ship in {0}, 5");
  EXPECT_EQ(Rules::Number(7.5), "7.5");
  EXPECT_EQ(Rules::Number(10), "10");
  EXPECT_EQ(Rules::Number(7.26, 1), "7.3");
  // Rounding must not leave a minus sign in front of the zero.
  EXPECT_EQ(Rules::Number(-0.01, 1), "0");
}

// Clicks as the choice dialog gets them; Chosen() after each.
struct ClickCase {
  const char* name;
  // Outranks step: at step 3 two keys could stay, but change mode keeps one.
  bool changeMode;
  int step;
  std::vector<int> clicks;
  std::vector<int> chosen;
};

TEST(GameChoice, SelectionRules) {
  const ClickCase cases[] = {
      {"first step keeps one", false, 0, {3, 5}, {5}},
      {"first step toggles", false, 0, {3, 3}, {}},
      {"later step keeps two", false, 1, {2, 7}, {2, 7}},
      {"the last chosen gives way", false, 1, {2, 7, 4}, {2, 4}},
      {"a deselected key frees its place", false, 1, {2, 7, 7, 9}, {2, 9}},
      {"unregistered keys are ignored", false, 1, {2, 42}, {2}},
      {"change mode keeps one", true, 3, {2, 7}, {7}},
      {"order is registration order", false, 1, {8, 1}, {1, 8}},
  };
  for (const ClickCase& c : cases) {
    Rules::ChoiceSelection s;
    for (int k = 1; k <= 9; ++k) s.Register(k);
    for (int k : c.clicks) s.Click(k, c.changeMode, c.step);
    EXPECT_EQ(s.Chosen(), c.chosen) << c.name;
  }
}

TEST(GameChoice, FinishTopsUpByDraws) {
  // Key 4 is left out, so position and key drift apart: position 2 is key 3, but position 3 is key
  // 5.
  const std::vector<int> keys = {1, 2, 3, 5, 6, 7, 8, 9};
  // The player chose two: no draw.
  Rules::FinishedChoice both = Rules::FinishChoice({2, 7}, keys, [](int) -> int { throw 1; });
  // The draw function throws when called, so getting here shows that it was not used.
  EXPECT_EQ(both.picks, (std::vector<int>{2, 7}));
  EXPECT_EQ(both.automatic, (std::vector<bool>{false, false}));
  // None chosen: draws, a repeated draw is skipped.
  std::vector<int> draws = {3, 3, 0};
  size_t at = 0;
  Rules::FinishedChoice none = Rules::FinishChoice({}, keys, [&](int n) {
    EXPECT_EQ(n, 8);
    return draws[at++];
  });
  // Position 3 gives key 5, the repeated 3 is dropped, position 0 gives key 1. Drawn keys stay in
  // drawing order.
  EXPECT_EQ(none.picks, (std::vector<int>{5, 1}));
  EXPECT_EQ(none.automatic, (std::vector<bool>{true, true}));
  EXPECT_EQ(at, 3u);
  // One chosen: a draw of that same key is skipped.
  draws = {1, 6};
  at = 0;
  Rules::FinishedChoice one = Rules::FinishChoice({2}, keys, [&](int) { return draws[at++]; });
  // Position 1 is key 2, already chosen, so position 6 supplies key 8. The flags run parallel to
  // the picks.
  EXPECT_EQ(one.picks, (std::vector<int>{2, 8}));
  EXPECT_EQ(one.automatic, (std::vector<bool>{false, true}));
  // Too few keys to draw from ends instead of drawing for ever.
  EXPECT_TRUE(Rules::FinishChoice({}, {4}, [](int) { return 0; }).picks.empty());
}

}  // namespace
