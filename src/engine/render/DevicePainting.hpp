#pragma once
// How the render device paints a call: at once, held for the culling pass, or once within each
// rectangle being repainted. Shared by the files that draw (RenderDevice.cpp, Pictures.cpp).

#include <SDL.h>

#include <utility>

#include "engine/render/DevicePixels.hpp"
#include "engine/render/RenderDevice.hpp"

namespace Engine {

inline PixelBox RenderDevice::ClipBox() const {
  return clips_.empty() ? PixelBox{0, 0, width_, height_} : DevicePixels::Box(DevicePixels::DeviceRect(clips_.back(), height_));
}

template <typename F>
void RenderDevice::Paint(const SDL_Rect& bounds, F&& call) {
  if (damage_.empty()) {
    call();
    return;
  }
  // Once per repainted rectangle the call touches, clipped to it (and to the current clip). The
  // rectangles never overlap, so no pixel is painted twice.
  const SDL_Rect clip = DevicePixels::SdlRect(ClipBox());
  const SDL_Rect wide{bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2};
  for (const SDL_Rect& r : damage_) {
    SDL_Rect in{}, both{};
    if (!SDL_IntersectRect(&wide, &r, &in) || !SDL_IntersectRect(&in, &clip, &both)) continue;
    SDL_RenderSetClipRect(renderer_, &both);
    call();
  }
}

template <typename F>
void RenderDevice::Defer(const SDL_Rect& bounds, const PixelBox& opaque, bool splittable, F&& paint) {
  const PixelBox clip = ClipBox();
  const PixelBox area = clip.Intersect({0, 0, width_, height_});
  held_.Hold(renderer_, DevicePixels::Box(bounds).Intersect(area), opaque.Intersect(area), splittable, clips_.empty() ? nullptr : &clip,
             std::forward<F>(paint));
}

}  // namespace Engine
