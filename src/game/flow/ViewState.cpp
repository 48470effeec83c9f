/*
 * Answers the board's questions about the interface from live state: pointer questions by a ray
 * cast at the screen point, the others by walking the view manager's dictionary. A replacement
 * query, once set, is asked first and its answer is final, so neither the ray cast nor the view
 * manager is consulted. The replacements sit in the singleton and stay until they are set again.
 */
#include "game/flow/ViewState.hpp"

#include "engine/core/Object.hpp"
#include "engine/ui/EventSystem.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Pasture {
namespace {
// Open as the view manager counts it: loaded and its object active.
bool IsOpen(const Common::GameCore::MVC::IView* view) {
  const Engine::GameObject* go = view ? view->root() : nullptr;
  return go && go->activeSelf();
}
}  // namespace

bool ViewState::IsPointerOverUI(Engine::Vec2 screenPoint) {
  ViewState& self = Instance();
  if (self.overUI_) return self.overUI_(screenPoint);
  return !Engine::EventSystem::RaycastAll(screenPoint).empty();
}

bool ViewState::IsOverReleaseButton(Engine::Vec2 screenPoint) {
  ViewState& self = Instance();
  if (self.overRelease_) return self.overRelease_(screenPoint);
  // Every hit is examined, not just the first, so a release button beneath another graphic still
  // counts. The climb through the parents is needed because the hit may be a label or icon inside
  // the tagged object.
  for (const Engine::RaycastResult& hit : Engine::EventSystem::RaycastAll(screenPoint)) {
    for (Engine::GameObject* go = hit.go(); go; go = go->parent()) {
      if (go->tag() == "Release") return true;
    }
  }
  return false;
}

bool ViewState::IsDialogOpen() {
  ViewState& self = Instance();
  if (self.dialogOpen_) return self.dialogOpen_();
  using Common::GameCore::EViewType;
  const Common::GameCore::UIMgr* mgr = Common::GameCore::UIMgr::Get();
  if (!mgr) return false;
  for (const auto& [name, view] : mgr->AllViewDict()) {
    // The idle hint is skipped by name, whatever its view type, so that it doesn't count as a
    // dialog.
    if (!IsOpen(view.get()) || name == "HandGuideUI") continue;
    const EViewType type = view->ViewType();
    if (type == EViewType::Dialog || type == EViewType::SubDialog || type == EViewType::Middle) return true;
  }
  return false;
}

Engine::Camera* ViewState::UICamera() {
  const Common::GameCore::UIMgr* mgr = Common::GameCore::UIMgr::Get();
  return mgr ? mgr->GetCamera() : nullptr;
}

std::vector<std::string> ViewState::OpenViews() {
  std::vector<std::string> open;
  const Common::GameCore::UIMgr* mgr = Common::GameCore::UIMgr::Get();
  if (!mgr) return open;
  for (const auto& [name, view] : mgr->AllViewDict()) {
    if (IsOpen(view.get())) open.push_back(name);
  }
  return open;
}

// Passing an empty function brings the built-in answer back; the same holds for the two setters
// below.
void ViewState::SetPointerOverUIQuery(PointQuery query) { Instance().overUI_ = std::move(query); }
void ViewState::SetReleaseButtonQuery(PointQuery query) { Instance().overRelease_ = std::move(query); }
void ViewState::SetDialogOpenQuery(std::function<bool()> query) { Instance().dialogOpen_ = std::move(query); }

}  // namespace Pasture
