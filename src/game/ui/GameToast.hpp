#pragma once
// The game's toasts: a language text, formatted with its arguments, in the framework's toast view.

#include <string>
#include <vector>

namespace Pasture::UI {

// Shows language text `textId` (a format when `args` is not empty). With `report`, the statistics
// event "all_toast_show" (with the text id as its entrance) goes first.
void ShowToast(int textId, const std::vector<std::string>& args = {}, bool report = true);

}  // namespace Pasture::UI
