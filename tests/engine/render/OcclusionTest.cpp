// Draws hidden under opaque draws are left out, and the picture stays the same pixel for pixel.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Occlusion.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"

using namespace Engine;

namespace {

// A mask from rows of '#' (opaque) and anything else (not).
OpacityMask MaskOf(const std::vector<std::string>& rows) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = rows[y][x] == '#' ? 0xFF102030u : (rows[y][x] == '+' ? 0xFE102030u : 0u);
  return OpacityMask::FromArgb(px.data(), w * 4, w, h);
}

TEST(OpacityMask, LargestOpaqueRectangle) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    PixelBox within;
    PixelBox expected;
  };
  const std::vector<Case> cases = {
      {"all opaque", {"###", "###"}, {0, 0, 3, 2}, {0, 0, 3, 2}},
      {"nothing opaque", {"...", "+++"}, {0, 0, 3, 2}, {}},
      {"alpha 254 is not opaque", {"#+#", "#+#"}, {0, 0, 3, 2}, {0, 0, 1, 2}},
      {"soft rim around a solid core", {".....", ".###.", ".###.", "....."}, {0, 0, 5, 4}, {1, 1, 4, 3}},
      {"the wider of two bars wins", {"#....", "#....", "#####", "#...."}, {0, 0, 5, 4}, {0, 2, 5, 3}},
      {"L shape: the tall part", {"##...", "##...", "##...", "####."}, {0, 0, 5, 4}, {0, 0, 2, 4}},
      {"only inside the asked area", {"#####", "#####"}, {1, 0, 3, 1}, {1, 0, 3, 1}},
      {"an area past the picture is clamped", {"##", "##"}, {-4, -4, 9, 9}, {0, 0, 2, 2}},
      {"hole in the middle: the two columns beside it", {"#####", "##.##", "#####"}, {0, 0, 5, 3}, {0, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelBox got = MaskOf(c.rows).LargestOpaque(c.within);
    EXPECT_EQ(got, c.expected) << got.x0 << "," << got.y0 << " " << got.x1 << "," << got.y1;
  }
}

TEST(OpacityMask, CountsOpaquePixelsAcrossWordEdges) {
  // 150 wide: rows span three 64-bit words, and the areas below start and end inside and on them.
  std::vector<std::string> rows;
  for (int y = 0; y < 5; ++y) {
    std::string row;
    for (int x = 0; x < 150; ++x) row += (x * 7 + y * 3) % 5 < 2 ? '#' : (x % 3 ? '.' : '+');
    rows.push_back(row);
  }
  const OpacityMask mask = MaskOf(rows);
  auto counted = [&](const PixelBox& a) {
    int64_t n = 0;
    for (int y = a.y0; y < a.y1; ++y)
      for (int x = a.x0; x < a.x1; ++x) n += mask.Opaque(x, y);
    return n;
  };
  for (const PixelBox& area : {PixelBox{0, 0, 150, 5}, PixelBox{0, 0, 64, 1}, PixelBox{63, 1, 65, 4}, PixelBox{64, 0, 128, 5},
                               PixelBox{5, 2, 140, 3}, PixelBox{127, 0, 150, 5}, PixelBox{30, 1, 31, 2}}) {
    SCOPED_TRACE(testing::Message() << area.x0 << "," << area.y0 << " " << area.x1 << "," << area.y1);
    EXPECT_EQ(mask.CountOpaque(area), counted(area));
  }
  EXPECT_EQ(mask.CountOpaque({-10, -10, 200, 200}), counted({0, 0, 150, 5}));  // clamped to the picture
  EXPECT_EQ(mask.CountOpaque({20, 3, 20, 5}), 0);
  EXPECT_EQ(MaskOf({"...", "+++"}).CountOpaque({0, 0, 3, 2}), 0);
}

TEST(PaintedInterior, MapsTheOpaqueTexelsOntoTheScreen) {
  struct Case {
    const char* what;
    PixelBox source, interior, target;
    bool flipX, flipY;
    PixelBox expected;
  };
  const std::vector<Case> cases = {
      {"one to one", {10, 20, 30, 40}, {12, 22, 28, 38}, {100, 200, 120, 220}, false, false, {102, 202, 118, 218}},
      {"interior past the source is cut to it", {10, 20, 30, 40}, {0, 0, 50, 50}, {0, 0, 20, 20}, false, false, {0, 0, 20, 20}},
      // Twice the size: 2..18 texels become 4..36 pixels, less a margin of three on each side.
      {"stretched keeps a margin", {0, 0, 20, 20}, {2, 2, 18, 18}, {0, 0, 40, 40}, false, false, {7, 7, 33, 33}},
      // Mirrored: texels 0..10 land on the right half.
      {"a solid source keeps its edges when stretched", {0, 0, 2, 2}, {0, 0, 2, 2}, {8, 8, 20, 20}, false, false, {8, 8, 20, 20}},
      {"an inner edge moves, an outer one stays", {0, 0, 20, 20}, {0, 5, 20, 20}, {0, 0, 40, 40}, false, false, {0, 13, 40, 40}},
      // Mirrored: texels 0..10 land on the right half; the edge at texel 10 is the inner one.
      {"flipped across", {0, 0, 20, 10}, {0, 0, 10, 10}, {0, 0, 20, 10}, true, false, {12, 0, 20, 10}},
      {"flipped up", {0, 0, 10, 20}, {0, 0, 10, 10}, {0, 0, 10, 20}, false, true, {0, 12, 10, 20}},
      {"too small to keep anything", {0, 0, 4, 4}, {1, 1, 3, 3}, {0, 0, 8, 8}, false, false, {}},
      {"no interior", {0, 0, 4, 4}, {}, {0, 0, 4, 4}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelBox got = PaintedInterior(c.source, c.interior, c.target, c.flipX, c.flipY);
    EXPECT_EQ(got, c.expected) << got.x0 << "," << got.y0 << " " << got.x1 << "," << got.y1;
  }
}

TEST(HiddenDraws, OnlyOpaqueDrawsAboveCoverAndTogetherTheyCount) {
  struct Case {
    const char* what;
    std::vector<DrawFootprint> draws;
    std::vector<bool> expected;
  };
  const PixelBox small{10, 10, 20, 20}, big{0, 0, 40, 40}, left{0, 0, 15, 40}, right{15, 0, 40, 40};
  const std::vector<Case> cases = {
      {"covered by one above", {{small, {}}, {big, big}}, {true, false}},
      {"an opaque draw below covers nothing", {{big, big}, {small, {}}}, {false, false}},
      {"partly covered", {{big, {}}, {small, small}}, {false, false}},
      {"touching beside is not covering", {{{20, 10, 30, 20}, {}}, {small, small}}, {false, false}},
      {"a translucent draw above", {{small, {}}, {big, {}}}, {false, false}},
      {"two neighbours together", {{small, {}}, {left, left}, {right, right}}, {true, false, false}},
      {"a gap of one pixel between neighbours", {{small, {}}, {{0, 0, 15, 40}, {0, 0, 15, 40}}, {{16, 0, 40, 40}, {16, 0, 40, 40}}},
       {false, false, false}},
      {"only the opaque part of a draw covers", {{small, {}}, {big, {0, 0, 40, 15}}}, {false, false}},
      {"covered through a stack", {{small, {}}, {small, {}}, {big, big}, {{30, 30, 35, 35}, {}}}, {true, true, false, false}},
      {"a draw that touches nothing", {{{}, {}}, {small, small}}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HiddenDraws(c.draws), c.expected);
  }
}

TEST(PlanDraws, SplittableDrawsPaintOnlyWhatIsLeftUncovered) {
  struct Case {
    const char* what;
    std::vector<DrawFootprint> draws;
    std::vector<PixelBox> piecesOfFirst;  // empty: painted whole
    bool firstHidden;
  };
  const PixelBox screen{0, 0, 100, 100}, middle{10, 20, 90, 80};
  const std::vector<Case> cases = {
      {"a fill around a panel: the bands above, below and beside it",
       {{screen, {}, true}, {middle, middle}},
       {{0, 0, 100, 20}, {0, 80, 100, 100}, {0, 20, 10, 80}, {90, 20, 100, 80}},
       false},
      {"a draw that cannot be split is painted whole", {{screen, {}, false}, {middle, middle}}, {}, false},
      {"a sliver covered is not worth the pieces", {{screen, {}, true}, {{0, 0, 100, 5}, {0, 0, 100, 5}}}, {}, false},
      {"all of it covered", {{middle, {}, true}, {screen, screen}}, {}, true},
      {"covered in the corner by two draws",
       {{screen, {}, true}, {{0, 0, 50, 50}, {0, 0, 50, 50}}, {{50, 0, 100, 50}, {50, 0, 100, 50}}},
       {{0, 50, 100, 100}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CullPlan plan = PlanDraws(c.draws);
    EXPECT_EQ(plan.hidden[0], c.firstHidden);
    EXPECT_EQ(plan.pieces[0], c.piecesOfFirst);
  }
}

TEST(PlanDraws, ALargeBackdropLeavesOutEveryRowOfAListAboveIt) {
  // A panel's middle under six opaque rows: its pieces miss every row and paint all the rest once.
  const PixelBox backdrop{0, 0, 400, 400};
  std::vector<DrawFootprint> draws{{backdrop, backdrop, true}};
  std::vector<PixelBox> rows;
  for (int i = 0; i < 6; ++i) rows.push_back({20, 10 + i * 64, 380, 60 + i * 64});
  for (const PixelBox& r : rows) draws.push_back({r, r, true});
  const CullPlan plan = PlanDraws(draws);
  ASSERT_FALSE(plan.hidden[0]);
  int64_t painted = 0, uncovered = backdrop.area();
  for (const PixelBox& r : rows) uncovered -= r.area();
  for (const PixelBox& p : plan.pieces[0]) {
    painted += p.area();
    for (const PixelBox& r : rows) EXPECT_FALSE(p.Overlaps(r));
  }
  EXPECT_EQ(painted, uncovered);
}

// ------------------------------------------------------------------ on the device

// A texture from rows of letters: '#' opaque orange, 'o' opaque teal, '~' half-transparent white,
// '.' fully transparent.
TexturePtr Picture(const std::vector<std::string>& rows) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  std::vector<uint8_t> px;
  for (const std::string& r : rows)
    for (char ch : r) {
      switch (ch) {
        case '#': px.insert(px.end(), {240, 120, 20, 255}); break;
        case 'o': px.insert(px.end(), {20, 160, 150, 255}); break;
        case '~': px.insert(px.end(), {255, 255, 255, 128}); break;
        default: px.insert(px.end(), {0, 0, 0, 0}); break;
      }
    }
  return Texture::FromPixels(w, h, px.data());
}

struct Scene {
  const char* what;
  std::function<void(RenderDevice&)> draw;
  bool somethingHidden;  // whether the fixture is meant to let culling leave a draw out
};

// The frame drawn with and without culling, compared pixel for pixel.
void ExpectSamePicture(const Scene& s, Color clear = {0.1f, 0.2f, 0.3f, 1}) {
  SCOPED_TRACE(s.what);
  auto culled = RenderDevice::CreateHeadless(48, 40), plain = RenderDevice::CreateHeadless(48, 40);
  ASSERT_TRUE(culled && plain);
  plain->SetOcclusionCulling(false);
  for (RenderDevice* d : {culled.get(), plain.get()}) {
    d->BeginFrame(clear);
    s.draw(*d);
  }
  // Read back before EndFrame, as a screenshot does: the held draws are painted first.
  auto a = culled->Capture(), b = plain->Capture();
  const int hidden = culled->stats().hidden;
  ASSERT_TRUE(a && b);
  const std::vector<uint8_t> pa = a->ReadRGBA(), pb = b->ReadRGBA();
  ASSERT_EQ(pa.size(), pb.size());
  int differing = 0;
  for (size_t i = 0; i < pa.size(); i += 4)
    if (pa[i] != pb[i] || pa[i + 1] != pb[i + 1] || pa[i + 2] != pb[i + 2]) ++differing;
  EXPECT_EQ(differing, 0) << "pixels differ between the culled and the plain frame";
  EXPECT_EQ(hidden > 0, s.somethingHidden) << hidden << " draws left out";
  EXPECT_EQ(plain->stats().hidden, 0);
  // A pixel read mid-frame sees every draw made so far.
  culled->BeginFrame(clear);
  plain->BeginFrame(clear);
  s.draw(*culled);
  s.draw(*plain);
  for (int y = 0; y < 40; y += 7)
    for (int x = 0; x < 48; x += 5) {
      const Color ca = culled->ReadPixel(x, y), cb = plain->ReadPixel(x, y);
      EXPECT_TRUE(ca.r == cb.r && ca.g == cb.g && ca.b == cb.b) << x << "," << y;
    }
}

TEST(OcclusionCulling, LeavesThePictureAsItWas) {
  // A patterned picture beneath, a panel with a soft rim and an opaque core, and a solid tile.
  TexturePtr below = Picture({"#o#o#o", "o#o#o#", "#o~o#o", "o#o#o#"});
  TexturePtr panel = Picture({"~~~~~~~~", "~oooooo~", "~oooooo~", "~oooooo~", "~oooooo~", "~~~~~~~~"});
  TexturePtr solid = Picture({"oo", "oo"});
  // 40 x 36: a rim two texels wide, half see-through and clear in turn, around an opaque core.
  std::vector<std::string> cardRows;
  for (int y = 0; y < 36; ++y) {
    std::string row;
    for (int x = 0; x < 40; ++x) row += (x < 2 || x >= 38 || y < 2 || y >= 34) ? ((x + y) % 3 ? '~' : '.') : ((x / 4 + y / 4) % 2 ? '#' : 'o');
    cardRows.push_back(row);
  }
  TexturePtr card = Picture(cardRows);
  TexturePtr full = Picture(std::vector<std::string>(40, std::string(48, 'o')));
  auto blit = [](RenderDevice& d, const TexturePtr& t, Rect at, Color tint = Color::White()) {
    d.DrawQuad(*t, {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())}, Quad::FromRect(at), tint);
  };
  const std::vector<Scene> scenes = {
      {"covered by a solid tile",
       [&](RenderDevice& d) {
         blit(d, below, {10, 10, 6, 4});
         blit(d, solid, {8, 8, 12, 12});
       },
       true},
      {"under the panel's opaque core, stretched five and six times",
       [&](RenderDevice& d) {
         blit(d, below, {16, 18, 6, 4});
         blit(d, panel, {2, 2, 40, 36});
       },
       true},
      {"reaching into the panel's soft rim",
       [&](RenderDevice& d) {
         blit(d, below, {3, 3, 6, 4});
         blit(d, panel, {2, 2, 40, 36});
       },
       false},
      {"partly covered",
       [&](RenderDevice& d) {
         blit(d, below, {10, 10, 12, 8});
         blit(d, solid, {14, 8, 20, 20});
       },
       false},
      {"a translucent cover",
       [&](RenderDevice& d) {
         blit(d, below, {10, 10, 6, 4});
         blit(d, solid, {0, 0, 48, 40}, {1, 1, 1, 0.5f});
       },
       false},
      {"a colour-tinted opaque cover",
       [&](RenderDevice& d) {
         blit(d, below, {10, 10, 6, 4});
         blit(d, solid, {0, 0, 48, 40}, {0.5f, 0.2f, 1, 1});
       },
       true},
      {"a cover cut by its clip",
       [&](RenderDevice& d) {
         blit(d, below, {10, 10, 12, 8});
         d.PushClip({0, 0, 16, 40});
         blit(d, solid, {0, 0, 48, 40});
         d.PopClip();
       },
       false},
      {"a clipped draw under a cover",
       [&](RenderDevice& d) {
         d.PushClip({0, 0, 20, 40});
         blit(d, below, {10, 10, 30, 8});  // its part right of x = 20 is never painted
         d.PopClip();
         blit(d, solid, {0, 0, 20, 40});
       },
       true},
      {"a mirrored cover",
       [&](RenderDevice& d) {
         blit(d, below, {10, 10, 6, 4});
         d.DrawQuad(*solid, {0, 0, 2, 2}, Quad{{40, 0}, {0, 0}, {0, 40}, {40, 40}}, Color::White());
       },
       true},
      {"a translucent fill around an opaque tile, painted in pieces",
       [&](RenderDevice& d) {
         d.FillRect({0, 0, 48, 40}, {0.9f, 0.1f, 0.4f, 0.6f});
         blit(d, solid, {8, 6, 30, 26});
       },
       false},
      {"a picture at one to one partly under a tile, painted in pieces",
       [&](RenderDevice& d) {
         blit(d, below, {10, 10, 6, 4});
         d.FillRect({11, 9, 4, 6}, {0, 0, 0, 1});
       },
       false},
      {"a stretched picture partly under a tile",
       [&](RenderDevice& d) {
         blit(d, below, {3, 3, 30, 20});
         blit(d, solid, {10, 8, 30, 30});
       },
       false},
      {"fills: translucent, then opaque over it, then a blended fill on top",
       [&](RenderDevice& d) {
         d.FillRect({5, 5, 10, 10}, {1, 0, 0, 0.5f});
         d.FillRect({0, 0, 30, 30}, {0, 1, 0, 1});
         d.FillRect({2, 2, 40, 30}, {0, 0, 1, 0.4f});
       },
       true},
      {"turned geometry under a cover and a turned cover that hides nothing",
       [&](RenderDevice& d) {
         const Quad turned{{20, 8}, {28, 16}, {20, 24}, {12, 16}};
         d.DrawQuad(*below, {0, 0, 6, 4}, turned, Color::White());
         blit(d, solid, {8, 4, 24, 24});
         blit(d, below, {30, 20, 6, 4});
         d.DrawQuad(*solid, {0, 0, 2, 2}, Quad{{33, 14}, {45, 26}, {33, 38}, {21, 26}}, Color::White());
       },
       true},
      // The clear is held like a draw: under a backdrop over the whole frame it is left out (and
      // not counted as a draw left out); around a smaller one it still shows.
      {"an opaque backdrop over the whole frame",
       [&](RenderDevice& d) { blit(d, full, {0, 0, 48, 40}); }, false},
      {"an opaque backdrop over part of the frame", [&](RenderDevice& d) { blit(d, full, {0, 0, 40, 40}); }, false},
      // A picture at one to one with a large opaque core: the core is copied, the rim blended.
      {"a soft-rimmed card at one to one over a pattern, then its rim blended again",
       [&](RenderDevice& d) {
         blit(d, below, {0, 0, 48, 40});
         blit(d, card, {3, 2, 40, 36});
         // The same texture again, where only translucent texels land: it must still blend.
         d.DrawQuad(*card, {0, 0, 40, 3}, Quad::FromRect({4, 1, 40, 3}), Color::White());
       },
       false},
      {"the card cut by a tile above into pieces, one of them inside its core",
       [&](RenderDevice& d) {
         blit(d, below, {0, 0, 48, 40});
         blit(d, card, {3, 2, 40, 36});
         blit(d, solid, {0, 12, 48, 6});
         d.DrawQuad(*card, {0, 0, 40, 3}, Quad::FromRect({4, 30, 40, 3}), Color::White());
       },
       false},
      {"the card under a clip that leaves only its core",
       [&](RenderDevice& d) {
         blit(d, below, {0, 0, 48, 40});
         d.PushClip({8, 8, 30, 28});
         blit(d, card, {3, 2, 40, 36});
         d.PopClip();
         d.DrawQuad(*card, {0, 0, 40, 3}, Quad::FromRect({4, 1, 40, 3}), Color::White());
       },
       false},
  };
  for (const Scene& s : scenes) ExpectSamePicture(s);
}

int DifferingPixels(RenderDevice& a, RenderDevice& b) {
  auto ta = a.Capture(), tb = b.Capture();
  if (!ta || !tb) return -1;
  const std::vector<uint8_t> pa = ta->ReadRGBA(), pb = tb->ReadRGBA();
  if (pa.size() != pb.size()) return -1;
  int differing = 0;
  for (size_t i = 0; i < pa.size(); i += 4)
    if (pa[i] != pb[i] || pa[i + 1] != pb[i + 1] || pa[i + 2] != pb[i + 2]) ++differing;
  return differing;
}

TEST(OcclusionCulling, StretchedDrawsFromScaledCopiesLookTheSame) {
  // Drawn frame after frame offscreen, a stretched picture is stretched once into a copy that
  // is then painted at one to one (and in pieces around a panel). The plain device never uses copies.
  TexturePtr below = Picture({"#o#o#o", "o#o#o#", "#o~o#o", "o#o#o#"});
  TexturePtr opaque = Picture({"#oo#o", "o##o#", "#o#oo"});
  auto panel = [&](RenderDevice& d) { d.FillRect({12, 8, 20, 22}, {0.2f, 0.7f, 0.4f, 1}); };
  struct Case {
    const char* what;
    std::function<void(RenderDevice&)> draw;
    bool copied;
  };
  std::vector<Case> cases = {
      {"an opaque backdrop over the screen under a panel",
       [&](RenderDevice& d) {
         d.DrawQuad(*opaque, {0, 0, 5, 3}, Quad::FromRect({0, 0, 48, 40}), Color::White());
         panel(d);
       },
       true},
      {"a backdrop with translucent texels, faded, under a panel",
       [&](RenderDevice& d) {
         d.DrawQuad(*below, {0, 0, 6, 4}, Quad::FromRect({0, 0, 48, 40}), {1, 1, 1, 0.7f});
         panel(d);
       },
       true},
      {"a mirrored backdrop hanging off the screen",
       [&](RenderDevice& d) {
         d.DrawQuad(*opaque, {0, 0, 5, 3}, Quad{{44, -3}, {-2, -3}, {-2, 37}, {44, 37}}, Color::White());
         panel(d);
       },
       true},
      {"a tinted backdrop inside its clip",
       [&](RenderDevice& d) {
         d.PushClip({0, 0, 48, 40});
         d.DrawQuad(*opaque, {0, 0, 5, 3}, Quad::FromRect({2, 3, 41, 33}), {0.6f, 0.9f, 0.3f, 1});
         d.PopClip();
         panel(d);
       },
       true},
      {"a stretched picture too small for a copy",
       [&](RenderDevice& d) {
         d.DrawQuad(*opaque, {0, 0, 5, 3}, Quad::FromRect({4, 4, 3, 2}), Color::White());
         panel(d);
       },
       false},
  };
  // Every alpha and a spread of colours, blended over a patterned picture: a copy blended at one to
  // one must land on the same bytes as the stretch blended directly.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 17), static_cast<uint8_t>(255 - y * 17),
                               static_cast<uint8_t>((x * 29 + y * 53) % 256), static_cast<uint8_t>(y * 16 + x)});
  TexturePtr ramp = Texture::FromPixels(16, 16, rgba.data());
  for (Color tint : {Color::White(), Color{0.6f, 0.9f, 0.3f, 1}, Color{1, 1, 1, 0.7f}, Color{0.5f, 0.5f, 1, 0.4f}}) {
    cases.push_back({"every alpha, tinted, over a pattern",
                     [&, tint](RenderDevice& d) {
                       d.DrawQuad(*below, {0, 0, 6, 4}, Quad::FromRect({0, 0, 48, 40}), Color::White());
                       d.DrawQuad(*ramp, {0, 0, 16, 16}, Quad::FromRect({1, 2, 45, 37}), tint);
                       d.DrawQuad(*ramp, {3, 2, 9, 11}, Quad{{40, 0}, {8, 0}, {8, 33}, {40, 33}}, tint);
                     },
                     true});
  }
  const Color clear{0.1f, 0.2f, 0.3f, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto culled = RenderDevice::CreateHeadless(48, 40), plain = RenderDevice::CreateHeadless(48, 40);
    ASSERT_TRUE(culled && plain);
    plain->SetOcclusionCulling(false);
    // The first frame draws the stretch itself; the copy is made on the second and used after.
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      for (RenderDevice* d : {culled.get(), plain.get()}) {
        d->BeginFrame(clear);
        c.draw(*d);
      }
      EXPECT_EQ(DifferingPixels(*culled, *plain), 0);
      for (RenderDevice* d : {culled.get(), plain.get()}) d->EndFrame();
      EXPECT_EQ(culled->scaledBytes() > 0, c.copied && frame > 0);
      EXPECT_EQ(plain->scaledBytes(), 0u);
    }
  }
}

TEST(OcclusionCulling, ClippedStretchesShowThroughTheClipWhatTheWholeStretchShows) {
  // A row half out of a scrolling list: once its copy is made, the clip is a window onto the whole
  // stretch, wherever the clip cuts (SDL's own clipped stretch samples from the cut instead).
  TexturePtr ramp;
  {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 28), static_cast<uint8_t>(y * 36), static_cast<uint8_t>((x * y * 13) % 256),
                                 static_cast<uint8_t>(x == 0 ? 90 : 255)});
    ramp = Texture::FromPixels(9, 7, rgba.data());
  }
  const Color clear{0.1f, 0.2f, 0.3f, 1};
  const Rect stretch{2, 1, 43, 37};
  for (const Rect& clip : {Rect{5, 0, 30, 40}, Rect{0, 13, 48, 9}, Rect{17, 21, 31, 19}}) {
    SCOPED_TRACE(testing::Message() << clip.x << "," << clip.y << " " << clip.width << "x" << clip.height);
    auto clipped = RenderDevice::CreateHeadless(48, 40), whole = RenderDevice::CreateHeadless(48, 40), blank = RenderDevice::CreateHeadless(48, 40);
    ASSERT_TRUE(clipped && whole && blank);
    whole->SetOcclusionCulling(false);
    blank->BeginFrame(clear);
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      clipped->BeginFrame(clear);
      clipped->PushClip(clip);
      clipped->DrawQuad(*ramp, {0, 0, 9, 7}, Quad::FromRect(stretch), Color::White());
      clipped->PopClip();
      whole->BeginFrame(clear);
      whole->DrawQuad(*ramp, {0, 0, 9, 7}, Quad::FromRect(stretch), Color::White());
      int inside = 0, outside = 0;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 48; ++x) {
          const bool in = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
          const Color a = clipped->ReadPixel(x, y), b = in ? whole->ReadPixel(x, y) : blank->ReadPixel(x, y);
          const bool same = std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f;
          (in ? inside : outside) += !same;
        }
      }
      EXPECT_EQ(outside, 0) << "nothing is drawn outside the clip";
      // The first frame stretches directly; the copy is made on the second and used after.
      if (frame > 0) EXPECT_EQ(inside, 0);
      clipped->EndFrame();
      whole->EndFrame();
      EXPECT_EQ(clipped->scaledBytes() > 0, frame > 0);
    }
  }
}

TEST(OcclusionCulling, TranslucentFillsBlendAsTheRendererDoes) {
  // Offscreen, translucent fills are blended by the device itself; over every byte value in each
  // channel they must give what the software renderer gives (the plain device).
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 48 * 40; ++i)
    rgba.insert(rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 / 3), static_cast<uint8_t>(255 - i % 256),
                             static_cast<uint8_t>(i * 5)});
  TexturePtr ramp = Texture::FromPixels(48, 40, rgba.data());
  struct Case {
    const char* what;
    Color colour;
    std::optional<Rect> clip;
  };
  const Case cases[] = {
      {"a dim blanket", {0, 0, 0, 0.55f}, std::nullopt},
      {"a coloured veil", {0.9f, 0.3f, 0.6f, 0.2f}, std::nullopt},
      {"nearly opaque, under a clip", {0.2f, 1, 0.5f, 0.98f}, Rect{7, 5, 30, 21}},
      {"nearly clear", {1, 1, 1, 0.01f}, std::nullopt},
  };
  for (Color clear : {Color{0.1f, 0.2f, 0.3f, 1}, Color{0.1f, 0.2f, 0.3f, 0.4f}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto culled = RenderDevice::CreateHeadless(48, 40), plain = RenderDevice::CreateHeadless(48, 40);
      ASSERT_TRUE(culled && plain);
      plain->SetOcclusionCulling(false);
      for (RenderDevice* d : {culled.get(), plain.get()}) {
        d->BeginFrame(clear);
        d->DrawQuad(*ramp, {0, 0, 48, 40}, Quad::FromRect({0, 0, 48, 40}), Color::White());
        if (c.clip) d->PushClip(*c.clip);
        d->FillRect({-3, 2, 44, 50}, c.colour);
        d->FillRect({20, 10, 10, 10}, {0, 0, 1, 1});  // cuts the fill below it into pieces
        if (c.clip) d->PopClip();
      }
      EXPECT_EQ(DifferingPixels(*culled, *plain), 0);
      // Alpha too: it is what a later blend over a translucent clear starts from.
      int alphaDiffers = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) alphaDiffers += culled->ReadPixel(x, y).a != plain->ReadPixel(x, y).a;
      EXPECT_EQ(alphaDiffers, 0);
    }
  }
}

TEST(OcclusionCulling, ScaledCopiesGoWithTheirSize) {
  TexturePtr opaque = Picture({"#oo#o", "o##o#", "#o#oo"});
  auto frame = [&](RenderDevice& d, Rect at) {
    d.BeginFrame({0, 0, 0, 1});
    d.DrawQuad(*opaque, {0, 0, 5, 3}, Quad::FromRect(at), Color::White());
  };
  auto culled = RenderDevice::CreateHeadless(48, 40), plain = RenderDevice::CreateHeadless(48, 40);
  ASSERT_TRUE(culled && plain);
  plain->SetOcclusionCulling(false);
  for (int i = 0; i < 2; ++i) frame(*culled, {0, 0, 48, 40});
  culled->EndFrame();
  ASSERT_GT(culled->scaledBytes(), 0u);
  // A resized target drops the copies made on its old renderer.
  ASSERT_TRUE(culled->Resize(40, 30));
  ASSERT_TRUE(plain->Resize(40, 30));
  EXPECT_EQ(culled->scaledBytes(), 0u);
  for (int i = 0; i < 3; ++i) {
    for (RenderDevice* d : {culled.get(), plain.get()}) frame(*d, {0, 0, 40, 30});
    EXPECT_EQ(DifferingPixels(*culled, *plain), 0) << "frame " << i << " after the resize";
  }
  EXPECT_EQ(culled->scaledBytes(), size_t{40} * 30 * 4);
  // A copy not drawn for a while is let go.
  for (int i = 0; i < 70; ++i) culled->BeginFrame({0, 0, 0, 1});
  EXPECT_EQ(culled->scaledBytes(), 0u);
}

TEST(OcclusionCulling, OnlyOverAnOpaqueClear) {
  // Over a clear colour with alpha, what a covered draw leaves in the alpha channel could show.
  TexturePtr solid = Picture({"oo", "oo"});
  struct Case {
    Color clear;
    int hidden;
  };
  for (const Case& c : {Case{{0, 0, 0, 0.5f}, 0}, Case{{0, 0, 0, 1}, 1}}) {
    auto dev = RenderDevice::CreateHeadless(16, 16);
    dev->BeginFrame(c.clear);
    dev->FillRect({2, 2, 4, 4}, {1, 0, 0, 1});
    dev->DrawQuad(*solid, {0, 0, 2, 2}, Quad::FromRect({0, 0, 16, 16}), Color::White());
    dev->EndFrame();
    EXPECT_EQ(dev->stats().hidden, c.hidden) << "clear alpha " << c.clear.a;
  }
}

}  // namespace
