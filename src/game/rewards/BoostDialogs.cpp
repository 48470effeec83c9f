/*
 * Runs two dialogs that sell a timed boost for a currency price or a watched video. The shared
 * BoostDialog code wires the buttons, paints the price and guards the payment; the two subclasses
 * supply the price, the balance check, the deduction and the stored time to extend. Both ways to
 * pay end in Reward, which spends the showing's ticket before it calls AddTime. Prices are read
 * once in Init, so Init has to run before a showing uses them.
 */
#include "engine/ui/Text.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"
#include "game/board/Utils.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/rewards/AutoMergeUI.hpp"
#include "game/rewards/BoostDialog.hpp"
#include "game/rewards/DoubelLikesUI.hpp"
#include "game/ui/GameToast.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {

using Cfg::SystemCfg;
using Cfg::SystemType;
using Manage::GameDataPrefs;

// ---- what both share

void BoostDialog::Init() {
  ReadPrice();
  Connect(parts_.closeBt, parts_.closeEntrance, [this] { Close(); });
  // The callback carries the ticket of the showing that asked for the video. A late video still
  // pays that ticket, but it closes the dialog only if the same showing is current.
  Connect(parts_.adBt, parts_.adEntrance, [this] {
    RequestVideo(parts_.videoEntrance, [this](const std::shared_ptr<Payment>& ticket) {
      Reward(ticket, 1);
      if (ticket == payment()) Close();
    });
  });
  Connect(parts_.buyBt, parts_.buyEntrance, [this] { Buy(); });
}

void BoostDialog::OnShow() {
  BeginShowing(parts_.showEntrance);
  const bool canPay = CanPay();
  if (auto* text = Find<Engine::Text>(parts_.priceText)) {
    text->SetText(PriceText());
    // The colour is remembered once, before the first tint. Reading it again on a later showing
    // could pick up kShortTint as the normal colour.
    if (!priceColor_) priceColor_ = text->color();
    text->SetColor(canPay ? *priceColor_ : MainUI::kShortTint);
  }
  // Still pressable when short: the press says why it cannot buy.
  if (auto* buy = Find<Common::GameCore::UIButton>(parts_.buyBt)) {
    if (canPay) {
      buy->ToColor();
    } else {
      buy->ToGrey();
    }
  }
}

void BoostDialog::Buy() {
  // Checked before TakePrice, so a second press on a paid showing does not deduct the price again.
  if (payment()->spent) return;
  if (!TakePrice()) {
    ShowToast(parts_.tooFewText);
    return;
  }
  Reward(2);
  Close();
}

// The ticket is spent first and a refused one ends the call, so one ticket reports and adds time
// once. The callers pass t = 1 for a video and t = 2 for a purchase.
void BoostDialog::Reward(const std::shared_ptr<Payment>& ticket, int t) {
  if (!Spend(ticket)) return;
  GameToPlatform::Upload103(parts_.statistics, "", std::to_string(t));
  AddTime();
}

// ---- automatic merging

AutoMergeUI::AutoMergeUI()
    : BoostDialog({kCloseBt, kAdBt, kBuyBt, kPriceText, "AutoMerge", "AutoMerge_Close", "AutoMerge_Ad", "AutoMerge_Buy",
                   kVideoEntrance, "auto_merge", kTextTooFewCoins}) {}

void AutoMergeUI::OpenDialog() {
  if (auto* view = Common::GameCore::UIMgr::GetView<AutoMergeUI>()) view->Dialog::Open();
}

void AutoMergeUI::ReadPrice() { coinStr = SystemCfg::GetInt(SystemType::_115); }

void AutoMergeUI::OnLanguage() {
  // Whole minutes, rounded down: 150 seconds show as 2.
  const int minutes = SystemCfg::GetInt(SystemType::_114) / 60;
  if (auto* text = Find<Engine::Text>(kContentText)) {
    text->SetText(LanguageMgr::Instance().FormatWord(11102, {std::to_string(minutes)}));
  }
}

std::string AutoMergeUI::PriceText() const { return Utils::ToKMBTShow(std::to_string(coinStr)); }

bool AutoMergeUI::CanPay() const { return GameDataPrefs::Instance().CoinCountBig() >= coinStr; }

bool AutoMergeUI::TakePrice() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Nothing is written when the balance is short, so Buy can show its toast and leave the dialog
  // open.
  if (!CanPay()) return false;
  prefs.SetCoinCountBig(prefs.CoinCountBig() - coinStr);
  if (MainUI* main = MainUI::Instance()) main->RefreshCoin();
  return true;
}

void AutoMergeUI::AddTime() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Added to the stored value instead of replacing it, so repeated boosts add up.
  prefs.SetTime_AutoMerge(prefs.Time_AutoMerge() + SystemCfg::GetInt(SystemType::_114));
  if (MainUI* main = MainUI::Instance()) main->RefreshAutoMerge();
}

// ---- double likes

DoubelLikesUI::DoubelLikesUI()
    : BoostDialog({kCloseBt, kAdBt, kBuyBt, kPriceText, "DoubelLikes", "DoubelLikes_Close", "DoubelLikes_Ad",
                   "DoubelLikes_Buy", kVideoEntrance, "double_like", kTextTooFewDiamonds}) {}

void DoubelLikesUI::OpenDialog() {
  if (auto* view = Common::GameCore::UIMgr::GetView<DoubelLikesUI>()) view->Dialog::Open();
}

void DoubelLikesUI::ReadPrice() { diamond = SystemCfg::GetInt(SystemType::_117); }

void DoubelLikesUI::OnLanguage() {
  // Whole hours, rounded down: 5400 seconds show as 1.
  const int hours = SystemCfg::GetInt(SystemType::_116) / 3600;
  if (auto* text = Find<Engine::Text>(kContentText)) {
    text->SetText(LanguageMgr::Instance().FormatWord(11202, {std::to_string(hours)}));
  }
}

std::string DoubelLikesUI::PriceText() const { return Utils::ToShow(diamond); }

// The balance is a float, so the price is converted before comparing; an exact match is enough to
// buy.
bool DoubelLikesUI::CanPay() const { return GameDataPrefs::Instance().DiamondCount() >= static_cast<float>(diamond); }

bool DoubelLikesUI::TakePrice() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  if (prefs.DiamondCount() < static_cast<float>(diamond)) return false;
  prefs.SetDiamondCount(prefs.DiamondCount() - static_cast<float>(diamond));
  if (MainUI* main = MainUI::Instance()) main->RefreshDiamond();
  return true;
}

void DoubelLikesUI::AddTime() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetTime_LikeOutputSpeed(prefs.Time_LikeOutputSpeed() + SystemCfg::GetInt(SystemType::_116));
  if (MainUI* main = MainUI::Instance()) main->RefreshLikeDoubled();
}

}  // namespace Pasture::UI
