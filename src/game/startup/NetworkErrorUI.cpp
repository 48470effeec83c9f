#include "game/startup/NetworkErrorUI.hpp"

#include "framework/core/AppFace.hpp"
#include "framework/ui/widgets/UIButton.hpp"

namespace Pasture::UI {

void NetworkErrorUI::Open(std::function<void(bool)> cb, bool withCloseButton) {
  bCancel = withCloseButton;
  // A second failure while the dialog is up: showing it again closes the earlier showing first,
  // whose request hears "no retry"; the new callback waits for the new showing's close.
  Open();
  callback = std::move(cb);
}

void NetworkErrorUI::Init() {
  if (auto* close = Find<Common::GameCore::UIButton>(kCloseBt)) {
    close->OnClick([this](Engine::GameObject*) {
      Close();
      Common::AppFace::Instance().Upload("all_button_click", "NetworkError_Close", "", "", "");
    });
  }
  if (auto* retry = Find<Common::GameCore::UIButton>(kRetryBt)) {
    retry->OnClick([this](Engine::GameObject*) {
      Common::AppFace::Instance().Upload("all_button_click", "NetworkError_Retry", "", "", "");
      bClickRetry = true;
      Close();
    });
  }
}

void NetworkErrorUI::OnShow() {
  Common::AppFace::Instance().Upload("all_interface_show", "NetworkError", "", "", "");
  if (Engine::GameObject* close = Find(kCloseBt)) close->SetActive(bCancel);
  bClickRetry = false;
}

void NetworkErrorUI::OnClose() {
  auto cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(bClickRetry);
}

}  // namespace Pasture::UI
