#pragma once
// Easing curves: pure functions from normalised time to normalised progress. Every curve maps 0 to 0
// and 1 to 1; the Back and Elastic families overshoot in between, the Bounce family touches 1 several
// times before the end.

#include <optional>
#include <string_view>

namespace Engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};

// The ease a new tween gets unless told otherwise (sequences start Linear).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace Easing {

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// True for the curves whose progress never goes back and stays inside [0, 1].
bool IsMonotonic(Ease ease);

std::string_view Name(Ease ease);
std::optional<Ease> FromName(std::string_view name);

// Every value of the enumeration, in declaration order (for tools and tests).
inline constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,
    Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic,
    Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart, Ease::InExpo,       Ease::OutExpo,
    Ease::InOutExpo, Ease::InBack,    Ease::OutBack,    Ease::InOutBack,    Ease::InBounce,
    Ease::OutBounce, Ease::InOutBounce, Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
};

}  // namespace Easing
}  // namespace Engine
