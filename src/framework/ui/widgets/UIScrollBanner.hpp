#pragma once
// A picture carousel: two picture holders take turns showing the pictures of TextureArray, sliding
// in from one side every 5 s of game time (with two or more pictures) and on a horizontal swipe.
// A slide takes 1 s; a scroll request while one runs is dropped.
//
// Template keys: "bannerA", "bannerB" (child paths of the two RawImage holders), "textures"
// (resource paths of the pictures), "scrollToLeft" (default true).

#include <string>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"

namespace Common::GameCore {

class UIScrollBanner : public Engine::Behaviour,
                       public Engine::IBeginDragHandler,
                       public Engine::IDragHandler,
                       public Engine::IEndDragHandler {
 public:
  static constexpr double kInterval = 5.0;
  static constexpr float kSlideSeconds = 1.0f;

  Engine::Handle<Engine::RawImage> m_BannerA;
  Engine::Handle<Engine::RawImage> m_BannerB;
  std::vector<Engine::TexturePtr> TextureArray;
  bool ScrollToLeft = true;
  // The picture shown, and which holder shows it (0: A, 1: B).
  int m_nextIndex = 0;
  int m_bannerIndex = 0;
  // Child paths of the holders, resolved when the component wakes (templates name them).
  std::string bannerAPath = "A";
  std::string bannerBPath = "B";

  // Picture 0 on A at x = 0, picture 1 (if any) on B.
  void Init();
  void ScrollNext() { Scroll(ScrollToLeft); }
  // Left: the next picture comes in from the right; right: the previous one from the left.
  void Scroll(bool bLeft);
  Engine::RawImage* shownHolder() const { return (m_bannerIndex == 0 ? m_BannerA : m_BannerB).Get(); }

  void OnBeginDrag(Engine::PointerEventData& data) override {}
  void OnDrag(Engine::PointerEventData& data) override {}
  // A swipe to the right shows the previous picture, to the left the next.
  void OnEndDrag(Engine::PointerEventData& data) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine AutoScroll();
};

}  // namespace Common::GameCore
