#include "engine/render/ScaledCopies.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/render/MemoryUse.hpp"

namespace Engine {

void ScaledCopies::BeginSignature() {
  stable_.clear();
  std::sort(seen_.begin(), seen_.end());
  previous_.swap(seen_);
  seen_.clear();
}

void ScaledCopies::EndSignature() {
  for (uint64_t k : seen_)
    if (std::binary_search(previous_.begin(), previous_.end(), k)) stable_.push_back(k);
}

void ScaledCopies::BeginOffscreenFrame() {
  // Stretched draws the frame before made at the same size too get copies.
  stable_.swap(seen_);
  seen_.clear();
}

const ScaledCopies::Copy* ScaledCopies::Find(SDL_Renderer* renderer, uint64_t key, SDL_Texture* tex, const SDL_Rect& src, int w,
                                             int h, int flip, size_t budget, bool atOnce) {
  if (auto it = copies_.find(key); it != copies_.end()) {
    it->second.lastUsed = paints_;
    return &it->second;
  }
  if (!atOnce && std::find(stable_.begin(), stable_.end(), key) == stable_.end()) return nullptr;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (bytes_ + bytes > budget) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, copy);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_Rect whole{0, 0, w, h};
  SDL_RenderCopyEx(renderer, tex, &src, &whole, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Where it has any colour at all: an icon or a glow is mostly clear around its middle, and a
  // blend of clear pixels changes nothing, so they are left out when it is drawn.
  PixelBox ink{0, 0, w, h};
  // Read in bands of rows: a copy of a whole screen would otherwise be held twice while it is looked
  // at (8 MB more at the moment a full-screen backdrop gets its copy).
  constexpr int kBandPixels = 64 * 1024;
  const int band = std::max(1, std::min(h, kBandPixels / std::max(w, 1)));
  std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(band));
  bool read = true;
  // Large backdrops are opaque; the software renderer copies those rows many times faster than it
  // blends them, and they are what every repainted rectangle starts with.
  bool opaque = true;
  PixelBox inked{w, h, 0, 0};
  for (int y0 = 0; y0 < h && read; y0 += band) {
    const int rows = std::min(band, h - y0);
    const SDL_Rect part{0, y0, w, rows};
    read = SDL_RenderReadPixels(renderer, &part, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    for (int dy = 0; dy < rows && read; ++dy) {
      const Uint32* row = &pixels[static_cast<size_t>(dy) * static_cast<size_t>(w)];
      for (int x = 0; x < w; ++x) {
        if ((row[x] >> 24) != 255) opaque = false;
        if ((row[x] >> 24) == 0) continue;
        const int y = y0 + dy;
        inked = {std::min(inked.x0, x), std::min(inked.y0, y), std::max(inked.x1, x + 1), std::max(inked.y1, y + 1)};
      }
    }
  }
  if (read) {
    ink = inked.empty() ? PixelBox{} : inked;
  } else {
    opaque = false;
  }
  SDL_SetRenderTarget(renderer, previous);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  auto [it, added] = copies_.emplace(key, Copy{copy, bytes, paints_, opaque, ink});
  bytes_ += bytes;
  MemoryUse::AddDevice(MemoryUse::Part::ScaledCopies, static_cast<int64_t>(bytes));
  return &it->second;
}

void ScaledCopies::NextPaint(uint64_t unused) {
  ++paints_;
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (paints_ - it->second.lastUsed > unused) {
      SDL_DestroyTexture(it->second.texture);
      bytes_ -= it->second.bytes;
      MemoryUse::AddDevice(MemoryUse::Part::ScaledCopies, -static_cast<int64_t>(it->second.bytes));
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
}

void ScaledCopies::Clear() {
  for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
  copies_.clear();
  MemoryUse::AddDevice(MemoryUse::Part::ScaledCopies, -static_cast<int64_t>(bytes_));
  bytes_ = 0;
  seen_.clear();
  stable_.clear();
}

}  // namespace Engine
