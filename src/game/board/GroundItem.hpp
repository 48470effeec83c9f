#pragma once
// One tile of the board. Its place in the grid is fixed (index); where that place is on screen
// depends on the number of columns, which grows with the board, so the position is always derived.

#include <cstdint>

#include "engine/core/Behaviour.hpp"
#include "engine/world/SpriteRenderer.hpp"

namespace Pasture::Game {

class GroundItem : public Engine::Behaviour {
 public:
  // Keeps both, names the object "GroundItem <index>" and shows it.
  void Init(int32_t index, Engine::Vec3 defpos);
  // The tile's place for the board's current number of columns (GameControl::rcCount).
  Engine::Vec3 GetPos() const;
  // The same for a given number of columns.
  static Engine::Vec3 GetPos(int32_t index, Engine::Vec3 defpos, int32_t rcCount);
  void RefreshGroundPos();
  // The tile picture of the ground's seat row: 1 green, 2 grey, anything else blue.
  void ShowColor();

  int32_t index = 0;
  Engine::Vec3 defpos;
  Engine::Handle<Engine::SpriteRenderer> sprite;

 protected:
  void Awake() override;
};

}  // namespace Pasture::Game
