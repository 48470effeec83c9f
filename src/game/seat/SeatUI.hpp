#pragma once
// The seat dialogs: MoreSeatUI offers the next ground for a video and hands a success to
// NewSeatUnlockedUI, whose close step opens the ground. A callback handed to MoreSeatUI ends in
// exactly one call: false when the offer closes without a video success, true once the new ground
// is open.

#include <functional>

#include "framework/ui/Dialog.hpp"
#include "game/bonus/RewardPay.hpp"

namespace Pasture::UI {

class MoreSeatUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr int kShowClip = 2;

  std::string Path() const override { return "UI/MoreSeatUI"; }
  using Dialog::Open;
  static void Open(std::function<void(bool)> action);
  static const std::function<void(bool)>& PendingAction();

  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnDispose() override {}
  void OnBack() override { CloseWithoutVideo(); }

  void WatchVideo();
  void CloseWithoutVideo();

  std::function<void(bool)> IsAddGround;

 private:
  OnceVideo video_;
};

class NewSeatUnlockedUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kOkBt = "Panel/Bg/OkBt";
  static constexpr int kShowClip = 2;

  std::string Path() const override { return "UI/NewSeatUnlockedUI"; }
  using Dialog::Open;
  static void Open(std::function<void(bool)> action = {});
  static const std::function<void(bool)>& PendingAction();

  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnDispose() override {}
  void OnBack() override { Ok(); }

  void Ok();

  std::function<void(bool)> action;

 private:
  bool groundDue_ = false;
};

void RegisterSeatUI();

}  // namespace Pasture::UI
