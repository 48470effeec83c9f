// The meadow behind the board: sky and clouds at the top, rolling hills with a fence, and a mown lawn
// with tufts and little flowers where the tiles sit. Drawn at 720 x 1280 (9:16); the game scales it to
// the screen.

#include <cmath>
#include <numbers>

#include "Draw.hpp"
#include "Sprites.hpp"

namespace Art {
namespace {

constexpr double kPi = std::numbers::pi;

// A xorshift generator with a fixed seed, so the meadow comes out the same on every run. The state
// must not be zero, as shifts and xors would then give zero forever.
struct Rand {
  uint32_t s = 0x9e3779b9u;
  double operator()() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Uses the low 24 bits, giving a value from 0 up to but not including 1.
    return (s & 0xffffff) / double(0x1000000);
  }
};

// The point (x, y) is the centre of the leftmost puff, and the cloud reaches from x - 46 * s to x
// + 150 * s. The puffs and the flat base form one path, so they fill as a single shape without
// seams.
void Cloud(cairo_t* cr, double x, double y, double s) {
  auto puffs = [=](cairo_t* c) {
    Ellipse(c, x, y, 46 * s, 30 * s);
    Ellipse(c, x + 40 * s, y - 18 * s, 40 * s, 34 * s);
    Ellipse(c, x + 86 * s, y - 4 * s, 42 * s, 30 * s);
    Ellipse(c, x + 120 * s, y + 8 * s, 30 * s, 22 * s);
    cairo_new_sub_path(c);
    RoundRect(c, x - 20 * s, y, 160 * s, 30 * s, 15 * s);
  };
  SoftShadow(cr, puffs, 0, 10 * s, 14 * s, Color::Hex(0x7ab8e0, 0.35));
  FillVertical(cr, puffs, Color::Hex(0xffffff), Color::Hex(0xe3f2fc), y - 52 * s, y + 30 * s);
}

// Here y is close to the ground: the trunk ends at y + 4 * s. The crown is painted second and
// hides the trunk's top.
void Tree(cairo_t* cr, double x, double y, double s, uint32_t leaf) {
  Set(cr, Color::Hex(0x8a6a42));
  RoundRect(cr, x - 4 * s, y - 18 * s, 8 * s, 22 * s, 3 * s);
  cairo_fill(cr);
  auto crown = [=](cairo_t* c) {
    Ellipse(c, x, y - 34 * s, 22 * s, 20 * s);
    Ellipse(c, x - 12 * s, y - 24 * s, 14 * s, 12 * s);
    Ellipse(c, x + 12 * s, y - 24 * s, 14 * s, 12 * s);
  };
  FillVertical(cr, crown, Color::Hex(leaf).Shade(0.2), Color::Hex(leaf).Shade(-0.15), y - 56 * s, y - 12 * s);
}

// Traces the ridge from left to right and closes along the bottom. The wave weights add up to 1,
// so the ridge stays within amp of y, and the gradient starts at the highest point it could reach.
// The width is fixed at 720.
void Hill(cairo_t* cr, double y, double amp, double phase, const Color& top, const Color& bottom, double height) {
  auto path = [=](cairo_t* c) {
    cairo_move_to(c, 0, height);
    for (int x = 0; x <= 720; x += 8) {
      double yy = y - amp * (0.6 * std::sin(x / 720.0 * 2 * kPi * 1.2 + phase) +
                             0.4 * std::sin(x / 720.0 * 2 * kPi * 2.3 + phase * 2));
      cairo_line_to(c, x, yy);
    }
    cairo_line_to(c, 720, height);
    cairo_close_path(c);
  };
  FillVertical(cr, path, top, bottom, y - amp, y + 80);
}

// Paints from back to front, each layer covering part of the one before, so the order of the
// blocks matters.
void DrawMeadow(cairo_t* cr, int w, int h) {
  // Tufts and flowers share this one sequence. An extra draw anywhere shifts everything placed
  // after it.
  Rand rnd;
  // Sky.
  FillVertical(
      cr, [=](cairo_t* c) { cairo_rectangle(c, 0, 0, w, 420); }, Color::Hex(0x9fdcff), Color::Hex(0xe6f7ff), 0, 420);
  cairo_pattern_t* sun = cairo_pattern_create_radial(600, 70, 10, 600, 70, 260);
  cairo_pattern_add_color_stop_rgba(sun, 0, 1, 1, 0.9, 0.95);
  cairo_pattern_add_color_stop_rgba(sun, 1, 1, 1, 0.9, 0);
  cairo_set_source(cr, sun);
  cairo_rectangle(cr, 0, 0, w, 420);
  cairo_fill(cr);
  cairo_pattern_destroy(sun);
  Cloud(cr, 60, 120, 0.9);
  Cloud(cr, 420, 70, 0.7);
  Cloud(cr, 300, 210, 0.55);

  // Hills, far to near, with a few round trees on the middle one.
  Hill(cr, 300, 26, 0.4, Color::Hex(0xb9e4b0), Color::Hex(0x9fd69a), h);
  for (double x : {90.0, 130.0, 520.0, 600.0, 640.0}) Tree(cr, x, 300 - 10 * std::sin(x / 100), 0.8, 0x6cc45a);
  Hill(cr, 350, 22, 2.1, Color::Hex(0x9ddc84), Color::Hex(0x86cf6e), h);

  // Fence along the near hill.
  for (int x = 14; x < w; x += 58) {
    auto post = [=](cairo_t* c) { RoundRect(c, x, 332, 14, 50, 5); };
    // The stroke is centred on the edge and the fill then covers its inner half, leaving 2.5 of
    // the 5 pixels visible.
    Outline(cr, post, Color::Hex(0x7a5432), 5);
    FillVertical(cr, post, Color::Hex(0xf2d3a8), Color::Hex(0xd6a770), 332, 382);
  }
  for (double y : {344.0, 364.0}) {
    // Runs 10 pixels past both sides, which keeps the rounded ends out of the picture.
    auto rail = [=](cairo_t* c) { RoundRect(c, -10, y, w + 20, 9, 4); };
    Outline(cr, rail, Color::Hex(0x7a5432), 5);
    FillVertical(cr, rail, Color::Hex(0xf2d3a8), Color::Hex(0xd6a770), y, y + 9);
  }

  // The lawn.
  FillVertical(
      cr, [=](cairo_t* c) { cairo_rectangle(c, 0, 376, w, h - 376); }, Color::Hex(0x84c964), Color::Hex(0x5fae47), 376,
      h);
  // Mown squares: a soft checker of lighter and darker grass.
  cairo_save(cr);
  cairo_rectangle(cr, 0, 376, w, h - 376);
  // Stays in force until the restore after the flowers, so squares, tufts and petals alike are cut
  // at the lawn's edge.
  cairo_clip(cr);
  for (int row = 0; row * 120 < h; ++row) {
    for (int col = 0; col * 120 < w; ++col) {
      if ((row + col) % 2) continue;
      Set(cr, Color::Hex(0xffffff, 0.07));
      cairo_rectangle(cr, col * 120, 376 + row * 120, 120, 120);
      cairo_fill(cr);
    }
  }
  // Tufts and flowers.
  for (int i = 0; i < 140; ++i) {
    // For a height of 1280 this places y between 390 and 1270.
    double x = rnd() * w, y = 390 + rnd() * (h - 400);
    double s = 0.7 + rnd() * 0.6;
    Set(cr, Color::Hex(i % 2 ? 0x5cb83c : 0xb8f08a, 0.75));
    // Three blades share a base and fan out, with tips at 9 * s to the left, straight up and 9 * s
    // to the right.
    for (int b = -1; b <= 1; ++b) {
      cairo_move_to(cr, x + b * 4 * s - 2 * s, y);
      cairo_curve_to(cr, x + b * 5 * s, y - 6 * s, x + b * 7 * s, y - 10 * s, x + b * 9 * s, y - 14 * s);
      cairo_curve_to(cr, x + b * 5 * s + 2 * s, y - 6 * s, x + b * 4 * s + 2 * s, y - 2 * s, x + b * 4 * s + 2 * s, y);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  }
  static const uint32_t kPetals[] = {0xffffff, 0xfff3bf, 0xffc9de, 0xe5dbff};
  for (int i = 0; i < 60; ++i) {
    double x = rnd() * w, y = 400 + rnd() * (h - 420), r = 3 + rnd() * 2.5;
    Color petal = Color::Hex(kPetals[i % 4]);
    for (int p = 0; p < 5; ++p) {
      // Five petals, 72 degrees apart. Their centres are about 1.18 * r from each other and their
      // radius is 0.8 * r, so neighbours overlap; the yellow centre goes on last.
      double a = p * 2 * kPi / 5;
      Set(cr, petal);
      Ellipse(cr, x + r * std::cos(a), y + r * std::sin(a), r * 0.8, r * 0.8);
      cairo_fill(cr);
    }
    Set(cr, Color::Hex(0xffc53d));
    Ellipse(cr, x, y, r * 0.6, r * 0.6);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // A gentle vignette at the bottom corners keeps the eye on the board.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h * 0.58, h * 0.3, w / 2.0, h * 0.58, h * 0.75);
  // Clear up to 0.3 * h from the centre, then darker with distance. At 720 x 1280 a bottom corner
  // is about 647 pixels away, which gives an alpha near 0.14.
  cairo_pattern_add_color_stop_rgba(v, 0, 0.1, 0.3, 0.1, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0.3, 0.1, 0.3);
  cairo_set_source(cr, v);
  cairo_rectangle(cr, 0, 376, w, h - 376);
  cairo_fill(cr);
  cairo_pattern_destroy(v);
}

}  // namespace

// The sprite keeps the default pivot, border and ppu. Packed alone it needs 728 pixels of width,
// so Render picks a 1024 x 1288 texture.
AtlasDef BoardAtlas() {
  AtlasDef a;
  a.tag = "Board";
  SpriteDef bg;
  bg.name = "bg_game";
  bg.w = 720;
  bg.h = 1280;
  bg.draw = DrawMeadow;
  a.sprites.push_back(std::move(bg));
  return a;
}

}  // namespace Art
