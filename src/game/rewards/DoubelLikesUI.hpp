#pragma once
// Double likes sells SystemType 116 seconds for SystemType 117 diamonds or a video (see
// BoostDialog.hpp for what it shares with automatic merging).

#include <cstdint>
#include <string>

#include "game/rewards/BoostDialog.hpp"

namespace Pasture::UI {

class DoubelLikesUI : public BoostDialog {
 public:
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kBuyBt = "Panel/Bg/DiamondBt";
  static constexpr const char* kPriceText = "Panel/Bg/DiamondBt/Text";
  static constexpr const char* kContentText = "Panel/Bg/ContentText";
  static constexpr const char* kVideoEntrance = "doubel_likes";
  static constexpr int kTextTooFewDiamonds = 40002;

  DoubelLikesUI();
  static void OpenDialog();

  std::string Path() const override { return "UI/DoubelLikesUI"; }
  void OnLanguage() override;

  int32_t diamond = 1000;

 protected:
  void ReadPrice() override;
  std::string PriceText() const override;
  bool TakePrice() override;
  bool CanPay() const override;
  void AddTime() override;
};

}  // namespace Pasture::UI
