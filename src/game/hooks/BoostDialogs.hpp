#pragma once
// Stand-ins for the dialogs that sell the two boosts. Each records its call (HookLog) and shows
// nothing; the main screen's buttons open them once the player level allows.

namespace Pasture::UI {

// Automatic merging for coins or a video.
class AutoMergeUI {
 public:
  static void Open();
};

// Double likes for diamonds or a video.
class DoubelLikesUI {
 public:
  static void Open();
};

}  // namespace Pasture::UI
