/*
 * Turns a stored ground value back into a UnitType, or into nullopt when it is out of range, and
 * gives the types printable names.
 */
#include "game/board/UnitType.hpp"

namespace Pasture::Game {

std::optional<UnitType> UnitTypeFromInt(int32_t value) {
  // Chip is the upper bound, so a type added after it is refused until this check names it.
  if (value < 0 || value > static_cast<int32_t>(UnitType::Chip)) return std::nullopt;
  return static_cast<UnitType>(value);
}

std::string_view UnitTypeName(UnitType type) {
  switch (type) {
    case UnitType::None: return "None";
    case UnitType::Obj: return "Obj";
    case UnitType::Seat: return "Seat";
    case UnitType::GiftPack: return "GiftPack";
    case UnitType::Chip: return "Chip";
  }
  return "?";
}

}  // namespace Pasture::Game
