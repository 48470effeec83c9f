/*
 * Tables that turn a tutorial step into what the view shows for it, plus the key under which the
 * step is reported. They hold no state; an unlisted step gives none.
 */
#include "game/tutorial/GuideType.hpp"

namespace Pasture::UI {

std::optional<GuideStepLook> TapStepLook(GuideType type) {
  switch (type) {
    case GuideType::_0: return GuideStepLook{200, 200, 0, 0, 10401, true};
    case GuideType::_1: return GuideStepLook{3000, 250, 0, -100, 10402, true};
    case GuideType::_2: return GuideStepLook{1100, 350, 0, -100, 10403, true};
    case GuideType::_3: return GuideStepLook{220, 150, 0, 0, std::nullopt, false};
    case GuideType::_11: return GuideStepLook{550, 200, 0, 0, std::nullopt, false};
    case GuideType::_12: return GuideStepLook{330, 330, 0, -200, 10502, true};
    // The quick purchase follows the output tap at once, so its bubble stays as _12 left it.
    case GuideType::_13: return GuideStepLook{250, 250, 0, -200, 10503, std::nullopt};
    default: return std::nullopt;
  }
}

// ShowTap takes its text from the look, while OnLanguage asks here, so an id that stands in both
// tables has to be changed in both.
std::optional<int> GuideText(GuideType type) {
  switch (type) {
    case GuideType::_0: return 10401;
    case GuideType::_1: return 10402;
    case GuideType::_2: return 10403;
    case GuideType::_10: return 10501;
    case GuideType::_12: return 10502;
    case GuideType::_13: return 10503;
    default: return std::nullopt;
  }
}

// The number is the enum's value, not the one in the name: _10 gives "Guide_5".
std::string GuideEntrance(GuideType type) { return "Guide_" + std::to_string(static_cast<int>(type)); }

}  // namespace Pasture::UI
