#pragma once
// One axis-aligned draw of a picture as the render device works it out when it is drawn, and paints
// it when its turn comes (at once, or after the culling pass).

#include <SDL.h>

#include <cstdint>

#include "engine/render/Occlusion.hpp"
#include "engine/render/RenderDevice.hpp"

namespace Engine {

struct RenderDevice::Blit {
  SDL_Rect src{};  // texture pixels, from the top-left
  SDL_Rect dst{};  // device pixels
  int flip = SDL_FLIP_NONE;
  bool stretched = false;
  uint64_t key = 0;  // of its scaled copy, when it may have one
  SDL_Color colour{};
  SDL_Texture* ready = nullptr;  // its scaled copy, drawn at one to one instead
  bool readyOpaque = false;      // that copy is opaque all over
  bool asCopy = false;           // copied, not blended: opaque and untinted over an opaque frame
  bool oneToOne = false;         // lands on the same pixels clipped to any piece of it
  PixelBox opaque;               // device pixels it certainly covers with opaque colour (held draws)
  PixelBox core;                 // of those, the part worth copying rather than blending
  PixelBox inked;                // device pixels of its scaled copy that have colour
};

}  // namespace Engine
