/*
 * Logs that the welcome-back dialog was asked to open.
 */
#include "game/hooks/WelcomeBackUI.hpp"

#include "game/hooks/HookLog.hpp"

namespace Pasture::UI {

void WelcomeBackUI::Open() { Hooks::HookLog::Record("WelcomeBackUI.Open"); }

}  // namespace Pasture::UI
