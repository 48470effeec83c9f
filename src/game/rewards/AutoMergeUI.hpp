#pragma once
// The two boost dialogs of the main screen. Automatic merging sells SystemType 114 seconds for
// SystemType 115 coins or a video; double likes sells SystemType 116 seconds for SystemType 117
// diamonds or a video. A purchase takes the price and adds the time in one call (one commit); each
// showing adds the time at most once, however often its buttons are pressed.

#include <cstdint>
#include <string>

#include "game/rewards/RewardDialog.hpp"

namespace Pasture::UI {

class AutoMergeUI : public RewardDialog {
 public:
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kBuyBt = "Panel/Bg/Bt";
  static constexpr const char* kPriceText = "Panel/Bg/Bt/Text";
  static constexpr const char* kContentText = "Panel/Bg/ContentText";
  static constexpr const char* kVideoEntrance = "auto_merge";
  static constexpr int kTextTooFewCoins = 40003;

  static void OpenDialog();

  std::string Path() const override { return "UI/AutoMergeUI"; }
  void Init() override;
  void OnShow() override;
  void OnLanguage() override;
  void OnBack() override { Close(); }

  void Buy();
  // t = 1 after a video, 2 after a purchase.
  void Reward(int t) { Reward(payment(), t); }

  int64_t coinStr = 500000;

 private:
  void Reward(const std::shared_ptr<Payment>& ticket, int t);
};

}  // namespace Pasture::UI
