/*
 * Turns board objects into trace text; a unit is described by the ground item it refers to, so one
 * without ground reads "none".
 */
#include "game/flow/Describe.hpp"

#include "game/board/GroundItem.hpp"
#include "game/board/UnitObj.hpp"

namespace Pasture {

std::string Describe(const Game::GroundItem* groundItem) {
  return groundItem ? "ground " + std::to_string(groundItem->index) : std::string("none");
}

std::string Describe(const Game::UnitObj* unitObj) {
  if (!unitObj) return "none";
  return Describe(unitObj->groundItem.Get());
}

}  // namespace Pasture
