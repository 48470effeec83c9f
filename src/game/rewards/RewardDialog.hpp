#pragma once
// What the reward dialogs share: their statistics reports, the failed-video toast, button wiring,
// and the one payment of a showing.
//
// Each showing hands out a Payment ticket. A claim, a purchase and a video answer all pay through it,
// and it pays once: a double tap, a second video answer or a close after the payment find it spent.
// A video answer that arrives after the dialog closed still pays through its showing's ticket (the
// player watched it). A showing that has not paid hands its ticket on to the next showing, so an
// answer and a later claim can never both pay.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/Dialog.hpp"

namespace Pasture::UI {

class RewardDialog : public Common::GameCore::MVC::Dialog {
 public:
  // The dialogs' own sound when they show.
  static constexpr int kShowClip = 2;

  Common::GameCore::MVC::EViewType ViewType() const override { return Common::GameCore::MVC::EViewType::Dialog; }
  void OnClose() override {}
  void OnDispose() override {}

  struct Payment {
    bool spent = false;
  };
  // The ticket of the current showing (a fresh one once the last one paid).
  const std::shared_ptr<Payment>& payment() const { return payment_; }
  // A video request is out and not answered yet (its button ignores further presses).
  bool VideoPending() const { return videoPending_ && !videoPending_->spent; }

  static void ReportClick(const char* entrance);
  // The failed-video toast: "all_toast_show", then the message "video_failed_" + code.
  static void VideoFailed(int32_t code);

 protected:
  // Reports the showing, plays the show clip and issues the showing's ticket.
  void BeginShowing(const char* entrance);
  // Spends the showing's ticket: true the first time, false once it has paid (or was voided).
  bool Spend() { return Spend(payment_); }
  static bool Spend(const std::shared_ptr<Payment>& ticket);
  // Runs `action` on presses of the UIButton at `path`, after reporting `entrance` (none when null).
  void Connect(const char* path, const char* entrance, std::function<void()> action);
  // A rewarded video for `entrance`. `onSuccess` gets the ticket of the showing that asked (it may
  // be closed by then); `onFailure` runs only while that showing is still open.
  void RequestVideo(const std::string& entrance, std::function<void(const std::shared_ptr<Payment>&)> onSuccess,
                    std::function<void(int32_t)> onFailure = nullptr);

 private:
  std::shared_ptr<Payment> payment_ = std::make_shared<Payment>();
  std::shared_ptr<Payment> videoPending_;
};

// Registers the reward dialogs by class name (UIMgr::GetView by name, the automation's `open`).
void RegisterRewardViews();

}  // namespace Pasture::UI
