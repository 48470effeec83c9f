#pragma once
// The welcome-back dialog: pays the likes earned while the game was away (TimeControl's award),
// once, or twice that after a video, and resets the collected offline time with the payment. Closed
// by the back key it pays nothing and keeps the collected time, so the reward is offered again.

#include <cstdint>
#include <string>

#include "engine/math/BigInt.hpp"
#include "game/rewards/RewardDialog.hpp"

namespace Pasture::UI {

class WelcomeBackUI : public RewardDialog {
 public:
  static constexpr const char* kClaimBt = "Panel/Bg/ClaimBt";
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kWarnBt = "Panel/Bg/WarnBt";
  static constexpr const char* kWarn = "Panel/Bg/Warn";
  static constexpr const char* kText1 = "Panel/Bg/Info/Text1";
  static constexpr const char* kText2 = "Panel/Bg/Info/Text2";
  static constexpr const char* kRewardText = "Panel/Bg/Reward/Text";
  static constexpr const char* kVideoEntrance = "welcome_back";
  static constexpr int kClaimClip = 6;

  // Opens the dialog (the board's start dialogs).
  static void OpenDialog();

  std::string Path() const override { return "UI/WelcomeBackUI"; }
  void Init() override;
  void OnShow() override;
  void OnLanguage() override;
  void OnBack() override { Close(); }

  // Pays `value` x v likes and resets the collected time, once per showing.
  void Reward(int v) { Reward(payment(), v); }

  Engine::BigInt value;
  bool warnShown = false;
  // What the two lines say (also on screen).
  std::string text1, text2;

 private:
  void Reward(const std::shared_ptr<Payment>& ticket, int v);
};

}  // namespace Pasture::UI
