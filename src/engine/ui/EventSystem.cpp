/*
 * Turns the mouse state of a frame into handler calls on interface objects. ProcessCurrent picks
 * the most recently enabled system, whose Process casts one ray and then runs hover, press, drag
 * and release in that order, all sharing pointer_. The press step stores the objects that the drag
 * and release steps address in later frames, and release or disabling clears them. They are kept
 * as handles and read again between calls, since a handler may destroy its object.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {
namespace {

// Ordered by enabling, the latest at the back; current() depends on that order.
std::vector<Handle<EventSystem>>& Systems() {
  static std::vector<Handle<EventSystem>> v;
  return v;
}

// `go` and its ancestors, nearest first.
std::vector<Handle<GameObject>> Chain(GameObject* go) {
  std::vector<Handle<GameObject>> out;
  for (GameObject* g = go; g; g = g->parent()) out.emplace_back(g);
  return out;
}

bool Contains(const std::vector<Handle<GameObject>>& v, const Handle<GameObject>& h) {
  return std::find(v.begin(), v.end(), h) != v.end();
}

}  // namespace

EventSystem* EventSystem::current() {
  auto& v = Systems();
  // Searches from the back, so when the newest system goes away the one enabled before it takes
  // over.
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    if (EventSystem* e = it->Get(); e && e->isActiveAndEnabled()) return e;
  }
  return nullptr;
}

void EventSystem::OnEnable() {
  auto& v = Systems();
  // Removing its own entry before appending keeps it listed once and moves it to the back.
  v.erase(std::remove_if(v.begin(), v.end(), [this](const Handle<EventSystem>& h) { return !h || h.Get() == this; }), v.end());
  v.emplace_back(this);
}

void EventSystem::OnDisable() {
  auto& v = Systems();
  v.erase(std::remove_if(v.begin(), v.end(), [this](const Handle<EventSystem>& h) { return !h || h.Get() == this; }), v.end());
  // A pointer held while the system goes away must not leave controls pressed.
  if (GameObject* p = pointer_.pointerPress()) Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
  if (GameObject* d = pointer_.pointerDrag(); d && pointer_.dragging) Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
  // Cleared after the calls above, because the handlers receive pointer_ and may still read the
  // press and the drag from it.
  pointer_.press.Reset();
  pointer_.rawPress.Reset();
  pointer_.drag.Reset();
  pointer_.dragging = false;
}

void EventSystem::Guard(Component* c, const std::function<void()>& fn) { World::Guard(c, "pointer event", fn); }

void EventSystem::ProcessCurrent() {
  if (EventSystem* e = current()) e->Process();
}

// Casts again at the position stored by the last Process, so it reflects objects that have
// appeared or gone since then.
bool EventSystem::IsPointerOverGameObject() const { return !RaycastAll(pointer_.position).empty(); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  Handle<GameObject> next(go);
  if (next == selected_) return;
  GameObject* old = selected_.Get();
  // Stored before any handler runs, so code called from OnDeselect already sees the new selection.
  selected_ = next;
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // Read back from the handle, as OnDeselect may have destroyed the object about to be selected.
  if (GameObject* now = selected_.Get()) Execute<ISelectHandler>(now, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Process() {
  Vec2 pos = Input::mousePosition();
  // The first frame has no earlier position to subtract, and a zero delta avoids a false jump.
  pointer_.delta = firstFrame_ ? Vec2{} : pos - pointer_.position;
  pointer_.position = pos;
  pointer_.scrollDelta = Input::mouseScrollDelta();
  firstFrame_ = false;

  // Only the topmost hit counts here: the search stops at it.
  std::optional<RaycastResult> hit = RaycastFirst(pos);
  pointer_.pointerCurrentRaycast = hit ? *hit : RaycastResult{};
  GameObject* over = hit ? hit->go() : nullptr;

  // The order matters: an object gets its enter before its pointer down, and the press step must
  // choose the drag target before the drag step looks for it. A button that goes down and up
  // within one frame still passes through all the steps.
  ProcessHover(over);
  if (Input::GetMouseButtonDown(0)) ProcessPress(over);
  // Runs in the release frame too, so the last movement reaches the drag handler, or even starts
  // the drag, before ProcessRelease ends it.
  if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) ProcessDrag();
  if (Input::GetMouseButtonUp(0)) ProcessRelease(over);
  if ((pointer_.scrollDelta.x != 0 || pointer_.scrollDelta.y != 0) && over)
    ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(pointer_); });
}

void EventSystem::ProcessHover(GameObject* over) {
  Handle<GameObject> target(over);
  // Comparing the deepest object is enough while the pointer stays on it; the ancestor chains are
  // built only on a change.
  if (target == pointer_.enter) return;
  std::vector<Handle<GameObject>> now = Chain(over);
  // Leave every object of the old chain that is not under the pointer any more, innermost first;
  // enter the new ones, outermost first.
  std::vector<Handle<GameObject>> old = pointer_.hovered;
  // Moving from an icon in row A to row B of the same list sends exits to the icon and then row A,
  // and an enter to row B; the list is in both chains and gets neither. With nothing under the
  // pointer the new chain is empty and the whole old chain is left.
  for (const auto& h : old) {
    if (!Contains(now, h)) Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& e) { e.OnPointerExit(pointer_); });
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (!Contains(old, *it)) Execute<IPointerEnterHandler>(it->Get(), [&](IPointerEnterHandler& e) { e.OnPointerEnter(pointer_); });
  }
  pointer_.hovered = now;
  pointer_.enter = target;
}

void EventSystem::ProcessPress(GameObject* over) {
  PointerEventData& p = pointer_;
  p.eligibleForClick = true;
  p.dragging = false;
  p.delta = {};
  // ProcessDrag measures its threshold from this point, so slow movement adds up over frames.
  p.pressPosition = p.position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;

  // Pressing somewhere else takes the selection away (an input field loses its focus).
  if (GameObject* sel = selected_.Get()) {
    // Compares the object that would handle selection, not the one hit, so pressing a part of the
    // selected control keeps it selected.
    GameObject* selectable = over ? GetEventHandler<ISelectHandler>(over) : nullptr;
    if (selectable != sel) SetSelectedGameObject(nullptr);
  }

  GameObject* pressed = over ? ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); }) : nullptr;
  // An object that handles clicks but not pointer down still has to be recorded as pressed, or
  // ProcessRelease would have nothing to click.
  if (!pressed && over) pressed = GetEventHandler<IPointerClickHandler>(over);
  double now = Time::unscaledTime();
  if (pressed && pressed == p.pointerPress() && now - p.clickTime < 0.3) {
    ++p.clickCount;
  } else {
    p.clickCount = 1;
  }
  p.clickTime = now;
  p.press = Handle<GameObject>(pressed);
  p.rawPress = Handle<GameObject>(over);
  // Looked up separately from the pressed object, so a button and the list around it can both
  // follow one press. This only names a candidate; dragging begins in ProcessDrag.
  GameObject* drag = over ? GetEventHandler<IDragHandler>(over) : nullptr;
  p.drag = Handle<GameObject>(drag);
  if (drag) Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::ProcessDrag() {
  PointerEventData& p = pointer_;
  GameObject* drag = p.pointerDrag();
  if (!drag) return;
  if (!p.dragging) {
    Vec2 d = p.position - p.pressPosition;
    // Reaching the threshold exactly is enough: if it were 10, a move of (6, 8) has length 10 and
    // starts the drag.
    if (d.Length() < dragThreshold_) return;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
    // Set once per press, so OnBeginDrag is not repeated; OnEndDrag is sent only when this is set.
    p.dragging = true;
  }
  if (GameObject* pressed = p.pointerPress(); pressed && pressed != p.pointerDrag()) {
    // The drag belongs to someone else (a list under a button): the button is released, unclicked.
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    p.eligibleForClick = false;
    // With the press forgotten, ProcessRelease sends no second OnPointerUp to the same object.
    p.press.Reset();
    p.rawPress.Reset();
  }
  if (p.IsPointerMoving()) {
    if (GameObject* d = p.pointerDrag()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
  }
}

void EventSystem::ProcessRelease(GameObject* over) {
  PointerEventData& p = pointer_;
  if (GameObject* pressed = p.pointerPress()) {
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    // A click needs the release to resolve to the same object as the press. Released elsewhere,
    // the pressed object gets its OnPointerUp but no click.
    GameObject* clickHandler = over ? GetEventHandler<IPointerClickHandler>(over) : nullptr;
    // Re-read: the up handler may have destroyed it.
    GameObject* still = p.pointerPress();
    if (still && still == clickHandler && p.eligibleForClick)
      Execute<IPointerClickHandler>(still, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
  }
  // A press that never passed the threshold had no OnBeginDrag, so it gets no OnEndDrag either.
  if (GameObject* d = p.pointerDrag(); d && p.dragging)
    Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
  // Cleared last, after the up, click and end-drag handlers have had the chance to read them.
  p.press.Reset();
  p.rawPress.Reset();
  p.drag.Reset();
  p.dragging = false;
  p.eligibleForClick = false;
}

}  // namespace Engine
