#pragma once
// Stretched pictures kept at their screen size. SDL's software renderer stretches a scaled or
// flipped blit whole, into a scratch surface, before it clips, and blends a stretch several times
// slower than a blit at one to one: a draw seen at the same size in two frames in a row is
// stretched once into a copy of its screen size, which then blits (and clips) at one to one.
//
// Copies are the renderer's textures: Clear them before the renderer goes.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Occlusion.hpp"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class ScaledCopies {
 public:
  struct Copy {
    SDL_Texture* texture;
    size_t bytes;
    uint64_t lastUsed;
    bool opaque;   // every pixel fully covered: drawn untinted it is copied, not blended
    PixelBox ink;  // the pixels not fully clear (copy pixels, from the top-left); empty: none
  };

  ScaledCopies() = default;
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // Which stretched draws came at the same size in two frames in a row: a window's fingerprinted
  // frames, or the offscreen target's drawn frames.
  void BeginSignature();
  void EndSignature();
  void BeginOffscreenFrame();
  void Saw(uint64_t key) { seen_.push_back(key); }

  // The copy of the draw `key` (`source` of `texture` stretched to `width` x `height`, flipped by
  // `flip`), made now when that draw was seen in two frames in a row (or `atOnce`) and `budget`
  // bytes allow it; nullptr otherwise.
  const Copy* Find(SDL_Renderer* renderer, uint64_t key, SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                   int flip, size_t budget, bool atOnce = false);
  // A frame was painted: copies not drawn for more than `unused` of them go.
  void NextPaint(uint64_t unused);
  // Every copy goes, with what was seen (the renderer is about to change).
  void Clear();
  size_t bytes() const { return bytes_; }

 private:
  std::unordered_map<uint64_t, Copy> copies_;
  size_t bytes_ = 0;
  uint64_t paints_ = 0;
  std::vector<uint64_t> seen_, previous_, stable_;
};

}  // namespace Engine
