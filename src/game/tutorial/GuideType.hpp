#pragma once
// The tutorial's steps. The board, the main screen and the dialogs read the running step to decide
// what a touch means while the tutorial leads the player.

#include <optional>
#include <string>

namespace Pasture::UI {

enum class GuideType { None = 0, _0 = 1, _1 = 2, _2 = 3, _3 = 4, _10 = 5, _11 = 6, _12 = 7, _13 = 8 };

// What one step shows: the hole's size in canvas units, where the bubble sits (anchored position) and
// its language text (none: the bubble keeps whatever it showed), whether the bubble shows at all
// (none: as the previous step left it).
struct GuideStepLook {
  float holeWidth = 0;
  float holeHeight = 0;
  float bubbleX = 0;
  float bubbleY = 0;
  std::optional<int> textId;
  std::optional<bool> bubbleShown;
};

// The look of a tap step; none for the drag step (_10) and for None.
std::optional<GuideStepLook> TapStepLook(GuideType type);
// The language text of the step's bubble, or none when the step has no text.
std::optional<int> GuideText(GuideType type);
// "Guide_1" for _0 ... "Guide_8" for _13: the statistics entrance of a shown step.
std::string GuideEntrance(GuideType type);

}  // namespace Pasture::UI
