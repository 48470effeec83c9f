#include "engine/render/HeldDraws.hpp"

#include <SDL.h>

#include <optional>

#include "engine/render/DevicePixels.hpp"

namespace Engine {
namespace {
using DevicePixels::SdlRect;
}  // namespace

void HeldDraws::Hold(SDL_Renderer* renderer, const PixelBox& touched, const PixelBox& opaque, bool splittable, const PixelBox* clip,
                     std::function<void()> paint) {
  const std::optional<SDL_Rect> rendererClip = clip ? std::optional<SDL_Rect>(SdlRect(*clip)) : std::nullopt;
  queue_.Add({touched, opaque, splittable}, [renderer, rendererClip, splittable, paint = std::move(paint)](const PixelBox& within) {
    const SDL_Rect piece = SdlRect(within);
    SDL_RenderSetClipRect(renderer, splittable ? &piece : rendererClip ? &*rendererClip : nullptr);
    paint();
  });
}

void HeldDraws::HoldClear(SDL_Renderer* renderer, int width, int height, const SDL_Color& colour) {
  clearPending_ = true;
  const PixelBox all{0, 0, width, height};
  Hold(renderer, all, all, true, nullptr, [this, renderer, c = colour] {
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, nullptr);  // within the piece's clip, unlike a clear
  });
}

int HeldDraws::Flush(bool cull) {
  if (queue_.empty()) return 0;
  const int hidden = queue_.Flush(cull) - (clearPending_ ? 1 : 0);
  clearPending_ = false;
  return hidden;
}

void HeldDraws::Clear() {
  queue_.Clear();
  clearPending_ = false;
}

}  // namespace Engine
