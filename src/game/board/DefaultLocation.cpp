/*
 * Keeps at most one half-transparent copy of an animal's model at a given position, along with the
 * unit it stands for. Init destroys the previous copy before it asks for the next.
 */
#include "game/board/DefaultLocation.hpp"

#include "engine/world/SpriteRenderer.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/UnitObj.hpp"

namespace Pasture::Game {

void DefaultLocation::Init(int32_t level, Engine::Vec3 pos, UnitObj* owner) {
  unitObj = Engine::Handle<UnitObj>(owner);
  Hide();
  transform().SetPosition(pos);
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  Engine::GameObject* model = res ? res->GetUnitObj(level, &gameObject()) : nullptr;
  // The owner is already recorded here, but game stays empty, so a later Hide finds nothing to
  // destroy.
  if (!model) return;
  model->SetParent(&gameObject());
  model->transform().SetLocalPosition({0, 0.1f, 0});
  model->transform().SetLocalEulerAngles({20, 30, 10});
  for (Engine::SpriteRenderer* r : model->GetComponentsInChildren<Engine::SpriteRenderer>(true)) {
    Engine::Color c = r->color();
    c.a = kAlpha;
    r->SetColor(c);
  }
  game = Engine::Handle<Engine::GameObject>(model);
}

void DefaultLocation::Hide() {
  if (Engine::GameObject* model = game.Get()) Engine::Destroy(*model);
  game.Reset();
}

void DefaultLocation::MergeHideDefaultLocation(UnitObj* owner) {
  if (owner && unitObj.Get() == owner) Hide();
}

}  // namespace Pasture::Game
