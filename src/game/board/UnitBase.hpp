#pragma once
// Everything that stands on a ground: animals, gift boxes, chips and the seat. A unit knows its
// ground; the board's map says what stands on each ground, and GameControl::SetGroundUnit keeps the
// two (and the stored board) in step.

#include <cstdint>

#include "engine/core/Behaviour.hpp"
#include "engine/tween/Tween.hpp"
#include "game/board/GroundItem.hpp"
#include "game/board/UnitType.hpp"

namespace Pasture::Game {

class UnitBase : public Engine::Behaviour {
 public:
  virtual Game::UnitType UnitType() const { return Game::UnitType::None; }
  // Destroys the unit's object (at the end of the frame; handles to it are empty at once).
  virtual void Des();
  // Makes `groundItem` the unit's ground and moves there: a 0.3 s flight with isAnim, else at once.
  virtual void SetPos(GroundItem* groundItem, bool isAnim);

  // What the board's pointer means to the unit, routed by GameControl: a press on it, the release
  // of that press (wherever the pointer is then), and a tap (the release over the same unit, outside
  // the interface). Animals are picked up and dropped; gift boxes, chips and the seat take taps.
  // A unit does nothing by default.
  virtual void OnPressDown() {}
  virtual void OnPressUp() {}
  virtual void OnTap() {}

  int32_t GetNum() const { return obj_Num; }
  // The world position of the unit's ground (the origin when it has none).
  Engine::Vec3 GetGroundPos() const;
  // Back to the unit's own ground; logs "groundItem = null" and stays put when it has none.
  void SetGroundDefPos(bool isAnim);

  int32_t obj_Num = 0;
  Engine::Handle<GroundItem> groundItem;
  Engine::TweenHandle tweener;

 protected:
  UnitBase() = default;
  // Animals stand turned on the board; everything else keeps its rotation.
  virtual bool TurnsOnGround() const { return false; }
};

}  // namespace Pasture::Game
