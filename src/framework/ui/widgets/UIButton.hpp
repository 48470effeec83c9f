#pragma once
// The button of every view. A press plays the button's click sound, runs its click callback - or,
// while the button is disabled, shows the message of its disable key as a toast - and reports the
// press to statistics ("all_button_click") under a name taken from the button's place in the view
// tree. A disabled button still receives presses; only its callback is held back.
//
// The callback is a VoidDelegate taking the pressed object. Setting it (SetOnClick or OnClick) also
// computes the statistics name `tag`; a button whose callback was never set reports nothing. The
// toolkit's own listener list (Engine::Button::onClick) still runs first on every interactable press.
//
// Template keys: those of "Button", plus "SoundId", "Key" and "CDTime".

#include <functional>
#include <optional>
#include <string>

#include "engine/routine/Routine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"

namespace Common::GameCore {

class UIButton : public Engine::Button {
 public:
  using VoidDelegate = std::function<void(Engine::GameObject* go)>;

  // Clip played on every press (0 plays clip 1).
  int SoundId = 0;
  // A free value for the owner (SetKey).
  int Key = 0;
  // Seconds a disabled button waits before enabling itself, when SetDisabled asks for it.
  float CDTime = 0;
  // The statistics name; empty until the callback is set.
  std::string tag;

  // ---- the callback (hides Engine::Button::onClick, the toolkit's listener list)
  const VoidDelegate& onClick() const { return m_onClick; }
  void SetOnClick(VoidDelegate callback);
  UIButton& OnClick(VoidDelegate ac) {
    SetOnClick(std::move(ac));
    return *this;
  }
  UIButton& SetCDTime(float cdtime) {
    CDTime = cdtime;
    return *this;
  }
  UIButton& SetSoundId(int soundId) {
    SoundId = soundId;
    return *this;
  }
  UIButton& SetKey(int key) {
    Key = key;
    return *this;
  }

  // ---- disabled state
  // Disables the button: presses show the toast of message key `key` (nothing for an empty key).
  // `grey` greys every graphic of the button; `autoEnable` with CDTime > 0 enables it again after
  // CDTime seconds of game time (even while its view is closed), otherwise a pending re-enable is
  // cancelled.
  void SetDisabled(const std::string& key, bool autoEnable, bool grey);
  // Enables the button and gives every graphic of it the default material.
  void SetEnabled();
  // Enables the button: the target graphic gets `material`, every other graphic the default.
  void SetEnabled(Engine::MaterialPtr material);
  bool GetEnabled() const { return !m_disabled; }
  const std::optional<std::string>& msgKey() const { return msg_key; }
  // Whether a re-enable is scheduled.
  bool reEnablePending() const { return reEnable_.IsRunning(); }

  // ---- looks
  // Every graphic of the button and its children: the view manager's grey material.
  void ToGrey();
  // Every graphic: the default material.
  void ToColor();
  // The target graphic: `material`; every other graphic: the default material.
  void ToColor(Engine::MaterialPtr material);

  // The object names from the scene root down to `node`, joined by "/".
  static std::string GetObjectPath(const Engine::GameObject* node);
  // The statistics name of a button at `path`: the first 16 characters and the next name go, the
  // remaining "/" become "-".
  static std::string TagFromPath(const std::string& path);

  // Everything a press does, without a pointer (automation and code).
  void Press();
  void OnPointerClick(Engine::PointerEventData& data) override;

 private:
  VoidDelegate m_onClick;
  bool m_disabled = false;
  std::optional<std::string> msg_key;
  Engine::RoutineHandle reEnable_;
};

}  // namespace Common::GameCore
