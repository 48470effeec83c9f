/*
 * Reads, writes and animates an object's horizontal position, and turns a finished drag into a
 * scroll direction. The read and write helpers choose between anchored and local x by the same
 * cast, so the tween built on them works for both kinds of transform.
 */
#include "framework/ui/widgets/SlideTween.hpp"

#include "engine/tween/Tweens.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Common::GameCore {

namespace {
// Null for a plain transform, which sends callers to their fallback.
Engine::RectTransform* Rt(const Engine::GameObject& go) {
  return dynamic_cast<Engine::RectTransform*>(&go.transform());
}
}  // namespace

float AnchoredX(const Engine::GameObject& go) {
  if (Engine::RectTransform* rt = Rt(go)) return rt->anchoredPosition().x;
  return go.transform().localPosition().x;
}

void SetAnchoredX(Engine::GameObject& go, float x) {
  if (Engine::RectTransform* rt = Rt(go)) {
    Engine::Vec2 p = rt->anchoredPosition();
    rt->SetAnchoredPosition({x, p.y});
    return;
  }
  Engine::Vec3 p = go.transform().localPosition();
  go.transform().SetLocalPosition({x, p.y, p.z});
}

float WidthOf(const Engine::GameObject& go) {
  Engine::RectTransform* rt = Rt(go);
  return rt ? rt->rect().width : 0.0f;
}

void SlideAnchoredX(Engine::GameObject& go, float to, float seconds) {
  // The tween's callbacks hold a handle rather than the reference, so a step that runs after the
  // object is gone writes nothing.
  Engine::Handle<Engine::GameObject> target(&go);
  Engine::Tweens::To([target] { return target ? AnchoredX(*target) : 0.0f; },
                     [target](float x) {
                       if (Engine::GameObject* g = target.Get()) SetAnchoredX(*g, x);
                     },
                     to, seconds)
      .SetTarget(&go);
}

std::optional<bool> SwipeScrollsLeft(const Engine::PointerEventData& data) {
  const float dx = data.position.x - data.pressPosition.x;
  // Only an exact zero counts as no swipe; pressing at 300 and releasing at 220 gives -80, hence
  // true.
  if (dx == 0) return std::nullopt;
  return dx < 0;
}

}  // namespace Common::GameCore
