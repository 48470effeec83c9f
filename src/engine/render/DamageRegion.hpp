#pragma once
// Where a window's picture changed between two frames, as a pixman region: a set of device pixels
// kept as rectangles that never overlap. A repaint paints each draw once within every rectangle it
// touches, so two rectangles that crossed would blend a translucent draw twice where they met.
//
// Device pixels: origin top-left, y down, half-open boxes (engine/render/Occlusion.hpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Occlusion.hpp"

struct pixman_region32;

namespace Engine {

class DamageRegion {
 public:
  DamageRegion();
  ~DamageRegion();
  DamageRegion(const DamageRegion& other);
  DamageRegion& operator=(const DamageRegion& other);
  DamageRegion(DamageRegion&&) noexcept = default;
  DamageRegion& operator=(DamageRegion&&) noexcept = default;

  // Adds the pixels of `box` (an empty box adds nothing).
  void Add(const PixelBox& box);
  bool empty() const;
  size_t count() const;   // rectangles
  int64_t area() const;   // pixels
  PixelBox extents() const;
  // The rectangles, top to bottom and left to right within a band.
  std::vector<PixelBox> boxes() const;
  // Whether any pixel of `box` is in the region.
  bool Touches(const PixelBox& box) const;

  // Joins rectangles until at most `most` are left: each time the two whose bounding box adds the
  // least area to the pair, the box added to the region. Every draw pays a call per rectangle it
  // touches, so a region of many small pieces costs more than the pixels it saves.
  void Simplify(size_t most);

 private:
  struct Free {
    void operator()(pixman_region32* region) const;
  };
  std::unique_ptr<pixman_region32, Free> region_;
};

}  // namespace Engine
