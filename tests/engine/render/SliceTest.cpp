#include <gtest/gtest.h>

#include "engine/render/Slicing.hpp"

using namespace Engine;

namespace {

TEST(Slicing, CellsOfANineSlicedSprite) {
  // A 40 x 30 sprite at (100, 50) in its texture with borders left 10, bottom 6, right 8, top 4.
  const Rect source{100, 50, 40, 30};
  const Vec4 border{10, 6, 8, 4};
  struct Case {
    const char* what;
    Rect rect;
    float scale;
    bool centre;
    size_t cells;
    Rect firstTarget, firstSource;  // the bottom-left corner cell
    Rect lastTarget, lastSource;    // the top-right corner cell
  };
  const Case cases[] = {
      {"stretched wide", {0, 0, 200, 100}, 1, true, 9, {0, 0, 10, 6}, {100, 74, 10, 6}, {192, 96, 8, 4}, {132, 50, 8, 4}},
      {"borders at half size", {0, 0, 200, 100}, 0.5f, true, 9, {0, 0, 5, 3}, {100, 74, 10, 6}, {196, 98, 4, 2}, {132, 50, 8, 4}},
      {"narrower than its borders: both shrink", {0, 0, 9, 100}, 1, true, 6, {0, 0, 5, 6}, {100, 74, 10, 6}, {5, 96, 4, 4}, {132, 50, 8, 4}},
      {"hollow frame", {10, 20, 200, 100}, 1, false, 8, {10, 20, 10, 6}, {100, 74, 10, 6}, {202, 116, 8, 4}, {132, 50, 8, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cells = ComputeSlices(c.rect, source, border, c.scale, c.centre);
    ASSERT_EQ(cells.size(), c.cells);
    EXPECT_EQ(cells.front().target, c.firstTarget);
    EXPECT_EQ(cells.front().source, c.firstSource);
    EXPECT_EQ(cells.back().target, c.lastTarget);
    EXPECT_EQ(cells.back().source, c.lastSource);
    // The cells tile the rectangle exactly (minus a hollow centre).
    float area = 0;
    for (const auto& cell : cells) area += cell.target.width * cell.target.height;
    float hole = c.centre ? 0 : (c.rect.width - 18 * c.scale) * (c.rect.height - 10 * c.scale);
    EXPECT_NEAR(area, c.rect.width * c.rect.height - hole, 1e-2f);
  }
}

TEST(Slicing, BordersThatMeetStretchTheirSeamPixel) {
  // 40 x 40 sprite whose top and bottom borders (20 each) leave no rows for the middle.
  auto cells = ComputeSlices({0, 0, 100, 64}, {0, 0, 40, 40}, {20, 20, 20, 20}, 1);
  ASSERT_EQ(cells.size(), 9u) << "the middle row is still drawn";
  const SliceCell& middleLeft = cells[3];
  EXPECT_EQ(middleLeft.target, (Rect{0, 20, 20, 24}));
  EXPECT_EQ(middleLeft.source, (Rect{0, 19.5f, 20, 1}));
}

}  // namespace
