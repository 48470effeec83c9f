#pragma once
// The game helpers that work on the interface: what the pointer is over, the flight of reward icons to
// a counter, and the layout of an animal icon.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/EventSystem.hpp"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Pasture {

struct UtilsUi {
  // Every interface element under the screen point (screen pixels, origin bottom-left), topmost first.
  static std::vector<Engine::RaycastResult> IsPointerOverUI(Engine::Vec2 mousePosition);
  // Whether an element under the current pointer carries the tag / has the object name.
  static bool IsPointerOverUITag(std::string_view tag);
  static bool IsPointerOverUIName(std::string_view name);

  // `count` icons from the pool of `iconPath` fly from `start` to `end` (world positions) under the
  // main canvas; `complete` runs when the last one arrives (at once when count <= 0). With `hold`
  // the icons stay hidden that many seconds before they burst out.
  static void FlyAnim(Engine::Vec3 start, Engine::Vec3 end, const std::string& iconPath, int count,
                      std::function<void()> complete, float hold = 0);
  // The flight itself; returns the sequence of the last icon (an empty sequence when count <= 0).
  static Engine::SequenceHandle FlyAnimSequence(const std::string& iconPath, Engine::GameObject* parent,
                                                Engine::Vec3 start, Engine::Vec3 end, int count, float hold = 0);

  // Places an animal icon inside its frame from the level's row, scaled by `f`.
  static void SetPosWh(Engine::RectTransform& rect, int level, float f);
};

}  // namespace Pasture
