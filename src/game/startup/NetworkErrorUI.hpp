#pragma once
// The dialog that offers to retry a request that failed: told on close whether the player pressed
// Retry. Its close button shows only when it was opened with one.

#include <functional>
#include <string>

#include "framework/ui/Dialog.hpp"

namespace Pasture::UI {

class NetworkErrorUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr const char* kRetryBt = "Panel/Bg/retryBt";

  std::string Path() const override { return "UI/NetworkErrorUI"; }
  EViewType ViewType() const override { return EViewType::Other; }
  int order() const override { return 100; }

  using Dialog::Open;
  void Open(std::function<void(bool)> cb, bool withCloseButton);

  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnDispose() override {}
  // Only when it was opened with its close button: without one the game cannot go on until the
  // network is back, and the back key must not leave the player past the dialog.
  void OnBack() override { PressBack(kCloseBt); }

 private:
  std::function<void(bool)> callback;
  bool bCancel = false;
  bool bClickRetry = false;
};

}  // namespace Pasture::UI
