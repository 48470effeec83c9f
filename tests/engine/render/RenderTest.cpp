/*
 * Draws into small offscreen targets, loads textures and atlases from temporary files, and checks
 * the resulting pixels, fields and logged errors. The device tests start from a frame already
 * cleared to black, draw through one device, then read single pixels back, with y counted from the
 * bottom. The texture tests build pictures from byte arrays and check the variants derived from
 * them. The atlas tests point the asset root at a temporary directory, write a PNG and a JSON
 * there, and load them through the resource cache. That root, the cache and the list of world
 * drawers outlive a single test, so tests that change them must leave them as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/WorldDrawer.hpp"
#include "engine/resources/Assets.hpp"
#include "support/TempDir.hpp"

using namespace Engine;

namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

// A 2 x 1 texture: red on the left, blue on the right.
TexturePtr RedBlue() {
  const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
  return Texture::FromPixels(2, 1, px);
}

// Alpha is not compared, so a test that cares about it must check it separately. The tolerance of
// 0.02 is about 5 steps out of 255, enough to absorb rounding in a blend: half of white may be
// stored as 127 or 128 and both pass as 0.5.
bool Near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

struct Devices : ::testing::Test {
  // Initialised before the constructor body runs, so the device exists by the time BeginFrame
  // clears it.
  std::unique_ptr<RenderDevice> dev = RenderDevice::CreateHeadless(100, 80);
  Devices() { dev->BeginFrame(kBlack); }
  // Screen y is up: (x, y) from the bottom-left corner.
  Color At(int x, int y) { return dev->ReadPixel(x, y); }
};

TEST_F(Devices, HeadlessTargetNeedsNoDisplayAndHasItsSize) {
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->backend(), RenderDevice::Backend::Headless);
  EXPECT_EQ(dev->width(), 100);
  EXPECT_EQ(dev->height(), 80);
  EXPECT_TRUE(Near(At(50, 40), kBlack));
  EXPECT_FALSE(RenderDevice::CreateHeadless(0, 10)) << "a bad size is refused, not a crash";
}

TEST_F(Devices, FilledRectsUseScreenCoordinatesWithYUp) {
  dev->FillRect({0, 0, 10, 10}, kRed);  // bottom-left corner
  dev->FillRect({90, 70, 10, 10}, kGreen);  // top-right corner
  // Covers 40..60 by 30..50, so the probe at (50, 40) is its middle: 1 * 0.5 + 0 * 0.5 gives 0.5
  // in each colour channel.
  dev->FillRect({40, 30, 20, 20}, {1, 1, 1, 0.5f});
  EXPECT_TRUE(Near(At(5, 5), kRed));
  EXPECT_TRUE(Near(At(95, 75), kGreen));
  EXPECT_TRUE(Near(At(50, 40), {0.5f, 0.5f, 0.5f, 1})) << "half alpha blends over black";
  // The top-left corner would be red if the first rectangle had been measured from the top instead
  // of the bottom.
  EXPECT_TRUE(Near(At(5, 75), kBlack));
}

TEST_F(Devices, QuadsTintFlipAndTurn) {
  TexturePtr t = RedBlue();
  // Two probes, one in the middle of each half of the drawn picture, are needed to tell which way
  // round the two colours lie.
  struct Case {
    const char* what;
    Quad quad;
    Color tint;
    Vec2 probeA;
    Color expectA;
    Vec2 probeB;
    Color expectB;
  };
  // Quad corners run bottom-left, bottom-right, top-right, top-left as seen in the texture.
  // Swapping the x values therefore mirrors the picture, and starting from (60, 20) turns it. The
  // tint multiplies channel by channel, so pure red or blue times pure green leaves black.
  const Case cases[] = {
      {"plain", Quad::FromRect({0, 0, 40, 20}), Color::White(), {5, 10}, kRed, {35, 10}, kBlue},
      {"mirrored", {{40, 0}, {0, 0}, {0, 20}, {40, 20}}, Color::White(), {5, 10}, kBlue, {35, 10}, kRed},
      {"tinted green only", Quad::FromRect({0, 0, 40, 20}), {0, 1, 0, 1}, {5, 10}, kBlack, {35, 10}, kBlack},
      // A quarter turn counter-clockwise about its centre (50, 40): the texture's left is now at the bottom.
      {"turned", {{60, 20}, {60, 60}, {40, 60}, {40, 20}}, Color::White(), {50, 25}, kRed, {50, 55}, kBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case drew, so its pixels cannot satisfy this one.
    dev->BeginFrame(kBlack);
    dev->DrawQuad(*t, {0, 0, 2, 1}, c.quad, c.tint);
    EXPECT_TRUE(Near(At(static_cast<int>(c.probeA.x), static_cast<int>(c.probeA.y)), c.expectA));
    EXPECT_TRUE(Near(At(static_cast<int>(c.probeB.x), static_cast<int>(c.probeB.y)), c.expectB));
  }
}

// A picture cut from an atlas and turned in steps about its centre (a loading spinner): every step,
// quarter and half turns included, shows the picture's own colours where they belong, never the
// atlas around it. An 8 x 8 atlas, white around a 4 x 4 picture in four coloured quarters.
TEST_F(Devices, AtlasPictureTurnedInStepsShowsItsOwnQuartersAtEveryAngle) {
  // Starts as opaque white. The loop below overwrites only the colour bytes, so the alpha of the
  // picture stays 255.
  std::vector<uint8_t> px(8 * 8 * 4, 255);
  const uint8_t quarters[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};  // tl, tr, bl, br
  for (int y = 2; y < 6; ++y) {
    for (int x = 2; x < 6; ++x) {
      // The lower half adds 2 and the right half adds 1, matching the order of quarters. Pixel (4,
      // 3) is in the upper right: 0 + 1 = 1, green.
      const int k = (y < 4 ? 0 : 2) + (x < 4 ? 0 : 1);  // texture rows run top down
      uint8_t* p = &px[static_cast<size_t>((y * 8 + x) * 4)];
      p[0] = quarters[k][0], p[1] = quarters[k][1], p[2] = quarters[k][2];
    }
  }
  TexturePtr atlas = Texture::FromPixels(8, 8, px.data());
  const Vec2 centre{50, 40};
  // The same order as quarters, so one index k picks both the colour painted and the colour
  // expected.
  const Color colours[4] = {kRed, kGreen, kBlue, {1, 1, 0, 1}};
  for (int step = 0; step < 16; ++step) {
    // Sixteen steps of 22.5 degrees make one full turn without repeating the start: step 4 is a
    // quarter turn, step 8 a half turn, step 15 is 337.5 degrees.
    const float degrees = -22.5f * static_cast<float>(step);
    SCOPED_TRACE(degrees);
    const Affine2 turn = Affine2::TRS(centre, degrees, {1, 1});
    dev->BeginFrame(kBlack);
    // The local rectangle is centred on the origin, so the turn happens about the picture's middle
    // and TRS then moves it to centre. The 4 x 4 source is enlarged ten times; sampling outside it
    // would bring in the white surround.
    dev->DrawQuad(*atlas, {2, 2, 4, 4}, Quad::Transformed(turn, {-20, -20, 40, 40}), Color::White());
    // The middle of each quarter, in the picture's own frame (y up), turned with it.
    const Vec2 probes[4] = {{-10, 10}, {10, 10}, {-10, -10}, {10, -10}};
    for (int k = 0; k < 4; ++k) {
      // Uses the same transform as the quad, so probe and picture move together. Each probe is 10
      // pixels from the edges of its 20-pixel quarter, so rounding to a whole pixel cannot carry
      // it into a neighbour.
      const Vec2 at = turn.Apply(probes[k]);
      const Color got = At(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
      EXPECT_TRUE(Near(got, colours[k])) << "quarter " << k << " at (" << at.x << ", " << at.y << "): " << got.r << ","
                                         << got.g << "," << got.b;
    }
  }
}

TEST_F(Devices, ClipsNestByIntersection) {
  dev->PushClip({10, 10, 50, 50});
  dev->PushClip({40, 40, 50, 30});  // leaves 40..60 x 40..60
  dev->FillRect({0, 0, 100, 80}, kRed);
  dev->PopClip();
  // With the inner clip popped, the outer one, 10..60 both ways, is in force again.
  dev->FillRect({0, 0, 20, 20}, kGreen);  // only 10..20 shows
  dev->PopClip();
  EXPECT_EQ(dev->clipDepth(), 0u);
  EXPECT_TRUE(Near(At(50, 50), kRed));
  // This point is inside the outer clip only, and (65, 50) on the next line is inside the inner
  // clip only. Both staying black shows that a push narrows the current clip and does not replace
  // it.
  EXPECT_TRUE(Near(At(35, 50), kBlack));
  EXPECT_TRUE(Near(At(65, 50), kBlack));
  EXPECT_TRUE(Near(At(15, 15), kGreen));
  EXPECT_TRUE(Near(At(5, 5), kBlack));
  dev->PushClip({200, 200, 10, 10});  // off screen: nothing draws
  dev->FillRect({0, 0, 100, 80}, kBlue);
  dev->PopClip();
  EXPECT_TRUE(Near(At(5, 5), kBlack));
}

TEST_F(Devices, SlicedSpriteKeepsItsCorners) {
  // 6 x 6 sprite: a red 2-pixel frame around blue; border 2 on every side.
  std::vector<uint8_t> px(6 * 6 * 4);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Leaves only columns and rows 2 and 3 blue, a 2 x 2 centre.
      bool edge = x < 2 || y < 2 || x > 3 || y > 3;
      uint8_t* p = &px[static_cast<size_t>((y * 6 + x) * 4)];
      p[0] = edge ? 255 : 0, p[1] = 0, p[2] = edge ? 0 : 255, p[3] = 255;
    }
  }
  Sprite s;
  s.texture = Texture::FromPixels(6, 6, px.data());
  s.rect = {0, 0, 6, 6};
  s.border = {2, 2, 2, 2};
  // Drawn 60 x 40 with borders four times as big: an 8-pixel red frame.
  dev->DrawSliced(s, {0, 0, 60, 40}, Affine2::Translate({20, 20}), Color::White(), 4);
  EXPECT_TRUE(Near(At(24, 24), kRed));
  // The sprite fills 20..80 by 20..60, so with an 8-pixel frame blue starts at x = 28. Plain
  // stretching would enlarge the frame tenfold across, to 20 pixels, and this point would still be
  // red.
  EXPECT_TRUE(Near(At(28 + 1, 40), kBlue)) << "just inside the frame";
  EXPECT_TRUE(Near(At(26, 40), kRed));
  EXPECT_TRUE(Near(At(50, 57), kRed)) << "top edge";
  EXPECT_TRUE(Near(At(50, 40), kBlue)) << "centre";
  EXPECT_TRUE(Near(At(79, 59), kRed)) << "top-right corner";
  EXPECT_TRUE(Near(At(81, 40), kBlack)) << "nothing outside";
}

TEST_F(Devices, SpritesForTheWorldDrawerPivotScaleAndFlip) {
  Sprite s;
  s.texture = RedBlue();
  s.rect = {0, 0, 2, 1};
  // Pivot (0, 0) is the bottom-left corner of the picture, so that corner lands on the position.
  s.pivot = {0, 0};
  SpriteTransform xf;
  xf.position = {10, 10};
  xf.scale = {20, 20};  // 40 x 20 pixels from (10, 10)
  dev->DrawSprite(s, xf);
  EXPECT_TRUE(Near(At(15, 15), kRed));
  EXPECT_TRUE(Near(At(45, 15), kBlue));
  dev->BeginFrame(kBlack);
  xf.flipX = true;  // mirrored about the pivot: now extends to the left of x = 10
  // The flipped picture covers 10..50, the same pixels as before, so the same two probes must now
  // show swapped colours. Red, the texture's left, stays next to the pivot at x = 50.
  xf.position = {50, 10};
  dev->DrawSprite(s, xf);
  EXPECT_TRUE(Near(At(45, 15), kRed));
  EXPECT_TRUE(Near(At(15, 15), kBlue));

  // Records what DrawAll passes in, so the test can check both the number of calls and the screen
  // size.
  struct Drawer : WorldDrawer {
    int calls = 0;
    Vec2 size;
    void Draw(RenderDevice& d, Vec2 screen) override {
      ++calls;
      size = screen;
      d.FillRect({0, 0, 5, 5}, kGreen);
    }
  };
  {
    // The enclosing block destroys the drawer before the count is checked. Add receives a bare
    // address, so an entry left behind would make a later DrawAll call a dead object. Drawer has
    // no destructor of its own; leaving the list is up to the base class.
    Drawer d;
    WorldDrawers::Add(&d);
    WorldDrawers::Add(&d);
    WorldDrawers::DrawAll(*dev, dev->size());
    EXPECT_EQ(d.calls, 1) << "registered once";
    EXPECT_EQ(d.size, Vec2(100, 80));
  }
  EXPECT_EQ(WorldDrawers::count(), 0u) << "a drawer leaves when destroyed";
}

TEST_F(Devices, ScreenshotRoundTripsThroughPng) {
  PastureTest::TempDir dir;
  // Red on the left, green at the bottom right and black at the top right: the picture is uneven
  // both ways, so a flipped file would fail the probes below.
  dev->FillRect({0, 0, 50, 80}, kRed);
  dev->FillRect({50, 0, 50, 40}, kGreen);
  std::string file = dir.File("shot.png");
  ASSERT_TRUE(dev->SaveScreenshot(file));
  TexturePtr back = Texture::FromFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 100);
  EXPECT_EQ(back->height(), 80);
  // Texture rows run from the top: screen (75, 20) is texture (75, 59).
  EXPECT_TRUE(Near(back->PixelAt(10, 10), kRed));
  EXPECT_TRUE(Near(back->PixelAt(75, 59), kGreen));
  EXPECT_TRUE(Near(back->PixelAt(75, 10), kBlack));
  EXPECT_FLOAT_EQ(back->PixelAt(75, 10).a, 1) << "screenshots are opaque";

  // Capturing starts after the successful save, so the error found must come from the call that
  // follows.
  LogCapture log;
  // Missing parent directories are not created; the save returns false and logs instead.
  EXPECT_FALSE(dev->SaveScreenshot(dir.File("no/such/dir/shot.png")));
  EXPECT_TRUE(log.Contains("cannot write PNG", LogLevel::Error));
}

TEST(Textures, GreyVariantKeepsAlphaAndLuma) {
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 128};
  TexturePtr t = Texture::FromPixels(2, 1, px);
  TexturePtr g = t->GreyVariant();
  EXPECT_EQ(t->GreyVariant(), g) << "made once";
  Color red = g->PixelAt(0, 0), green = g->PixelAt(1, 0);
  // Each channel of the grey pixel holds 0.299 R + 0.587 G + 0.114 B. Pure red gives about 76 of
  // 255, and rounding to a byte stays well within 0.01.
  EXPECT_NEAR(red.r, 0.299f, 0.01f);
  EXPECT_EQ(red.r, red.g);
  EXPECT_EQ(red.g, red.b);
  EXPECT_NEAR(green.r, 0.587f, 0.01f);
  EXPECT_NEAR(green.a, 128 / 255.0f, 0.01f);
}

TEST(Textures, SilhouetteVariantKeepsOnlyTheShape) {
  // Opaque, half transparent and fully transparent pixels. Even the last must turn white, with its
  // alpha still 0.
  const uint8_t px[] = {255, 0, 0, 255, 10, 200, 30, 128, 40, 50, 60, 0};
  TexturePtr t = Texture::FromPixels(3, 1, px);
  TexturePtr s = t->SilhouetteVariant();
  EXPECT_EQ(t->SilhouetteVariant(), s) << "made once";
  for (int x = 0; x < 3; ++x) {
    Color c = s->PixelAt(x, 0);
    EXPECT_FLOAT_EQ(c.r, 1) << x;
    EXPECT_FLOAT_EQ(c.g, 1) << x;
    EXPECT_FLOAT_EQ(c.b, 1) << x;
    EXPECT_NEAR(c.a, px[x * 4 + 3] / 255.0f, 0.01f) << x;
  }
}

TEST(Textures, TintedVariantsMultiplyEachChannelAndKeepTheLastFew) {
  const uint8_t px[] = {255, 128, 3, 255, 90, 200, 255, 40};
  TexturePtr t = Texture::FromPixels(2, 1, px);
  TexturePtr warm = t->TintedVariant(255, 128, 0);
  const std::vector<uint8_t> got = warm->ReadRGBA();
  // For example 128 * 128 / 255 is 64.25, stored as 64, and 200 * 128 / 255 is 100.39, stored as
  // 100.
  const std::vector<uint8_t> want = {255, 64, 0, 255, 90, 100, 0, 40};  // byte * colour / 255, alpha kept
  EXPECT_EQ(got, want);
  EXPECT_EQ(t->TintedVariant(255, 128, 0), warm) << "kept";
  // Three more colours besides the first make four, which still fit.
  for (uint8_t k = 1; k <= 3; ++k) t->TintedVariant(k, k, k);
  EXPECT_EQ(t->TintedVariant(255, 128, 0), warm) << "four colours are held";
  // The first colour was asked for again just above and is dropped all the same, so age counts
  // from when a variant was made, not from its last use.
  t->TintedVariant(9, 9, 9);
  EXPECT_NE(t->TintedVariant(255, 128, 0), warm) << "the oldest of five goes";
}

TEST(Textures, ColouredSmallPicturesLookAsTheRendererColoursLargeOnes) {
  // Offscreen, a small picture drawn in a colour is coloured ahead and blended; a large one is left
  // to the renderer's own colour modulation. Both must give the same picture, up to rounding.
  constexpr int kW = 24, kH = 20;
  // Varied colours with rows 0 to 3 opaque and mixed alpha below. The cast wraps x * y beyond 255:
  // 23 * 19 = 437 becomes 181.
  std::vector<uint8_t> small;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      small.insert(small.end(), {static_cast<uint8_t>(x * 11), static_cast<uint8_t>(255 - y * 12), static_cast<uint8_t>(x * y),
                                 static_cast<uint8_t>(y < 4 ? 255 : (x * 13 + y * 7) % 256)});
  // The same pixels in the corner of a picture too large to be coloured ahead.
  constexpr int kBigW = 600, kBigH = 450;
  std::vector<uint8_t> big(static_cast<size_t>(kBigW) * kBigH * 4, 0);
  // Rows must be copied one at a time because the two pictures have different row lengths: row 1
  // moves from byte 96 to byte 2400.
  for (int y = 0; y < kH; ++y)
    std::copy_n(small.begin() + y * kW * 4, kW * 4, big.begin() + static_cast<ptrdiff_t>(y) * kBigW * 4);
  TexturePtr a = Texture::FromPixels(kW, kH, small.data()), b = Texture::FromPixels(kBigW, kBigH, big.data());
  // One opaque tint, one translucent tint that also scales alpha, and black, which wipes out the
  // colour but keeps the shape.
  for (Color tint : {Color{1, 0.5f, 0.2f, 1}, Color{0.3f, 0.9f, 1, 0.6f}, Color{0, 0, 0, 1}}) {
    auto one = RenderDevice::CreateHeadless(kW, kH), other = RenderDevice::CreateHeadless(kW, kH);
    ASSERT_TRUE(one && other);
    // A coloured background makes differences in blending visible, which black could hide.
    one->BeginFrame({0.2f, 0.6f, 0.4f, 1});
    other->BeginFrame({0.2f, 0.6f, 0.4f, 1});
    one->DrawQuad(*a, {0, 0, kW, kH}, Quad::FromRect({0, 0, kW, kH}), tint);
    // The source rectangle picks the copied corner out of the large picture. Both draws map one
    // texture pixel to one screen pixel, so scaling adds no difference of its own.
    other->DrawQuad(*b, {0, 0, kW, kH}, Quad::FromRect({0, 0, kW, kH}), tint);
    const std::vector<uint8_t> pa = one->Capture()->ReadRGBA(), pb = other->Capture()->ReadRGBA();
    ASSERT_EQ(pa.size(), pb.size());
    // The largest gap in any colour byte; every fourth byte is alpha and is skipped.
    int worst = 0;
    for (size_t i = 0; i < pa.size(); ++i)
      if (i % 4 != 3) worst = std::max(worst, std::abs(pa[i] - pb[i]));
    EXPECT_LE(worst, 3) << tint.r << " " << tint.g << " " << tint.b << " " << tint.a;
  }
}

struct Atlases : ::testing::Test {
  PastureTest::TempDir assets;
  // Read while members are initialised, before the constructor body changes the root, so the
  // destructor can put the old one back.
  std::string oldRoot = Assets::Root();
  Atlases() {
    Assets::SetRoot(assets.Path().string());
    // Atlases are cached by path, and these tests reuse one path. Without clearing, a test could
    // receive an atlas loaded by an earlier one.
    Resources::ClearRenderCache();
    std::vector<uint8_t> px(32 * 16 * 4, 200);
    std::filesystem::create_directories(assets.Path() / "UI/Atlas");
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(SavePng(assets.File("UI/Atlas/Main.png"), 32, 16, px.data()));
  }
  ~Atlases() override {
    Resources::ClearRenderCache();
    Assets::SetRoot(oldRoot);
  }
  // Replaces the description on disk only. A test that has already loaded the atlas must clear the
  // render cache before loading again, or it gets the old one.
  void Json(const std::string& text) { PastureTest::WriteFile(assets.Path() / "UI/Atlas/Main.json", text); }
};

TEST_F(Atlases, LoadsSpritesWithRectPivotBorderAndPpu) {
  // The dot ends exactly at the texture's edges, 20 + 12 = 32 and 4 + 12 = 16, and is accepted;
  // the bad one reaches 30 + 10 = 40 and is not.
  Json(R"({"texture": "Main.png", "sprites": {
      "btn": {"x": 0, "y": 0, "w": 20, "h": 16, "pivot": [0.5, 0], "border": [4, 3, 2, 1], "ppu": 50},
      "dot": {"x": 20, "y": 4, "w": 12, "h": 12},
      "bad": {"x": 30, "y": 0, "w": 10, "h": 10}}})");
  LogCapture log;
  AtlasPtr a = Resources::LoadAtlas("UI/Atlas/Main");
  ASSERT_TRUE(a);
  EXPECT_EQ(Resources::LoadAtlas("UI/Atlas/Main"), a) << "cached";
  EXPECT_EQ(a->texture->width(), 32);
  SpritePtr btn = Resources::LoadSprite("UI/Atlas/Main", "btn");
  ASSERT_TRUE(btn);
  EXPECT_EQ(btn->rect, (Rect{0, 0, 20, 16}));
  EXPECT_EQ(btn->pivot, Vec2(0.5f, 0));
  EXPECT_EQ(btn->border, (Vec4{4, 3, 2, 1}));
  EXPECT_FLOAT_EQ(btn->pixelsPerUnit, 50);
  SpritePtr dot = Resources::LoadSprite("UI/Atlas/Main", "dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->pivot, Vec2(0.5f, 0.5f)) << "defaults";
  EXPECT_FLOAT_EQ(dot->pixelsPerUnit, 100);
  EXPECT_EQ(dot->texture, btn->texture) << "one texture per atlas";
  // One faulty sprite is logged and left out while the rest of the atlas loads.
  EXPECT_TRUE(log.Contains("sprite 'bad' rectangle", LogLevel::Error)) << "outside the texture";
  EXPECT_FALSE(Resources::LoadSprite("UI/Atlas/Main", "bad"));
}

// The animal icons come in pages: each sprite cut from its own page, a page decoded only when one of
// its sprites is drawn.
TEST_F(Atlases, PagedAtlasesCutEachSpriteFromItsPage) {
  std::vector<uint8_t> px(8 * 8 * 4, 90);
  ASSERT_TRUE(SavePng(assets.File("UI/Atlas/Main-1.png"), 8, 8, px.data()));
  // A sprite without a page number uses page 0. The same 20 x 16 rectangle fits there but not on
  // the 8 x 8 page 1; page 2 is past the last index, and 0.5 is not a whole number.
  Json(R"({"texture": "Main.png", "pages": ["Main.png", "Main-1.png"], "sprites": {
      "first": {"x": 0, "y": 0, "w": 20, "h": 16},
      "second": {"x": 0, "y": 0, "w": 8, "h": 8, "page": 1},
      "too big for its page": {"x": 0, "y": 0, "w": 20, "h": 16, "page": 1},
      "no such page": {"x": 0, "y": 0, "w": 4, "h": 4, "page": 2},
      "half a page": {"x": 0, "y": 0, "w": 4, "h": 4, "page": 0.5}}})");
  LogCapture log;
  AtlasPtr a = Resources::LoadAtlas("UI/Atlas/Main");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->pages.size(), 2u);
  EXPECT_EQ(a->pages[0], a->texture);
  SpritePtr first = a->Find("first"), second = a->Find("second");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->texture, a->pages[0]);
  EXPECT_EQ(second->texture, a->pages[1]);
  EXPECT_EQ(second->texture->width(), 8);
  // Checked after the width was read above, which shows that a page's size is known without
  // decoding its pixels.
  for (const TexturePtr& page : a->pages) EXPECT_FALSE(page->holdsPixels()) << "nothing decoded yet";
  for (const char* name : {"too big for its page", "no such page", "half a page"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(a->Find(name));
    EXPECT_TRUE(log.Contains(std::string("sprite '") + name + "'", LogLevel::Error)) << log.Joined();
  }

  // A page that is missing makes the atlas unusable, as a missing texture does.
  Resources::ClearRenderCache();
  // No sprites are listed, so the failure can come only from the missing page.
  Json(R"({"texture": "Main.png", "pages": ["Main.png", "Main-9.png"], "sprites": {}})");
  EXPECT_FALSE(Resources::LoadAtlas("UI/Atlas/Main"));
  EXPECT_TRUE(log.Contains("texture UI/Atlas/Main-9 not found", LogLevel::Error)) << log.Joined();
}

TEST_F(Atlases, FailuresNameThePathAndTheSprite) {
  Json(R"({"texture": "Main.png", "sprites": {"btn": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
  // The first case has a good atlas but no such sprite, the second no such atlas; each must log
  // its own message.
  struct Case {
    const char* atlas;
    const char* sprite;
    const char* logged;
  };
  const Case cases[] = {
      {"UI/Atlas/Main", "nope", "sprite 'nope' not found in atlas UI/Atlas/Main"},
      {"UI/Atlas/Other", "btn", "atlas UI/Atlas/Other not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // A new capture for each case keeps an earlier message from satisfying this one.
    LogCapture log;
    EXPECT_FALSE(Resources::LoadSprite(c.atlas, c.sprite));
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << log.Joined();
  }
  struct Bad {
    const char* json;
    const char* logged;
  };
  // Each entry fails at a later stage of loading: parsing the text, finding the required key, then
  // finding the texture file it names.
  const Bad bad[] = {
      {"not json", "is not a JSON object"},
      {R"({"sprites": {}})", "needs a string \"texture\""},
      {R"({"texture": "Gone.png", "sprites": {}})", "texture UI/Atlas/Gone not found"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.json);
    // The loop above has loaded this atlas successfully, so without clearing, the cached copy
    // would be returned and the bad text never read.
    Resources::ClearRenderCache();
    Json(b.json);
    LogCapture log;
    EXPECT_FALSE(Resources::LoadAtlas("UI/Atlas/Main"));
    EXPECT_TRUE(log.Contains(b.logged, LogLevel::Error)) << log.Joined();
  }
}

}  // namespace
