/*
 * Shows the reward for a new animal, spins a multiplier strip and pays the result. Open draws the
 * reward and shows the dialog; OnShow stores the base part and picks the plain panel or the wheel.
 * PressAd leads to Reward, at once or after a video, and FrameUpdate then moves the strip until
 * StopSpin schedules the close. Closing runs PayOnce, which adds what the multiplier is worth
 * beyond the base part. The payment ticket ties these steps together: it keeps a showing from
 * being paid twice and lets delayed callbacks recognise that their showing is over.
 */
#include "game/rewards/NewAnimalUI.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/LogicCtrl.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/Tables.hpp"
#include "game/board/UnitObj.hpp"
#include "game/bonus/RewardPay.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/ui/MainUI.hpp"
#include "gift/config/GiftTables.hpp"

namespace Pasture::UI {

using Common::GameCore::ConfigMgr;
using Common::GameCore::UIButton;
using Manage::GameDataPrefs;

namespace {
Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
}
constexpr float kRewardYWithWheel = 133;
constexpr float kRewardYAlone = 66;
constexpr float kMinSpeed = 1000;
constexpr float kCloseAfterStop = 1;
constexpr float kGuideDelay = 0.3f;
constexpr float kNoGrowSeconds = 0.5f;
constexpr Engine::Color kItemColour{247 / 255.0f, 240 / 255.0f, 198 / 255.0f, 1};
constexpr int kGiftWheelKey = 6;
constexpr int kGiftVideoKey = 7;

// Sorted by id because the wheel picks rows by position, while TimesOf looks them up by id. The
// two agree when the ids run 1, 2, 3 and so on, so that position k holds id k + 1.
std::vector<const Cfg::RewardTimesValue*> TimesRows() {
  auto rows = ConfigMgr::Instance().GetAllConfig<Cfg::RewardTimesValue>();
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->id < b->id; });
  return rows;
}

double TimesOf(int id) {
  const auto* row = ConfigMgr::Instance().GetConfig<Cfg::RewardTimesValue>(id);
  // A missing row counts as x1, so the reward is still paid.
  return row ? row->Times() : 1.0;
}

std::string Plain(double v) { return DefaultNumber(v); }
}  // namespace

WheelThresholds NewAnimalWheelThresholds() {
  // The gift table is there with the module switched off too (the shipped local rows), and the wheel
  // follows it either way: without it the very first new animal would already demand a video.
  return {GameGift::Config::GameSystemCfg::getInt(kGiftWheelKey), GameGift::Config::GameSystemCfg::getInt(kGiftVideoKey)};
}

// Both limits are exclusive. With limits of 1 and 3, the first opening has no wheel, the second
// and third have a free one, and the fourth asks for a video. The video flag ignores the tutorial;
// OnShow uses it for the mark and the No button only when the wheel is shown.
WheelChoice NewAnimalWheelFor(int count, bool tutorialRuns) {
  const WheelThresholds limits = NewAnimalWheelThresholds();
  return {!tutorialRuns && count > limits.wheel, count > limits.video};
}

void NewAnimalUI::Open(int level, Game::UnitObj* unitObj) {
  auto* view = Common::GameCore::UIMgr::GetView<NewAnimalUI>();
  if (!view) return;
  // Still showing an earlier new animal: that showing is paid in full (its reward, multiplier and
  // statistics) before this one replaces its level and reward.
  if (view->IsShown()) {
    view->PayOnce();
    // Stops the old spin, so FrameUpdate cannot finish it with the new showing's values.
    view->isBusying = false;
  }
  view->level = level;
  view->unitObj = unitObj ? Engine::Handle<Game::UnitObj>(unitObj) : Engine::Handle<Game::UnitObj>();
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Counted before the dialog opens, because OnShow reads this count to choose the panel and the
  // video mark.
  prefs.SetNewAnimalUIOpenCount(prefs.NewAnimalUIOpenCount() + 1);
  view->InitData(level);
  // Tells OnShow to keep this draw instead of making its own.
  view->prepared = true;
  view->Dialog::Open();
}

void NewAnimalUI::InitData(int lv) {
  level = lv;
  const LogicCtrl& logic = LogicCtrl::Instance();
  const Cfg::GemStageCfg* gem = logic.CurrentGemStage();
  const auto* animal = ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(lv);
  // Index 0 is the diamond reward and any other index the coin reward. Without a diamond stage row
  // the index is 0 and the reward comes out as 0.
  weightIndex = gem ? LogicCtrl::RandomByWeight(gem->FirstRewardWeight()) : 0;
  if (weightIndex != 0) {
    const Cfg::GoldStageCfg* gold = logic.CurrentGoldStage();
    timesWeight = gold ? gold->TimesWeight() : std::vector<int>{};
    // Stage coefficient times the animal's base amount: 1.5 and 200 give 300. A missing row makes
    // the product 0.
    reward = (gold ? gold->MergeCoefficient() : 0) * (animal ? animal->FirstBaseGoldReward() : 0);
  } else {
    timesWeight = gem ? gem->TimesWeight() : std::vector<int>{};
    reward = (gem ? gem->MergeCoefficient() : 0) * (animal ? animal->FirstBaseGemReward() : 0);
  }
  Engine::Log::Info("NewAnimalUI: level {} weightIndex {} reward {} timesWeight {}", lv, weightIndex, reward,
                    fmt::join(timesWeight, ","));
}

void NewAnimalUI::Init() {
  rewardTimesValueCount = static_cast<int>(TimesRows().size());
  Connect(kClaimBt, "NewAnimal_Claim", [this] {
    // The pointer at this button goes before the close step moves the tutorial on (at once when the
    // dialog closes without an animation), so the next step's pointer is never the one cleared.
    if (GuideUI::guideType() == GuideType::_11) GuideUI::ClearGuide(false);
    Close();
  });
  Connect(kNoBt, "NewAnimal_No", [this] {
    Close();
    Mgr::GameMgr::PlayFullAd("newMerge");
  });
  Connect(kAdBt, nullptr, [this] { PressAd(); });
}

void NewAnimalUI::OnShow() {
  BeginShowing("NewAnimal");
  // Opened by name (automation) rather than after a merge: the reward of the player level.
  if (!prepared) InitData(std::max(1, GameDataPrefs::Instance().PassLevel()));
  prepared = false;
  // Runs after the draw above, since it pays from reward and weightIndex.
  PayBase();
  isBusying = false;
  // Row 1 is the multiplier for a showing that closes without a spin; left alone, the previous
  // showing's row would be paid.
  m_multipleId = 1;
  pos = 0;
  changeSpeed = 2000;
  ClearItems();
  if (auto* idle = Find(root(), kIdle, true)) idle->SetActive(true);
  if (auto* content = Find(kContent); content && RectOf(content)) RectOf(content)->SetAnchoredPosition({0, 0});
  if (auto* text = Find<Engine::Text>(kRewardText)) text->SetText("+" + Plain(reward));
  if (auto* ad = Find<UIButton>(kAdBt)) ad->SetEnabled();
  Engine::GameObject* no = Find(kNoBt);
  if (no) {
    // Ends a growth tween left from an earlier showing before the scale is set back to zero.
    Engine::Tweens::Kill(*no);
    no->SetActive(true);
    no->transform().SetLocalScale({0, 0, 1});
  }
  const int count = GameDataPrefs::Instance().NewAnimalUIOpenCount();
  const WheelChoice choice = NewAnimalWheelFor(count, GuideUI::guideType() != GuideType::None);
  wheelShown = choice.wheel;
  showAd = choice.video;
  if (auto* p = Find(kPanel1)) p->SetActive(!wheelShown);
  if (auto* p = Find(kPanel2)) p->SetActive(wheelShown);
  if (auto* p = Find(root(), kTitleImg, true)) p->SetActive(wheelShown);
  if (auto* tr = Find(kRewardTr); tr && RectOf(tr)) {
    RectOf(tr)->SetAnchoredPosition({0, wheelShown ? kRewardYWithWheel : kRewardYAlone});
  }
  if (wheelShown) {
    if (Engine::GameObject* ad = Find(kAdBt)) {
      if (Engine::GameObject* mark = Find(ad, "Image", true)) mark->SetActive(showAd);
    }
    // The No button grows in after a delay, and only when a video is asked for. With a free spin
    // it stays at zero scale.
    if (showAd && no) {
      Engine::DOScale(no->transform(), 1, kNoGrowSeconds)
          .SetDelay(Cfg::SystemCfg::GetFloat(Cfg::SystemType::_120))
          .SetUpdate(true);
    }
  }
  if (Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance()) {
    if (auto* icon = Find<Engine::Image>(kRewardIcon)) {
      icon->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::Goods, weightIndex != 0 ? "coins_gold" : "Diamond_big"));
    }
    if (auto* icon = Find<Engine::Image>(kAnimalIcon)) {
      icon->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::AnimlIcon, "animal_" + std::to_string(level)));
    }
  }
  if (auto* text = Find<Engine::Text>(kMultipleText)) text->SetText("");
  WaitForRealSeconds(kGuideDelay, [this] {
    // Closed by then (the back key), there is no claim button to point at.
    if (!IsShown() || GuideUI::guideType() != GuideType::_10) return;
    if (auto* claim = Find(kClaimBt)) {
      // Captures a handle, not a pointer, so the guide gets no position once the button has been
      // destroyed.
      GuideUI::PointAt(GuideType::_11, [button = Engine::Handle<Engine::GameObject>(claim)]() -> std::optional<Engine::Vec3> {
        const Engine::GameObject* go = button.Get();
        if (!go) return std::nullopt;
        return go->transform().position();
      });
    }
  });
}

void NewAnimalUI::PressAd() {
  if (isBusying || payment()->spent) return;
  auto* button = Find<UIButton>(kAdBt);
  // A free spin starts directly; the rest of the method is the video path.
  if (!showAd) {
    Reward(button);
    return;
  }
  ReportClick("NewAnimal_Ad");
  if (VideoPending()) return;
  // Hidden while the video is requested, so the player cannot decline meanwhile; the second
  // callback brings it back.
  if (Engine::GameObject* no = Find(kNoBt)) no->SetActive(false);
  RequestVideo(
      kVideoEntrance,
      [this](const std::shared_ptr<Payment>& ticket) {
        // A video that ends after its showing was closed or replaced must not start a spin in
        // another one.
        if (ticket == payment() && IsShown()) Reward(Find<UIButton>(kAdBt));
      },
      [this](int32_t) {
        if (Engine::GameObject* no = Find(kNoBt)) no->SetActive(true);
      });
}

// Draws the multiplier first, then builds a strip that ends on it. With 5 rows and k = 2, n is 2 +
// 2 x 5 = 12, so the strip passes two full rounds and stops on row index 12 % 5 = 2, which is
// m_multipleId 3.
void NewAnimalUI::Reward(UIButton* uIButton) {
  if (isBusying || payment()->spent) return;
  if (uIButton) uIButton->SetDisabled("", false, false);
  // The later steps divide by the row count, and a wheel with a single multiplier has nothing to
  // draw.
  if (rewardTimesValueCount < 2) {
    Engine::Log::Error("NewAnimalUI: the wheel needs two multiplier rows, has {}", rewardTimesValueCount);
    return;
  }
  const int k = LogicCtrl::RandomByWeight(timesWeight);
  m_multipleId = k + 1;
  const int n = k + 2 * rewardTimesValueCount;
  const auto rows = TimesRows();
  ClearItems();
  Engine::GameObject* content = Find(kContent);
  auto& res = Common::GameCore::ResMgr::Instance();
  // Makes n items. Item i sits at i x kItemWidth and shows row i % count, so with n = 12 the items
  // run from 4 to 15. The three after item n keep the strip filled past the stopping point.
  for (int i = 4; i <= n + 3; ++i) {
    Engine::GameObject* item = res.GetObjectFromPool(kItemTemplate, content);
    if (!item) break;
    const int j = i - 4;
    if (auto* rect = RectOf(item)) rect->SetAnchoredPosition({kItemWidth * static_cast<float>(j + 4), 0});
    const double times = rows[static_cast<size_t>(i % rewardTimesValueCount)]->Times();
    if (auto* text = Find<Engine::Text>(item, "Text", true)) {
      text->SetText("<size=28>X</size>" + Plain(times));
      text->SetColor(kItemColour);
    }
    if (Engine::GameObject* select = Find(item, "select", true)) select->SetActive(false);
    m_itemCache.emplace_back(item);
  }
  // The item of i = n (the fourth from the end) carries row k + 1.
  if (m_itemCache.size() >= 4) chosenItem = m_itemCache[m_itemCache.size() - 4];
  if (auto* idle = Find(root(), kIdle, true)) idle->SetActive(false);
  pos = 0;
  changeSpeed = 2000;
  // Moving the content left by n widths brings item n to x = 0: for n = 12 both are 1440.
  end = kItemWidth * static_cast<float>(n);
  // Set last, since FrameUpdate starts moving the strip as soon as it sees this flag.
  isBusying = true;
  if (auto* text = Find<Engine::Text>(kMultipleText)) text->SetText("");
}

void NewAnimalUI::FrameUpdate() {
  if (!isBusying) return;
  pos += changeSpeed * Engine::Time::unscaledDeltaTime();
  // The next frame's speed equals the distance left, but is at least kMinSpeed. With 1400 units
  // left the strip moves at 1400 units a second; below 1000 it holds 1000. Without the floor it
  // would creep ever more slowly towards the end.
  changeSpeed = std::max(end - pos, kMinSpeed);
  Engine::GameObject* content = Find(kContent);
  if (pos >= end) {
    StopSpin();
    return;
  }
  if (content && RectOf(content)) RectOf(content)->SetAnchoredPosition({-pos, 0});
}

// Sets the exact end position, because the last step usually overshoots it.
void NewAnimalUI::StopSpin() {
  isBusying = false;
  pos = end;
  if (auto* content = Find(kContent); content && RectOf(content)) RectOf(content)->SetAnchoredPosition({-end, 0});
  if (auto* text = Find<Engine::Text>(kMultipleText)) text->SetText("x" + Plain(TimesOf(m_multipleId)));
  if (auto* anim = Find(kMultipleText)) Engine::DOPunchScale(anim->transform(), {0.3f, 0.3f, 0}, 0.4f).SetUpdate(true);
  if (Engine::GameObject* item = chosenItem.Get()) {
    if (Engine::GameObject* select = Find(item, "select", true)) select->SetActive(true);
  }
  std::shared_ptr<Payment> ticket = payment();
  WaitForRealSeconds(kCloseAfterStop, [this, ticket] {
    // The player may close the dialog during this second, or another showing may replace it; the
    // ticket check keeps the timer from closing that one.
    if (ticket == payment() && IsShown()) Close();
  });
}

// The whole amount, including the part PayBase has already stored, and without the rounding
// applied to coins.
double NewAnimalUI::Payout() const { return reward * TimesOf(m_multipleId); }

void NewAnimalUI::Close() {
  // Paid when the close starts, not when its animation ends, so a quit in between loses nothing.
  PayOnce();
  Dialog::Close();
}

void NewAnimalUI::OnClose() {
  // Covers a close that did not go through Close. After Close the ticket is already spent and this
  // call does nothing.
  PayOnce();
  isBusying = false;
  ClearItems();
}

void NewAnimalUI::ClearItems() {
  auto& res = Common::GameCore::ResMgr::Instance();
  for (auto& item : m_itemCache) {
    if (Engine::GameObject* go = item.Get()) res.RecycleObject(go);
  }
  m_itemCache.clear();
  // Recycled items can be handed out again, so no handle to them is kept for StopSpin to
  // highlight.
  chosenItem = {};
}

// Stores the row 1 amount when the dialog shows and notes the ticket it belongs to, so PayOnce can
// subtract it. The ticket check keeps a repeated call from paying the base part twice.
void NewAnimalUI::PayBase() {
  if (payment()->spent || basePaidFor_ == payment().get()) return;
  basePaidFor_ = payment().get();
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const double a = TimesOf(1);
  basePaidCoins_ = 0;
  basePaidDiamonds_ = 0;
  if (weightIndex != 0) {
    basePaidCoins_ = static_cast<int64_t>(std::trunc(reward * a));
    prefs.SetCoinCountBig(prefs.CoinCountBig() + basePaidCoins_);
  } else {
    basePaidDiamonds_ = static_cast<float>(reward * a);
    prefs.SetDiamondCount(prefs.DiamondCount() + basePaidDiamonds_);
  }
}

// Pays the full multiplied amount minus the base part. For a coin reward of 150.5 with row 1 at x1
// and the chosen row at x3, PayBase stored 150; here the total is cut to 451 and 301 is added.
// Cutting the total, not the difference, makes the two payments sum to exactly 451.
void NewAnimalUI::PayOnce() {
  if (!Spend()) return;
  // Amounts noted for a different ticket, or for none, must not be subtracted from this payment.
  if (basePaidFor_ != payment().get()) basePaidCoins_ = 0, basePaidDiamonds_ = 0;
  // Cleared because a later ticket could be allocated at the same address and be taken for one
  // whose base part is already paid.
  basePaidFor_ = nullptr;
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const double a = TimesOf(m_multipleId);
  const int32_t passLevel = prefs.PassLevel();
  const LogicCtrl& logic = LogicCtrl::Instance();
  MainUI* main = MainUI::Instance();
  if (weightIndex != 0) {
    prefs.SetCoinCountBig(prefs.CoinCountBig() + static_cast<int64_t>(std::trunc(reward * a)) - basePaidCoins_);
    // The balance is written before this, so the reward is kept even when there is no main screen
    // to show it.
    if (main) main->RewardGoods(RewardType::Coin);
    GameToPlatform::Upload103("get_gold", Plain(logic.GetGoldStage()), "1", std::to_string(passLevel));
  } else {
    prefs.SetDiamondCount(prefs.DiamondCount() + static_cast<float>(reward * a) - basePaidDiamonds_);
    if (main) main->RewardGoods(RewardType::Diamond);
    GameToPlatform::Upload103("get_gem", Plain(logic.GetGemStage()), "1", std::to_string(passLevel));
  }
  GameToPlatform::Upload103("merge_first_reward", std::to_string(level));
  // Closed before the tutorial pointed at the claim (_10 still runs), the tutorial moves on all the
  // same: it waits for this dialog and would otherwise wait for good.
  const GuideType step = GuideUI::guideType();
  if ((step == GuideType::_11 || step == GuideType::_10) && main) main->GuidePlayerGame12();
  // The handle is empty when the dialog was opened without a unit, and the effect is then skipped.
  if (Game::UnitObj* unit = unitObj.Get()) unit->PlayFx(true);
}

}  // namespace Pasture::UI
