#pragma once
// The tutorial step in progress and stand-ins for the tutorial views. The step (guideType) is real
// state: the board reads it to decide what a drop may do. The views record their calls (HookLog)
// and show nothing; SetPos and ClearGuide change the step as the tutorial view will.

#include "engine/core/Math.hpp"

namespace Pasture::UI {

enum class GuideType { None = 0, _0 = 1, _1 = 2, _2 = 3, _3 = 4, _10 = 5, _11 = 6, _12 = 7, _13 = 8 };

class GuideUI {
 public:
  // The step running (None when none). Kept per run: a relaunch starts with None.
  static GuideType guideType();
  static void SetguideType(GuideType type);

  // Ends the running step; with isClose the view closes, which ends the step.
  static void ClearGuide(bool isClose);
  static void StartGameGiftGuide();
  static void StartPlayerGameGuide();
  // A tap step at an interface position.
  static void SetPos(GuideType typeInt, Engine::Vec3 worldPos);
  // The drag step: the hole at worldPos of `size`, the hand from startPos to endPos (board world).
  static void SetPos(GuideType typeInt, Engine::Vec3 worldPos, Engine::Vec2 size, Engine::Vec3 startPos,
                     Engine::Vec3 endPos);
};

// The idle hint; opened by the board when the game scene starts.
class HandGuideUI {
 public:
  static void Open();
};

}  // namespace Pasture::UI
