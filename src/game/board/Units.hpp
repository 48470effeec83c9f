#pragma once
// The units that are not animals: gift boxes, chips and the seat. They react to taps (press and
// release on the same unit) routed to them by the board.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "game/board/UnitBase.hpp"

namespace Pasture::Game {

// A gift box; opened by a tap into an animal of `level`.
class UnitGift : public UnitBase {
 public:
  Game::UnitType UnitType() const override { return Game::UnitType::GiftPack; }
  // Keeps the level and pops the box in.
  void Init(int32_t level);
  void OnTap() override;

  int32_t level = 0;
};

// A skin fragment of the gift module; a tap hands it out.
class UnitChip : public UnitBase {
 public:
  using Package = std::vector<std::pair<int32_t, float>>;
  Game::UnitType UnitType() const override { return Game::UnitType::Chip; }
  // Keeps the package (the board always passes none) and pops the chip in.
  void Init(std::optional<Package> m_packge);
  void OnTap() override;

  std::optional<Package> m_packge;
};

// The locked ground at the end of the board; a tap offers the next ground.
class UnitSeat : public UnitBase {
 public:
  Game::UnitType UnitType() const override { return Game::UnitType::Seat; }
  void OnPressDown() override;
  void OnPressUp() override;
  void OnTap() override;

  // The press scaling (the base's tweener is the move between grounds).
  Engine::TweenHandle tweener;
};

// A new gift box or chip grows from 0.2 past full size and settles.
void PopIn(Engine::Transform& transform);

}  // namespace Pasture::Game
