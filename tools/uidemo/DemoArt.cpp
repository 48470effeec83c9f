/*
 * Paints a 512 by 256 sheet of UI pieces in memory and registers it as an atlas. Each piece is a
 * signed distance function plus a colour function, both in coordinates local to its rectangle;
 * Canvas turns distance into coverage and blends the colour over what is already there, so the
 * order of calls is the order of layers. Every piece's rectangle is written twice, once for
 * drawing and once in an Entry, and the two must agree. At the end the entries become sprites that
 * share one texture.
 */
#include "DemoArt.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace UiDemo {
namespace {

// Components run from 0 to 1, and the colour is not multiplied by alpha.
struct Rgba {
  float r, g, b, a;
};

class Canvas {
 public:
  // All bytes start at 0, so whatever is not painted stays fully transparent.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
  // Paints `color(x, y)` over the pixels with coverage from a signed distance (negative inside).
  void Shape(int x0, int y0, int w, int h, const std::function<float(float, float)>& sdf,
             const std::function<Rgba(float, float)>& color) {
    // The loops are clipped to the canvas, but fx and fy still count from x0 and y0, so a shape
    // cut by an edge is not shifted.
    for (int y = std::max(0, y0); y < std::min(h_, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(w_, x0 + w); ++x) {
        // Samples the middle of the pixel.
        float fx = static_cast<float>(x - x0) + 0.5f, fy = static_cast<float>(y - y0) + 0.5f;
        // Gives an edge one pixel wide: distance -0.5 or less covers fully, 0 covers half, and 0.5
        // or more not at all.
        float cover = std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f);
        if (cover <= 0) continue;
        Rgba c = color(fx, fy);
        Blend(x, y, {c.r, c.g, c.b, c.a * cover});
      }
    }
  }
  const std::vector<uint8_t>& pixels() const { return px_; }

 private:
  void Blend(int x, int y, Rgba s) {
    uint8_t* d = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    // Source-over blending. Dividing by the resulting alpha keeps soft edges from darkening: half
    // coverage of an opaque colour on an empty pixel gives alpha 128 and the colour unchanged.
    float da = d[3] / 255.0f, oa = s.a + da * (1 - s.a);
    // Also prevents a division by zero in `ch`.
    if (oa <= 0) return;
    auto ch = [&](float sc, uint8_t dc) {
      return static_cast<uint8_t>(std::clamp((sc * s.a + dc / 255.0f * da * (1 - s.a)) / oa, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    d[0] = ch(s.r, d[0]);
    d[1] = ch(s.g, d[1]);
    d[2] = ch(s.b, d[2]);
    d[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
  }
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Distance to a box from (0,0) to (w,h), measured from an inner box shrunk by r and then reduced
// by r. For 96 by 96 with r = 30, the centre gives -18 - 30 = -48, and the corner (0,0) gives
// about 42.4 - 30 = 12.4, which is outside. r must not exceed half the shorter side.
float RoundedBox(float x, float y, float w, float h, float r) {
  float qx = std::fabs(x - w / 2) - (w / 2 - r), qy = std::fabs(y - h / 2) - (h / 2 - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// t is not clamped; callers pass y divided by the height, which stays between 0 and 1.
Rgba Mix(Rgba a, Rgba b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }

// A glossy, chunky button face: darker lip at the bottom, gradient body, soft highlight on top.
void Button(Canvas& c, int x0, int y0, int w, int h, Rgba top, Rgba bottom, Rgba lip) {
  float r = 34;
  c.Shape(x0, y0, w, h, [&](float x, float y) { return RoundedBox(x, y, w, h, r); }, [&](float, float) { return lip; });
  // The face is 8 pixels shorter than the lip under it, so the lip shows along the bottom. Since
  // the radius is 34, h must be at least 76.
  c.Shape(x0, y0, w, h - 8, [&](float x, float y) { return RoundedBox(x, y, w, h - 8, r); },
          [&](float, float y) { return Mix(top, bottom, y / static_cast<float>(h - 8)); });
  // Radius 11 is half of the height 22, which makes the highlight a pill.
  c.Shape(x0 + 14, y0 + 8, w - 28, 22, [&](float x, float y) { return RoundedBox(x, y, w - 28, 22, 11); },
          [&](float, float) { return Rgba{1, 1, 1, 0.35f}; });
}

}  // namespace

Engine::AtlasPtr MakeDemoAtlas() {
  // Pieces are placed by hand with 4 pixels between neighbours, so that filtered sampling at an
  // edge does not pick up the next piece. A new one must keep that gap and fit inside the sheet.
  const int W = 512, H = 256;
  Canvas c(W, H);
  struct Entry {
    const char* name;
    int x, y, w, h;
    Engine::Vec4 border;
  };
  std::vector<Entry> entries;
  // Panel: cream card with a warm outline.
  c.Shape(0, 0, 96, 96, [](float x, float y) { return RoundedBox(x, y, 96, 96, 30); }, [](float, float) { return Rgba{0.55f, 0.38f, 0.22f, 1}; });
  // Inset by 5 on each side with a smaller radius, which leaves the outline visible around the
  // card.
  c.Shape(5, 5, 86, 86, [](float x, float y) { return RoundedBox(x, y, 86, 86, 26); },
          [](float, float y) { return Mix({1.0f, 0.98f, 0.92f, 1}, {0.98f, 0.92f, 0.80f, 1}, y / 86); });
  // The border of 34 is larger than the corner radius 30, so the rounded corners lie wholly within
  // it.
  entries.push_back({"panel", 0, 0, 96, 96, {34, 34, 34, 34}});
  // Input field: white with a grey outline.
  c.Shape(100, 0, 64, 64, [](float x, float y) { return RoundedBox(x, y, 64, 64, 18); }, [](float, float) { return Rgba{0.6f, 0.6f, 0.62f, 1}; });
  c.Shape(103, 3, 58, 58, [](float x, float y) { return RoundedBox(x, y, 58, 58, 15); }, [](float, float) { return Rgba{1, 1, 1, 1}; });
  entries.push_back({"field", 100, 0, 64, 64, {22, 22, 22, 22}});
  Button(c, 168, 0, 112, 96, {0.55f, 0.86f, 0.32f, 1}, {0.30f, 0.68f, 0.18f, 1}, {0.18f, 0.45f, 0.10f, 1});
  entries.push_back({"btn_green", 168, 0, 112, 96, {40, 44, 40, 40}});
  Button(c, 284, 0, 112, 96, {0.40f, 0.72f, 1.0f, 1}, {0.18f, 0.48f, 0.92f, 1}, {0.10f, 0.28f, 0.62f, 1});
  entries.push_back({"btn_blue", 284, 0, 112, 96, {40, 44, 40, 40}});
  Button(c, 400, 0, 112, 96, {1.0f, 0.78f, 0.30f, 1}, {0.98f, 0.55f, 0.12f, 1}, {0.70f, 0.34f, 0.05f, 1});
  entries.push_back({"btn_orange", 400, 0, 112, 96, {40, 44, 40, 40}});
  // Progress bar frame and fill.
  c.Shape(0, 100, 96, 40, [](float x, float y) { return RoundedBox(x, y, 96, 40, 20); }, [](float, float) { return Rgba{0.35f, 0.25f, 0.15f, 0.85f}; });
  entries.push_back({"bar_bg", 0, 100, 96, 40, {20, 20, 20, 20}});
  c.Shape(100, 100, 96, 40, [](float x, float y) { return RoundedBox(x, y, 96, 40, 20); },
          [](float, float y) { return Mix({1.0f, 0.55f, 0.75f, 1}, {0.92f, 0.25f, 0.50f, 1}, y / 40); });
  entries.push_back({"bar_fill", 100, 100, 96, 40, {20, 20, 20, 20}});
  // Coin: gold disc with a ring.
  auto disc = [](float cx, float cy, float r) { return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }; };
  c.Shape(200, 100, 64, 64, disc(32, 32, 30), [](float, float) { return Rgba{0.80f, 0.52f, 0.05f, 1}; });
  // The face is centred 2 pixels higher than the rim disc: the rim spans y 2 to 62 and the face 4
  // to 56, leaving 2 pixels of rim at the top and 6 at the bottom.
  c.Shape(200, 100, 64, 64, disc(32, 30, 26), [](float, float y) { return Mix({1.0f, 0.90f, 0.35f, 1}, {0.98f, 0.72f, 0.12f, 1}, y / 64); });
  c.Shape(200, 100, 64, 64, disc(32, 30, 15), [](float, float) { return Rgba{0.90f, 0.62f, 0.08f, 1}; });
  entries.push_back({"coin", 200, 100, 64, 64, {}});
  // Heart: two discs and a square turned by 45 degrees.
  auto heart = [](float x, float y) {
    // The two discs mirror each other about x = 32.
    float d1 = std::hypot(x - 21, y - 23) - 15, d2 = std::hypot(x - 43, y - 23) - 15;
    // The point: a square turned by 45 degrees, centred below the discs.
    float u = ((x - 32) + (y - 33)) * 0.70710678f, v = ((x - 32) - (y - 33)) * 0.70710678f;
    float sq = std::max(std::fabs(u), std::fabs(v)) - 15.5f;
    // The smallest distance joins the three shapes into one, without seams between them.
    return std::min({d1, d2, sq});
  };
  c.Shape(268, 100, 64, 64, heart, [](float, float y) { return Mix({1.0f, 0.45f, 0.55f, 1}, {0.88f, 0.12f, 0.30f, 1}, y / 64); });
  entries.push_back({"heart", 268, 100, 64, 64, {}});
  // List row and a plain white square.
  c.Shape(336, 100, 80, 64, [](float x, float y) { return RoundedBox(x, y, 80, 64, 16); }, [](float, float) { return Rgba{0.80f, 0.70f, 0.55f, 1}; });
  c.Shape(339, 103, 74, 58, [](float x, float y) { return RoundedBox(x, y, 74, 58, 13); }, [](float, float) { return Rgba{1.0f, 0.96f, 0.88f, 1}; });
  entries.push_back({"row", 336, 100, 80, 64, {20, 20, 20, 20}});
  // A constant distance of -1 covers every pixel fully, so the square has no soft edge.
  c.Shape(420, 100, 8, 8, [](float, float) { return -1.0f; }, [](float, float) { return Rgba{1, 1, 1, 1}; });
  entries.push_back({"white", 420, 100, 8, 8, {}});

  auto atlas = std::make_shared<Engine::Atlas>();
  atlas->path = "UI/Atlas/Demo";
  // All painting has to be done before the pixels are handed over here.
  atlas->texture = Engine::Texture::FromPixels(W, H, c.pixels().data(), "UI/Atlas/Demo.png");
  for (const Entry& e : entries) {
    auto s = std::make_shared<Engine::Sprite>();
    s->name = e.name;
    s->texture = atlas->texture;
    s->rect = {static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.w), static_cast<float>(e.h)};
    s->border = e.border;
    // Names must be unique: a repeated one would replace the earlier sprite.
    atlas->sprites[e.name] = s;
  }
  Engine::Resources::RegisterAtlas(atlas->path, atlas);
  return atlas;
}

}  // namespace UiDemo
