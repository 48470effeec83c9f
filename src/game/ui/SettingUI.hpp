#pragma once
// The settings dialog: music, sound and vibration switches (each button shows its child "ON" or
// "OFF"), and the terms-of-service and privacy pages, opened in the system's browser.

#include <functional>
#include <string>

#include "framework/ui/Dialog.hpp"

namespace Common::GameCore {
class UIButton;
}

namespace Pasture::UI {

class SettingUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr const char* kMusicBt = "Panel/Bg/layout/Music/Bt";
  static constexpr const char* kSoundBt = "Panel/Bg/layout/Sound/Bt";
  static constexpr const char* kVibrateBt = "Panel/Bg/layout/Vibrate/Bt";
  static constexpr const char* kTermsBt = "Panel/Bg/Ter";
  static constexpr const char* kPrivacyBt = "Panel/Bg/Pri";
  // The dialog's own sound when it shows.
  static constexpr int kShowClip = 2;

  std::string Path() const override { return "UI/SettingUI"; }
  Common::GameCore::MVC::EViewType ViewType() const override { return Common::GameCore::MVC::EViewType::Dialog; }

  void Init() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDispose() override {}
  void OnBack() override { PressBack(kCloseBt); }

  // Shows each switch's "ON" or "OFF" child as the audio manager's switches stand.
  void Refresh();

 private:
  void Connect(const char* path, std::function<void()> action);
  static void ShowSwitch(Engine::GameObject* button, bool on);
  static void Report(const char* entrance);
};

// Registers SettingUI by class name (for UIMgr::GetView by name and the automation's `open`).
void RegisterSettingUI();

}  // namespace Pasture::UI
