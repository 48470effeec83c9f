// Changed rectangles as pixman regions: never overlapping, covering every changed pixel, and joined
// down to a few without losing any.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/DamageRegion.hpp"

using namespace Engine;

namespace {

constexpr int kGrid = 64;
using Pixels = std::array<std::array<int, kGrid>, kGrid>;  // how many rectangles hold each pixel

Pixels Count(const std::vector<PixelBox>& boxes) {
  Pixels p{};
  for (const PixelBox& b : boxes)
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) ++p[static_cast<size_t>(y)][static_cast<size_t>(x)];
  return p;
}

struct Case {
  const char* what;
  std::vector<PixelBox> added;
  size_t most;  // rectangles left at most after Simplify
};

TEST(DamageRegion, CoversEveryChangedPixelOnceAndJoinsDownToTheLimit) {
  std::vector<PixelBox> scattered;
  for (int i = 0; i < 40; ++i) scattered.push_back({(i % 8) * 7, (i / 8) * 11, (i % 8) * 7 + 3, (i / 8) * 11 + 2});
  const Case cases[] = {
      {"a wide bar crossed by a tall one", {{2, 20, 50, 28}, {20, 4, 26, 60}}, 24},
      {"the same rectangle twice and one inside it", {{5, 5, 30, 30}, {5, 5, 30, 30}, {10, 10, 12, 12}}, 24},
      {"neighbours that touch become one", {{0, 0, 10, 10}, {10, 0, 20, 10}}, 24},
      {"forty scattered marks, at most 24 rectangles", scattered, 24},
      {"forty scattered marks, at most 3 rectangles", scattered, 3},
      // The two rectangles whose box adds least meet through the wider band between them: their box
      // is in the region already, and the join must still end.
      {"two narrow bands through a wide one", {{0, 0, 10, 5}, {0, 5, 40, 10}, {0, 10, 10, 15}}, 2},
      {"nothing", {}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamageRegion region;
    for (const PixelBox& b : c.added) region.Add(b);
    const Pixels wanted = Count(c.added);
    auto check = [&](bool exact) {
      const Pixels got = Count(region.boxes());
      int twice = 0, missing = 0, extra = 0;
      int64_t area = 0;
      for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
          const int n = got[static_cast<size_t>(y)][static_cast<size_t>(x)];
          const bool changed = wanted[static_cast<size_t>(y)][static_cast<size_t>(x)] > 0;
          twice += n > 1;
          missing += changed && n == 0;
          extra += !changed && n > 0;
          area += n;
        }
      EXPECT_EQ(twice, 0) << "pixels in two rectangles";
      EXPECT_EQ(missing, 0) << "changed pixels left out";
      if (exact) EXPECT_EQ(extra, 0) << "pixels that did not change";
      EXPECT_EQ(region.area(), area);
      EXPECT_EQ(region.empty(), area == 0);
    };
    check(true);
    region.Simplify(c.most);
    EXPECT_LE(region.count(), c.most);
    check(false);
  }
}

TEST(DamageRegion, TouchesOnlyWhatItHolds) {
  DamageRegion region;
  region.Add({0, 0, 10, 10});
  region.Add({30, 0, 40, 10});
  struct Probe {
    PixelBox box;
    bool touches;
  } probes[] = {
      {{5, 5, 6, 6}, true},      // inside
      {{8, 8, 32, 9}, true},     // across the gap into both
      {{12, 0, 28, 10}, false},  // in the gap between them, within the extents
      {{10, 0, 30, 10}, false},  // the gap exactly: boxes are half-open
      {{0, 10, 40, 20}, false},  // below both
      {{}, false},               // empty
  };
  for (const Probe& p : probes)
    EXPECT_EQ(region.Touches(p.box), p.touches) << p.box.x0 << "," << p.box.y0 << " to " << p.box.x1 << "," << p.box.y1;
  EXPECT_EQ(region.extents(), (PixelBox{0, 0, 40, 10}));
}

TEST(DamageRegion, CopiesAreIndependent) {
  DamageRegion a;
  a.Add({0, 0, 4, 4});
  DamageRegion b = a;
  b.Add({10, 10, 12, 12});
  EXPECT_EQ(a.area(), 16);
  EXPECT_EQ(b.area(), 20);
  a = b;
  EXPECT_EQ(a.area(), 20);
  DamageRegion moved = std::move(b);
  EXPECT_EQ(moved.area(), 20);
}

}  // namespace
