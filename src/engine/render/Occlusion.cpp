#include "engine/render/Occlusion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace Engine {

// ---------------------------------------------------------------- opacity mask

OpacityMask OpacityMask::FromArgb(const void* pixels, int pitch, int width, int height) {
  OpacityMask m;
  if (!pixels || width <= 0 || height <= 0) return m;
  m.width_ = width;
  m.height_ = height;
  const size_t words = (static_cast<size_t>(width) + 63) / 64;
  m.bits_.assign(words * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    uint64_t* out = &m.bits_[static_cast<size_t>(y) * words];
    for (int x = 0; x < width; ++x) {
      uint32_t p;
      std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
      if ((p >> 24) == 255) {
        out[static_cast<size_t>(x) / 64] |= uint64_t{1} << (x % 64);
        m.any_ = true;
      }
    }
  }
  if (!m.any_) m.bits_.clear();  // a picture with no opaque pixel (text, glows) answers at once
  return m;
}

bool OpacityMask::Opaque(int x, int y) const {
  if (!any_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const size_t words = (static_cast<size_t>(width_) + 63) / 64;
  return (bits_[static_cast<size_t>(y) * words + static_cast<size_t>(x) / 64] >> (x % 64)) & 1;
}

int64_t OpacityMask::CountOpaque(const PixelBox& wanted) const {
  const PixelBox area = wanted.Intersect({0, 0, width_, height_});
  if (!any_ || area.empty()) return 0;
  const size_t words = (static_cast<size_t>(width_) + 63) / 64;
  int64_t count = 0;
  for (int y = area.y0; y < area.y1; ++y) {
    const uint64_t* row = &bits_[static_cast<size_t>(y) * words];
    for (int x = area.x0; x < area.x1;) {
      // The bits of x up to the end of its word or of the area, whichever comes first.
      const int bit = x % 64;
      const int take = std::min(64 - bit, area.x1 - x);
      const uint64_t mask = take == 64 ? ~uint64_t{0} : ((uint64_t{1} << take) - 1) << bit;
      count += std::popcount(row[static_cast<size_t>(x) / 64] & mask);
      x += take;
    }
  }
  return count;
}

PixelBox OpacityMask::LargestOpaque(const PixelBox& wanted) const {
  const PixelBox area = wanted.Intersect({0, 0, width_, height_});
  if (!any_ || area.empty()) return {};
  // Row by row, the height of the opaque column ending at each pixel; the largest rectangle under
  // that skyline (a stack of rising heights) is a candidate.
  const int w = area.x1 - area.x0;
  std::vector<int> heights(static_cast<size_t>(w) + 1, 0);  // a zero at the end empties the stack
  std::vector<int> stack;
  stack.reserve(static_cast<size_t>(w) + 1);
  PixelBox best;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int i = 0; i < w; ++i) heights[static_cast<size_t>(i)] = Opaque(area.x0 + i, y) ? heights[static_cast<size_t>(i)] + 1 : 0;
    stack.clear();
    for (int i = 0; i <= w; ++i) {
      while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= heights[static_cast<size_t>(i)]) {
        const int h = heights[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const PixelBox candidate{area.x0 + left, y + 1 - h, area.x0 + i, y + 1};
        if (candidate.area() > best.area()) best = candidate;
      }
      stack.push_back(i);
    }
  }
  return best;
}

// ---------------------------------------------------------------- blits

PixelBox PaintedInterior(const PixelBox& source, const PixelBox& interiorIn, const PixelBox& target, bool flipX,
                         bool flipY) {
  const PixelBox interior = interiorIn.Intersect(source);
  if (interior.empty() || target.empty()) return {};
  const int sw = source.x1 - source.x0, sh = source.y1 - source.y0;
  const int dw = target.x1 - target.x0, dh = target.y1 - target.y0;
  int u0 = interior.x0 - source.x0, u1 = interior.x1 - source.x0;
  int v0 = interior.y0 - source.y0, v1 = interior.y1 - source.y0;
  if (flipX) std::tie(u0, u1) = std::pair{sw - u1, sw - u0};
  if (flipY) std::tie(v0, v1) = std::pair{sh - v1, sh - v0};
  if (dw == sw && dh == sh && !flipX && !flipY) return {target.x0 + u0, target.y0 + v0, target.x0 + u1, target.y0 + v1};
  // An edge of the interior on the source's own edge stays put: a stretch samples inside its source
  // only. An edge inside the source may take in the texel beyond it.
  auto low = [](int t0, int u, double k) { return u == 0 ? t0 : static_cast<int>(std::ceil(t0 + u * k + std::ceil(k) + 1)); };
  auto high = [](int t0, int t1, int u, int s, double k) {
    return u == s ? t1 : static_cast<int>(std::floor(t0 + u * k - std::ceil(k) - 1));
  };
  const double kx = static_cast<double>(dw) / sw, ky = static_cast<double>(dh) / sh;
  const PixelBox painted{low(target.x0, u0, kx), low(target.y0, v0, ky), high(target.x0, target.x1, u1, sw, kx),
                         high(target.y0, target.y1, v1, sh, ky)};
  return painted.empty() ? PixelBox{} : painted;
}

// ---------------------------------------------------------------- the culling pass

namespace {

// Whether `box` lies inside the union of occluders[from...]. The part outside one occluder is cut
// into at most four bands that must each be covered by the rest; `budget` bounds the cutting, and
// running out answers "not covered", which only costs a draw that could have been skipped.
bool Covered(const PixelBox& box, const std::vector<PixelBox>& occluders, size_t from, int& budget) {
  for (size_t k = from; k < occluders.size(); ++k) {
    const PixelBox& o = occluders[k];
    if (!o.Overlaps(box)) continue;
    if (o.Contains(box)) return true;
    if (--budget < 0) return false;
    const PixelBox pieces[4] = {
        {box.x0, box.y0, box.x1, o.y0},                                   // above
        {box.x0, o.y1, box.x1, box.y1},                                   // below
        {box.x0, std::max(box.y0, o.y0), o.x0, std::min(box.y1, o.y1)},  // left
        {o.x1, std::max(box.y0, o.y0), box.x1, std::min(box.y1, o.y1)},  // right
    };
    for (const PixelBox& p : pieces)
      if (!p.empty() && !Covered(p, occluders, k + 1, budget)) return false;
    return true;
  }
  return false;
}

// The parts of `box` outside the largest occluders that cut it, at most `cuts` of them: a few
// large pieces (the bands around a panel) rather than every sliver between small ones. What they
// leave in may still be covered; painting it too changes nothing.
std::vector<PixelBox> LeftUncovered(const PixelBox& box, const std::vector<PixelBox>& occluders, int cuts) {
  std::vector<PixelBox> pieces{box}, next;
  for (const PixelBox& o : occluders) {
    if (cuts == 0 || pieces.empty()) break;
    if (std::none_of(pieces.begin(), pieces.end(), [&o](const PixelBox& p) { return o.Overlaps(p); })) continue;
    --cuts;
    next.clear();
    for (const PixelBox& p : pieces) {
      if (!o.Overlaps(p)) {
        next.push_back(p);
        continue;
      }
      for (const PixelBox& q : {PixelBox{p.x0, p.y0, p.x1, o.y0}, PixelBox{p.x0, o.y1, p.x1, p.y1},
                                PixelBox{p.x0, std::max(p.y0, o.y0), o.x0, std::min(p.y1, o.y1)},
                                PixelBox{o.x1, std::max(p.y0, o.y0), p.x1, std::min(p.y1, o.y1)}})
        if (!q.empty()) next.push_back(q);
    }
    pieces.swap(next);
  }
  return pieces;
}

}  // namespace

CullPlan PlanDraws(const std::vector<DrawFootprint>& draws) {
  CullPlan plan;
  plan.hidden.assign(draws.size(), false);
  plan.pieces.resize(draws.size());
  std::vector<PixelBox> occluders;  // opaque boxes of the draws above the one looked at, largest first
  for (size_t i = draws.size(); i-- > 0;) {
    const DrawFootprint& d = draws[i];
    if (d.touched.empty()) {
      plan.hidden[i] = true;  // touches nothing: painting it changes no pixel
      continue;
    }
    int budget = 64;
    if (Covered(d.touched, occluders, 0, budget)) {
      plan.hidden[i] = true;
      continue;
    }
    if (d.splittable) {
      // A large backdrop (a panel's middle under a list's rows) is worth more cuts than a button.
      constexpr int64_t kLargeDraw = 256 * 256;
      std::vector<PixelBox> left = LeftUncovered(d.touched, occluders, d.touched.area() >= kLargeDraw ? 8 : 3);
      // Pieces pay off when they leave a good part out; a sliver less is not worth the calls.
      int64_t area = 0;
      for (const PixelBox& p : left) area += p.area();
      if (area * 10 < d.touched.area() * 9) plan.pieces[i] = std::move(left);
    }
    const PixelBox o = d.opaque.Intersect(d.touched);
    if (o.empty()) continue;
    if (std::any_of(occluders.begin(), occluders.end(), [&o](const PixelBox& p) { return p.Contains(o); })) continue;
    std::erase_if(occluders, [&o](const PixelBox& p) { return o.Contains(p); });
    // Largest first: a panel answers for most of what lies beneath it before its small neighbours
    // cut the question into pieces.
    occluders.insert(std::upper_bound(occluders.begin(), occluders.end(), o,
                                      [](const PixelBox& a, const PixelBox& b) { return a.area() > b.area(); }),
                     o);
  }
  return plan;
}

std::vector<bool> HiddenDraws(const std::vector<DrawFootprint>& draws) { return PlanDraws(draws).hidden; }

// ---------------------------------------------------------------- queue

void DrawQueue::Add(const DrawFootprint& footprint, Paint paint) {
  footprints_.push_back(footprint);
  paints_.push_back(std::move(paint));
}

int DrawQueue::Flush(bool cull) {
  // Taken out first, so the queue is free for the next frame at once.
  std::vector<DrawFootprint> footprints;
  std::vector<Paint> paints;
  footprints.swap(footprints_);
  paints.swap(paints_);
  CullPlan plan;
  if (cull) plan = PlanDraws(footprints);
  int skipped = 0;
  for (size_t i = 0; i < paints.size(); ++i) {
    if (!cull) {
      paints[i](footprints[i].touched);
    } else if (plan.hidden[i]) {
      ++skipped;
    } else if (plan.pieces[i].empty()) {
      paints[i](footprints[i].touched);
    } else {
      for (const PixelBox& p : plan.pieces[i]) paints[i](p);
    }
  }
  return skipped;
}

void DrawQueue::Clear() {
  footprints_.clear();
  paints_.clear();
}

}  // namespace Engine
