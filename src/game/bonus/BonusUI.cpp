/*
 * Runs three reward dialogs from showing the amount to paying it once. The gift pack adds a fixed
 * number of diamonds straight to the stored balance, while the lucky and online bonuses pay
 * through PayGoods. A lucky bonus is fixed by its caller in Open, before the dialog shows; an
 * online bonus is drawn on show and kept until it is claimed. Flags in the views and the stored
 * counters decide whether a claim still pays and whether it needs a video, so they are updated
 * together with the payment.
 */
#include "game/bonus/BonusUI.hpp"

#include <cmath>

#include "engine/log/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/LogicCtrl.hpp"
#include "game/board/Utils.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/ui/MainUI.hpp"
#include "gift/config/GiftTables.hpp"

namespace Pasture::UI {

using Common::GameCore::AudioMgr;
using Common::GameCore::UIButton;
using Manage::GameDataPrefs;

namespace {

// Wires a tap to an action that takes no arguments. A missing button only loses that action; the
// rest of the dialog still works.
void Connect(Common::GameCore::MVC::BaseView& view, const char* path, std::function<void()> action) {
  UIButton* button = view.Find<UIButton>(path);
  if (!button) return;  // Find logged what is missing
  button->OnClick([action = std::move(action)](Engine::GameObject*) { action(); });
}

void SetText(Common::GameCore::MVC::BaseView& view, const char* path, std::string text) {
  if (auto* label = view.Find<Engine::Text>(path)) label->SetText(std::move(text));
}

void SetIcon(Common::GameCore::MVC::BaseView& view, const char* path, const std::string& sprite) {
  if (auto* image = view.Find<Engine::Image>(path)) image->SetSprite(AtlasSprite(Mgr::AtlasType::Goods, sprite));
}

// The coin amount is written with the diamond format and the diamond amount with the coin format of
// its truncated value; the bonus dialogs have always shown them that way.
std::string BonusText(PaidGoods goods, double reward) {
  return goods == PaidGoods::Coin ? Utils::ToDiamondShow(static_cast<float>(reward))
                                  : Utils::ToCoinShow(static_cast<int64_t>(std::trunc(reward)));
}

const char* BonusIcon(PaidGoods goods) { return goods == PaidGoods::Coin ? "coins_gold" : "Diamond"; }

void RestartOnlineTimer() {
  if (MainUI* main = MainUI::Instance()) main->ClearOnLineAwardTime();
}

}  // namespace

// ---- novice gift pack

void GiftPackUI::Init() {
  // Read once here, so the amount on the label and the amount Claim adds are the same value.
  f = GameGift::Config::GameSystemCfg::getFloat(kDiamondsRow);
  SetText(*this, kRewardText, "+" + Utils::ToDiamondShow(f));
  Connect(*this, kClaimBt, [this] { Claim(); });
}

void GiftPackUI::OnShow() {
  CallTrace::Record("GiftPackUI.Open");
  AudioMgr::Instance().PlayClipById(kShowClip);
  GameToPlatform::Upload103("all_interface_show", "", "GiftPack");
}

void GiftPackUI::Claim() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Claimed already (a second tap while the dialog pops out): nothing more to give.
  if (prefs.IsGetNoviceGiftPack() || IsClosing()) return;
  GameToPlatform::Upload103("all_button_click", "", "GiftPack_Claim");
  // Stored before the diamonds are added, so a repeated call of Claim stops at the check above.
  prefs.SetIsGetNoviceGiftPack(true);
  prefs.SetDiamondCount(prefs.DiamondCount() + f);
  if (MainUI* main = MainUI::Instance()) main->RewardGoods(RewardType::Diamond);
  Close();
  // At most one guide starts per claim: the game gift guide if it is not done yet, otherwise the
  // player game guide if that one is still open.
  if (!prefs.Guide_GameGift()) {
    GuideUI::StartGameGiftGuide();
  } else if (!prefs.Guide_PlayerGame()) {
    GuideUI::StartPlayerGameGuide();
  }
}

// ---- lucky bonus

void LuckyBounsUI::Init() {
  Connect(*this, kAdBt, [this] { Claim(); });
  Connect(*this, kCloseBt, [this] { Close(); });
}

void LuckyBounsUI::Open(int32_t gemKey, int32_t index) {
  gemKey_ = gemKey;
  weightIndex = index;
  // Coins are scaled by the player's current gold stage, diamonds by the stage row passed in as
  // gemKey. A coefficient of 2 and a setting of 50 give a reward of 100; a missing stage row gives
  // 0.
  const PaidGoods goods = GoodsOfIndex(index);
  if (goods == PaidGoods::Coin) {
    const Cfg::GoldStageCfg* stage = LogicCtrl::Instance().CurrentGoldStage();
    reward = (stage ? stage->FlyingRewardCoefficient() : 0) * Cfg::SystemCfg::GetInt(Cfg::SystemType::_124);
  } else {
    const auto* stage = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::GemStageCfg>(gemKey);
    reward = (stage ? stage->FlyingRewardCoefficient() : 0) * Cfg::SystemCfg::GetInt(Cfg::SystemType::_123);
  }
  paid_ = false;
  // Numbers this bonus, so that a video answer can tell whether the view still holds the bonus it
  // was requested for. The reward, the flag and the number must all be set before the dialog
  // opens, as OnShow and Claim read them.
  ++draw_;
  Dialog::Open();
}

void LuckyBounsUI::OnShow() {
  CallTrace::Record("LuckyBounsUI.Open");
  AudioMgr::Instance().PlayClipById(kShowClip);
  // The first lucky bonus is free: the count is 0 until PayBonus raises it to 1, and from then on
  // a video is required. The value is read once per show, so the ad mark and Claim agree.
  needsVideo_ = GameDataPrefs::Instance().LuckyBounsUIGetRewardCount() > 0;
  if (Engine::GameObject* mark = Find(kAdIcon)) mark->SetActive(needsVideo_);
  ShowReward();
}

void LuckyBounsUI::ShowReward() {
  const PaidGoods goods = GoodsOfIndex(weightIndex);
  SetText(*this, kRewardText, BonusText(goods, reward));
  SetIcon(*this, kIcon, BonusIcon(goods));
}

void LuckyBounsUI::Claim() {
  // Refuses a tap when the bonus is paid, the dialog is on its way out, or a video request is
  // still waiting for its answer.
  if (paid_ || IsClosing() || video_.Pending()) return;
  if (!needsVideo_) {
    Pay();
    return;
  }
  // The answer may come after the dialog closed, or even after another bonus opened: a watched
  // video pays the bonus it was asked for, once (OnceVideo), with the amount of that draw.
  const uint64_t draw = draw_;
  const PaidGoods goods = GoodsOfIndex(weightIndex);
  const double amount = reward;
  video_.Request("Lucky_Bouns", [this, draw, goods, amount](bool success, int32_t code) {
    // A failed video leaves paid_ untouched, so the player can try again while the dialog is open.
    if (!success) {
      ShowVideoFailed(code);
      return;
    }
    // Same draw: Pay checks paid_ and closes the dialog. Other draw: the captured amount is paid
    // directly, and the newer bonus keeps its own paid_ flag and stays open.
    if (draw == draw_) {
      Pay();
    } else {
      PayBonus(goods, amount);
    }
  });
}

void LuckyBounsUI::Pay() {
  if (paid_) return;
  // Set before paying, so a call that comes back in during the payment finds nothing left.
  paid_ = true;
  PayBonus(GoodsOfIndex(weightIndex), reward);
  Close();
}

// Static, so it can pay a bonus the view no longer holds: goods and amount come only from the
// arguments. The raised count also makes the next show ask for a video.
void LuckyBounsUI::PayBonus(PaidGoods goods, double amount) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int32_t count = prefs.LuckyBounsUIGetRewardCount() + 1;
  prefs.SetLuckyBounsUIGetRewardCount(count);
  RestartOnlineTimer();
  PayGoods(goods, amount, "3");
  GameToPlatform::Upload103("flying_bouns", goods == PaidGoods::Coin ? "2" : "1", std::to_string(count));
  prefs.SetDay_FlyBoxGetRwardCount(prefs.Day_FlyBoxGetRwardCount() + 1);
}

// ---- online bonus

void OnlineBounsUI::Init() {
  Connect(*this, kClaimBt, [this] { Claim(); });
  Connect(*this, kCloseBt, [this] { CloseWithoutClaim(); });
}

void OnlineBounsUI::OnShow() {
  CallTrace::Record("OnlineBounsUI.Open");
  AudioMgr::Instance().PlayClipById(kShowClip);
  GameToPlatform::Upload103("all_interface_show", "", "OnlineBouns");
  // True at the start and after a claim. A dialog closed without a claim leaves it false, so the
  // next show offers the same reward instead of a new draw.
  if (isReward) {
    isReward = false;
    Draw();
  }
  const PaidGoods goods = GoodsOfIndex(weightIndex);
  SetText(*this, kRewardText, BonusText(goods, reward));
  SetIcon(*this, kIcon, BonusIcon(goods));
}

void OnlineBounsUI::Draw() {
  const LogicCtrl& logic = LogicCtrl::Instance();
  // The diamond stage supplies the weights for both kinds of goods. The gold stage is looked up
  // only once coins have been drawn.
  const Cfg::GemStageCfg* gem = logic.CurrentGemStage();
  weight = gem ? gem->OnlineRewardWeight() : std::vector<int>{};
  weightIndex = LogicCtrl::RandomByWeight(weight);
  if (GoodsOfIndex(weightIndex) == PaidGoods::Coin) {
    const Cfg::GoldStageCfg* gold = logic.CurrentGoldStage();
    OnlineRewardCoefficient = gold ? gold->OnlineRewardCoefficient() : 0;
    reward = OnlineRewardCoefficient * Cfg::SystemCfg::GetInt(Cfg::SystemType::_113);
  } else {
    OnlineRewardCoefficient = gem ? gem->OnlineRewardCoefficient() : 0;
    reward = OnlineRewardCoefficient * Cfg::SystemCfg::GetInt(Cfg::SystemType::_112);
  }
}

void OnlineBounsUI::Claim() {
  // isReward is set by the payment: a second tap while the dialog pops out pays nothing.
  if (isReward || IsClosing() || !IsShown()) return;
  GameToPlatform::Upload103("all_button_click", "", "OnlineBouns_Claim");
  Mgr::GameMgr::PlayFullAd("OnlineBouns");
  // Set before the payment, both to block a second claim and to make the next show draw again.
  isReward = true;
  // Only a claim restarts the online timer here; CloseWithoutClaim leaves it alone.
  RestartOnlineTimer();
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int32_t count = prefs.Online_RewardCount() + 1;
  prefs.SetOnline_RewardCount(count);
  const PaidGoods goods = GoodsOfIndex(weightIndex);
  PayGoods(goods, reward, "3");
  GameToPlatform::Upload103("online_bouns", goods == PaidGoods::Coin ? "2" : "1", std::to_string(count));
  Close();
  std::string weights;
  // Each weight carries its own trailing space, so the log line reads "weights 3 7 coefficient 2".
  for (int w : weight) weights += std::to_string(w) + " ";
  Engine::Log::Info("online bonus: weights {}coefficient {}", weights, OnlineRewardCoefficient);
}

// Shared by the close button and the back key. The check lets only the first of them through, so
// one closing sends one event. The drawn reward stays in the view.
void OnlineBounsUI::CloseWithoutClaim() {
  if (IsClosing() || !IsShown()) return;
  Close();
  GameToPlatform::Upload103("all_button_click", "", "OnlineBouns_Close");
}

void RegisterBonusUI() {
  using Common::GameCore::MVC::ViewClasses;
  // Lookup by name depends on these entries, so a new dialog in this group needs its own line
  // here.
  ViewClasses::Register<GiftPackUI>();
  ViewClasses::Register<LuckyBounsUI>();
  ViewClasses::Register<OnlineBounsUI>();
}

}  // namespace Pasture::UI
