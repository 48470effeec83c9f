// The tutorial's pictures: the pointing hand (open and pressed), its tap ring and the cover that
// darkens the screen around the tutorial's hole.

#include <algorithm>
#include <cmath>

#include "Draw.hpp"
#include "Sprites.hpp"

namespace Art {
namespace {

constexpr double kPi = 3.14159265358979323846;
const Color kGloveTop = Color::Hex(0xffffff);
const Color kGloveBottom = Color::Hex(0xf1e2cf);
const Color kInk = Color::Hex(0x4a2c17);

SpriteDef Make(std::string name, int w, int h, std::function<void(cairo_t*, int, int)> draw) {
  SpriteDef s;
  s.name = std::move(name);
  s.w = w;
  s.h = h;
  s.draw = std::move(draw);
  return s;
}

// A cartoon glove pointing up with its index finger, the fingertip at the top left; `press` bends
// the finger a little shorter and squashes the palm, the frame of a tap.
void Hand(cairo_t* cr, int w, int h, bool press) {
  const double s = w / 160.0;
  const double squash = press ? 0.92 : 1.0;
  cairo_save(cr);
  cairo_scale(cr, s, s);
  const double tipY = press ? 22 : 10;
  PathFn finger = [=](cairo_t* c) { RoundRect(c, 34, tipY, 38, 110 - tipY, 19); };
  PathFn palm = [=](cairo_t* c) {
    cairo_new_sub_path(c);
    RoundRect(c, 38, 84 + (1 - squash) * 60, 98, 86 * squash, 30);
  };
  PathFn knuckles = [](cairo_t* c) {
    cairo_new_sub_path(c);
    RoundRect(c, 68, 76, 30, 44, 15);
    cairo_new_sub_path(c);
    RoundRect(c, 92, 82, 28, 40, 14);
    cairo_new_sub_path(c);
    RoundRect(c, 114, 92, 24, 36, 12);
  };
  PathFn thumb = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_save(c);
    cairo_translate(c, 34, 132);
    cairo_rotate(c, -0.6);
    RoundRect(c, -28, -14, 56, 28, 14);
    cairo_restore(c);
  };
  PathFn cuff = [](cairo_t* c) { RoundRect(c, 50, 164, 84, 30, 10); };
  PathFn whole = [=](cairo_t* c) {
    finger(c);
    palm(c);
    knuckles(c);
    thumb(c);
    cuff(c);
  };
  SoftShadow(cr, whole, 4, 6, 6, Color::Hex(0x000000, 0.35));
  // Back to front, each with its own outline so the fingers read as separate.
  GlossyShape(cr, cuff, 50, 164, 84, 30, {Color::Hex(0x6fc2ff), Color::Hex(0x2f7fd6), kInk, 5, 0, 0.4});
  GlossyShape(cr, knuckles, 68, 76, 70, 52, {kGloveTop, kGloveBottom, kInk, 5, 0, 0.3});
  GlossyShape(cr, palm, 38, 84, 98, 86, {kGloveTop, kGloveBottom, kInk, 5, 0, 0.35});
  GlossyShape(cr, thumb, 6, 110, 60, 44, {kGloveTop, kGloveBottom, kInk, 5, 0, 0.3});
  GlossyShape(cr, finger, 34, tipY, 38, 110 - tipY, {kGloveTop, kGloveBottom, kInk, 5, 0, 0.45});
  // The glove's stitching on the back of the hand.
  Line(cr, 80, 140, 116, 140, 3, kInk.Alpha(0.35));
  cairo_restore(cr);
}

// The ring that flashes under the fingertip at each tap.
void TapRing(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0;
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, w * 0.18, cx, cy, w * 0.5);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.55, 0.0);
  cairo_pattern_add_color_stop_rgba(glow, 0.55, 1, 0.93, 0.5, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.4, 0.0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, cx, cy, w * 0.5, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, w * 0.36, 0, 2 * kPi);
  Set(cr, Color::Hex(0xffffff, 0.95));
  cairo_set_line_width(cr, w * 0.06);
  cairo_stroke(cr);
}

// The cover: an opaque dark border, a transparent inside with softly rounded corners and a faint warm
// rim, so the hole reads as a spotlight whatever shape it is stretched to. Drawn pixel by pixel from
// the distance to the inner rounded rectangle.
void Cover(cairo_t* cr, int w, int h) {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const double inset = 3, radius = w * 0.16, feather = w * 0.035;
  const Color dark = Color::Hex(0x120a1c, 0.72);
  const Color rim = Color::Hex(0xfff0b8, 0.45);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // Signed distance to the inner rounded rectangle (negative inside).
      const double hx = w / 2.0 - inset - radius, hy = h / 2.0 - inset - radius;
      const double qx = std::fabs(px - w / 2.0) - hx, qy = std::fabs(py - h / 2.0) - hy;
      const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
      const double d = outside + std::min(std::max(qx, qy), 0.0) - radius;
      Color c{0, 0, 0, 0};
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || d >= feather) {
        c = dark;
      } else if (d > -feather) {
        // Across the edge: the rim's light fading into the dark.
        const double t = (d + feather) / (2 * feather);
        c = rim.Mix(dark, t);
        c.a = rim.a * (1 - t) * 0.6 + dark.a * t;
      }
      unsigned char* p = data + y * stride + x * 4;
      const double a = std::clamp(c.a, 0.0, 1.0);
      p[0] = static_cast<unsigned char>(std::lround(c.b * a * 255));
      p[1] = static_cast<unsigned char>(std::lround(c.g * a * 255));
      p[2] = static_cast<unsigned char>(std::lround(c.r * a * 255));
      p[3] = static_cast<unsigned char>(std::lround(a * 255));
    }
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace

AtlasDef GuideAtlas() {
  AtlasDef a;
  a.tag = "Guide";
  a.sprites.push_back(Make("hand", 160, 200, [](cairo_t* cr, int w, int h) { Hand(cr, w, h, false); }));
  a.sprites.push_back(Make("hand_press", 160, 200, [](cairo_t* cr, int w, int h) { Hand(cr, w, h, true); }));
  a.sprites.push_back(Make("tap_ring", 160, 160, TapRing));
  a.sprites.push_back(Make("cover", 128, 128, Cover));
  return a;
}

}  // namespace Art
