// Textures decoded on demand and dropped after upload, frame fingerprints, and the window's repaint of
// only what changed (on SDL's "dummy" video driver, whose window surface keeps its pixels like a real
// one drawn in software).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"
#include "engine/window/Window.hpp"
#include "support/TempDir.hpp"
#include "support/DummyWindow.hpp"

using namespace Engine;

namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

bool Near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

TEST(FileTextures, KnowTheirSizeBeforeDecodingAndDecodeAgainAfterUpload) {
  PastureTest::TempDir dir;
  // Red, green, blue, half-transparent white: a channel order mix-up shows at once.
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  const std::string file = dir.File("four.png");
  ASSERT_TRUE(SavePng(file, 4, 1, px));

  TexturePtr t = Texture::FromFile(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 1);
  EXPECT_FALSE(t->holdsPixels()) << "nothing decoded before it is wanted";

  auto expectPixels = [&] {
    EXPECT_TRUE(Near(t->PixelAt(0, 0), kRed));
    EXPECT_TRUE(Near(t->PixelAt(1, 0), kGreen));
    EXPECT_TRUE(Near(t->PixelAt(2, 0), kBlue));
    EXPECT_NEAR(t->PixelAt(3, 0).a, 128 / 255.0f, 0.01f);
  };
  expectPixels();
  EXPECT_TRUE(t->holdsPixels());

  auto dev = RenderDevice::CreateHeadless(4, 1);
  ASSERT_TRUE(dev);
  dev->BeginFrame(kBlack);
  dev->DrawQuad(*t, {0, 0, 4, 1}, Quad::FromRect({0, 0, 4, 1}), Color::White());
  dev->EndFrame();
  EXPECT_FALSE(t->holdsPixels()) << "the device keeps the only copy";
  EXPECT_TRUE(Near(dev->ReadPixel(0, 0), kRed));
  EXPECT_TRUE(Near(dev->ReadPixel(1, 0), kGreen));
  EXPECT_TRUE(Near(dev->ReadPixel(2, 0), kBlue));
  expectPixels();  // decoded again from the file

  std::vector<uint8_t> rgba = t->ReadRGBA();
  ASSERT_EQ(rgba.size(), sizeof px);
  for (size_t i = 0; i < sizeof px; ++i) EXPECT_NEAR(rgba[i], px[i], 1) << i;
}

TEST(FileTextures, MemoryTexturesKeepTheirPixels) {
  const uint8_t px[] = {255, 0, 0, 255};
  TexturePtr t = Texture::FromPixels(1, 1, px);
  auto dev = RenderDevice::CreateHeadless(4, 4);
  dev->BeginFrame(kBlack);
  dev->DrawQuad(*t, {0, 0, 1, 1}, Quad::FromRect({0, 0, 4, 4}), Color::White());
  dev->EndFrame();
  EXPECT_TRUE(t->holdsPixels()) << "nothing to decode them from again";
  EXPECT_TRUE(Near(t->PixelAt(0, 0), kRed));
}

TEST(Signatures, FollowWhatIsDrawnAndDrawNothing) {
  auto dev = RenderDevice::CreateHeadless(40, 40);
  const uint8_t px[] = {255, 0, 0, 255};
  TexturePtr a = Texture::FromPixels(1, 1, px), b = Texture::FromPixels(1, 1, px);
  struct Frame {
    const char* what;
    Rect rect;
    Color tint;
    const Texture* texture;
    bool clip;
  };
  const Frame base{"base", {0, 0, 10, 10}, kGreen, a.get(), false};
  auto sign = [&](const Frame& f) {
    dev->BeginSignature();
    dev->BeginFrame(kBlack);
    if (f.clip) dev->PushClip({0, 0, 5, 5});
    dev->FillRect(f.rect, f.tint);
    dev->DrawQuad(*f.texture, {0, 0, 1, 1}, Quad::FromRect({20, 20, 10, 10}), Color::White());
    return dev->EndSignature();
  };
  const uint64_t first = sign(base);
  EXPECT_EQ(sign(base), first) << "the same frame twice";
  const Frame changed[] = {
      {"moved", {1, 0, 10, 10}, kGreen, a.get(), false},
      {"recoloured", {0, 0, 10, 10}, kBlue, a.get(), false},
      {"another texture", {0, 0, 10, 10}, kGreen, b.get(), false},
      {"clipped", {0, 0, 10, 10}, kGreen, a.get(), true},
  };
  for (const Frame& f : changed) EXPECT_NE(sign(f), first) << f.what;

  dev->BeginFrame(kBlack);
  dev->EndFrame();
  const int draws = dev->stats().drawCalls;
  sign(base);
  EXPECT_TRUE(Near(dev->ReadPixel(5, 5), kBlack)) << "fingerprinting paints nothing";
  EXPECT_EQ(dev->stats().drawCalls, draws);
}

struct DummyWindow : PastureTest::DummyWindowFixture {
  std::unique_ptr<RenderDevice> dev;
  void SetUp() override {
    DummyWindowFixture::SetUp();
    if (IsSkipped()) return;
    dev = RenderDevice::CreateForWindow(window->native(), false);
    ASSERT_TRUE(dev);
  }
  void TearDown() override {
    dev.reset();
    DummyWindowFixture::TearDown();
  }
  // One window frame as the front end paints it: fingerprinted, then repainted where it changed
  // (or whole).
  void Show(const std::function<void()>& frame, bool whole) {
    dev->BeginSignature();
    frame();
    dev->EndSignature();
    dev->Repaint(frame, whole);
  }
};

TEST_F(DummyWindow, RepaintsOnlyTheChangedRectanglesAndMatchesAWholePaint) {
  float redX = 10;
  auto frame = [&] {
    dev->BeginFrame(kBlack);
    dev->FillRect({redX, 10, 20, 20}, kRed);
    dev->FillRect({60, 40, 20, 20}, kGreen);
  };
  auto paint = [&](bool whole) { Show(frame, whole); };
  paint(false);
  EXPECT_TRUE(Near(dev->ReadPixel(15, 15), kRed));
  // A mark no frame draws, far from anything that moves: a partial repaint leaves it.
  dev->FillRect({90, 0, 5, 5}, kBlue);
  ASSERT_TRUE(Near(dev->ReadPixel(92, 2), kBlue));

  redX = 30;
  paint(false);
  EXPECT_TRUE(Near(dev->ReadPixel(35, 15), kRed)) << "where the rectangle went";
  EXPECT_TRUE(Near(dev->ReadPixel(12, 15), kBlack)) << "where it was";
  EXPECT_TRUE(Near(dev->ReadPixel(70, 50), kGreen)) << "what did not move";
  EXPECT_TRUE(Near(dev->ReadPixel(92, 2), kBlue)) << "outside the change: not repainted";

  paint(true);
  EXPECT_TRUE(Near(dev->ReadPixel(92, 2), kBlack)) << "a whole repaint covers everything";
  EXPECT_TRUE(Near(dev->ReadPixel(35, 15), kRed));
  EXPECT_TRUE(Near(dev->ReadPixel(70, 50), kGreen));
}

TEST_F(DummyWindow, StretchedSpritesKeepTheirBlendOnceDrawnFromTheirScaledCopies) {
  // A 2x2 sprite stretched over 40x40 on green: from the third frame it is drawn from a copy made
  // at screen size; an opaque copy is copied instead of blended, which must not change a pixel.
  struct Case {
    const char* what;
    uint8_t alpha;  // of every texel
    float tint;     // tint alpha
    Color expected;
  };
  const Case cases[] = {
      {"opaque, untinted", 255, 1.0f, kRed},
      {"opaque, faded by its tint", 255, 0.5f, {0.5f, 0.5f, 0, 1}},
      {"half transparent", 128, 1.0f, {0.5f, 0.5f, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint8_t px[] = {255, 0, 0, c.alpha, 255, 0, 0, c.alpha, 255, 0, 0, c.alpha, 255, 0, 0, c.alpha};
    TexturePtr t = Texture::FromPixels(2, 2, px);
    float y = 20;
    auto frame = [&] {
      dev->BeginFrame(kBlack);
      dev->FillRect({0, 0, 100, 80}, kGreen);
      dev->DrawQuad(*t, {0, 0, 2, 2}, Quad::FromRect({10, y, 40, 40}), {1, 1, 1, c.tint});
      dev->FillRect({90, 70, 5, 5}, y > 20 ? kBlue : kRed);  // a change elsewhere: repaints stay partial
    };
    for (int i = 0; i < 4; ++i) {
      y = i % 2 ? 21 : 20;
      Show(frame, i == 0);
      EXPECT_TRUE(Near(dev->ReadPixel(30, 40), c.expected)) << "frame " << i;
      EXPECT_TRUE(Near(dev->ReadPixel(60, 40), kGreen)) << "frame " << i;
    }
  }
}

TEST_F(DummyWindow, OverlappingChangesUnderATranslucentFillBlendItOnce) {
  // Two changes whose rectangles cross (a wide bar and a tall one) under a dim blanket: a partial
  // repaint must blend the blanket once where they overlap, as a whole repaint does.
  int step = 0;
  auto frame = [&] {
    dev->BeginFrame(kBlack);
    dev->FillRect({0, 0, 100, 80}, kGreen);
    dev->FillRect({10, 50, 60, 8}, step ? kBlue : kRed);   // the wide bar changes colour
    dev->FillRect({40, 20, 6, 50}, step ? kRed : kBlue);   // so does the tall one across it
    dev->FillRect({0, 0, 100, 80}, {0, 0, 0, 0.5f});
  };
  Show(frame, true);
  step = 1;
  Show(frame, false);
  std::vector<Color> partial;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) partial.push_back(dev->ReadPixel(x, y));
  Show(frame, true);
  int differing = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) differing += !Near(dev->ReadPixel(x, y), partial[static_cast<size_t>(y * 100 + x)], 0.01f);
  EXPECT_EQ(differing, 0);
}

TEST_F(DummyWindow, ScaledCopiesClearAroundTheirMiddleRepaintInPart) {
  // A sprite clear but for its middle, stretched and moving a pixel each frame, drawn after a change
  // far from it: each partial repaint must paint its middle again.
  std::vector<uint8_t> px(4 * 4 * 4, 0);
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) px[static_cast<size_t>((y * 4 + x) * 4)] = 255, px[static_cast<size_t>((y * 4 + x) * 4 + 3)] = 255;
  TexturePtr t = Texture::FromPixels(4, 4, px.data());
  float y = 20;
  auto frame = [&] {
    dev->BeginFrame(kBlack);
    dev->FillRect({0, 0, 100, 80}, kGreen);
    dev->FillRect({90, 70, 5, 5}, y > 20 ? kBlue : kRed);
    dev->DrawQuad(*t, {0, 0, 4, 4}, Quad::FromRect({10, y, 40, 40}), Color::White());
  };
  for (int i = 0; i < 5; ++i) {
    y = i % 2 ? 21 : 20;
    Show(frame, i == 0);
    EXPECT_TRUE(Near(dev->ReadPixel(30, y + 20), kRed)) << "frame " << i;
    EXPECT_TRUE(Near(dev->ReadPixel(12, y + 2), kGreen)) << "frame " << i;
  }
}

}  // namespace
