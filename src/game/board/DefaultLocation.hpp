#pragma once
// The half-transparent copy of a dragged animal that marks the ground it came from. One object,
// reused; only its model changes.

#include <cstdint>

#include "engine/core/Behaviour.hpp"

namespace Pasture::Game {

class UnitObj;

class DefaultLocation : public Engine::Behaviour {
 public:
  static constexpr float kAlpha = 0.5f;

  // Shows the model of `level` at `pos` for `unitObj` (an earlier ghost goes).
  void Init(int32_t level, Engine::Vec3 pos, UnitObj* unitObj);
  void Hide();
  // Hides the ghost only when it belongs to `unitObj`.
  void MergeHideDefaultLocation(UnitObj* unitObj);

  Engine::Handle<Engine::GameObject> game;
  Engine::Handle<UnitObj> unitObj;
};

}  // namespace Pasture::Game
