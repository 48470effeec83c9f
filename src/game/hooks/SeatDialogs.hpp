#pragma once
// The seat dialogs are real views (game/seat); the chip dialog is still a stand-in that records its
// call (HookLog) and shows nothing.

#include "game/seat/SeatUI.hpp"

namespace Pasture::UI {

// Shows the skin fragments a chip granted.
class ChipsUI {
 public:
  static void TryOpen();
};

}  // namespace Pasture::UI
