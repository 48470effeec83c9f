// Textures decoded on demand and dropped after upload, frame fingerprints, and the window's repaint of
// only what changed (on SDL's "dummy" video driver, whose window surface keeps its pixels like a real
// one drawn in software).

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/render/MemoryUse.hpp"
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

// Variants of an atlas (a locked animal's silhouette, a greyed button) were coloured whole when
// asked for and kept in memory beside the device's copy: the icon atlas's silhouette alone held
// 13.6 MB that nothing had drawn.
TEST(FileTextures, VariantsAreColouredWhenDrawnAndDroppedAfterUpload) {
  PastureTest::TempDir dir;
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  const std::string file = dir.File("four.png");
  ASSERT_TRUE(SavePng(file, 4, 1, px));
  TexturePtr t = Texture::FromFile(file);
  ASSERT_TRUE(t);
  const MemoryUse::Figures before = MemoryUse::Now(MemoryUse::Part::Variants);
  TexturePtr grey = t->GreyVariant(), shape = t->SilhouetteVariant(), warm = t->TintedVariant(255, 128, 0);
  for (const TexturePtr& v : {grey, shape, warm}) EXPECT_FALSE(v->holdsPixels()) << "nothing coloured before it is wanted";
  EXPECT_FALSE(t->holdsPixels()) << "nor the source decoded";
  EXPECT_EQ(MemoryUse::Now(MemoryUse::Part::Variants).total(), before.total());

  auto dev = RenderDevice::CreateHeadless(4, 3);
  ASSERT_TRUE(dev);
  dev->BeginFrame(kBlack);
  dev->DrawQuad(*grey, {0, 0, 4, 1}, Quad::FromRect({0, 2, 4, 1}), Color::White());
  dev->DrawQuad(*shape, {0, 0, 4, 1}, Quad::FromRect({0, 1, 4, 1}), Color::White());
  dev->DrawQuad(*warm, {0, 0, 4, 1}, Quad::FromRect({0, 0, 4, 1}), Color::White());
  dev->EndFrame();
  for (const TexturePtr& v : {grey, shape, warm}) EXPECT_FALSE(v->holdsPixels()) << "the device keeps the only copy";
  EXPECT_FALSE(t->holdsPixels()) << "the source decoded for a variant is not kept beside it";
  EXPECT_EQ(MemoryUse::Now(MemoryUse::Part::Variants).pixels, before.pixels);
  EXPECT_EQ(MemoryUse::Now(MemoryUse::Part::Variants).device - before.device, 3 * 16);
  // Drawn (top row of the target is y = 2): grey luma of red, white of any shape, red tinted warm.
  const float redLuma = std::round(0.299f * 255) / 255;
  EXPECT_TRUE(Near(dev->ReadPixel(0, 2), {redLuma, redLuma, redLuma, 1}));
  EXPECT_TRUE(Near(dev->ReadPixel(2, 1), Color::White()));
  EXPECT_TRUE(Near(dev->ReadPixel(0, 0), kRed));
  EXPECT_TRUE(Near(dev->ReadPixel(1, 0), {0, 128 / 255.0f, 0, 1}));

  // Read back: coloured again from the file, the same pixels, alpha untouched.
  EXPECT_TRUE(Near(grey->PixelAt(1, 0), {std::round(0.587f * 255) / 255, std::round(0.587f * 255) / 255, std::round(0.587f * 255) / 255, 1}));
  EXPECT_NEAR(shape->PixelAt(3, 0).a, 128 / 255.0f, 0.01f);
  EXPECT_TRUE(Near(warm->PixelAt(3, 0), {1, 128 / 255.0f, 0, 1}));
  EXPECT_TRUE(Near(t->PixelAt(0, 0), kRed)) << "the source still reads its own pixels";
  // A variant of a variant (a greyed text drawn in a colour) colours from what its source would show.
  EXPECT_TRUE(Near(grey->TintedVariant(255, 0, 0)->PixelAt(0, 0), {redLuma, 0, 0, 1}));
}

// A variant outliving its source has nothing to colour from: it draws nothing, it does not crash.
TEST(FileTextures, AVariantWhoseSourceIsGoneDrawsNothing) {
  const uint8_t px[] = {255, 0, 0, 255};
  TexturePtr t = Texture::FromPixels(1, 1, px);
  TexturePtr grey = t->GreyVariant();
  t.reset();
  EXPECT_EQ(grey->PixelAt(0, 0).a, 0.0f);
  auto dev = RenderDevice::CreateHeadless(2, 2);
  dev->BeginFrame(kBlack);
  dev->DrawQuad(*grey, {0, 0, 1, 1}, Quad::FromRect({0, 0, 2, 2}), Color::White());
  dev->EndFrame();
  EXPECT_TRUE(Near(dev->ReadPixel(1, 1), kBlack));
}

// A text or a gift picture has no file to decode again: a software device, whose texture can be read
// back, holds its only pixels, and hands them back before it goes (made again at a new size,
// destroyed), so nothing is lost and nothing is held twice.
TEST(FileTextures, MemoryTexturesLendTheirPixelsToASoftwareDevice) {
  const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 128};
  TexturePtr t = Texture::FromPixels(2, 1, px);
  auto draw = [&](RenderDevice& dev) {
    dev.BeginFrame(kBlack);
    dev.DrawQuad(*t, {0, 0, 2, 1}, Quad::FromRect({0, 0, 2, 1}), Color::White());
    dev.EndFrame();
    EXPECT_TRUE(Near(dev.ReadPixel(0, 0), kRed));
  };
  auto expectPixels = [&] {
    EXPECT_TRUE(Near(t->PixelAt(0, 0), kRed));
    EXPECT_TRUE(Near(t->PixelAt(1, 0), kBlue));
    EXPECT_NEAR(t->PixelAt(1, 0).a, 128 / 255.0f, 0.01f);
  };
  auto dev = RenderDevice::CreateHeadless(4, 4);
  ASSERT_TRUE(dev);
  const int64_t before = MemoryUse::Now(MemoryUse::Part::Pictures).pixels;
  draw(*dev);
  EXPECT_FALSE(t->holdsPixels()) << "the device keeps the only copy";
  EXPECT_EQ(MemoryUse::Now(MemoryUse::Part::Pictures).pixels, before - 8);
  expectPixels();  // read back from the device

  draw(*dev);
  ASSERT_TRUE(dev->Resize(3, 3));
  EXPECT_TRUE(t->holdsPixels()) << "taken back from the target made again";
  expectPixels();
  draw(*dev);
  dev.reset();
  EXPECT_TRUE(t->holdsPixels()) << "taken back from the device destroyed";
  expectPixels();

  // Two devices in turn: each upload reads the pixels back from the one before.
  auto a = RenderDevice::CreateHeadless(2, 2), b = RenderDevice::CreateHeadless(2, 2);
  for (int round = 0; round < 2; ++round) {
    draw(*a);
    draw(*b);
  }
  a.reset();
  b.reset();
  expectPixels();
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

// A screen that closed left its atlas on the device for the rest of the session (the shop's animal
// icons, 13 MB): a window lets go of a large picture no frame has drawn for a while, and decodes it
// again when a frame wants it; small pictures and pictures still drawn stay.
TEST_F(DummyWindow, LargePicturesNoFrameDrawsLeaveTheDevice) {
  PastureTest::TempDir dir;
  std::vector<uint8_t> px(1024 * 512 * 4, 0);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 3] = 255;  // opaque red
  ASSERT_TRUE(SavePng(dir.File("big.png"), 1024, 512, px.data()));
  ASSERT_TRUE(SavePng(dir.File("small.png"), 16, 16, px.data()));
  TexturePtr big = Texture::FromFile(dir.File("big.png")), small = Texture::FromFile(dir.File("small.png"));
  ASSERT_TRUE(big && small);
  bool showBig = true;
  auto frame = [&] {
    dev->BeginFrame(kBlack);
    if (showBig) dev->DrawQuad(*big, {0, 0, 1024, 512}, Quad::FromRect({0, 0, 50, 40}), Color::White());
    dev->DrawQuad(*small, {0, 0, 16, 16}, Quad::FromRect({60, 40, 16, 16}), Color::White());
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) Show(frame, false);
  };
  const int64_t before = MemoryUse::Now(MemoryUse::Part::Atlases).device;
  frames(300);
  EXPECT_EQ(MemoryUse::Now(MemoryUse::Part::Atlases).device - before, static_cast<int64_t>(big->byteSize() + small->byteSize()))
      << "both drawn all along: both stay";
  showBig = false;
  frames(300);
  EXPECT_EQ(MemoryUse::Now(MemoryUse::Part::Atlases).device - before, static_cast<int64_t>(small->byteSize()))
      << "the large picture no frame drew went";
  showBig = true;
  frames(1);
  EXPECT_TRUE(Near(dev->ReadPixel(10, 10), kRed)) << "decoded again when drawn";
  EXPECT_TRUE(Near(dev->ReadPixel(65, 45), kRed));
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

TEST_F(DummyWindow, StretchesPaintedCutLookAsWholeOnesFromTheirFirstFrame) {
  // SDL samples a stretch that a clip or a repainted rectangle cuts into from where the cut lies. A stretch that comes into a frame, repainted in part, must show what a whole
  // repaint of the frame shows, and the same again in the next frames.
  std::vector<uint8_t> px(8 * 8 * 4);
  for (size_t i = 0; i < 64; ++i) px[i * 4] = static_cast<uint8_t>(i * 4), px[i * 4 + 1] = static_cast<uint8_t>(255 - i * 3), px[i * 4 + 3] = 255;
  TexturePtr t = Texture::FromPixels(8, 8, px.data());
  struct Case {
    const char* what;
    Rect target;
    std::optional<Rect> clip;
    bool crossed;  // another change crosses it, so the repainted region cuts it into bands
  };
  const Case cases[] = {
      {"under a clip that cuts into it", {0, 1, 5, 10}, Rect{1, 0, 4, 4}, false},
      {"crossed by another change", {10, 10, 3, 21}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool shown = false;
    int step = 0;
    auto frame = [&] {
      dev->BeginFrame(kBlack);
      dev->FillRect({60, 60, 4, 4}, step % 2 ? kRed : kBlue);  // a change elsewhere: repaints stay partial
      if (c.crossed) dev->FillRect({0, 18, 40, 3}, step % 2 ? kGreen : kBlue);
      if (!shown) return;
      if (c.clip) dev->PushClip(*c.clip);
      dev->DrawQuad(*t, {0, 0, 8, 8}, Quad::FromRect(c.target), Color::White());
      if (c.clip) dev->PopClip();
    };
    auto pixels = [&] { return dev->Capture()->ReadRGBA(); };
    Show(frame, true);
    shown = true;
    ++step;
    Show(frame, false);
    ASSERT_LT(dev->stats().paintedPixels, static_cast<int64_t>(dev->width()) * dev->height());
    const std::vector<uint8_t> first = pixels();
    Show(frame, true);
    EXPECT_TRUE(first == pixels()) << "its first frame, repainted in part, against the whole frame";
    for (int i = 0; i < 3; ++i) {
      ++step;
      Show(frame, false);
      ++step;
      Show(frame, false);
      EXPECT_TRUE(first == pixels()) << "frame " << i;
    }
  }
}

// ---------------------------------------------------------------- partial against whole, generated

// One thing a generated frame draws: a fill, a picture at its own size (maybe mirrored), a picture
// stretched, or a picture turned (drawn as triangles); optionally under a clip of its own.
struct Mark {
  int kind = 0;  // 0 fill, 1 blit, 2 stretch, 3 turned
  int x = 0, y = 0, w = 1, h = 1;
  int picture = 0;
  int colour = 0;
  bool faded = false;
  bool flip = false;
  std::optional<Rect> clip;
};

struct Scene {
  std::vector<Mark> marks;
  bool blanket = false;  // a translucent fill over everything last, as under a dialog
};

void Describe(const Mark& m, std::ostream& os) {
  static const char* kinds[] = {"fill", "blit", "stretch", "turned"};
  os << kinds[m.kind] << " " << m.x << "," << m.y << " " << m.w << "x" << m.h << " picture " << m.picture << " colour "
     << m.colour << (m.faded ? " faded" : "") << (m.flip ? " flipped" : "");
  if (m.clip) os << " clip " << m.clip->x << "," << m.clip->y << " " << m.clip->width << "x" << m.clip->height;
  os << "\n";
}

// Opaque and translucent colours; the last is the dim blanket of a dialog.
const Color kPalette[] = {kRed, kGreen, kBlue, Color::White(), {1, 0.5f, 0, 1}, {0.2f, 0.8f, 0.6f, 0.6f}, {0, 0, 0, 0.5f}};
constexpr int kColours = static_cast<int>(std::size(kPalette));

Mark AnyMark() {
  Mark m;
  m.kind = *rc::gen::weightedElement<int>({{3, 0}, {3, 1}, {2, 2}, {1, 3}});
  m.x = *rc::gen::inRange(-8, 100);
  m.y = *rc::gen::inRange(-8, 80);
  m.w = *rc::gen::inRange(1, 36);
  m.h = *rc::gen::inRange(1, 36);
  m.picture = *rc::gen::inRange(0, 4);
  m.colour = *rc::gen::inRange(0, kColours);
  m.faded = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
  m.flip = *rc::gen::arbitrary<bool>();
  if (*rc::gen::weightedElement<bool>({{3, false}, {1, true}})) {
    m.clip = Rect{static_cast<float>(*rc::gen::inRange(0, 90)), static_cast<float>(*rc::gen::inRange(0, 70)),
                  static_cast<float>(*rc::gen::inRange(4, 60)), static_cast<float>(*rc::gen::inRange(4, 60))};
  }
  return m;
}

// The next frame: a few marks move, change colour, go or come, as in a game between two frames.
Scene NextScene(const Scene& s) {
  Scene n = s;
  const int changes = *rc::gen::inRange(1, 4);
  for (int k = 0; k < changes; ++k) {
    const int what = *rc::gen::inRange(0, 4);
    if (n.marks.empty() || what == 0) {
      const auto at = static_cast<size_t>(*rc::gen::inRange<size_t>(0, n.marks.size() + 1));
      n.marks.insert(n.marks.begin() + static_cast<std::ptrdiff_t>(at), AnyMark());
      continue;
    }
    Mark& m = n.marks[*rc::gen::inRange<size_t>(0, n.marks.size())];
    if (what == 1) {
      m.x += *rc::gen::inRange(-4, 5);
      m.y += *rc::gen::inRange(-4, 5);
    } else if (what == 2) {
      m.colour = (m.colour + 1) % kColours;
    } else {
      n.marks.erase(n.marks.begin() + (&m - n.marks.data()));
    }
  }
  return n;
}

struct GeneratedScenes : DummyWindow {
  std::vector<TexturePtr> pictures;
  void SetUp() override {
    DummyWindow::SetUp();
    if (IsSkipped()) return;
    // An opaque checker, a half-transparent square, a large picture with a clear rim round an
    // opaque core (painted as a copied core and a blended rim), and a clear one with a small middle.
    auto make = [](int w, int h, auto texel) {
      std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::array<uint8_t, 4> c = texel(x, y);
          std::copy(c.begin(), c.end(), px.begin() + (y * w + x) * 4);
        }
      return Texture::FromPixels(w, h, px.data());
    };
    pictures.push_back(make(8, 8, [](int x, int y) {
      return (x + y) % 2 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{255, 255, 0, 255};
    }));
    pictures.push_back(make(6, 6, [](int x, int) { return std::array<uint8_t, 4>{0, 0, static_cast<uint8_t>(120 + x * 20), 128}; }));
    pictures.push_back(make(40, 40, [](int x, int y) {
      const bool rim = x < 3 || y < 3 || x >= 37 || y >= 37;
      return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 6), 200, static_cast<uint8_t>(y * 6), static_cast<uint8_t>(rim ? 90 : 255)};
    }));
    pictures.push_back(make(12, 12, [](int x, int y) {
      const bool middle = x >= 4 && x < 8 && y >= 4 && y < 8;
      return middle ? std::array<uint8_t, 4>{255, 255, 255, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
    }));
  }
  void Draw(const Scene& s) {
    dev->BeginFrame(kBlack);
    for (const Mark& m : s.marks) {
      if (m.clip) dev->PushClip(*m.clip);
      Color colour = kPalette[m.colour];
      if (m.faded) colour.a *= 0.5f;
      const Texture& t = *pictures[static_cast<size_t>(m.picture)];
      const Rect source{0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())};
      const auto x = static_cast<float>(m.x), y = static_cast<float>(m.y);
      const Rect stretched{x, y, static_cast<float>(m.w), static_cast<float>(m.h)};
      // Pictures are drawn white or in their colour when it is opaque.
      const Color tint = colour.a < 1 ? Color{1, 1, 1, colour.a} : m.colour % 2 ? colour : Color::White();
      switch (m.kind) {
        case 0:
          dev->FillRect(stretched, colour);
          break;
        case 1:
        case 2: {
          Quad q = Quad::FromRect(m.kind == 1 ? Rect{x, y, source.width, source.height} : stretched);
          if (m.flip) q = {q.br, q.bl, q.tl, q.tr};
          dev->DrawQuad(t, source, q, tint);
          break;
        }
        default:
          dev->DrawQuad(t, source, Quad::Transformed(Affine2::TRS({x, y}, 30, {1, 1}), {0, 0, stretched.width, stretched.height}), tint);
      }
      if (m.clip) dev->PopClip();
    }
    if (s.blanket) dev->FillRect({0, 0, dev->size().x, dev->size().y}, kPalette[kColours - 1]);
  }
  std::vector<uint8_t> Pixels() {
    TexturePtr frame = dev->Capture();
    return frame ? frame->ReadRGBA() : std::vector<uint8_t>{};
  }
};

TEST_F(GeneratedScenes, APartialRepaintShowsWhatAWholeOneShows) {
  // The window shows one frame; the next differs in a few marks. Repainting only where they changed
  // must leave the window as painting all of the next frame does, over a run of frames (stretched
  // pictures are drawn from scaled copies from their third frame on). A fixed seed: every run
  // checks the same scenes.
  int repaints = 0, partial = 0;
  auto property = [&] {
    // A new device for each scene: nothing of an earlier one (scaled copies, the frame shown) decides.
    dev.reset();
    dev = RenderDevice::CreateForWindow(window->native(), false);
    RC_ASSERT(dev != nullptr);
    Scene scene;
    scene.blanket = *rc::gen::weightedElement<bool>({{2, false}, {1, true}});
    const int count = *rc::gen::inRange(1, 14);
    for (int i = 0; i < count; ++i) scene.marks.push_back(AnyMark());
    Show([&] { Draw(scene); }, true);
    for (int frame = 0; frame < 3; ++frame) {
      scene = NextScene(scene);
      RC_LOG() << "frame " << frame << (scene.blanket ? ", under a blanket" : "") << ":\n";
      for (const Mark& m : scene.marks) Describe(m, RC_LOG());
      Show([&] { Draw(scene); }, false);
      const bool wasPartial = dev->stats().paintedPixels < static_cast<int64_t>(dev->width()) * dev->height();
      const std::vector<uint8_t> shown = Pixels();
      Show([&] { Draw(scene); }, true);
      const std::vector<uint8_t> whole = Pixels();
      RC_ASSERT(shown.size() == whole.size());
      size_t differing = 0, first = 0;
      for (size_t i = 0; i < shown.size(); i += 4) {
        if (std::equal(shown.begin() + i, shown.begin() + i + 4, whole.begin() + i)) continue;
        if (differing++ == 0) first = i / 4;
      }
      const auto width = static_cast<size_t>(dev->width());
      RC_LOG() << differing << " pixels differ, the first at x " << first % width << " y " << first / width
               << " from the top (" << shown.size() << " bytes)\n";
      RC_ASSERT(differing == 0u);
      ++repaints;
      partial += wasPartial;
    }
  };
  // A fixed seed unless RC_PARAMS names another (to look further by hand): RapidCheck reads it once.
  setenv("RC_PARAMS", "seed=20270105", 0);
  rc::detail::TestParams params;
  params.seed = rc::detail::configuration().testParams.seed;
  params.maxSuccess = 60;
  rc::detail::TestMetadata metadata;
  metadata.id = "partial repaint";
  const rc::detail::TestResult result = rc::detail::checkTestable(property, metadata, params);
  std::ostringstream message;
  rc::detail::printResultMessage(result, message);
  ASSERT_TRUE(result.is<rc::detail::SuccessResult>()) << message.str();
  // The scenes must exercise the partial path, not fall back to whole repaints.
  EXPECT_GT(partial, repaints / 2) << partial << " of " << repaints << " repaints were partial";
}

}  // namespace
