/*
 * Places one tile in the board's grid and gives it its picture. The position is worked out anew
 * from the index, the anchor point and the column count on each request, so after the column count
 * changes RefreshGroundPos must run again to move the tile.
 */
#include "game/board/GroundItem.hpp"

#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/Tables.hpp"

namespace Pasture::Game {

void GroundItem::Awake() {
  // The picture may sit on a child that turns it towards the board camera.
  if (!sprite) sprite = Engine::Handle<Engine::SpriteRenderer>(gameObject().GetComponentInChildren<Engine::SpriteRenderer>(true));
}

void GroundItem::Init(int32_t index_, Engine::Vec3 defpos_) {
  index = index_;
  defpos = defpos_;
  gameObject().SetName("GroundItem " + std::to_string(index));
  gameObject().SetActive(true);
}

Engine::Vec3 GroundItem::GetPos(int32_t index, Engine::Vec3 defpos, int32_t rcCount) {
  const int32_t c = rcCount > 0 ? rcCount : 3;
  const int32_t column = index % c;
  const int32_t row = index / c;
  const float step = c == 3 ? -3.5f : (c == 4 ? -3.25f : -3.0f);
  const float middle = static_cast<float>(c - 1) / 2.0f;
  // The anchor lies at the middle of a c by c grid, and the negative step runs columns and rows
  // towards smaller x and y. With 3 columns, index 0 lands at +3.5, +3.3 from the anchor, index 4
  // on it and index 8 at -3.5, -3.3.
  return {defpos.x + step * (static_cast<float>(column) - middle),
          defpos.y + (step + 0.2f) * (static_cast<float>(row) - middle), defpos.z};
}

Engine::Vec3 GroundItem::GetPos() const {
  const GameControl* board = GameControl::Instance();
  return GetPos(index, defpos, board ? board->rcCount() : 3);
}

void GroundItem::RefreshGroundPos() { transform().SetPosition(GetPos()); }

void GroundItem::ShowColor() {
  // Seat rows are looked up from 1 while tiles count from 0.
  const auto* seat = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::SeatCfg>(index + 1);
  const int img = seat ? seat->ImgSeat() : 0;
  const char* name = img == 1 ? "base_green" : (img == 2 ? "base_grey" : "base_Blue");
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  Engine::SpritePtr picture = res ? res->LoadAtlasSprite(Mgr::AtlasType::Main, name) : nullptr;
  if (!picture) {
    Engine::Log::Error("GroundItem {}: tile sprite \"{}\" is missing", index, name);
    return;
  }
  if (Engine::SpriteRenderer* r = sprite.Get()) r->SetSprite(std::move(picture));
}

}  // namespace Pasture::Game
