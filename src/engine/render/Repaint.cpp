// A window's frame from fingerprint to screen: the fingerprint tells whether the frame changed at
// all, and a window drawn in software (which keeps its pixels) repaints only the region where it did.

#include <SDL.h>

#include "engine/render/DevicePixels.hpp"
#include "engine/render/RenderDevice.hpp"

namespace Engine {

void RenderDevice::BeginSignature() {
  signature_.Begin();
  scaled_.BeginSignature();
}

uint64_t RenderDevice::EndSignature() {
  // Stretched draws this frame that the previous frame made at the same size too.
  scaled_.EndSignature();
  return signature_.End();
}

void RenderDevice::Repaint(const std::function<void()>& draw, bool whole) {
  DamageRegion damage;
  const bool partial = keepsFrame_ && !whole && shownWidth_ == width_ && shownHeight_ == height_;
  if (partial) {
    damage = signature_.Changes();
    damage.Simplify(kMostRepaintRects);
  }
  signature_.Shown();
  scaled_.NextPaint(backend_ == Backend::Headless ? kOffscreenCopyFrames : kWindowCopyFrames);
  shownWidth_ = width_;
  shownHeight_ = height_;
  const int64_t damaged = damage.area();
  // Nothing to show for a changed fingerprint means a change no rectangle holds (the clear colour).
  if (!partial || damage.empty() || damaged * 2 > static_cast<int64_t>(width_) * height_) {
    draw();
    EndFrame();
    stats_.paintedPixels = static_cast<int64_t>(width_) * height_;
    return;
  }
  std::vector<SDL_Rect> rects;
  for (const PixelBox& b : damage.boxes()) rects.push_back(DevicePixels::SdlRect(b));
  damage_ = std::move(rects);
  draw();
  rects = std::move(damage_);
  damage_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  // The software renderer draws into the window's own surface: sending the changed rectangles is
  // the whole present.
  SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), rects.data(), static_cast<int>(rects.size()));
  stats_.paintedPixels = damaged;
}

// The offscreen target draws every frame whole. A stretched sprite there cannot be painted in the
// pieces an opaque panel leaves of it (a clipped stretch samples differently), and the software
// renderer blends a stretch several times slower than a blit at one to one; a copy at its screen
// size, made once, has neither cost. A stretch costs SDL a fixed setup besides its pixels, so even
// an icon's frame or a button's corner pays back its copy within a few frames (the copies of a
// scrolling shop's rows took a fifth off its frame); only a handful of pixels is not worth one.
// Under a clip that cuts into it (a row half out of a scrolling list), the copy shows through the
// clip what the whole stretch shows there, as in a window; SDL's own clipped stretch would sample
// from where the clip cuts, and shift as the row moves.
bool RenderDevice::CopiesStretch(const SDL_Rect& dst) const {
  if (backend_ != Backend::Headless || !culling_) return false;
  constexpr int64_t kLeastPixels = 64;
  return static_cast<int64_t>(dst.w) * dst.h >= kLeastPixels;
}

size_t RenderDevice::ScaledBudget() const {
  const size_t screens = backend_ == Backend::Headless ? kHeadlessScaledScreens : kScaledScreens;
  return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 * screens;
}

}  // namespace Engine
