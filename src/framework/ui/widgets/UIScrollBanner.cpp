/*
 * Shows a list of pictures with just two holders, which swap roles on each scroll: the hidden one
 * gets the new picture and slides in while the shown one slides out. Awake finds the holders,
 * Start places them and starts the timer, and both timer and swipes end in Scroll. The position of
 * the shown holder doubles as the sign that a slide is running.
 */
#include "framework/ui/widgets/UIScrollBanner.hpp"

#include <cmath>

#include "engine/tween/Tweens.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/ui/widgets/SlideTween.hpp"

namespace Common::GameCore {

void UIScrollBanner::Awake() {
  auto resolve = [this](Engine::Handle<Engine::RawImage>& holder, const std::string& path) {
    // A holder already assigned wins over its path.
    if (holder || path.empty()) return;
    if (Engine::GameObject* g = gameObject().Find(path))
      holder = Engine::Handle<Engine::RawImage>(g->GetComponent<Engine::RawImage>());
  };
  resolve(m_BannerA, bannerAPath);
  resolve(m_BannerB, bannerBPath);
}

void UIScrollBanner::Start() {
  Init();
  if (TextureArray.size() >= 2) StartRoutine(AutoScroll());
}

Engine::Routine UIScrollBanner::AutoScroll() {
  for (;;) {
    // Swipes do not restart this wait. After a swipe at 4.5 s the tick at 5 s falls into the slide
    // and is dropped, so the next automatic scroll comes at 10 s.
    co_await Engine::WaitForSeconds(kInterval);
    ScrollNext();
  }
}

void UIScrollBanner::Init() {
  m_nextIndex = 0;
  m_bannerIndex = 0;
  Engine::RawImage* a = m_BannerA.Get();
  Engine::RawImage* b = m_BannerB.Get();
  if (a) {
    if (!TextureArray.empty()) a->SetTexture(TextureArray[0]);
    SetAnchoredX(a->gameObject(), 0);
  }
  if (b) {
    if (TextureArray.size() >= 2) b->SetTexture(TextureArray[1]);
    // Parked off to the right until the first slide.
    SetAnchoredX(b->gameObject(), WidthOf(gameObject()));
  }
}

void UIScrollBanner::Scroll(bool bLeft) {
  const int count = static_cast<int>(TextureArray.size());
  Engine::RawImage* shown = shownHolder();
  Engine::RawImage* other = (m_bannerIndex == 0 ? m_BannerB : m_BannerA).Get();
  if (count == 0 || !shown || !other) return;
  if (std::fabs(AnchoredX(shown->gameObject())) > kSlideRestEpsilon) return;  // a slide is running
  const float d = bLeft ? 1.0f : -1.0f;
  const float w = WidthOf(gameObject());
  // Adding count keeps the left side of % from going negative: with 3 pictures, going back from 0
  // gives (0 - 1 + 3) % 3 = 2.
  m_nextIndex = (m_nextIndex + static_cast<int>(d) + count) % count;
  // From here shownHolder() names the incoming holder, which starts a full width off, so further
  // scrolls are refused until it comes to rest. Both pointers above must be taken before this
  // flip.
  m_bannerIndex = 1 - m_bannerIndex;
  other->SetTexture(TextureArray[static_cast<size_t>(m_nextIndex)]);
  SetAnchoredX(other->gameObject(), w * d);
  SlideAnchoredX(other->gameObject(), 0, kSlideSeconds);
  SlideAnchoredX(shown->gameObject(), -w * d, kSlideSeconds);
}

void UIScrollBanner::OnEndDrag(Engine::PointerEventData& data) {
  // The condition tests whether there is a direction at all; a value of false is a valid swipe the
  // other way and still scrolls.
  if (std::optional<bool> left = SwipeScrollsLeft(data)) Scroll(*left);
}

}  // namespace Common::GameCore
