#pragma once
// Horizontal placement helpers shared by the sliding widgets: x is the anchored position of an
// interface object (its local x for a plain transform).

#include <optional>

#include "engine/core/Object.hpp"

namespace Engine {
class PointerEventData;
}

namespace Common::GameCore {

// How close to 0 a slid object must be to count as at rest.
inline constexpr float kSlideRestEpsilon = 0.5f;

float AnchoredX(const Engine::GameObject& go);
void SetAnchoredX(Engine::GameObject& go, float x);
// Width of the object's rectangle (0 without a RectTransform).
float WidthOf(const Engine::GameObject& go);
// Moves x to `to` in `seconds` of game time (a tween bound to the object).
void SlideAnchoredX(Engine::GameObject& go, float to, float seconds);
// Which way a finished drag scrolls: true (to the left, the next item) for a swipe to the left, false
// for a swipe to the right, nullopt when the pointer ended where it was pressed horizontally.
std::optional<bool> SwipeScrollsLeft(const Engine::PointerEventData& data);

}  // namespace Common::GameCore
