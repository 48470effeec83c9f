#pragma once
// The double-likes dialog (see AutoMergeUI.hpp for what the two boost dialogs share).

#include <cstdint>
#include <string>

#include "game/rewards/RewardDialog.hpp"

namespace Pasture::UI {

class DoubelLikesUI : public RewardDialog {
 public:
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kBuyBt = "Panel/Bg/DiamondBt";
  static constexpr const char* kPriceText = "Panel/Bg/DiamondBt/Text";
  static constexpr const char* kContentText = "Panel/Bg/ContentText";
  static constexpr const char* kVideoEntrance = "doubel_likes";
  static constexpr int kTextTooFewDiamonds = 40002;

  static void OpenDialog();

  std::string Path() const override { return "UI/DoubelLikesUI"; }
  void Init() override;
  void OnShow() override;
  void OnLanguage() override;
  void OnBack() override { Close(); }

  void Buy();
  // t = 1 after a video, 2 after a purchase.
  void Reward(int t) { Reward(payment(), t); }

  int32_t diamond = 1000;

 private:
  void Reward(const std::shared_ptr<Payment>& ticket, int t);
};

}  // namespace Pasture::UI
