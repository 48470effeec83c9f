#include "game/rewards/RewardDialog.hpp"

#include "framework/audio/AudioMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/ViewHandle.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/rewards/AutoMergeUI.hpp"
#include "game/rewards/DoubelLikesUI.hpp"
#include "game/rewards/NewAnimalUI.hpp"
#include "game/rewards/WelcomeBackUI.hpp"

namespace Pasture::UI {

void RewardDialog::ReportClick(const char* entrance) { GameToPlatform::Upload103("all_button_click", "", entrance); }

void RewardDialog::VideoFailed(int32_t code) {
  GameToPlatform::Upload103("all_toast_show", "", "");
  if (auto* toast = Common::GameCore::UIMgr::GetView<Common::GameCore::MVC::Toast>()) {
    toast->Open("video_failed_" + std::to_string(code));
  }
}

void RewardDialog::BeginShowing(const char* entrance) {
  // A showing that has not paid yet carries its ticket over (the view was shown again over its own
  // offer, e.g. after a view above it closed), so a video it asked for still pays.
  if (payment_->spent) {
    payment_ = std::make_shared<Payment>();
    videoPending_.reset();
  }
  GameToPlatform::Upload103("all_interface_show", "", entrance);
  Common::GameCore::AudioMgr::Instance().PlayClipById(kShowClip);
}

bool RewardDialog::Spend(const std::shared_ptr<Payment>& ticket) {
  if (!ticket || ticket->spent) return false;
  ticket->spent = true;
  return true;
}

void RewardDialog::Connect(const char* path, const char* entrance, std::function<void()> action) {
  auto* button = Find<Common::GameCore::UIButton>(path);
  if (!button) return;  // Find logged what is missing
  button->OnClick([entrance, action = std::move(action)](Engine::GameObject*) {
    if (entrance) ReportClick(entrance);
    action();
  });
}

void RewardDialog::RequestVideo(const std::string& entrance,
                                std::function<void(const std::shared_ptr<Payment>&)> onSuccess,
                                std::function<void(int32_t)> onFailure) {
  if (VideoPending()) return;
  std::shared_ptr<Payment> ticket = payment_;
  videoPending_ = ticket;
  Mgr::GameMgr::WatchVideo(
      [self = Common::GameCore::MVC::ViewHandle(*this), ticket, onSuccess = std::move(onSuccess),
       onFailure = std::move(onFailure)](bool success, int32_t code) {
        // The view may be gone by now; it is only touched through its handle.
        auto* view = static_cast<RewardDialog*>(self.Get());
        if (view && view->videoPending_ == ticket) view->videoPending_.reset();
        if (success) {
          if (onSuccess && !ticket->spent) onSuccess(ticket);
        } else if (view && !ticket->spent && view->IsShown()) {
          VideoFailed(code);
          if (onFailure) onFailure(code);
        }
      },
      entrance);
}

void RegisterRewardViews() {
  using Common::GameCore::MVC::ViewClasses;
  ViewClasses::Register<WelcomeBackUI>();
  ViewClasses::Register<AutoMergeUI>();
  ViewClasses::Register<DoubelLikesUI>();
  ViewClasses::Register<NewAnimalUI>();
}

}  // namespace Pasture::UI
