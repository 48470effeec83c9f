#include "game/board/ResGameMgr.hpp"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/world/SpriteRenderer.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "game/board/RestingAnimator.hpp"

namespace Pasture::Mgr {
namespace {
// The static lives inside the function, so it is constructed on first use, whatever the order in
// which other globals are set up.
Engine::Handle<ResGameMgr>& Current() {
  static Engine::Handle<ResGameMgr> h;
  return h;
}

// A template whose members have the wrong types throws half-way through the copy; whatever was
// built goes again, and the caller sees a missing template rather than an exception that would end
// its whole step (the board's start, a purchase).
Engine::GameObject* Build(const Engine::Template& tmpl, const char* what, Engine::GameObject* parent) {
  // The children present beforehand are recorded because the exception returns no pointer to the
  // half-built copy; what is under the parent afterwards but not in this list must belong to it.
  const std::vector<Engine::GameObject*> before = parent ? parent->Children() : std::vector<Engine::GameObject*>{};
  try {
    return Engine::Instantiate(tmpl, parent);
  } catch (const std::exception& e) {
    Engine::Log::Error("ResGameMgr: the {} template {} cannot be built: {}", what, tmpl.path(), e.what());
    if (parent) {
      for (Engine::GameObject* child : parent->Children()) {
        if (std::find(before.begin(), before.end(), child) == before.end()) Engine::Destroy(*child);
      }
    }
    return nullptr;
  }
}

Engine::GameObject* Copy(const Engine::TemplatePtr& tmpl, const char* what, Engine::GameObject* parent) {
  if (!tmpl) {
    Engine::Log::Error("ResGameMgr: no {} template", what);
    return nullptr;
  }
  return Build(*tmpl, what, parent);
}
// Whether an animal model came out of its template whole: the template builder logs a part it
// cannot read and goes on, which would show an animal without its picture or its animation. Every
// model has an animator that was read whole and pictures that all were found.
bool ModelIsWhole(Engine::GameObject& model, std::string& why) {
  auto* animator = model.GetComponent<Game::RestingAnimator>();
  if (!animator) {
    why = "it has no animator";
    return false;
  }
  if (!animator->loaded) {
    why = "its animator could not be read";
    return false;
  }
  int pictures = 0;
  bool missing = false;
  std::function<void(Engine::GameObject&)> visit = [&](Engine::GameObject& go) {
    if (auto* sprite = go.GetComponent<Engine::SpriteRenderer>()) {
      ++pictures;
      missing = missing || !sprite->sprite();
    }
    for (Engine::GameObject* child : go.Children()) visit(*child);
  };
  visit(model);
  if (pictures == 0 || missing) {
    why = pictures == 0 ? "it has no picture" : "a picture of it was not found";
    return false;
  }
  return true;
}

}  // namespace

ResGameMgr* ResGameMgr::Instance() { return Current().Get(); }

void ResGameMgr::Awake() {
  // A second component removes its whole game object and leaves before registering, so the handle
  // keeps pointing at the first one and the templates it holds.
  if (ResGameMgr* first = Current().Get(); first && first != this) {
    Engine::Destroy(gameObject());
    return;
  }
  Current() = Engine::Handle<ResGameMgr>(this);
  Engine::DontDestroyOnLoad(&gameObject());
}

void ResGameMgr::LoadTemplates() {
  auto& res = Common::GameCore::ResMgr::Instance();
  unitObj = res.LoadTemplate(kUnitObjPath);
  giftObj = res.LoadTemplate(kGiftObjPath);
  chipObj = res.LoadTemplate(kChipObjPath);
  warnObj = res.LoadTemplate(kWarnObjPath);
  seatObj = res.LoadTemplate(kSeatObjPath);
  groundObj = res.LoadTemplate(kGroundObjPath);
}

Engine::GameObject* ResGameMgr::GetUnitObj_Parent(Engine::GameObject* parent) { return Copy(unitObj, "animal", parent); }
Engine::GameObject* ResGameMgr::GetGiftObj_Parent(Engine::GameObject* parent) { return Copy(giftObj, "gift box", parent); }
Engine::GameObject* ResGameMgr::GetUnitChip_Parent(Engine::GameObject* parent) { return Copy(chipObj, "chip", parent); }
Engine::GameObject* ResGameMgr::GetMergeWarnObj(Engine::GameObject* parent) { return Copy(warnObj, "marker", parent); }
Engine::GameObject* ResGameMgr::GetSeatObj(Engine::GameObject* parent) { return Copy(seatObj, "seat", parent); }

Engine::GameObject* ResGameMgr::GetUnitObj(int num, Engine::GameObject* parent) {
  auto it = animlPools.find(num);
  if (it == animlPools.end()) {
    const auto* row = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(num);
    if (!row) {
      Engine::Log::Error("ResGameMgr: animal level {} has no row", num);
      return nullptr;
    }
    Engine::TemplatePtr model = Common::GameCore::ResMgr::Instance().LoadTemplate("Animl/" + row->Name());
    // A missing model is not remembered, so a later call may find it.
    if (!model) return nullptr;
    it = animlPools.emplace(num, std::move(model)).first;
  }
  Engine::GameObject* model = Build(*it->second, "animal model", parent);
  std::string why;
  if (model && !ModelIsWhole(*model, why)) {
    Engine::Log::Error("ResGameMgr: the model {} of animal level {} cannot be used: {}", it->second->path(), num, why);
    Engine::Destroy(*model);
    return nullptr;
  }
  return model;
}

Engine::SpritePtr ResGameMgr::LoadAtlasSprite(AtlasType atlas, const std::string& name) const {
  // The shipped atlases live below "UI/".
  const std::string path = "UI/" + AtlasPath(atlas);
  std::string error;
  Engine::SpritePtr sprite = Engine::Resources::FindSprite(path, name, &error);
  if (!sprite) Engine::Log::Error("ResGameMgr: sprite \"{}\" of {}: {}", name, path, error);
  return sprite;
}

}  // namespace Pasture::Mgr
