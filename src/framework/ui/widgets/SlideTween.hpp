#pragma once
// Horizontal placement helpers shared by the sliding widgets: x is the anchored position of an
// interface object (its local x for a plain transform).

#include "engine/core/Object.hpp"

namespace Common::GameCore {

// How close to 0 a slid object must be to count as at rest.
inline constexpr float kSlideRestEpsilon = 0.5f;

float AnchoredX(const Engine::GameObject& go);
void SetAnchoredX(Engine::GameObject& go, float x);
// Width of the object's rectangle (0 without a RectTransform).
float WidthOf(const Engine::GameObject& go);
// Moves x to `to` in `seconds` of game time (a tween bound to the object).
void SlideAnchoredX(Engine::GameObject& go, float to, float seconds);

}  // namespace Common::GameCore
