#pragma once
// Argument texts for the call trace.

#include <string>

namespace Pasture::Game {
class GroundItem;
class UnitObj;
}  // namespace Pasture::Game

namespace Pasture {

// "ground 3", or "none".
std::string Describe(const Game::UnitObj* unitObj);
std::string Describe(const Game::GroundItem* groundItem);

}  // namespace Pasture
