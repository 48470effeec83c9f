#pragma once
// A row of panels that slides by one panel width every 5 s of game time (with two or more panels)
// and on a horizontal swipe: the next panel comes in from one side while every panel moves by one
// width the other way, in 1 s. A scroll request while a slide runs is dropped.
//
// Template keys: "panels" (child paths, in order), "scrollToLeft" (default true).

#include <string>
#include <vector>

#include "engine/ui/EventSystem.hpp"

namespace Common::GameCore {

class UIScrollPanel : public Engine::Behaviour,
                      public Engine::IBeginDragHandler,
                      public Engine::IDragHandler,
                      public Engine::IEndDragHandler {
 public:
  static constexpr double kInterval = 5.0;
  static constexpr float kSlideSeconds = 1.0f;

  std::vector<Engine::Handle<Engine::GameObject>> m_PanelArray;
  bool ScrollToLeft = true;
  // The panel shown.
  int m_nextIndex = 0;
  // Child paths of the panels, resolved when the component wakes (templates name them).
  std::vector<std::string> panelPaths;

  // Panel 0 shown at x = 0, panel i parked at i widths to the right.
  void Init();
  void ScrollNext() { Scroll(ScrollToLeft); }
  void Scroll(bool bLeft);

  void OnBeginDrag(Engine::PointerEventData& data) override {}
  void OnDrag(Engine::PointerEventData& data) override {}
  void OnEndDrag(Engine::PointerEventData& data) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine AutoScroll();
};

}  // namespace Common::GameCore
