// What was drawn, read back: one pixel, the frame as a texture, a screenshot.

#include <SDL.h>

#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

Color RenderDevice::ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  // Held draws have not reached the target yet, so without this flush the pixel read would predate
  // them.
  FlushDraws();
  // Callers count y up, SDL counts rows down: in a target 100 high, y 0 reads row 99.
  SDL_Rect r{x, height_ - 1 - y, 1, 1};
  Uint32 p = 0;
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0) return Color::Clear();
  return {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f, ((p >> 24) & 255) / 255.0f};
}

std::shared_ptr<Texture> RenderDevice::Capture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error("cannot allocate a {}x{} capture: {}", width_, height_, SDL_GetError());
    return nullptr;
  }
  // Flushing paints the held draws, and SDL_RenderFlush then runs what SDL itself has queued, so
  // the copy holds everything drawn so far.
  FlushDraws();
  SDL_RenderFlush(renderer_);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    Log::Error("cannot read the frame back: {}", SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  // A cleared frame may carry any alpha; a screenshot is opaque.
  for (int y = 0; y < s->h; ++y) {
    // The pitch is a row's length in bytes and may exceed four times the width, so rows are
    // stepped in bytes before the cast to pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
    for (int x = 0; x < s->w; ++x) row[x] |= 0xFF000000u;
  }
  return Texture::FromSurface(s, "frame", MemoryUse::Part::Captures);
}

bool RenderDevice::SaveScreenshot(const std::string& file) {
  auto frame = Capture();
  // A failed capture gives null and has already been logged; the test keeps SavePng from being
  // called on it.
  return frame && frame->SavePng(file);
}

}  // namespace Engine
