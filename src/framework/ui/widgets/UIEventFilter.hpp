#pragma once
// A full-screen touch receiver on the topmost canvas (UIMgr::SetCanvasTouchFilter puts it there with
// a transparent blank graphic) that lets only the first finger through to the controls beneath it.
// Every pointer event of another finger is dropped. For the first finger the filter casts the pointer
// into the interface itself and hands the event to the second hit (the first is the filter's own
// blank), up that object's parent chain to the first object that handles it:
//
//   press, enter, exit, begin drag, drag, end drag   the second hit, if any; a press remembers it
//   click                                            only when the second hit is the pressed one
//   release                                          the remembered object, if any

#include "engine/ui/EventSystem.hpp"

namespace Common::GameCore {

class UIEventFilter : public Engine::Behaviour,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler,
                      public Engine::IPointerClickHandler,
                      public Engine::IPointerEnterHandler,
                      public Engine::IPointerExitHandler,
                      public Engine::IBeginDragHandler,
                      public Engine::IDragHandler,
                      public Engine::IEndDragHandler {
 public:
  static bool IsFirstPointer(int id) { return id == 0; }
  // Whether a press is being held on a control beneath, and that control.
  bool alreadySelecting() const { return m_selected.IsAlive(); }
  Engine::GameObject* currentSelectedObject() const { return m_selected.Get(); }

  void OnPointerDown(Engine::PointerEventData& data) override;
  void OnPointerUp(Engine::PointerEventData& data) override;
  void OnPointerClick(Engine::PointerEventData& data) override;
  void OnPointerEnter(Engine::PointerEventData& data) override;
  void OnPointerExit(Engine::PointerEventData& data) override;
  void OnBeginDrag(Engine::PointerEventData& data) override;
  void OnDrag(Engine::PointerEventData& data) override;
  void OnEndDrag(Engine::PointerEventData& data) override;

 private:
  // The object under the pointer beneath the filter (the second ray-cast hit), or nullptr.
  static Engine::GameObject* Beneath(const Engine::PointerEventData& data);

  Engine::Handle<Engine::GameObject> m_selected;
};

}  // namespace Common::GameCore
