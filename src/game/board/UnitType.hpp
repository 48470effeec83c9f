#pragma once
// What can stand on a ground. The values are stored per ground ("Ground_UnitType{0}"), so they
// never change.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Pasture::Game {

enum class UnitType : int32_t { None = 0, Obj = 1, Seat = 2, GiftPack = 3, Chip = 4 };

// The stored value as a type; nullopt for a value no build ever stored.
std::optional<UnitType> UnitTypeFromInt(int32_t value);
std::string_view UnitTypeName(UnitType type);

}  // namespace Pasture::Game
