#pragma once
// Skipping draws no one would see. A software renderer pays for every pixel it blends, and a dialog
// over the board would otherwise pay for the board, the interface beneath and then itself. The
// device holds a frame's draws until the frame is wanted; each draw says which pixels it may touch
// and which it certainly covers with opaque colour, and a draw whose every pixel is covered by opaque
// draws above it is left out. What the frame shows is the same, pixel for pixel.
//
// Pixel boxes are device pixels: origin top-left, y down, half-open [x0, x1) x [y0, y1).

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  constexpr bool empty() const { return x1 <= x0 || y1 <= y0; }
  constexpr bool Contains(const PixelBox& o) const {
    return o.empty() || (!empty() && o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1);
  }
  constexpr bool Overlaps(const PixelBox& o) const {
    return !empty() && !o.empty() && o.x0 < x1 && x0 < o.x1 && o.y0 < y1 && y0 < o.y1;
  }
  // Empty (all zero) when the two do not overlap.
  constexpr PixelBox Intersect(const PixelBox& o) const {
    if (!Overlaps(o)) return {};
    return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
  }
  constexpr int64_t area() const { return empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
  constexpr bool operator==(const PixelBox&) const = default;
};

// Which pixels of a picture have full alpha, one bit each.
class OpacityMask {
 public:
  OpacityMask() = default;
  // `pixels`: `height` rows of `pitch` bytes from the top, 32-bit pixels whose top byte is alpha
  // (ARGB8888 in memory).
  static OpacityMask FromArgb(const void* pixels, int pitch, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Opaque(int x, int y) const;
  // The opaque rectangle of the largest area within `area` (clamped to the picture); empty when
  // no pixel there is opaque.
  PixelBox LargestOpaque(const PixelBox& area) const;
  // How many pixels within `area` (clamped to the picture) are opaque.
  int64_t CountOpaque(const PixelBox& area) const;

 private:
  int width_ = 0;
  int height_ = 0;
  bool any_ = false;
  std::vector<uint64_t> bits_;  // rows of (width + 63) / 64 words
};

// The device pixels a blit of `source` (texture pixels) stretched over `target` (device pixels)
// certainly paints from the texture's `interior` (an opaque rectangle inside `source`), mirrored by
// the flips. Stretched blits sample neighbouring texels, so there the box keeps a margin of one
// texel and one pixel from each edge of the interior that lies inside the source; a blit at one to
// one maps exactly.
PixelBox PaintedInterior(const PixelBox& source, const PixelBox& interior, const PixelBox& target, bool flipX,
                         bool flipY);

// One draw as the culling pass sees it.
struct DrawFootprint {
  PixelBox touched;  // every pixel the draw may change, its clip applied
  PixelBox opaque;   // pixels it certainly replaces with opaque colour, its clip applied; empty: none
  // Whether painting it clipped to pieces of `touched` gives the same pixels there as painting it
  // whole (flat fills and blits at one to one; not stretched blits, whose sampling moves with a
  // clip, nor triangles).
  bool splittable = false;
};

// For each draw in painting order, whether the opaque boxes of the draws after it cover everything
// it touches (together: a draw under two neighbouring panels is hidden too).
std::vector<bool> HiddenDraws(const std::vector<DrawFootprint>& draws);

// What to paint of each draw: nothing (hidden), all of it (no pieces), or for a splittable draw
// partly covered, only the pieces of it left uncovered.
struct CullPlan {
  std::vector<bool> hidden;
  std::vector<std::vector<PixelBox>> pieces;
};
CullPlan PlanDraws(const std::vector<DrawFootprint>& draws);

// A frame's draws held back until the frame is wanted. A paint is given the box to paint within:
// the draw's `touched` box or one of its uncovered pieces.
class DrawQueue {
 public:
  using Paint = std::function<void(const PixelBox& within)>;
  void Add(const DrawFootprint& footprint, Paint paint);
  // Paints every draw in order and empties the queue; with `cull`, the hidden ones are left out.
  // Answers how many were left out.
  int Flush(bool cull);
  void Clear();
  bool empty() const { return paints_.empty(); }
  size_t size() const { return paints_.size(); }

 private:
  std::vector<DrawFootprint> footprints_;
  std::vector<Paint> paints_;
};

}  // namespace Engine
