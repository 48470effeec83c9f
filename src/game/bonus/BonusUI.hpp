#pragma once
// The novice gift pack, the fly box's lucky bonus and the online bonus. Each pays through PayGoods
// and guards its claim so that a reward is paid once: a second tap, a back key or a late video
// answer after a payment finds nothing left to pay.

#include <cstdint>
#include <vector>

#include "framework/ui/Dialog.hpp"
#include "game/bonus/RewardPay.hpp"

namespace Pasture::UI {

class GiftPackUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kRewardText = "Panel/Bg/RewardText";
  static constexpr const char* kClaimBt = "Panel/Bg/ClaimBt";
  static constexpr int kShowClip = 2;
  // The row of the gift module's settings table that holds the pack's diamonds.
  static constexpr int kDiamondsRow = 4;

  std::string Path() const override { return "UI/GiftPackUI"; }
  void Init() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDispose() override {}
  // No close button: the newcomer's pack is left only by taking it (Claim), not by the back key.
  void OnBack() override {}

  void Claim();
  float f = 0;
};

class LuckyBounsUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kRewardText = "Panel/Bg/RewardText";
  static constexpr const char* kIcon = "Panel/Bg/Icon";
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kAdIcon = "Panel/Bg/AdBt/Image";
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr int kShowClip = 2;

  std::string Path() const override { return "UI/LuckyBounsUI"; }
  using Dialog::Open;
  // `gemKey`: the diamond stage chosen by the fly box; `weightIndex` 0 diamonds, otherwise coins.
  void Open(int32_t gemKey, int32_t weightIndex);
  void Init() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDispose() override {}
  void OnBack() override { Close(); }

  void Claim();
  bool NeedsVideo() const { return needsVideo_; }

  double reward = 0;
  int32_t weightIndex = 1;

 private:
  void Pay();
  // The payment of one bonus: its counters, the balance, the fly-in and the events.
  static void PayBonus(PaidGoods goods, double amount);
  void ShowReward();
  int32_t gemKey_ = 0;
  uint64_t draw_ = 0;
  bool needsVideo_ = false;
  bool paid_ = true;  // nothing to pay until an Open draws a reward
  OnceVideo video_;
};

class OnlineBounsUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kRewardText = "Panel/Bg/Icon/RewardText";
  static constexpr const char* kIcon = "Panel/Bg/Icon";
  static constexpr const char* kClaimBt = "Panel/Bg/ClaimBt";
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr int kShowClip = 2;

  std::string Path() const override { return "UI/OnlineBounsUI"; }
  void Init() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDispose() override {}
  void OnBack() override { CloseWithoutClaim(); }

  void Claim();
  void CloseWithoutClaim();

  // A new reward is drawn at the next show (cleared by the draw, set by a claim).
  bool isReward = true;
  std::vector<int> weight;
  int32_t weightIndex = 0;
  double OnlineRewardCoefficient = 0;
  double reward = 0;

 private:
  void Draw();
};

// Registers the three views by class name (UIMgr::GetView by name, the automation's `open`).
void RegisterBonusUI();

}  // namespace Pasture::UI
