/*
 * Carries a press from pointer or code through the toolkit's listeners, the sound, then the
 * callback or the toast, and last the statistics report. The report's name is worked out from the
 * object's path when the callback is set, not at the press. Disabling can start a timed routine
 * that later ends in SetEnabled. Listeners and callbacks may destroy the button, so handles and
 * local copies bridge those calls.
 */
#include "framework/ui/widgets/UIButton.hpp"

#include <algorithm>
#include <vector>

#include "engine/log/Log.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/core/RoutineHost.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Common::GameCore {

namespace {

// Runs on the routine host, not on the button, so it can resume after the button is gone; hence
// the handle, looked up only once the wait is over.
Engine::Routine EnableLater(Engine::Handle<UIButton> button, float seconds) {
  co_await Engine::WaitForSeconds(seconds);
  if (UIButton* b = button.Get()) b->SetEnabled();
}

std::vector<Engine::Graphic*> AllGraphics(const Engine::GameObject& go) {
  return go.GetComponentsInChildren<Engine::Graphic>(true);
}

}  // namespace

void UIButton::SetOnClick(VoidDelegate callback) {
  m_onClick = std::move(callback);
  // Moving or renaming the object later does not change the tag; setting the callback again does.
  tag = TagFromPath(GetObjectPath(&gameObject()));
}

std::string UIButton::GetObjectPath(const Engine::GameObject* node) {
  std::vector<const std::string*> names;
  for (const Engine::GameObject* g = node; g; g = g->parent()) names.push_back(&g->name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

std::string UIButton::TagFromPath(const std::string& path) {
  // The view manager's root and "UICanvas" fill the first 16 characters; the name after them is the
  // canvas or view level that the statistics leave out.
  std::string rest = path.size() > 16 ? path.substr(16) : std::string();
  // A rest of "Main/Panel/BtnOk" becomes "Panel-BtnOk"; a rest without a slash is kept whole. A
  // path of 16 characters or fewer gives an empty tag, and Press then reports nothing.
  if (size_t slash = rest.find('/'); slash != std::string::npos) rest = rest.substr(slash + 1);
  std::replace(rest.begin(), rest.end(), '/', '-');
  return rest;
}

void UIButton::OnPointerClick(Engine::PointerEventData& data) {
  if (data.button != 0) return;
  Press();
}

void UIButton::Press() {
  Engine::Handle<UIButton> self(this);
  Engine::Button::Press();
  if (!self) return;  // a listener destroyed the button
  if (AudioMgr* audio = AudioMgr::InstanceOrNull()) audio->PlayClipById(SoundId);
  // Copies: the callback may destroy the button.
  const std::string statName = tag;
  if (m_disabled || !IsInteractable()) {
    if (msg_key && !msg_key->empty()) {
      if (auto* toast = UIMgr::GetView<MVC::Toast>()) toast->Open(*msg_key);
    }
  } else if (m_onClick) {
    // The copy also lets the callback replace itself through SetOnClick, which would otherwise
    // destroy the function while it runs.
    VoidDelegate callback = m_onClick;
    callback(&gameObject());
  }
  if (!statName.empty()) Common::AppFace::Instance().Upload("all_button_click", statName, "", "", "");
}

void UIButton::SetDisabled(const std::string& key, bool autoEnable, bool grey) {
  m_disabled = true;
  msg_key = key;
  if (grey) ToGrey();
  // An older timer must not cut a new wait short: with CDTime 5, disabling at 0 s and again at 3 s
  // enables at 8 s, not at 5 s.
  if (reEnable_.IsRunning()) RoutineHost::Get().StopRoutine(reEnable_);
  reEnable_.Reset();
  if (autoEnable && CDTime > 0) {
    reEnable_ = RoutineHost::Get().StartRoutine(EnableLater(Engine::Handle<UIButton>(this), CDTime));
  }
}

void UIButton::SetEnabled() {
  m_disabled = false;
  ToColor();
}

void UIButton::SetEnabled(Engine::MaterialPtr material) {
  m_disabled = false;
  ToColor(std::move(material));
}

void UIButton::ToGrey() {
  UIMgr* ui = UIMgr::Get();
  for (Engine::Graphic* g : AllGraphics(gameObject())) {
    if (ui) {
      ui->SetToGrey(*g);
    } else {
      g->SetMaterial(Engine::Material::Grey());
    }
  }
}

void UIButton::ToColor() {
  for (Engine::Graphic* g : AllGraphics(gameObject())) g->SetMaterial(Engine::Material::Default());
}

void UIButton::ToColor(Engine::MaterialPtr material) {
  Engine::Graphic* target = targetGraphic();
  // If the target graphic is not among these, no graphic gets the material and all of them get the
  // default.
  for (Engine::Graphic* g : AllGraphics(gameObject())) {
    g->SetMaterial(g == target ? material : Engine::Material::Default());
  }
}

}  // namespace Common::GameCore
