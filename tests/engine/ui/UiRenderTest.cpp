#include "UiFixture.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/GroupFader.hpp"
#include "engine/render/RenderDevice.hpp"

using namespace UiTestSupport;

namespace {

bool Near(Color a, Color b, float tol = 0.03f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// A 216 x 384 screen: a fifth of the reference, so one canvas unit is 0.2 pixels.
struct UiPixels : UiTest {
  GameObject* canvas = nullptr;
  UiPixels() {
    UseScreen(216, 384, /*draw=*/true);
    canvas = MakeCanvas("C");
  }
  Color At(int x, int y) { return front->device()->ReadPixel(x, y); }
};

TEST_F(UiPixels, ATreeDrawsInHierarchyAndCanvasOrderWithFadersMasksAndGrey) {
  const Color bg{0.2f, 0.6f, 0.3f, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  Img(Node(canvas, "Background", {0, 0}, {0, 0}, {0, 0}, {1, 1}), bg);
  // Bottom-left quarter: red, then a blue child over its right half.
  GameObject* quarter = Node(canvas, "Quarter", {0, 0}, {540, 960}, {0, 0}, {0, 0}, {0, 0});
  Img(quarter, red);
  Img(Node(quarter, "Half", {0, 0}, {0, 0}, {0.5f, 0}, {1, 1}), blue);
  // Top-right: a faded white square.
  GameObject* faded = Node(canvas, "Faded", {-270, -480}, {400, 400}, {1, 1}, {1, 1});
  Img(faded, Color::White());
  faded->AddComponent<GroupFader>().SetAlpha(0.5f);
  // A masked window whose wide child is cut at the window's edges.
  GameObject* window = Node(canvas, "Window", {0, 200}, {200, 200});
  window->AddComponent<RectMask2D>();
  Img(Node(window, "Wide", {0, 0}, {1000, 100}), red);
  // A grey (disabled-looking) blue square.
  Img(Node(canvas, "Grey", {270, -600}, {200, 200}), blue).SetMaterial(Material::Grey());
  // A second canvas drawn above everything at the centre.
  GameObject* top = MakeCanvas("Top", 10);
  Img(Node(top, "Badge", {0, 0}, {100, 100}), Color::White());
  Frames();

  EXPECT_TRUE(Near(At(20, 20), red));
  EXPECT_TRUE(Near(At(90, 20), blue)) << "a child draws over its parent";
  EXPECT_TRUE(Near(At(200, 20), bg));
  Color f = At(162, 288);
  EXPECT_TRUE(Near(f, {0.6f, 0.8f, 0.65f, 1})) << "half of white over the background: " << f.r << "," << f.g << "," << f.b;
  EXPECT_TRUE(Near(At(108, 232), red)) << "inside the mask";
  EXPECT_TRUE(Near(At(108 + 30, 232), bg)) << "cut off outside the mask";
  Color g = At(162, 72);
  EXPECT_TRUE(Near(g, {0.114f, 0.114f, 0.114f, 1})) << "blue through the grey material";
  EXPECT_TRUE(Near(At(112, 196), Color::White())) << "the higher canvas is on top";

  canvas->GetComponent<Canvas>()->SetSortingOrder(20);
  Frames();
  EXPECT_TRUE(Near(At(112, 196), bg)) << "until the first canvas sorts above it";
  canvas->SetActive(false);
  Frames();
  EXPECT_TRUE(Near(At(20, 20), {0.08f, 0.09f, 0.11f, 1})) << "an inactive canvas draws nothing";
}

TEST_F(UiPixels, FilledImagesAndRawImageUvRects) {
  const Color bg{0, 0, 0, 1}, blue{0, 0, 1, 1};
  Img(Node(canvas, "Background", {0, 0}, {0, 0}, {0, 0}, {1, 1}), bg);
  // A 2 x 1 texture: red left, blue right.
  const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
  TexturePtr tex = Texture::FromPixels(2, 1, px);
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  sprite->rect = {0, 0, 2, 1};
  // Row 1 (screen y 60..100): half of a horizontal fill from the right shows only the blue half.
  Image& bar = Img(Node(canvas, "Bar", {0, 300}, {1000, 200}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}));
  bar.SetSprite(sprite);
  bar.SetType(Image::Type::Filled);
  bar.SetFillOrigin(1);
  bar.SetFillAmount(0.5f);
  // Row 2 (screen y 120..200): a quarter of a radial fill, clockwise from the top, of a white square.
  Image& dial = Img(Node(canvas, "Dial", {0, 600}, {400, 400}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}));
  dial.SetSprite(sprite);
  dial.SetType(Image::Type::Filled);
  dial.SetFillMethod(Image::FillMethod::Radial360);
  dial.SetFillOrigin(2);
  dial.SetFillAmount(0.25f);
  // Row 3 (screen y 240..280): a raw image showing the right half of its texture only.
  auto& raw = Node(canvas, "Raw", {0, 1200}, {1000, 200}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0})->AddComponent<RawImage>();
  raw.SetTexture(tex);
  raw.SetUVRect({0.5f, 0, 0.5f, 1});
  Frames();

  EXPECT_TRUE(Near(At(20, 80), bg)) << "left part not filled";
  EXPECT_TRUE(Near(At(150, 80), blue));
  // The dial is centred at (108, 160): only its top-right quarter is drawn (in the sprite's colours).
  EXPECT_FALSE(Near(At(118, 175), bg)) << "top-right quarter";
  EXPECT_TRUE(Near(At(98, 175), bg)) << "top-left quarter";
  EXPECT_TRUE(Near(At(118, 145), bg)) << "bottom-right quarter";
  EXPECT_TRUE(Near(At(20, 260), blue)) << "the raw image's left edge already shows the texture's right half";
  EXPECT_TRUE(Near(At(200, 260), blue));

  // Keeping the aspect puts a 2:1 sprite in the middle of a square, full width.
  Rect fit = Image::FitAspect({0, 0, 100, 100}, {2, 1}, {0.5f, 0.5f});
  EXPECT_EQ(fit, (Rect{0, 25, 100, 50}));
}

TEST_F(UiPixels, ScreenshotOfTheFrontEndShowsTheCurrentState) {
  Img(Node(canvas, "All", {0, 0}, {0, 0}, {0, 0}, {1, 1}), {0, 0, 1, 1});
  std::string file = ::testing::TempDir() + "/ui-shot.png";
  ASSERT_TRUE(front->SaveScreenshot(file));
  TexturePtr t = Texture::FromFile(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 216);
  EXPECT_EQ(t->height(), 384);
  EXPECT_TRUE(Near(t->PixelAt(100, 100), {0, 0, 1, 1})) << "laid out and drawn for the shot, no frame needed";
  std::remove(file.c_str());
}

}  // namespace
