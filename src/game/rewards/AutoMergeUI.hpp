#pragma once
// Automatic merging sells SystemType 114 seconds for SystemType 115 coins or a video (see
// BoostDialog.hpp for what it shares with double likes).

#include <cstdint>
#include <string>

#include "game/rewards/BoostDialog.hpp"

namespace Pasture::UI {

class AutoMergeUI : public BoostDialog {
 public:
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kBuyBt = "Panel/Bg/Bt";
  static constexpr const char* kPriceText = "Panel/Bg/Bt/Text";
  static constexpr const char* kContentText = "Panel/Bg/ContentText";
  static constexpr const char* kVideoEntrance = "auto_merge";
  static constexpr int kTextTooFewCoins = 40003;

  AutoMergeUI();
  static void OpenDialog();

  std::string Path() const override { return "UI/AutoMergeUI"; }
  void OnLanguage() override;

  int64_t coinStr = 500000;

 protected:
  void ReadPrice() override;
  std::string PriceText() const override;
  bool TakePrice() override;
  bool CanPay() const override;
  void AddTime() override;
};

}  // namespace Pasture::UI
