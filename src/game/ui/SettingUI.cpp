/*
 * Connects the dialog's buttons once in Init; after that the audio manager holds the switch
 * states. A press on a switch flips the state there, then Refresh redraws all three switches from
 * it. The dialog keeps no copy, so OnShow also calls Refresh to pick up changes made while it was
 * closed. Button presses and the showing itself are reported through AppFace.
 */
#include "game/ui/SettingUI.hpp"

#include "engine/device/OpenUrl.hpp"
#include "engine/log/Log.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/GlobalConfig.hpp"

namespace Pasture::UI {

using Common::GameCore::AudioMgr;
using Common::GameCore::UIButton;

void SettingUI::Report(const char* entrance) {
  Common::AppFace::Instance().Upload("all_button_click", entrance, "", "", "");
}

void SettingUI::Connect(const char* path, std::function<void()> action) {
  UIButton* button = Find<UIButton>(path);
  // A button missing from the template loses its own action only; the remaining Connect calls in
  // Init still run.
  if (!button) return;  // Find logged what is missing
  button->OnClick([action = std::move(action)](Engine::GameObject*) { action(); });
}

void SettingUI::Init() {
  Connect(kCloseBt, [this] {
    Close();
    Report("Setting_Close");
  });
  Connect(kMusicBt, [this] {
    Report("Setting_Music");
    // The new value is the opposite of the manager's current state, not of what the button happens
    // to show.
    AudioMgr::Instance().SetMusicOn(!AudioMgr::MusicOn());
    Refresh();
  });
  Connect(kSoundBt, [this] {
    Report("Setting_Sound");
    AudioMgr::Instance().SetSoundOn(!AudioMgr::SoundOn());
    Refresh();
  });
  Connect(kVibrateBt, [this] {
    Report("Setting_Vibrate");
    AudioMgr::SetVibrationOn(!AudioMgr::VibrationOn());
    Refresh();
  });
  Connect(kTermsBt, [] {
    Report("Setting_Ter");
    Engine::Device::OpenUrl(GlobalConfig::termsUseLink());
  });
  Connect(kPrivacyBt, [] {
    Report("Setting_Pri");
    Engine::Device::OpenUrl(GlobalConfig::policyLink());
  });
}

void SettingUI::OnShow() {
  Common::AppFace::Instance().Upload("all_interface_show", "Setting", "", "", "");
  AudioMgr::Instance().PlayClipById(kShowClip);
  Refresh();
}

void SettingUI::Refresh() {
  ShowSwitch(Find(kMusicBt), AudioMgr::MusicOn());
  ShowSwitch(Find(kSoundBt), AudioMgr::SoundOn());
  ShowSwitch(Find(kVibrateBt), AudioMgr::VibrationOn());
}

void SettingUI::ShowSwitch(Engine::GameObject* button, bool on) {
  // Find may have returned null for a missing button. Otherwise the two children get opposite
  // states: with music off, "ON" is hidden and "OFF" shown.
  if (!button) return;
  Engine::GameObject* onChild = Find(button, "ON", false);
  Engine::GameObject* offChild = Find(button, "OFF", false);
  if (onChild) onChild->SetActive(on);
  if (offChild) offChild->SetActive(!on);
}

void RegisterSettingUI() { Common::GameCore::MVC::ViewClasses::Register<SettingUI>(); }

}  // namespace Pasture::UI
