#include "engine/ui/Text.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"
#include "game/board/Utils.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/rewards/AutoMergeUI.hpp"
#include "game/rewards/DoubelLikesUI.hpp"
#include "game/ui/GameToast.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {

using Cfg::SystemCfg;
using Cfg::SystemType;
using Manage::GameDataPrefs;

// ---- automatic merging

void AutoMergeUI::OpenDialog() {
  if (auto* view = Common::GameCore::UIMgr::GetView<AutoMergeUI>()) view->Dialog::Open();
}

void AutoMergeUI::Init() {
  coinStr = SystemCfg::GetInt(SystemType::_115);
  Connect(kCloseBt, "AutoMerge_Close", [this] { Close(); });
  Connect(kAdBt, "AutoMerge_Ad", [this] {
    RequestVideo(kVideoEntrance, [this](const std::shared_ptr<Payment>& ticket) {
      Reward(ticket, 1);
      if (ticket == payment()) Close();
    });
  });
  Connect(kBuyBt, "AutoMerge_Buy", [this] { Buy(); });
}

void AutoMergeUI::OnLanguage() {
  const int minutes = SystemCfg::GetInt(SystemType::_114) / 60;
  if (auto* text = Find<Engine::Text>(kContentText)) {
    text->SetText(LanguageMgr::Instance().FormatWord(11102, {std::to_string(minutes)}));
  }
}

void AutoMergeUI::OnShow() {
  BeginShowing("AutoMerge");
  if (auto* text = Find<Engine::Text>(kPriceText)) text->SetText(Utils::ToKMBTShow(std::to_string(coinStr)));
}

void AutoMergeUI::Buy() {
  if (payment()->spent) return;
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  if (prefs.CoinCountBig() < coinStr) {
    ShowToast(kTextTooFewCoins);
    return;
  }
  prefs.SetCoinCountBig(prefs.CoinCountBig() - coinStr);
  if (MainUI* main = MainUI::Instance()) main->RefreshCoin();
  Reward(2);
  Close();
}

void AutoMergeUI::Reward(const std::shared_ptr<Payment>& ticket, int t) {
  if (!Spend(ticket)) return;
  GameToPlatform::Upload103("auto_merge", "", std::to_string(t));
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetTime_AutoMerge(prefs.Time_AutoMerge() + SystemCfg::GetInt(SystemType::_114));
  if (MainUI* main = MainUI::Instance()) main->RefreshAutoMerge();
}

// ---- double likes

void DoubelLikesUI::OpenDialog() {
  if (auto* view = Common::GameCore::UIMgr::GetView<DoubelLikesUI>()) view->Dialog::Open();
}

void DoubelLikesUI::Init() {
  diamond = SystemCfg::GetInt(SystemType::_117);
  Connect(kCloseBt, "DoubelLikes_Close", [this] { Close(); });
  Connect(kAdBt, "DoubelLikes_Ad", [this] {
    RequestVideo(kVideoEntrance, [this](const std::shared_ptr<Payment>& ticket) {
      Reward(ticket, 1);
      if (ticket == payment()) Close();
    });
  });
  Connect(kBuyBt, "DoubelLikes_Buy", [this] { Buy(); });
}

void DoubelLikesUI::OnLanguage() {
  const int hours = SystemCfg::GetInt(SystemType::_116) / 3600;
  if (auto* text = Find<Engine::Text>(kContentText)) {
    text->SetText(LanguageMgr::Instance().FormatWord(11202, {std::to_string(hours)}));
  }
}

void DoubelLikesUI::OnShow() {
  BeginShowing("DoubelLikes");
  if (auto* text = Find<Engine::Text>(kPriceText)) text->SetText(Utils::ToShow(diamond));
}

void DoubelLikesUI::Buy() {
  if (payment()->spent) return;
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  if (prefs.DiamondCount() >= static_cast<float>(diamond)) {
    prefs.SetDiamondCount(prefs.DiamondCount() - static_cast<float>(diamond));
    if (MainUI* main = MainUI::Instance()) main->RefreshDiamond();
    Reward(2);
    Close();
  } else {
    ShowToast(kTextTooFewDiamonds);
  }
}

void DoubelLikesUI::Reward(const std::shared_ptr<Payment>& ticket, int t) {
  if (!Spend(ticket)) return;
  GameToPlatform::Upload103("double_like", "", std::to_string(t));
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetTime_LikeOutputSpeed(prefs.Time_LikeOutputSpeed() + SystemCfg::GetInt(SystemType::_116));
  if (MainUI* main = MainUI::Instance()) main->RefreshLikeDoubled();
}

}  // namespace Pasture::UI
