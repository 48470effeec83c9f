/*
 * Logs a request for the chip dialog, without any arguments.
 */
#include "game/hooks/SeatDialogs.hpp"

#include "game/hooks/HookLog.hpp"

namespace Pasture::UI {

void ChipsUI::TryOpen() { Hooks::HookLog::Record("ChipsUI.TryOpen"); }

}  // namespace Pasture::UI
