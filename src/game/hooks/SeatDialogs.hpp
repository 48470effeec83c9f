#pragma once
// Stand-ins for the seat and chip dialogs. They record their calls (HookLog) and show nothing; a
// callback handed to them is kept (PendingAction) but never called, since no dialog ever closes.

#include <functional>

namespace Pasture::UI {

// Offers the next ground for a video.
class MoreSeatUI {
 public:
  static void Open(std::function<void(bool)> action);
  static const std::function<void(bool)>& PendingAction();
};

// Announces the next ground; its close step opens it (GameControl::AddGround).
class NewSeatUnlockedUI {
 public:
  static void Open(std::function<void(bool)> action = {});
  static const std::function<void(bool)>& PendingAction();
};

// Shows the skin fragments a chip granted.
class ChipsUI {
 public:
  static void TryOpen();
};

}  // namespace Pasture::UI
