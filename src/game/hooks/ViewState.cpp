/*
 * Answers pointer questions with a ray cast but has no view manager behind it, so without a
 * replacement query no dialog is ever open. The camera and the list of open views are fixed at
 * nullptr and empty, and no setter changes them.
 */
#include "game/hooks/ViewState.hpp"

#include "engine/core/Object.hpp"
#include "engine/ui/EventSystem.hpp"

namespace Pasture::Hooks {

bool ViewState::IsPointerOverUI(Engine::Vec2 screenPoint) {
  ViewState& self = Instance();
  if (self.overUI_) return self.overUI_(screenPoint);
  return !Engine::EventSystem::RaycastAll(screenPoint).empty();
}

bool ViewState::IsOverReleaseButton(Engine::Vec2 screenPoint) {
  ViewState& self = Instance();
  if (self.overRelease_) return self.overRelease_(screenPoint);
  // Walks from each hit up to its root, so touching a child of the tagged object counts as
  // touching the button.
  for (const Engine::RaycastResult& hit : Engine::EventSystem::RaycastAll(screenPoint)) {
    for (Engine::GameObject* go = hit.go(); go; go = go->parent()) {
      if (go->tag() == "Release") return true;
    }
  }
  return false;
}

bool ViewState::IsDialogOpen() {
  ViewState& self = Instance();
  return self.dialogOpen_ ? self.dialogOpen_() : false;
}

// Callers must check for null before using the camera.
Engine::Camera* ViewState::UICamera() { return nullptr; }

std::vector<std::string> ViewState::OpenViews() { return {}; }

void ViewState::SetPointerOverUIQuery(PointQuery query) { Instance().overUI_ = std::move(query); }
void ViewState::SetReleaseButtonQuery(PointQuery query) { Instance().overRelease_ = std::move(query); }
void ViewState::SetDialogOpenQuery(std::function<bool()> query) { Instance().dialogOpen_ = std::move(query); }

}  // namespace Pasture::Hooks
