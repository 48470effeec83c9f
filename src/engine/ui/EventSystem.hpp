#pragma once
// Pointer events for the interface. Each frame (in the runtime's input phase) the current EventSystem
// casts the pointer into the canvases - graphics in draw order, topmost first, skipping graphics
// that are inactive, not ray-cast targets, under a group fader that does not block ray casts, clipped
// away by a mask, or on a canvas without a GraphicRaycaster - and sends the events below to the hit
// object or its nearest ancestor with a component that handles them. Only the first pointer exists.
//
//   press   -> IPointerDownHandler      (the pressed object: the one that took the press, else the
//                                         nearest IPointerClickHandler)
//   release -> IPointerUpHandler on the pressed object, then IPointerClickHandler when the release
//              is over the same object
//   moving a pressed pointer by pixelDragThreshold -> IBeginDragHandler, IDragHandler per move,
//              IEndDragHandler on release (on the nearest IDragHandler of the pressed point); when the
//              drag goes to another object than the press, the pressed object gets its release at
//              once and no click follows
//   wheel   -> IScrollHandler; hovering -> IPointerEnterHandler / IPointerExitHandler
//   a press elsewhere takes the selection (ISelectHandler / IDeselectHandler: focus of input fields)

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Math.hpp"

namespace Engine {

class Graphic;

struct RaycastResult {
  Handle<GameObject> gameObject;
  Handle<Graphic> graphic;
  int sortingOrder = 0;
  int depth = 0;  // draw position in its canvas (higher: drawn later)
  Vec2 screenPosition;
  GameObject* go() const { return gameObject.Get(); }
};

class PointerEventData {
 public:
  int pointerId = 0;
  int button = 0;
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  Vec2 scrollDelta;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = 0;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  GameObject* pointerEnter() const { return enter.Get(); }
  GameObject* pointerPress() const { return press.Get(); }
  GameObject* rawPointerPress() const { return rawPress.Get(); }
  GameObject* pointerDrag() const { return drag.Get(); }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }

  Handle<GameObject> enter, press, rawPress, drag;
  std::vector<Handle<GameObject>> hovered;
};

struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
  virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
  virtual void OnScroll(PointerEventData& data) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
  virtual void OnSelect() = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
  virtual void OnDeselect() = 0;
};

class EventSystem : public Behaviour {
 public:
  // The most recently enabled event system, or nullptr.
  static EventSystem* current();

  float pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  // Every graphic under the screen point, topmost first (as laid out by the last layout pass).
  static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  // The first of RaycastAll's answers (the topmost hit), found without looking further.
  static std::optional<RaycastResult> RaycastFirst(Vec2 screenPoint);
  // Whether the pointer is over any ray-cast graphic.
  bool IsPointerOverGameObject() const;
  Vec2 pointerPosition() const { return pointer_.position; }
  const PointerEventData& pointer() const { return pointer_; }

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  // Deselects the old selection (IDeselectHandler) and selects `go` (ISelectHandler).
  void SetSelectedGameObject(GameObject* go);

  // One frame of pointer events from Input's state. The input phase calls this on current().
  void Process();
  // Runs Process on the current event system if it is enabled.
  static void ProcessCurrent();

  // ---- sending events, for components that forward them (event filters)
  // Calls `fn` on every enabled component of `go` that implements H; false when none does.
  template <typename H, typename F>
  static bool Execute(GameObject* go, F&& fn) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
    bool any = false;
    for (Component* c : go->Components()) {
      auto* h = dynamic_cast<H*>(c);
      if (!h || !c->isActiveAndEnabled()) continue;
      any = true;
      Guard(c, [&] { fn(*h); });
    }
    return any;
  }
  // The nearest object from `go` upwards with an enabled component implementing H.
  template <typename H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent()) {
      if (g->IsDestroyed() || !g->activeInHierarchy()) continue;
      for (Component* c : g->Components()) {
        if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return g;
      }
    }
    return nullptr;
  }
  // Execute on GetEventHandler<H>(go); returns the object that handled it.
  template <typename H, typename F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, std::forward<F>(fn));
    return target;
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static void Guard(Component* c, const std::function<void()>& fn);
  void ProcessPress(GameObject* over);
  void ProcessDrag();
  void ProcessRelease(GameObject* over);
  void ProcessHover(GameObject* over);

  float dragThreshold_ = 10;
  PointerEventData pointer_;
  Handle<GameObject> selected_;
  bool firstFrame_ = true;
};

}  // namespace Engine
