#pragma once
// The desktop host's stand-in for an ad network: a full-screen overlay with a short countdown. The
// player can watch it to the end (then "Close" answers success) or skip it at any time (a failure
// answer). Automation sets how it ends (DesktopHost::SetAdMode); it then ends by itself when the
// countdown runs out. The countdown runs on real time, like an ad that plays while the game's time
// scale is changed.

#include <functional>
#include <optional>
#include <string>

#include "framework/ui/BaseView.hpp"

namespace Engine {
class Text;
}

namespace Pasture::Host {

class AdOverlay : public Common::GameCore::MVC::BaseView {
 public:
  static constexpr float kSeconds = 3.0f;
  static constexpr const char* kSkipBt = "Panel/SkipBt";
  static constexpr const char* kCloseBt = "Panel/CloseBt";
  static constexpr const char* kCountdown = "Panel/Countdown";
  static constexpr const char* kTitle = "Panel/Title";

  // How the overlay's showing ends: code 1 watched, 0 skipped, or the code automation asked for.
  using Finished = std::function<void(int code)>;

  std::string Path() const override { return "UI/AdOverlay"; }
  EViewType ViewType() const override { return EViewType::Other; }
  int order() const override { return 200; }
  bool NeedUpdate() const override { return true; }

  // Shows the overlay for one ad. `autoCode`: the answer given by itself when the countdown ends
  // (nullopt: the player decides). A showing that is still on is answered as skipped first.
  void Play(std::string title, std::optional<int> autoCode, Finished finished);

  void Init() override;
  void OnShow() override;
  void FrameUpdate() override;
  void OnClose() override;
  void OnDispose() override {}
  void UpdateData(int code) override {}
  void OnBack() override { End(0); }

  // Forgets the showing without answering (its answer was given another way).
  void Abandon() { finished_ = nullptr; }
  bool Playing() const { return static_cast<bool>(finished_); }
  float Remaining() const { return remaining_; }

 private:
  void End(int code);
  void ShowCountdown();

  Finished finished_;
  std::optional<int> autoCode_;
  std::string title_;
  float remaining_ = 0;
};

}  // namespace Pasture::Host
