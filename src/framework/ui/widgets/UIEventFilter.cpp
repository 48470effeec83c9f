/*
 * Stands between the event system and the controls below, passing on the first pointer's events by
 * casting again at the event's position. The target is looked up afresh for each event except a
 * release, which goes to the object remembered at the press. That object is the only state: a
 * press sets it, a release reads it and a click compares against it and then clears it.
 */
#include "framework/ui/widgets/UIEventFilter.hpp"

namespace Common::GameCore {

using Engine::EventSystem;
using Engine::PointerEventData;

Engine::GameObject* UIEventFilter::Beneath(const PointerEventData& data) {
  std::vector<Engine::RaycastResult> hits = EventSystem::RaycastAll(data.position);
  // With the filter's blank, a button and a background under the finger, this gives the button;
  // with the blank alone it gives nullptr, and callers then pass nothing on.
  return hits.size() >= 2 ? hits[1].go() : nullptr;
}

void UIEventFilter::OnPointerDown(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  Engine::GameObject* target = Beneath(data);
  // Stored even when nothing was hit, so a press on empty space replaces the object left from an
  // earlier press.
  m_selected = Engine::Handle<Engine::GameObject>(target);
  if (target)
    EventSystem::ExecuteHierarchy<Engine::IPointerDownHandler>(target, [&](auto& h) { h.OnPointerDown(data); });
}

void UIEventFilter::OnPointerUp(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  // The handle is not cleared here, because the click that follows a release still needs it for
  // its comparison. An object destroyed during the press comes back as null and gets no release.
  if (Engine::GameObject* selected = m_selected.Get()) {
    EventSystem::ExecuteHierarchy<Engine::IPointerUpHandler>(selected, [&](auto& h) { h.OnPointerUp(data); });
  }
}

void UIEventFilter::OnPointerClick(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  Engine::GameObject* target = Beneath(data);
  Engine::GameObject* selected = m_selected.Get();
  // Cleared before the handlers run, so they already see no selection, and cleared even if the
  // click is not passed on.
  m_selected.Reset();
  // The null test matters because two null pointers would compare equal. The comparison is between
  // the objects hit, not between the handlers found further up their parents.
  if (target && target == selected) {
    EventSystem::ExecuteHierarchy<Engine::IPointerClickHandler>(target, [&](auto& h) { h.OnPointerClick(data); });
  }
}

void UIEventFilter::OnPointerEnter(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  if (Engine::GameObject* target = Beneath(data)) {
    EventSystem::ExecuteHierarchy<Engine::IPointerEnterHandler>(target, [&](auto& h) { h.OnPointerEnter(data); });
  }
}

void UIEventFilter::OnPointerExit(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  if (Engine::GameObject* target = Beneath(data)) {
    EventSystem::ExecuteHierarchy<Engine::IPointerExitHandler>(target, [&](auto& h) { h.OnPointerExit(data); });
  }
}

void UIEventFilter::OnBeginDrag(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  if (Engine::GameObject* target = Beneath(data)) {
    EventSystem::ExecuteHierarchy<Engine::IBeginDragHandler>(target, [&](auto& h) { h.OnBeginDrag(data); });
  }
}

void UIEventFilter::OnDrag(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  if (Engine::GameObject* target = Beneath(data)) {
    EventSystem::ExecuteHierarchy<Engine::IDragHandler>(target, [&](auto& h) { h.OnDrag(data); });
  }
}

void UIEventFilter::OnEndDrag(PointerEventData& data) {
  if (!IsFirstPointer(data.pointerId)) return;
  if (Engine::GameObject* target = Beneath(data)) {
    EventSystem::ExecuteHierarchy<Engine::IEndDragHandler>(target, [&](auto& h) { h.OnEndDrag(data); });
  }
}

}  // namespace Common::GameCore
