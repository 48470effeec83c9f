/*
 * Slides a row of existing panels and wraps round at its ends. Awake resolves the paths, Start
 * lays out the row and starts the timer, and timer and swipes share Scroll, which brings the next
 * panel to the entry side before moving the whole row.
 */
#include "framework/ui/widgets/UIScrollPanel.hpp"

#include <cmath>

#include "engine/log/Log.hpp"
#include "framework/ui/widgets/SlideTween.hpp"

namespace Common::GameCore {

void UIScrollPanel::Awake() {
  // Panels assigned beforehand are kept and the paths are then ignored.
  if (!m_PanelArray.empty()) return;
  for (const std::string& path : panelPaths) {
    Engine::GameObject* g = gameObject().Find(path);
    if (!g) Engine::Log::Error("UIScrollPanel on {}: no panel at {}", gameObject().Path(), path);
    m_PanelArray.emplace_back(g);
  }
}

void UIScrollPanel::Start() {
  Init();
  if (m_PanelArray.size() >= 2) StartRoutine(AutoScroll());
}

Engine::Routine UIScrollPanel::AutoScroll() {
  for (;;) {
    co_await Engine::WaitForSeconds(kInterval);
    ScrollNext();
  }
}

void UIScrollPanel::Init() {
  m_nextIndex = 0;
  const float w = WidthOf(gameObject());
  for (size_t i = 0; i < m_PanelArray.size(); ++i) {
    if (Engine::GameObject* p = m_PanelArray[i].Get()) SetAnchoredX(*p, w * static_cast<float>(i));
  }
}

void UIScrollPanel::Scroll(bool bLeft) {
  const int count = static_cast<int>(m_PanelArray.size());
  if (count == 0) return;
  Engine::GameObject* shown = m_PanelArray[static_cast<size_t>(m_nextIndex)].Get();
  if (!shown || std::fabs(AnchoredX(*shown)) > kSlideRestEpsilon) return;  // a slide is running
  const float d = bLeft ? 1.0f : -1.0f;
  const float w = WidthOf(gameObject());
  m_nextIndex = (m_nextIndex + static_cast<int>(d) + count) % count;
  // Must come before the loop, which reads each panel's position as the start of its move. With 3
  // panels 600 wide, scrolling right from panel 0 picks panel 2, puts it at -600 and then moves
  // every panel by +600, so panel 2 ends at 0.
  if (Engine::GameObject* next = m_PanelArray[static_cast<size_t>(m_nextIndex)].Get()) SetAnchoredX(*next, w * d);
  for (const auto& h : m_PanelArray) {
    if (Engine::GameObject* p = h.Get()) SlideAnchoredX(*p, AnchoredX(*p) - w * d, kSlideSeconds);
  }
}

void UIScrollPanel::OnEndDrag(Engine::PointerEventData& data) {
  if (std::optional<bool> left = SwipeScrollsLeft(data)) Scroll(*left);
}

}  // namespace Common::GameCore
