/*
 * Paints held draws under their own clip and keeps the frame's clear out of the count of hidden
 * draws, through a flag set when the clear is held and dropped when it is painted.
 */
#include "engine/render/HeldDraws.hpp"

#include <SDL.h>

#include "engine/render/DevicePixels.hpp"

namespace Engine {
namespace {
using DevicePixels::SdlRect;
}  // namespace

void HeldDraws::SetClip(SDL_Renderer* renderer, const PixelBox* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  const SDL_Rect r = SdlRect(*clip);
  SDL_RenderSetClipRect(renderer, &r);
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
  // A culled clear never ran its paint, so the flag is still set: with 5 draws skipped, the clear
  // among them, this answers 4.
  const int hidden = queue_.Flush(cull) - (clearPending_ ? 1 : 0);
  clearPending_ = false;
  return hidden;
}

void HeldDraws::Clear() {
  queue_.Clear();
  clearPending_ = false;
}

}  // namespace Engine
