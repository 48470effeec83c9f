// giftart: the sample partner games' pictures. For game g (1..9): gift_icon_g.png, and the folder
// gift_pack_g/ holding banner_g, tab_g, entry_g, goods_g, skin_g_1..5 and card_g_1..5 (PNG).
//
// Each game has a motif drawn from its name (a pine for Hollow Pines, a lantern for Lantern Bay, ...) on
// a tile of its own colour, so the nine read apart at 96 px even side by side in the choice dialog. The
// goods picture shows what that game pays ("+N" pine cones, pearls, stamps, ...), and the five skins are
// five outfit cuts (hood, dress, armour, robe and hat, royal cape) in the game's colours, each figure
// holding the game's motif. Skins are drawn on a translucent halo, so their outline is the figure's own.
// The same run always draws the same pixels.

#include <CLI/CLI.hpp>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "Draw.hpp"

namespace fs = std::filesystem;
using Art::Color;

namespace {

// One value picks two pictures, the large drawing in DrawMotif and the paid unit in RewardUnit.
// Both switches have no default, so a value added here draws nothing until it gets a case in each.
enum class Motif { Pine, Crystal, Lantern, Kite, Mushroom, Cupcake, Wave, Envelope, Berry };

// The colours are packed hex numbers that the drawing code unpacks with Color::Hex. Lighter and
// darker tones are derived from them with Shade, so a row holds only the base tones.
struct Game {
  // Also tints the halo behind the skins, and its darkened shade makes the tile's rim.
  uint32_t tile;    // the tile behind icons, tabs and banners
  uint32_t outfit;  // the skins' main cloth
  uint32_t trim;    // the skins' second cloth
  // Decides the reward as well as the emblem, and the two differ: Lantern pays a pearl, Kite a
  // coin, Wave a shell.
  Motif motif;
};

// Tiles are spread over the wheel and in lightness, so two games never share a tile colour.
const Game kGames[9] = {
    {0x3d6fb0, 0x2f8a4a, 0xe8eef4, Motif::Pine},      // Hollow Pines: dusk-blue sky, pine green and snow
    {0x8c7b6b, 0x7b5bb8, 0xcfc4b8, Motif::Crystal},   // Quiet Quarry: stone, amethyst
    {0x22315e, 0x27387a, 0xffd24a, Motif::Lantern},   // Lantern Bay: night harbour, navy and lamp amber
    {0x7fc9ef, 0xa8582c, 0x7fc9ef, Motif::Kite},      // Copper Kites: open sky, copper
    {0x5f9e3e, 0xd8443a, 0xfff4e0, Motif::Mushroom},  // Moss & Meadow: moss, toadstool red
    {0x5a4fb8, 0xf08cb4, 0xffe07a, Motif::Cupcake},   // Starfield Bakery: starry indigo, icing pink
    {0x1f9aa8, 0x19b3b0, 0xffffff, Motif::Wave},      // Tidewalkers: lagoon teal, surf turquoise
    {0xe7c79a, 0xe0b02a, 0xb8423c, Motif::Envelope},  // Pebble Post: parcel paper, postal yellow and red
    {0xf07aa6, 0x9ccc3a, 0xf29a2a, Motif::Berry},     // Cloudberry Farm: pink, leaf green and berry orange
};

// Ink for the eyes and the mouth in Face; shape outlines take a darkened fill colour instead.
const Color kInk = Color::Hex(0x3a2a20);

// Fills a shape with a vertical gradient from `top` at y0 to `bottom` at y1 and rims it in a dark
// shade of `bottom`. `path` is handed over twice, so it must build the same shape on each call. y0
// and y1 only place the gradient and don't clip, so they should follow the shape's real extent or
// the shading looks flat.
void FillOutlined(cairo_t* cr, const Art::PathFn& path, const Color& top, const Color& bottom, double y0, double y1,
                  double outline) {
  // The outline goes down first and at double width, because cairo centres a stroke on its path
  // and the fill then covers the inner half. With s = 140 a motif passes lw = 4.2, strokes 8.4 and
  // keeps about 4.2 outside the shape. Filling first would let the stroke eat into small parts.
  Art::Outline(cr, path, bottom.Shade(-0.55), outline * 2);
  Art::FillVertical(cr, path, top, bottom, y0, y1);
}

// ---- motifs: each fits a box of side `s` centred on (cx, cy)

void Pine(cairo_t* cr, double cx, double cy, double s) {
  // Line widths scale with the box, so a motif keeps its look from a tab to a banner.
  const double lw = s * 0.03;
  // Drawn before the tiers. Its top at cy + 0.3s lies just under the lowest tier, which ends at cy
  // + 0.32s, so no gap shows between them.
  auto trunk = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.07, cy + s * 0.3, s * 0.14, s * 0.2, s * 0.03); };
  FillOutlined(cr, trunk, Color::Hex(0xa8683a), Color::Hex(0x7a4520), cy + s * 0.3, cy + s * 0.5, lw);
  // Three tiers, each a wide triangle, the lower ones wider.
  for (int tier = 2; tier >= 0; --tier) {
    // Tier 2 starts at cy - 0.04s with half width 0.48s, tier 0 at cy - 0.48s with half width
    // 0.26s. The step of 0.22s is less than the height of 0.36s, so neighbours overlap by 0.14s,
    // and counting down from 2 puts the upper tier in front.
    const double top = cy - s * 0.48 + tier * s * 0.22, w = s * (0.26 + tier * 0.11), h = s * 0.36;
    auto tri = [=](cairo_t* c) {
      const double xy[] = {cx, top, cx + w, top + h, cx - w, top + h};
      Art::Polygon(c, xy, 3);
    };
    FillOutlined(cr, tri, Color::Hex(0x5fcf6a), Color::Hex(0x1f7a3a), top, top + h, lw);
    // A cap of snow on every tier.
    auto snow = [=](cairo_t* c) {
      // At 34% of its height the green triangle is 0.34w to either side, so a half width of 0.32w
      // keeps the snow just inside the slope.
      const double xy[] = {cx, top + s * 0.01, cx + w * 0.32, top + h * 0.34, cx - w * 0.32, top + h * 0.34};
      Art::Polygon(c, xy, 3);
    };
    // Empties the current path so that the fill below covers the snow alone.
    cairo_new_path(cr);
    snow(cr);
    Art::Set(cr, Color::Hex(0xf4fbff, 0.95));
    cairo_fill(cr);
  }
}

// The rock is painted first and the crystals' base, at cy + 0.32s, lies inside its ellipse, so
// they seem to grow out of it.
void Crystal(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  auto rock = [=](cairo_t* c) { Art::Ellipse(c, cx, cy + s * 0.34, s * 0.46, s * 0.14); };
  FillOutlined(cr, rock, Color::Hex(0xb9aea2), Color::Hex(0x6f6458), cy + s * 0.2, cy + s * 0.48, lw);
  // A cluster of three pointed crystals.
  const double spec[3][3] = {{-0.2, 0.5, 0.14}, {0.2, 0.55, 0.13}, {0.0, 0.8, 0.17}};
  // The columns of `spec` are x offset, height and half width, in units of s. The tall middle
  // crystal is last in the table, so it overlaps the two beside it: it spans -0.17 to 0.17 while
  // the left one reaches -0.06 and the right one starts at 0.07.
  for (const auto& k : spec) {
    const double x = cx + k[0] * s, h = k[1] * s, w = k[2] * s, base = cy + s * 0.32;
    auto gem = [=](cairo_t* c) {
      // Straight sides up to 70% of the height, then a point. For the middle crystal the shoulders
      // are at cy - 0.24s and the tip at cy - 0.48s.
      const double xy[] = {x - w, base, x - w, base - h * 0.7, x, base - h, x + w, base - h * 0.7, x + w, base};
      Art::Polygon(c, xy, 5);
    };
    FillOutlined(cr, gem, Color::Hex(0xe3c8ff), Color::Hex(0x7b4fc8), base - h, base, lw);
    // A pale centre line that stops short of tip and base, so it reads as a facet edge and doesn't
    // cross the outline.
    Art::Line(cr, x, base - h * 0.92, x, base - s * 0.03, lw * 0.9, Color::Hex(0xffffff, 0.55));
  }
}

// Painted from back to front: glow, handle, glass body, bars, flame, then cap and base. The last
// two cover the body's rounded ends, so moving them earlier would expose these.
void Lantern(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  // The warm glow reads first on a dark tile.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy + s * 0.05, 0, cx, cy + s * 0.05, s * 0.5);
  // Opacity falls from 0.55 to 0 at a radius of 0.5s, the same radius as the arc filled below, so
  // the glow ends without a visible edge.
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.85, 0.4, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.7, 0.2, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy + s * 0.05, s * 0.5, 0, 2 * M_PI);
  cairo_fill(cr);
  // cairo_set_source took its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(p);
  cairo_new_path(cr);
  cairo_set_line_width(cr, lw * 1.6);
  Art::Set(cr, Color::Hex(0x3a2a1a));
  // With y pointing down, cairo's angles from pi to 2 pi pass over the top, giving the upper half
  // of the ring. Its ends at cy - 0.32s disappear behind the cap, which starts at cy - 0.34s and
  // is painted later.
  cairo_arc(cr, cx, cy - s * 0.32, s * 0.12, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  auto cap = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.2, cy - s * 0.34, s * 0.4, s * 0.1, s * 0.03); };
  auto base = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.22, cy + s * 0.34, s * 0.44, s * 0.1, s * 0.03); };
  auto body = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.18, cy - s * 0.25, s * 0.36, s * 0.6, s * 0.14); };
  FillOutlined(cr, body, Color::Hex(0xfff3b0), Color::Hex(0xf0a020), cy - s * 0.25, cy + s * 0.35, lw);
  // The bars stand at 0.09s on either side, which leaves room for the flame's half width of 0.06s
  // between them.
  for (double dx : {-0.09, 0.09}) Art::Line(cr, cx + dx * s, cy - s * 0.22, cx + dx * s, cy + s * 0.32, lw, Color::Hex(0xb86a10));
  auto flame = [=](cairo_t* c) { Art::Ellipse(c, cx, cy + s * 0.06, s * 0.06, s * 0.11); };
  cairo_new_path(cr);
  flame(cr);
  Art::Set(cr, Color::Hex(0xff6a1a));
  cairo_fill(cr);
  FillOutlined(cr, cap, Color::Hex(0x6a4a34), Color::Hex(0x3a2a1a), cy - s * 0.34, cy - s * 0.24, lw);
  FillOutlined(cr, base, Color::Hex(0x6a4a34), Color::Hex(0x3a2a1a), cy + s * 0.34, cy + s * 0.44, lw);
}

// The tail and its bows come first, so the cloth covers the point where the tail is tied on.
void Kite(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  // A tail of bows swinging down to the lower left.
  cairo_new_path(cr);
  // Starts exactly at the kite's lower tip, the value `bottom` takes further down; the two must
  // move together.
  cairo_move_to(cr, cx, cy + s * 0.22);
  cairo_curve_to(cr, cx - s * 0.05, cy + s * 0.4, cx - s * 0.3, cy + s * 0.3, cx - s * 0.38, cy + s * 0.48);
  Art::Set(cr, Color::Hex(0x4a2e1a));
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  // Offsets placed by hand along the tail curve, which passes about (-0.18, 0.35) at its midpoint,
  // close to the middle bow. A change to the curve needs new offsets here.
  const double bows[3][2] = {{-0.06, 0.34}, {-0.2, 0.35}, {-0.33, 0.43}};
  for (const auto& b : bows) {
    const double x = cx + b[0] * s, y = cy + b[1] * s, r = s * 0.05;
    auto bow = [=](cairo_t* c) {
      // The corners are listed crosswise on purpose: the outline crosses itself in the middle and
      // gives two triangles that meet at the knot. Listed around the edge they would make a plain
      // rectangle.
      const double xy[] = {x - r * 1.4, y - r, x + r * 1.4, y + r, x + r * 1.4, y - r, x - r * 1.4, y + r};
      Art::Polygon(c, xy, 4);
    };
    FillOutlined(cr, bow, Color::Hex(0xff7a6a), Color::Hex(0xd83a3a), y - r, y + r, lw * 0.5);
  }
  // The spars cross above the centre, leaving 0.3s of cloth above them and 0.4s below, which gives
  // the usual kite shape.
  const double top = cy - s * 0.48, bottom = cy + s * 0.22, mid = cy - s * 0.18, half = s * 0.3;
  auto kite = [=](cairo_t* c) {
    const double xy[] = {cx, top, cx + half, mid, cx, bottom, cx - half, mid};
    Art::Polygon(c, xy, 4);
  };
  FillOutlined(cr, kite, Color::Hex(0xf4b07a), Color::Hex(0xc0602a), top, bottom, lw);
  // Two opposite panels in a lighter cloth and the cross spars.
  for (int q = 0; q < 2; ++q) {
    // Pass 0 paints the upper right panel and pass 1 the lower left. Both close through the
    // crossing of the spars at (cx, mid).
    cairo_new_path(cr);
    if (q == 0) {
      cairo_move_to(cr, cx, top);
      cairo_line_to(cr, cx + half, mid);
    } else {
      cairo_move_to(cr, cx, bottom);
      cairo_line_to(cr, cx - half, mid);
    }
    cairo_line_to(cr, cx, mid);
    cairo_close_path(cr);
    Art::Set(cr, Color::Hex(0xffe6a0, 0.9));
    cairo_fill(cr);
  }
  // The spars come after the panels so that they hide the panel edges, and are shortened by lw at
  // both ends to stay within the outline.
  Art::Line(cr, cx, top + lw, cx, bottom - lw, lw, Color::Hex(0x6a3a1a));
  Art::Line(cr, cx - half + lw, mid, cx + half - lw, mid, lw, Color::Hex(0x6a3a1a));
}

void Mushroom(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  // The stem begins at cy - 0.02s, above the cap's lower edge, so the cap painted over it leaves
  // no gap.
  auto stem = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.13, cy - s * 0.02, s * 0.26, s * 0.44, s * 0.1); };
  FillOutlined(cr, stem, Color::Hex(0xfffaf0), Color::Hex(0xe6d2b4), cy, cy + s * 0.42, lw);
  auto cap = [=](cairo_t* c) {
    cairo_new_path(c);
    cairo_move_to(c, cx - s * 0.46, cy + s * 0.04);
    cairo_curve_to(c, cx - s * 0.46, cy - s * 0.5, cx + s * 0.46, cy - s * 0.5, cx + s * 0.46, cy + s * 0.04);
    cairo_curve_to(c, cx + s * 0.2, cy + s * 0.1, cx - s * 0.2, cy + s * 0.1, cx - s * 0.46, cy + s * 0.04);
    cairo_close_path(c);
  };
  // The gradient follows the curve itself, not its control points. The controls at cy - 0.5s lift
  // the top only to 0.25 * 0.04 - 0.75 * 0.5 = -0.365, hence the start at cy - 0.36s. In the same
  // way the underside sags to about cy + 0.085s.
  FillOutlined(cr, cap, Color::Hex(0xff7a5a), Color::Hex(0xc8262a), cy - s * 0.36, cy + s * 0.08, lw);
  // Columns are x offset, y offset and radius in units of s. The height is then squashed to 85%,
  // so the dots seem to lie on a rounded cap.
  const double dots[4][3] = {{-0.22, -0.12, 0.07}, {0.05, -0.24, 0.08}, {0.26, -0.08, 0.06}, {0.0, -0.02, 0.05}};
  for (const auto& d : dots) {
    Art::Ellipse(cr, cx + d[0] * s, cy + d[1] * s, d[2] * s, d[2] * s * 0.85);
    Art::Set(cr, Color::Hex(0xfffaf0));
    cairo_fill(cr);
  }
  // Grass tufts at its foot.
  for (double dx : {-0.32, 0.3}) {
    auto tuft = [=](cairo_t* c) {
      const double x = cx + dx * s, y = cy + s * 0.44;
      // A zigzag of two blades, 0.14s and 0.16s high, with a notch between them; the uneven
      // heights keep it from looking like a crown.
      const double xy[] = {x - s * 0.1, y, x - s * 0.05, y - s * 0.14, x, y - s * 0.04, x + s * 0.05, y - s * 0.16, x + s * 0.1, y};
      Art::Polygon(c, xy, 5);
    };
    FillOutlined(cr, tuft, Color::Hex(0xa6e07a), Color::Hex(0x3f8a2a), cy + s * 0.28, cy + s * 0.44, lw * 0.6);
  }
}

// Built from the bottom up. The icing's straight lower edge at cy + 0.06s lies over the cup's rim
// at cy + 0.02s and hides it, and the star overlaps the icing's peak.
void Cupcake(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  auto cup = [=](cairo_t* c) {
    const double xy[] = {cx - s * 0.32, cy + s * 0.02, cx + s * 0.32, cy + s * 0.02, cx + s * 0.22, cy + s * 0.46,
                         cx - s * 0.22, cy + s * 0.46};
    Art::Polygon(c, xy, 4);
  };
  FillOutlined(cr, cup, Color::Hex(0x9ad8ff), Color::Hex(0x3a86d0), cy, cy + s * 0.46, lw);
  // The pleats lean inwards with the tapering cup: the outermost pair goes from 0.2s off centre at
  // the top to 0.15s at the bottom.
  for (int i = -2; i <= 2; ++i) Art::Line(cr, cx + i * s * 0.1, cy + s * 0.06, cx + i * s * 0.075, cy + s * 0.42, lw * 0.7, Color::Hex(0xffffff, 0.5));
  auto icing = [=](cairo_t* c) {
    cairo_new_path(c);
    // Three curves make a side lobe, the raised middle and the other side lobe. The third mirrors
    // the first, so a change to one needs the matching change in the other.
    cairo_move_to(c, cx - s * 0.38, cy + s * 0.06);
    cairo_curve_to(c, cx - s * 0.46, cy - s * 0.16, cx - s * 0.2, cy - s * 0.24, cx - s * 0.12, cy - s * 0.2);
    cairo_curve_to(c, cx - s * 0.08, cy - s * 0.36, cx + s * 0.08, cy - s * 0.36, cx + s * 0.12, cy - s * 0.2);
    cairo_curve_to(c, cx + s * 0.2, cy - s * 0.24, cx + s * 0.46, cy - s * 0.16, cx + s * 0.38, cy + s * 0.06);
    cairo_close_path(c);
  };
  FillOutlined(cr, icing, Color::Hex(0xffd0e4), Color::Hex(0xe0609a), cy - s * 0.34, cy + s * 0.06, lw);
  // In cairo's coordinates, with y pointing down, -M_PI / 2 points straight up; the other stars
  // drawn here pass the same angle.
  auto star = [=](cairo_t* c) { Art::SoftStar(c, cx, cy - s * 0.37, s * 0.14, s * 0.065, 5, -M_PI / 2); };
  FillOutlined(cr, star, Color::Hex(0xfff6a0), Color::Hex(0xf0b020), cy - s * 0.5, cy - s * 0.24, lw * 0.7);
}

void Wave(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  // A curling crest over a flat swell.
  auto wave = [=](cairo_t* c) {
    cairo_new_path(c);
    // The outline runs from the lower left corner up the back of the wave and over the crest to
    // the lip at (0.4, -0.06). It then turns back under the curl to (0.04, -0.02), runs out along
    // the swell, and drops down the right side to close along the bottom.
    cairo_move_to(c, cx - s * 0.48, cy + s * 0.42);
    cairo_curve_to(c, cx - s * 0.44, cy - s * 0.1, cx - s * 0.2, cy - s * 0.46, cx + s * 0.14, cy - s * 0.44);
    cairo_curve_to(c, cx + s * 0.4, cy - s * 0.42, cx + s * 0.5, cy - s * 0.2, cx + s * 0.4, cy - s * 0.06);
    cairo_curve_to(c, cx + s * 0.3, cy - s * 0.2, cx + s * 0.1, cy - s * 0.2, cx + s * 0.04, cy - s * 0.02);
    cairo_curve_to(c, cx, cy + s * 0.14, cx + s * 0.2, cy + s * 0.26, cx + s * 0.48, cy + s * 0.24);
    cairo_line_to(c, cx + s * 0.48, cy + s * 0.42);
    cairo_close_path(c);
  };
  FillOutlined(cr, wave, Color::Hex(0x8ae0ff), Color::Hex(0x1a5fb8), cy - s * 0.46, cy + s * 0.42, lw);
  // Foam along the crest.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.34, cy + s * 0.0);
  cairo_curve_to(cr, cx - s * 0.24, cy - s * 0.32, cx + s * 0.1, cy - s * 0.4, cx + s * 0.36, cy - s * 0.16);
  Art::Set(cr, Color::Hex(0xffffff, 0.95));
  // Line width stays set on the context between strokes, so the code that calls cairo_stroke
  // directly sets its own width first.
  cairo_set_line_width(cr, s * 0.07);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Layers from back to front: paper, flap, seal, stamp. The seal sits over the flap's tip at cy +
// 0.08s, so it must follow the flap.
void Envelope(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  const double x0 = cx - s * 0.44, y0 = cy - s * 0.28, w = s * 0.88, h = s * 0.58;
  auto paper = [=](cairo_t* c) { Art::RoundRect(c, x0, y0, w, h, s * 0.05); };
  FillOutlined(cr, paper, Color::Hex(0xffffff), Color::Hex(0xe8e0d0), y0, y0 + h, lw);
  auto flap = [=](cairo_t* c) {
    // Inset by lw from the paper's upper corners, so the flap doesn't paint over the paper's
    // outline.
    const double xy[] = {x0 + lw, y0 + lw, cx, cy + s * 0.08, x0 + w - lw, y0 + lw};
    Art::Polygon(c, xy, 3);
  };
  FillOutlined(cr, flap, Color::Hex(0xfaf4e8), Color::Hex(0xd8ccb4), y0, cy + s * 0.08, lw * 0.6);
  auto seal = [=](cairo_t* c) { Art::Heart(c, cx, cy + s * 0.06, s * 0.22); };
  FillOutlined(cr, seal, Color::Hex(0xf06a5a), Color::Hex(0xb8262a), cy - s * 0.04, cy + s * 0.18, lw * 0.6);
  // A stamp in the corner, perforated.
  auto stamp = [=](cairo_t* c) { Art::RoundRect(c, cx + s * 0.2, cy - s * 0.44, s * 0.22, s * 0.26, s * 0.02); };
  FillOutlined(cr, stamp, Color::Hex(0x8ac0ff), Color::Hex(0x3a6fc0), cy - s * 0.44, cy - s * 0.18, lw * 0.6);
  // A white dot at the exact middle of the stamp: 0.2s plus half of 0.22s across, and -0.44s plus
  // half of 0.26s down.
  Art::Ellipse(cr, cx + s * 0.31, cy - s * 0.31, s * 0.05, s * 0.05);
  Art::Set(cr, Color::Hex(0xffffff));
  cairo_fill(cr);
}

void Berry(cairo_t* cr, double cx, double cy, double s) {
  const double lw = s * 0.03;
  // A soft cloud behind a cloudberry: a cluster of round drupelets under a leaf.
  auto cloud = [=](cairo_t* c) {
    cairo_new_path(c);
    cairo_arc(c, cx - s * 0.22, cy - s * 0.2, s * 0.16, 0, 2 * M_PI);
    // A new sub-path stops cairo from joining the end of the previous circle to the start of this
    // one with a straight line. The three circles run in the same direction, so their overlaps
    // fill solid.
    cairo_new_sub_path(c);
    cairo_arc(c, cx + s * 0.02, cy - s * 0.3, s * 0.2, 0, 2 * M_PI);
    cairo_new_sub_path(c);
    cairo_arc(c, cx + s * 0.26, cy - s * 0.18, s * 0.15, 0, 2 * M_PI);
  };
  cairo_new_path(cr);
  cloud(cr);
  Art::Set(cr, Color::Hex(0xffffff, 0.95));
  cairo_fill(cr);
  auto leaf = [=](cairo_t* c) {
    // Painted between cloud and fruit. The top row of drupelets reaches up to about cy - 0.02s and
    // so overlaps the leaf's lower edge.
    const double xy[] = {cx - s * 0.34, cy - s * 0.02, cx - s * 0.1, cy - s * 0.16, cx, cy - s * 0.02, cx + s * 0.12, cy - s * 0.18, cx + s * 0.36, cy - s * 0.04, cx, cy + s * 0.08};
    Art::Polygon(c, xy, 6);
  };
  FillOutlined(cr, leaf, Color::Hex(0x9ae07a), Color::Hex(0x2f8a3a), cy - s * 0.18, cy + s * 0.08, lw);
  // Centres in units of s. Outline and fill are finished for one drupelet before the next starts,
  // so later ones lie over earlier ones and the rims stay visible between them.
  const double drupes[7][2] = {{-0.14, 0.1}, {0.0, 0.08}, {0.14, 0.1}, {-0.08, 0.24}, {0.08, 0.24}, {0.0, 0.38}, {-0.18, 0.3}};
  for (const auto& d : drupes) {
    const double x = cx + d[0] * s, y = cy + d[1] * s, r = s * 0.1;
    auto drupe = [=](cairo_t* c) { Art::Ellipse(c, x, y, r, r); };
    Art::Outline(cr, drupe, Color::Hex(0x9a4a0a), lw * 1.6);
    // The bright centre of the gradient is shifted 0.4r up and to the left, which makes the flat
    // circle look like a ball lit from that side.
    Art::FillRadial(cr, drupe, Color::Hex(0xffd27a), Color::Hex(0xf08a1a), x - r * 0.4, y - r * 0.4, r * 1.4);
  }
}

// Expects a box of side s centred on (cx, cy) and passes it on unchanged. Icons, banners, tabs,
// entries and the emblem beside a figure all come through here, so a change to one motif shows in
// each of them.
void DrawMotif(cairo_t* cr, Motif m, double cx, double cy, double s) {
  switch (m) {
    case Motif::Pine: Pine(cr, cx, cy, s); break;
    case Motif::Crystal: Crystal(cr, cx, cy, s); break;
    case Motif::Lantern: Lantern(cr, cx, cy, s); break;
    case Motif::Kite: Kite(cr, cx, cy, s); break;
    case Motif::Mushroom: Mushroom(cr, cx, cy, s); break;
    case Motif::Cupcake: Cupcake(cr, cx, cy, s); break;
    case Motif::Wave: Wave(cr, cx, cy, s); break;
    case Motif::Envelope: Envelope(cr, cx, cy, s); break;
    case Motif::Berry: Berry(cr, cx, cy, s); break;
  }
}

// ---- rewards: one unit of what the game pays, drawn at size s

void RewardUnit(cairo_t* cr, Motif m, double cx, double cy, double s) {
  // Heavier than the 0.03 of the motifs, since these units are drawn small and in a heap.
  const double lw = s * 0.04;
  switch (m) {
    case Motif::Pine: {  // a pine cone: an egg of overlapping scales, a sprig of needles on top
      auto cone = [=](cairo_t* c) { Art::Ellipse(c, cx, cy + s * 0.04, s * 0.22, s * 0.32); };
      FillOutlined(cr, cone, Color::Hex(0xc8844a), Color::Hex(0x7a4420), cy - s * 0.28, cy + s * 0.36, lw);
      for (int row = 0; row < 4; ++row) {
        // The rows widen towards the middle to follow the egg shape: for rows 0 and 3 `half` is
        // 0.17 - 1.5 * 0.035 = 0.1175 of s, for rows 1 and 2 it is 0.1525.
        const double y = cy - s * 0.16 + row * s * 0.14, half = s * (0.17 - std::abs(row - 1.5) * 0.035);
        for (int k = 0; k < 3; ++k) {
          // Odd rows are pushed sideways by a fifth of `half`, so the scales don't line up in
          // columns. The spacing of 0.75 is less than a scale's width of 0.84, so neighbours
          // overlap slightly.
          const double x = cx + (k - 1) * half * 0.75 + (row % 2) * half * 0.2;
          auto scale = [=](cairo_t* c) {
            cairo_new_path(c);
            // Angles from 0 to pi give the lower half of the circle with y pointing down; closing
            // the path adds the flat upper edge.
            cairo_arc(c, x, y, half * 0.42, 0, M_PI);
            cairo_close_path(c);
          };
          FillOutlined(cr, scale, Color::Hex(0xe8a866), Color::Hex(0xa0602c), y, y + half * 0.42, lw * 0.4);
        }
      }
      for (double a : {-0.5, 0.0, 0.5}) {
        // `a` is the lean from the vertical in radians, so sine goes to x and cosine to y. At 0.5
        // the needle ends 0.086s to the side and 0.123s above its root.
        Art::Line(cr, cx, cy - s * 0.26, cx + std::sin(a) * s * 0.18, cy - s * 0.26 - std::cos(a) * s * 0.14, lw * 1.2,
                  Color::Hex(0x2f8a4a));
      }
      break;
    }
    case Motif::Crystal: {  // a cut gem
      auto gem = [=](cairo_t* c) {
        const double xy[] = {cx - s * 0.3, cy - s * 0.12, cx - s * 0.14, cy - s * 0.32, cx + s * 0.14, cy - s * 0.32,
                             cx + s * 0.3, cy - s * 0.12, cx, cy + s * 0.34};
        Art::Polygon(c, xy, 5);
      };
      FillOutlined(cr, gem, Color::Hex(0xead4ff), Color::Hex(0x7b3fd0), cy - s * 0.32, cy + s * 0.34, lw);
      Art::Line(cr, cx - s * 0.28, cy - s * 0.12, cx + s * 0.28, cy - s * 0.12, lw * 0.7, Color::Hex(0xffffff, 0.6));
      break;
    }
    case Motif::Lantern: {  // a pearl in an open shell
      auto shell = [=](cairo_t* c) { Art::Ellipse(c, cx, cy + s * 0.14, s * 0.34, s * 0.16); };
      FillOutlined(cr, shell, Color::Hex(0xffd8c8), Color::Hex(0xd88a7a), cy, cy + s * 0.3, lw);
      // Painted after the shell, so the pearl rests in front of it and hides the middle of its
      // back edge.
      auto pearl = [=](cairo_t* c) { Art::Ellipse(c, cx, cy - s * 0.04, s * 0.2, s * 0.2); };
      Art::Outline(cr, pearl, Color::Hex(0x8a8aa8), lw * 1.4);
      Art::FillRadial(cr, pearl, Color::Hex(0xffffff), Color::Hex(0xc8c8e8), cx - s * 0.08, cy - s * 0.12, s * 0.3);
      break;
    }
    case Motif::Kite: {  // a copper coin with a square hole
      auto coin = [=](cairo_t* c) { Art::Ellipse(c, cx, cy, s * 0.32, s * 0.32); };
      FillOutlined(cr, coin, Color::Hex(0xf0a070), Color::Hex(0xb0502a), cy - s * 0.32, cy + s * 0.32, lw);
      // The hole is a dark square painted on the coin, not an opening, so the tile behind doesn't
      // show through.
      Art::RoundRect(cr, cx - s * 0.08, cy - s * 0.08, s * 0.16, s * 0.16, s * 0.02);
      Art::Set(cr, Color::Hex(0x6a2a10));
      cairo_fill(cr);
      break;
    }
    case Motif::Mushroom: {  // a four-leaf clover
      for (int k = 0; k < 4; ++k) {
        // The extra quarter pi puts the leaves on the diagonals. For k = 0 the leaf's centre is
        // 0.106s to the right and 0.056s below cy, because the whole clover is raised by 0.05s.
        const double a = k * M_PI / 2 + M_PI / 4, x = cx + std::cos(a) * s * 0.15, y = cy - s * 0.05 + std::sin(a) * s * 0.15;
        auto leaf = [=](cairo_t* c) { Art::Ellipse(c, x, y, s * 0.15, s * 0.15); };
        FillOutlined(cr, leaf, Color::Hex(0x9ae86a), Color::Hex(0x2f9a3a), y - s * 0.15, y + s * 0.15, lw * 0.6);
      }
      Art::Line(cr, cx, cy + s * 0.05, cx + s * 0.1, cy + s * 0.36, lw * 1.4, Color::Hex(0x2f7a2a));
      break;
    }
    case Motif::Cupcake: {  // a star cookie
      auto cookie = [=](cairo_t* c) { Art::SoftStar(c, cx, cy, s * 0.36, s * 0.2, 5, -M_PI / 2); };
      FillOutlined(cr, cookie, Color::Hex(0xf8d898), Color::Hex(0xc88a3a), cy - s * 0.36, cy + s * 0.3, lw);
      auto icing = [=](cairo_t* c) { Art::SoftStar(c, cx, cy, s * 0.22, s * 0.12, 5, -M_PI / 2); };
      cairo_new_path(cr);
      icing(cr);
      Art::Set(cr, Color::Hex(0xff9ac4));
      cairo_fill(cr);
      break;
    }
    case Motif::Wave: {  // a scallop shell
      auto shell = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, cx, cy + s * 0.32);
        cairo_line_to(c, cx - s * 0.34, cy - s * 0.06);
        cairo_curve_to(c, cx - s * 0.3, cy - s * 0.4, cx + s * 0.3, cy - s * 0.4, cx + s * 0.34, cy - s * 0.06);
        cairo_close_path(c);
      };
      FillOutlined(cr, shell, Color::Hex(0xfff0e0), Color::Hex(0xf0a0a0), cy - s * 0.34, cy + s * 0.32, lw);
      // The ribs share one starting point near the hinge and fan out to 0.26s on either side at
      // the top.
      for (int k = -2; k <= 2; ++k) Art::Line(cr, cx, cy + s * 0.28, cx + k * s * 0.13, cy - s * 0.24, lw * 0.7, Color::Hex(0xc86a6a));
      break;
    }
    case Motif::Envelope: {  // a postage stamp
      auto stamp = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.26, cy - s * 0.32, s * 0.52, s * 0.64, s * 0.04); };
      FillOutlined(cr, stamp, Color::Hex(0xffffff), Color::Hex(0xe8e0d0), cy - s * 0.32, cy + s * 0.32, lw);
      // The picture sits a little high on the paper, with a margin of 0.1s above and 0.14s below.
      auto picture = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.17, cy - s * 0.22, s * 0.34, s * 0.4, s * 0.03); };
      FillOutlined(cr, picture, Color::Hex(0xf07a6a), Color::Hex(0xb8323a), cy - s * 0.22, cy + s * 0.18, lw * 0.3);
      Art::Heart(cr, cx, cy - s * 0.02, s * 0.18);
      Art::Set(cr, Color::Hex(0xffffff));
      cairo_fill(cr);
      break;
    }
    case Motif::Berry: {  // a cloudberry
      // Fewer and larger drupelets than in the Berry motif, radius 0.13s against 0.1s. The top one
      // is last, so it lies over the pair below it.
      const double drupes[4][2] = {{-0.1, -0.04}, {0.1, -0.04}, {0.0, 0.12}, {0.0, -0.18}};
      for (const auto& d : drupes) {
        const double x = cx + d[0] * s, y = cy + d[1] * s, r = s * 0.13;
        auto drupe = [=](cairo_t* c) { Art::Ellipse(c, x, y, r, r); };
        Art::Outline(cr, drupe, Color::Hex(0x9a4a0a), lw * 1.2);
        Art::FillRadial(cr, drupe, Color::Hex(0xffd27a), Color::Hex(0xf08a1a), x - r * 0.4, y - r * 0.4, r * 1.4);
      }
      break;
    }
  }
}

// Runs `paint` on a fresh w by h image and saves it as a PNG. A new ARGB32 image is fully
// transparent, so whatever `paint` leaves alone stays see-through. `paint` is called before the
// function returns, which lets callers capture locals by reference. The file's folder must exist
// already; a failure is reported on stderr and returned as false.
bool Draw(const fs::path& file, int w, int h, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  paint(cr);
  cairo_destroy(cr);
  // This one check also covers earlier failures: cairo keeps an error on the surface, drawing on
  // it then does nothing, and the write returns the error.
  const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::cerr << "giftart: cannot write " << file << "\n";
  return ok;
}

// The game's rounded tile: its colour from top to bottom, a dark rim, no texture (a motif on stripes
// blurs at icon size).
void Tile(cairo_t* cr, const Game& g, double w, double h, double radius) {
  const Color base = Color::Hex(g.tile);
  // The 4 px inset leaves room for the rim, since a stroke 6 wide reaches 3 px outwards and would
  // be cut off at the image's edge without it.
  auto shape = [&](cairo_t* c) { Art::RoundRect(c, 4, 4, w - 8, h - 8, radius); };
  Art::FillVertical(cr, shape, base.Shade(0.25), base.Shade(-0.15), 0, h);
  // Stroked after the fill, unlike in FillOutlined, so the full width of the rim shows.
  Art::Outline(cr, shape, base.Shade(-0.55), 6);
}

// ---- skins: five outfit cuts on one round figure. `size` is the figure's height.

void Face(cairo_t* cr, double cx, double cy, double r) {
  // Figure calls this after the garments around the head and before headgear such as the helmet,
  // hat or crown. The face therefore covers the cloth behind it, and the headgear covers the
  // forehead.
  auto head = [=](cairo_t* c) { Art::Ellipse(c, cx, cy, r, r); };
  Art::Outline(cr, head, Color::Hex(0x8a5a3a), r * 0.16);
  Art::FillRadial(cr, head, Color::Hex(0xffe8cc), Color::Hex(0xf0c39a), cx - r * 0.3, cy - r * 0.4, r * 1.4);
  for (double dx : {-0.35, 0.35}) {
    Art::Ellipse(cr, cx + dx * r, cy + r * 0.05, r * 0.1, r * 0.13);
    Art::Set(cr, kInk);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  // From 0.2 pi to 0.8 pi the arc passes through the bottom of the circle, which makes it a smile.
  cairo_arc(cr, cx, cy + r * 0.25, r * 0.22, 0.2 * M_PI, 0.8 * M_PI);
  Art::Set(cr, kInk);
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
  for (double dx : {-0.6, 0.6}) {
    Art::Ellipse(cr, cx + dx * r, cy + r * 0.3, r * 0.14, r * 0.09);
    Art::Set(cr, Color::Hex(0xff8a8a, 0.6));
    cairo_fill(cr);
  }
}

// Draws one outfit with its feet at top + size, centred on cx. Cuts 1 to 4 have their own case and
// any other number gives the royal outfit, which callers ask for as 5. The tip of the hat in cut 4
// rises 0.12 * size above `top`, so the caller must leave space there.
void Figure(cairo_t* cr, const Game& g, int cut, double cx, double top, double size) {
  const Color cloth = Color::Hex(g.outfit), trim = Color::Hex(g.trim);
  const double s = size, lw = s * 0.014;
  // The shared anchors of the five cuts. With size 240 the head's radius is 38.4, its centre is 72
  // below `top` and the shoulders are about 107 below it. Changing one of these shifts the outfits
  // and the headgear together.
  const double headR = s * 0.16, headY = top + s * 0.3, shoulder = headY + headR * 0.9, foot = top + s;
  // Gives a flat colour the common shading, lighter at y0 and darker at y1, with this figure's
  // line width.
  auto fill = [&](const Art::PathFn& p, const Color& c, double y0, double y1) {
    FillOutlined(cr, p, c.Shade(0.3), c.Shade(-0.15), y0, y1, lw);
  };
  // Feet first, under every outfit.
  for (double dx : {-0.1, 0.1}) {
    auto shoe = [=](cairo_t* c) { Art::Ellipse(c, cx + dx * s, foot - s * 0.03, s * 0.07, s * 0.035); };
    fill(shoe, Color::Hex(0x5a3a2a), foot - s * 0.07, foot);
  }
  switch (cut) {
    case 1: {  // hooded cloak: a bell of cloth with a pointed hood
      auto cloak = [=](cairo_t* c) {
        // The first point is the hood's peak at top + 0.04s. The head begins at top + 0.14s, so a
        // tip of cloth stays visible above the face painted over the cloak.
        const double xy[] = {cx, top + s * 0.04, cx + s * 0.24, headY, cx + s * 0.3, foot - s * 0.05, cx - s * 0.3, foot - s * 0.05,
                             cx - s * 0.24, headY};
        Art::Polygon(c, xy, 5);
      };
      fill(cloak, cloth, top, foot);
      Face(cr, cx, headY, headR);
      auto clasp = [=](cairo_t* c) { Art::Ellipse(c, cx, shoulder + s * 0.04, s * 0.035, s * 0.035); };
      fill(clasp, trim, shoulder, shoulder + s * 0.08);
      break;
    }
    case 2: {  // dress: narrow waist, a wide frilled skirt, puffed sleeves
      auto skirt = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, cx - s * 0.08, shoulder + s * 0.16);
        cairo_line_to(c, cx + s * 0.08, shoulder + s * 0.16);
        cairo_line_to(c, cx + s * 0.42, foot - s * 0.1);
        // Draws the hem from right to left as six scallops, each 0.84s / 6 = 0.14s wide. For k = 5
        // the curve ends at cx + 0.28s and for k = 0 at cx - 0.42s, the left end of the hem. The
        // control points make each scallop sag to about foot - 0.04s.
        for (int k = 5; k >= 0; --k) {
          const double x = cx - s * 0.42 + k * s * 0.84 / 6;
          cairo_curve_to(c, x + s * 0.1, foot - s * 0.02, x + s * 0.04, foot - s * 0.02, x, foot - s * 0.1);
        }
        cairo_close_path(c);
      };
      fill(skirt, cloth, shoulder, foot);
      // Painted over the skirt, whose waist starts at shoulder + 0.16s, so the 0.04s of overlap
      // hides the join.
      auto bodice = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.1, shoulder, s * 0.2, s * 0.2, s * 0.05); };
      fill(bodice, trim, shoulder, shoulder + s * 0.2);
      for (double dx : {-0.15, 0.15}) {
        auto sleeve = [=](cairo_t* c) { Art::Ellipse(c, cx + dx * s, shoulder + s * 0.04, s * 0.07, s * 0.06); };
        fill(sleeve, cloth, shoulder - s * 0.02, shoulder + s * 0.1);
      }
      Face(cr, cx, headY, headR);
      auto bow = [=](cairo_t* c) { Art::Heart(c, cx + headR * 0.8, headY - headR * 0.8, s * 0.1); };
      fill(bow, trim, headY - headR * 1.1, headY - headR * 0.5);
      break;
    }
    case 3: {  // armour: square shoulders, straight legs, a round helmet with a crest
      for (double dx : {-0.07, 0.07}) {
        // The legs start 0.04s above the chest plate's lower edge and are covered by it. They end
        // at foot - 0.03s, the middle of the shoes drawn earlier.
        auto leg = [=](cairo_t* c) { Art::RoundRect(c, cx + dx * s - s * 0.05, shoulder + s * 0.3, s * 0.1, foot - shoulder - s * 0.33, s * 0.02); };
        fill(leg, trim, shoulder + s * 0.3, foot);
      }
      auto chest = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.17, shoulder, s * 0.34, s * 0.34, s * 0.05); };
      fill(chest, cloth, shoulder, shoulder + s * 0.34);
      for (double dx : {-1.0, 1.0}) {
        auto pad = [=](cairo_t* c) { Art::RoundRect(c, cx + dx * s * 0.2 - s * 0.09, shoulder - s * 0.02, s * 0.18, s * 0.1, s * 0.04); };
        fill(pad, trim, shoulder - s * 0.02, shoulder + s * 0.08);
      }
      auto shield = [=](cairo_t* c) {
        // The shield takes the right-hand side of the picture; HeldMotif relies on that and puts
        // the emblem on the left for this odd cut.
        const double x = cx + s * 0.3, y = shoulder + s * 0.12;
        const double xy[] = {x - s * 0.1, y - s * 0.1, x + s * 0.1, y - s * 0.1, x + s * 0.1, y + s * 0.04, x, y + s * 0.16, x - s * 0.1, y + s * 0.04};
        Art::Polygon(c, xy, 5);
      };
      fill(shield, trim, shoulder, shoulder + s * 0.3);
      Face(cr, cx, headY, headR);
      auto helmet = [=](cairo_t* c) {
        cairo_new_path(c);
        // The upper half of a circle slightly larger than the head, so the rim stands out beyond
        // the face on both sides.
        cairo_arc(c, cx, headY - headR * 0.05, headR * 1.12, M_PI, 2 * M_PI);
        cairo_close_path(c);
      };
      fill(helmet, trim, headY - headR * 1.2, headY);
      auto crest = [=](cairo_t* c) { Art::Ellipse(c, cx, headY - headR * 1.3, s * 0.03, s * 0.09); };
      fill(crest, cloth, headY - headR * 1.3 - s * 0.09, headY - headR);
      break;
    }
    case 4: {  // robe with wide sleeves and a tall pointed hat with a brim
      auto robe = [=](cairo_t* c) {
        const double xy[] = {cx - s * 0.12, shoulder, cx + s * 0.12, shoulder, cx + s * 0.22, foot - s * 0.04, cx - s * 0.22, foot - s * 0.04};
        Art::Polygon(c, xy, 4);
      };
      fill(robe, cloth, shoulder, foot);
      for (double dx : {-1.0, 1.0}) {
        auto sleeve = [=](cairo_t* c) {
          const double x = cx + dx * s * 0.12;
          // dx is -1 or 1 and mirrors the triangle. On the right it runs from 0.12s at the
          // shoulder to 0.38s and 0.18s at the cuff.
          const double xy[] = {x, shoulder, x + dx * s * 0.26, shoulder + s * 0.3, x + dx * s * 0.06, shoulder + s * 0.3};
          Art::Polygon(c, xy, 3);
        };
        // A little darker than the robe, so that the sleeve can be told apart from cloth of the
        // same colour.
        fill(sleeve, cloth.Shade(-0.1), shoulder, shoulder + s * 0.3);
      }
      Art::Line(cr, cx, shoulder + s * 0.04, cx, foot - s * 0.06, s * 0.04, trim);
      Face(cr, cx, headY, headR);
      auto brim = [=](cairo_t* c) { Art::Ellipse(c, cx, headY - headR * 0.7, headR * 1.6, headR * 0.3); };
      auto hat = [=](cairo_t* c) {
        // The tip is shifted by 0.3 of the head's radius for a slight tilt. It lies above `top`: a
        // skin starts its figure at 42 px and the tip rises 28.8, which leaves about 13 px.
        const double xy[] = {cx - headR * 0.9, headY - headR * 0.7, cx + headR * 0.3, top - s * 0.12, cx + headR * 0.9, headY - headR * 0.7};
        Art::Polygon(c, xy, 3);
      };
      // The brim goes before the cone, so the cone stands on it and covers its middle.
      fill(brim, cloth, headY - headR, headY - headR * 0.4);
      fill(hat, cloth, top - s * 0.12, headY - headR * 0.7);
      auto star = [=](cairo_t* c) { Art::SoftStar(c, cx, headY - headR * 1.3, s * 0.04, s * 0.02, 5, -M_PI / 2); };
      fill(star, trim, headY - headR * 1.5, headY - headR * 1.1);
      break;
    }
    default: {  // royal: a cape flaring to both sides, a crown
      auto cape = [=](cairo_t* c) {
        const double xy[] = {cx - s * 0.14, shoulder, cx + s * 0.14, shoulder, cx + s * 0.46, foot - s * 0.02, cx - s * 0.46, foot - s * 0.02};
        Art::Polygon(c, xy, 4);
      };
      fill(cape, cloth, shoulder, foot);
      // The tunic covers the cape's centre, leaving the cape visible at both sides, and the collar
      // then hides the top edges of both.
      auto tunic = [=](cairo_t* c) { Art::RoundRect(c, cx - s * 0.11, shoulder, s * 0.22, foot - shoulder - s * 0.06, s * 0.06); };
      fill(tunic, trim, shoulder, foot);
      auto collar = [=](cairo_t* c) { Art::Ellipse(c, cx, shoulder + s * 0.01, s * 0.17, s * 0.05); };
      fill(collar, Color::Hex(0xfffaf0), shoulder - s * 0.04, shoulder + s * 0.06);
      Face(cr, cx, headY, headR);
      auto crown = [=](cairo_t* c) {
        const double y = headY - headR * 0.75, w = headR * 0.8, h = headR * 0.7;
        // Three spikes with two dips between them; the middle spike is 10% higher than the outer
        // ones.
        const double xy[] = {cx - w, y, cx - w, y - h, cx - w * 0.5, y - h * 0.5, cx, y - h * 1.1, cx + w * 0.5, y - h * 0.5, cx + w, y - h, cx + w, y};
        Art::Polygon(c, xy, 7);
      };
      // Gold whatever the game's colours are.
      fill(crown, Color::Hex(0xffd24a), headY - headR * 1.6, headY - headR * 0.75);
      break;
    }
  }
}

// The game's motif held up beside the figure, so a skin also says which game it comes from.
void HeldMotif(cairo_t* cr, const Game& g, int cut, double cx, double top, double size) {
  const double side = cut % 2 ? -1 : 1;  // left hand on odd cuts, so the armour's shield stays clear
  // The box ends at 0.34 + 0.13 = 0.47 of the figure's height from the centre line. That is about
  // 113 px on a skin with 150 available, and about 174 px on a card with 200.
  DrawMotif(cr, g.motif, cx + side * size * 0.34, top + size * 0.5, size * 0.26);
}

// A disc in the tile colour that fades to nothing at radius r. The gradient and the arc use the
// same radius, so the halo has no edge of its own.
void Halo(cairo_t* cr, const Game& g, double cx, double cy, double r) {
  const Color c = Color::Hex(g.tile);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Paints halo, figure and emblem in that order on the transparent image. On a 300 px picture the
// figure stands between y = 42 and y = 282.
void Skin(cairo_t* cr, const Game& g, int cut, double w, double h) {
  Halo(cr, g, w / 2, h / 2, std::min(w, h) / 2);
  const double size = h * 0.8;
  Figure(cr, g, cut, w / 2, h * 0.14, size);
  HeldMotif(cr, g, cut, w / 2, h * 0.14, size);
}

// Rarer skins (higher numbers) get more stars on their card.
void Card(cairo_t* cr, const Game& g, int cut, double w, double h) {
  Tile(cr, g, w, h, 36);
  // The figure's feet end at 0.14 + 0.66 = 0.8 of the height, 448 px on a 560 px card. The stars
  // begin at 482, so the two don't touch.
  const double size = h * 0.66;
  Figure(cr, g, cut, w / 2, h * 0.14, size);
  HeldMotif(cr, g, cut, w / 2, h * 0.14, size);
  // Integer division groups the cuts: 1 and 2 get two stars, 3 and 4 get three, 5 gets four.
  const int stars = 1 + (cut + 1) / 2;
  for (int star = 0; star < stars; ++star) {
    // Centres the row for odd and even counts alike. Four stars lie at -78, -26, 26 and 78 from
    // the middle; dividing by 2.0 keeps the half steps that an integer division would drop.
    const double x = w / 2 + (star - (stars - 1) / 2.0) * 52;
    auto shape = [=](cairo_t* c) { Art::SoftStar(c, x, h * 0.9, 22, 11, 5, -M_PI / 2); };
    FillOutlined(cr, shape, Color::Hex(0xfff3a0), Color::Hex(0xf0b020), h * 0.9 - 22, h * 0.9 + 22, 2);
  }
}

// Goods: a heap of the game's reward on its tile, read as "a lot of that".
void Goods(cairo_t* cr, const Game& g, double w, double h) {
  Tile(cr, g, w, h, 30);
  const double s = w * 0.42;
  const double spots[5][2] = {{0.3, 0.66}, {0.7, 0.66}, {0.5, 0.72}, {0.38, 0.42}, {0.62, 0.4}};
  // Runs backwards so that the two upper units are painted first, then the lowest one, and the
  // left and right units end up in front. On a 200 px picture each unit is drawn at size 84.
  for (int k = 4; k >= 0; --k) RewardUnit(cr, g.motif, w * spots[k][0], h * spots[k][1], s);
}

// Writes one game's icon and its folder of pictures, replacing files from an earlier run. `number`
// must be 1 to 9, because it indexes kGames without a check. The result is false if any picture
// failed.
bool DrawGame(const fs::path& out, int number) {
  const Game& g = kGames[number - 1];
  const std::string n = std::to_string(number);
  const fs::path pack = out / ("gift_pack_" + n);
  // Comes before the first Draw because it also creates `out` itself, where the icon goes. A
  // folder that already exists is fine.
  fs::create_directories(pack);
  bool ok = Draw(out / ("gift_icon_" + n + ".png"), 192, 192, [&](cairo_t* cr) {
    Tile(cr, g, 192, 192, 40);
    DrawMotif(cr, g.motif, 96, 98, 140);
  });
  // With &= a failed picture is remembered while the remaining ones are still drawn, so a single
  // run reports every file that can't be written.
  ok &= Draw(pack / ("banner_" + n + ".png"), 1000, 300, [&](cairo_t* cr) {
    Tile(cr, g, 1000, 300, 36);
    DrawMotif(cr, g.motif, 150, 150, 220);
    // Shows cuts 1, 3 and 5 at x = 420, 640 and 860. They stand from y = 30 to 280 in the 300 px
    // banner; cut 4, whose hat needs more height, is not among them.
    for (int k = 0; k < 3; ++k) Figure(cr, g, 1 + k * 2, 420 + k * 220, 30, 250);
  });
  ok &= Draw(pack / ("tab_" + n + ".png"), 260, 120, [&](cairo_t* cr) {
    Tile(cr, g, 260, 120, 30);
    DrawMotif(cr, g.motif, 130, 60, 96);
  });
  ok &= Draw(pack / ("entry_" + n + ".png"), 200, 200, [&](cairo_t* cr) {
    Tile(cr, g, 200, 200, 100);
    DrawMotif(cr, g.motif, 100, 102, 130);
  });
  ok &= Draw(pack / ("goods_" + n + ".png"), 200, 200, [&](cairo_t* cr) { Goods(cr, g, 200, 200); });
  for (int k = 1; k <= 5; ++k) {
    // Game first, then skin: "3_2" is the second skin of game 3. ContactSheet builds the same
    // names to find the files again.
    const std::string s = n + "_" + std::to_string(k);
    ok &= Draw(pack / ("skin_" + s + ".png"), 300, 300, [&](cairo_t* cr) { Skin(cr, g, k, 300, 300); });
    ok &= Draw(pack / ("card_" + s + ".png"), 400, 560, [&](cairo_t* cr) { Card(cr, g, k, 400, 560); });
  }
  return ok;
}

// One review picture of everything drawn: per game a row of icon, entry, tab, goods, the five skins and
// the five cards, at the sizes they take on screen (icons at 96 px).
bool ContactSheet(const fs::path& out, const fs::path& file) {
  // The sum follows the place() calls below: icon, entry, tab and goods with 10 px gaps, five
  // skins at 100 + 10, five cards at 70 + 10, and 20 to spare, 1436 in total. A picture added to
  // the row needs its width added here, or the row runs off the sheet.
  const int rowH = 200, W = 96 + 10 + 100 + 10 + 130 + 10 + 100 + 10 + 5 * 110 + 5 * 80 + 20;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, rowH * 9);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.99, 0.96, 0.9);
  cairo_paint(cr);
  for (int g = 1; g <= 9; ++g) {
    const std::string n = std::to_string(g);
    const fs::path pack = out / ("gift_pack_" + n);
    double x = 0;
    // Reads a finished PNG back from disk, so the games must have been drawn into `out` before. It
    // scales the picture to width w, keeps its proportions and moves x on.
    auto place = [&](const fs::path& png, double w) {
      cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
      if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const double scale = w / cairo_image_surface_get_width(s);
        cairo_save(cr);
        // Translate before scale, so that x and the row offset stay in sheet pixels. The save and
        // restore around them keep this picture's scale from affecting the next one.
        cairo_translate(cr, x, (g - 1) * rowH + 10);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
      }
      cairo_surface_destroy(s);
      // Moves on even when the picture could not be read, which leaves a gap and keeps the later
      // columns aligned between rows.
      x += w + 10;
    };
    // The banner is not placed on the sheet. These names and their order must match what DrawGame
    // writes and what the width W counts.
    place(out / ("gift_icon_" + n + ".png"), 96);
    place(pack / ("entry_" + n + ".png"), 100);
    place(pack / ("tab_" + n + ".png"), 130);
    place(pack / ("goods_" + n + ".png"), 100);
    for (int k = 1; k <= 5; ++k) place(pack / ("skin_" + n + "_" + std::to_string(k) + ".png"), 100);
    for (int k = 1; k <= 5; ++k) place(pack / ("card_" + n + "_" + std::to_string(k) + ".png"), 70);
  }
  cairo_destroy(cr);
  // The path is used as given, not relative to `out`, and its folder is not created here.
  const bool ok = cairo_surface_write_to_png(sheet, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok) std::cerr << "giftart: cannot write " << file << "\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"giftart - the sample partner games' icons and picture folders."};
  std::string out;
  app.add_option("--out", out, "output folder")->required();
  std::string sheet;
  app.add_option("--contact-sheet", sheet, "also write one review picture of everything drawn");
  // Returns from main at this point after a bad or missing option, or after --help, so nothing is
  // drawn without an output folder.
  CLI11_PARSE(app, argc, argv);
  bool ok = true;
  // All nine games are attempted even if one fails, since &= evaluates its right side regardless.
  for (int g = 1; g <= 9; ++g) ok &= DrawGame(out, g);
  // The sheet is built from the files just written, so it is skipped when one of them failed. Its
  // own result then decides the exit code.
  if (ok && !sheet.empty()) ok = ContactSheet(out, sheet);
  return ok ? 0 : 1;
}
