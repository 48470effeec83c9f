#include "game/hooks/SeatDialogs.hpp"

#include "engine/core/Singleton.hpp"
#include "game/hooks/HookLog.hpp"

namespace Pasture::UI {
namespace {
struct PendingSeatActions : Engine::Singleton<PendingSeatActions> {
  std::function<void(bool)> moreSeat;
  std::function<void(bool)> newSeat;
};
}  // namespace

void MoreSeatUI::Open(std::function<void(bool)> action) {
  Hooks::HookLog::Record("MoreSeatUI.Open", {action ? "callback" : "none"});
  PendingSeatActions::Instance().moreSeat = std::move(action);
}

const std::function<void(bool)>& MoreSeatUI::PendingAction() { return PendingSeatActions::Instance().moreSeat; }

void NewSeatUnlockedUI::Open(std::function<void(bool)> action) {
  Hooks::HookLog::Record("NewSeatUnlockedUI.Open", {action ? "callback" : "none"});
  PendingSeatActions::Instance().newSeat = std::move(action);
}

const std::function<void(bool)>& NewSeatUnlockedUI::PendingAction() { return PendingSeatActions::Instance().newSeat; }

void ChipsUI::TryOpen() { Hooks::HookLog::Record("ChipsUI.TryOpen"); }

}  // namespace Pasture::UI
