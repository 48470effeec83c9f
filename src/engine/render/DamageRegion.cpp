/*
 * Wraps a heap-allocated pixman region that Add grows by union, the queries read and Simplify
 * coarsens in place. Because pixman keeps the rectangles disjoint, area() can sum them without
 * counting a pixel twice. A moved-from object holds no region: the queries read it as empty, and
 * Add or a copy assignment gives it a new one.
 */
#include "engine/render/DamageRegion.hpp"

#include <pixman.h>

#include <algorithm>
#include <limits>

namespace Engine {
namespace {

PixelBox ToBox(const pixman_box32_t& b) { return {b.x1, b.y1, b.x2, b.y2}; }

pixman_region32* NewRegion() {
  auto* r = new pixman_region32_t;
  pixman_region32_init(r);
  return r;
}

}  // namespace

// The fini call releases what pixman allocated for the rectangles and reads the struct to do so,
// hence it comes before the delete.
void DamageRegion::Free::operator()(pixman_region32* region) const {
  pixman_region32_fini(region);
  delete region;
}

DamageRegion::DamageRegion() : region_(NewRegion()) {}
DamageRegion::~DamageRegion() = default;

DamageRegion::DamageRegion(const DamageRegion& other) : region_(NewRegion()) {
  if (other.region_) pixman_region32_copy(region_.get(), other.region_.get());
}

DamageRegion& DamageRegion::operator=(const DamageRegion& other) {
  if (this != &other) {
    if (!region_) region_.reset(NewRegion());
    if (other.region_) {
      pixman_region32_copy(region_.get(), other.region_.get());
    } else {
      pixman_region32_clear(region_.get());
    }
  }
  return *this;
}

void DamageRegion::Add(const PixelBox& box) {
  if (box.empty()) return;
  if (!region_) region_.reset(NewRegion());
  pixman_region32_union_rect(region_.get(), region_.get(), box.x0, box.y0, static_cast<unsigned>(box.x1 - box.x0),
                             static_cast<unsigned>(box.y1 - box.y0));
}

bool DamageRegion::empty() const { return !region_ || !pixman_region32_not_empty(region_.get()); }

size_t DamageRegion::count() const { return region_ ? static_cast<size_t>(pixman_region32_n_rects(region_.get())) : 0; }

int64_t DamageRegion::area() const {
  int64_t sum = 0;
  for (const PixelBox& b : boxes()) sum += b.area();
  return sum;
}

PixelBox DamageRegion::extents() const { return empty() ? PixelBox{} : ToBox(*pixman_region32_extents(region_.get())); }

std::vector<PixelBox> DamageRegion::boxes() const {
  std::vector<PixelBox> out;
  if (!region_) return out;
  int n = 0;
  const pixman_box32_t* b = pixman_region32_rectangles(region_.get(), &n);
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(ToBox(b[i]));
  return out;
}

bool DamageRegion::Touches(const PixelBox& box) const {
  if (box.empty() || empty()) return false;
  pixman_box32_t b{box.x0, box.y0, box.x1, box.y1};
  // A partial overlap counts as well as a full one. Boxes are half-open, so a region ending at x
  // 10 is not touched by a box starting there.
  return pixman_region32_contains_rectangle(region_.get(), &b) != PIXMAN_REGION_OUT;
}

void DamageRegion::Simplify(size_t most) {
  if (most == 0) most = 1;
  while (count() > most) {
    const std::vector<PixelBox> rects = boxes();
    int64_t best = std::numeric_limits<int64_t>::max();
    PixelBox join;
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const PixelBox& a = rects[i];
        const PixelBox& b = rects[j];
        const PixelBox u{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        // Boxes spanning x 0 to 10 and 20 to 30, both 10 high, join into 300 pixels and hold 200
        // themselves, so `added` is 100. Ties keep the first pair found.
        const int64_t added = u.area() - a.area() - b.area();
        if (added < best) best = added, join = u;
      }
    }
    // The join may cross other rectangles and be split again, so the count need not fall on each
    // pass. Progress comes from the area: it grows, or the fallback below leaves one rectangle and
    // ends the loop.
    const int64_t before = area();
    Add(join);
    // A box the region already held (the two met through a wider band between them) adds nothing:
    // the extents then end the search, one rectangle round everything.
    if (area() == before) {
      const PixelBox all = extents();
      // Initialising overwrites the struct without freeing its old rectangles, so they are
      // released first.
      pixman_region32_fini(region_.get());
      pixman_region32_init_rect(region_.get(), all.x0, all.y0, static_cast<unsigned>(all.x1 - all.x0),
                                static_cast<unsigned>(all.y1 - all.y0));
    }
  }
}

}  // namespace Engine
