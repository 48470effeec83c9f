/*
 * Writes one hook log entry without arguments per call, named after the dialog's class.
 */
#include "game/hooks/BoostDialogs.hpp"

#include "game/hooks/HookLog.hpp"

namespace Pasture::UI {

void AutoMergeUI::Open() { Hooks::HookLog::Record("AutoMergeUI.Open"); }
void DoubelLikesUI::Open() { Hooks::HookLog::Record("DoubelLikesUI.Open"); }

}  // namespace Pasture::UI
