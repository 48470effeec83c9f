// A window's frame from fingerprint to screen: the fingerprint tells whether the frame changed at
// all, and a window drawn in software (which keeps its pixels) repaints only the region where it did.

#include <SDL.h>

#include "engine/render/DevicePixels.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/RenderDevice.hpp"

namespace Engine {

void RenderDevice::BeginSignature() {
  // A window's large pictures that have not been part of a frame for a while (an atlas of a screen
  // that closed) hand their memory back; a screen that shows them again decodes them again.
  if (++ticks_ % kUnseenTicks == 0 && ticks_ > kUnseenTicks)
    Texture::DropUnseen(serial_, ticks_ - kUnseenTicks, kDroppableBytes);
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

}  // namespace Engine
