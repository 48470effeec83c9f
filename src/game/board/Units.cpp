#include "game/board/Units.hpp"

#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/board/GameControl.hpp"
#include "game/bonus/MergeRewardUI.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/seat/ChipsUI.hpp"
#include "game/seat/SeatUI.hpp"

namespace Pasture::Game {

void PopIn(Engine::Transform& transform) {
  transform.SetLocalScale({0.2f, 0.2f, 0.2f});
  Engine::Tweens::Sequence()
      .Append(Engine::DOScale(transform, 1.2f, 0.2f))
      .Append(Engine::DOScale(transform, 1.0f, 0.15f));
}

void UnitGift::Init(int32_t level_) {
  level = level_;
  PopIn(transform());
}

void UnitGift::OnTap() {
  GameToPlatform::Upload103("all_button_click", "", "UnitGift_Click");
  GroundItem* ground = groundItem.Get();
  const int32_t boxLevel = level;
  // The box makes way for the animal inside it (AddUnitObj replaces whatever stands there).
  if (GameControl* board = GameControl::Instance()) board->AddUnitObj(boxLevel, ground, false);
  UI::GoodChanceUI::Open(ground, boxLevel);
  Des();
}

void UnitChip::Init(std::optional<Package> package) {
  m_packge = std::move(package);
  PopIn(transform());
}

void UnitChip::OnTap() {
  GameToPlatform::Upload103("all_button_click", "", "UnitChip_Click");
  UI::ChipsUI::TryOpen();
  // The ground is stored as free too: a chip that stayed in the store would come back after a
  // restart and be handed out a second time.
  GroundItem* ground = groundItem.Get();
  GameControl* board = GameControl::Instance();
  if (board && ground && board->GetUnit(ground) == this) board->SetGroundUnit(ground, nullptr, false);
  Des();
}

void UnitSeat::OnPressDown() {
  tweener.Kill();
  tweener = Engine::Tweens::Sequence()
                .Append(Engine::DOScale(transform(), 1.3f, 0.3f))
                .Append(Engine::DOScale(transform(), 1.2f, 0.2f));
}

void UnitSeat::OnPressUp() {
  tweener.Kill();
  tweener = Engine::Tweens::Sequence()
                .Append(Engine::DOScale(transform(), 0.9f, 0.2f))
                .Append(Engine::DOScale(transform(), 1.0f, 0.1f));
}

void UnitSeat::OnTap() {
  GameToPlatform::Upload103("all_button_click", "", "UnitSeat_Click");
  UI::MoreSeatUI::Open({});
}

}  // namespace Pasture::Game
