#pragma once
// A frame's fingerprint: every drawing call of a frame folded into one number, so a frame that would
// look exactly like the last one is known before a pixel is paid for. Each call is kept with the
// device pixels it may touch, and comparing the calls of two frames tells where they differ.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/DamageRegion.hpp"
#include "engine/render/Occlusion.hpp"

namespace Engine {

constexpr uint64_t kFnvBasis = 14695981039346656037ull;

// FNV-1a over the bytes of a plain value (every value given here is a number or a packed struct).
template <typename V>
void FnvMix(uint64_t& h, const V& v) {
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
}

class FrameSignature {
 public:
  bool active() const { return active_; }
  // Starts fingerprinting a frame; End answers its fingerprint.
  void Begin();
  uint64_t End();

  // The frame's size and clear colour, and the clip every later call is seen through (device pixels).
  template <typename... T>
  void Mix(const T&... values) {
    (FnvMix(signature_, values), ...);
  }
  void SetClip(const PixelBox& clip) { clip_ = clip; }

  // One drawing call: what it draws (`values`) and the device pixels its rectangle covers. The clip
  // is part of what it draws; what it may touch is its rectangle within the clip, a pixel wider for
  // rounding.
  template <typename... T>
  void Record(int x0, int y0, int x1, int y1, const T&... values) {
    uint64_t h = kFnvBasis;
    FnvMix(h, clip_.x0), FnvMix(h, clip_.y0), FnvMix(h, clip_.x1), FnvMix(h, clip_.y1);
    (FnvMix(h, values), ...);
    FnvMix(signature_, h);
    x0 = std::max(x0 - 1, clip_.x0), y0 = std::max(y0 - 1, clip_.y0);
    x1 = std::min(x1 + 1, clip_.x1), y1 = std::min(y1 + 1, clip_.y1);
    if (x1 > x0 && y1 > y0) strokes_.push_back({h, {x0, y0, x1, y1}});
  }

  // Where the frame fingerprinted last differs from the frame shown before it.
  DamageRegion Changes() const;
  // The frame fingerprinted last is now the one on the screen.
  void Shown() { shown_.swap(strokes_); }

 private:
  struct Stroke {
    uint64_t hash;
    PixelBox box;
  };
  bool active_ = false;
  uint64_t signature_ = 0;
  PixelBox clip_;
  std::vector<Stroke> strokes_;  // of the frame fingerprinted last
  std::vector<Stroke> shown_;    // of the frame on the screen
};

}  // namespace Engine
