// The interface kit: buttons in every face, panels, ribbons, tabs, bars, counters, badges, icons,
// the board's tiles and the merge marker. One look throughout: soft rounded shapes with a warm dark
// outline, a vertical gradient, a glossy upper sheen and a soft drop shadow.

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Draw.hpp"
#include "Sprites.hpp"

namespace Art {
namespace {

constexpr double kPi = std::numbers::pi;

// The colours of one raised button, as 0xRRGGBB. `top` and `bottom` end the face's gradient, `lip`
// is the darker edge showing under the face, and `outline` surrounds both. `name` is the key for
// FaceNamed and also part of the sprite names built in MainAtlas, so renaming an entry renames its
// sprites.
struct Face {
  const char* name;
  uint32_t top, bottom, lip, outline;
};

// clang-format off
constexpr Face kFaces[] = {
  {"green",  0x9be86f, 0x47b83c, 0x2f8a2c, 0x236b22},
  {"yellow", 0xffe97a, 0xffc21a, 0xd99400, 0x9a6400},
  {"orange", 0xffc46b, 0xff8a2a, 0xd9601a, 0x9a3f0c},
  {"blue",   0x8ad4ff, 0x3a9cf0, 0x2170c4, 0x174f8f},
  {"red",    0xff9a9a, 0xf0505a, 0xc42a3a, 0x8c1a28},
  {"grey",   0xeef0f3, 0xb6bcc6, 0x8d94a1, 0x69707c},
  {"purple", 0xd3b5ff, 0x9a6bf5, 0x7446d1, 0x522f9e},
  {"pink",   0xffc2dd, 0xff7fb5, 0xe0528f, 0xa83466},
};
// clang-format on

const Face& FaceNamed(const char* name) {
  for (const Face& f : kFaces) {
    // Wrapping one side in a std::string makes this compare the text; two char pointers would be
    // compared by address.
    if (std::string(f.name) == name) return f;
  }
  // An unknown name gives the first entry, green, without any error, so a misspelt name shows up
  // as a green sprite.
  return kFaces[0];
}

const Color kInk = Color::Hex(0x4a2e3a);  // the warm dark outline of icons
const Color kWhite = Color::Hex(0xffffff);

// A raised candy button: outline, a darker lip below, the face with its gradient and sheen.
void Button(cairo_t* cr, int w, int h, const Face& f, double r, double lip) {
  // Traced for the 240 x 112 button with lip 10: ow is 5, the inset x and y are 7, the body is 226
  // x 92, and the face is 82 high. That leaves 10 px of lip visible below the face.
  double ow = h > 90 ? 5 : 4;
  double x = ow + 2, y = ow + 2, bw = w - 2 * x, bh = h - 2 * y - 6;  // 6 px of shadow room
  auto whole = [=](cairo_t* c) { RoundRect(c, x, y, bw, bh, r); };
  auto face = [=](cairo_t* c) { RoundRect(c, x, y, bw, bh - lip, r); };
  SoftShadow(cr, whole, 0, 5, 8, Color{0.12, 0.1, 0.2, 0.35});
  // The stroke is centred on the edge, so it is drawn at twice the wanted width. The lip fill that
  // follows covers its inner half and leaves ow pixels outside.
  Outline(cr, whole, Color::Hex(f.outline), ow * 2);
  Set(cr, Color::Hex(f.lip));
  // Drops any path still pending, so the fill covers this shape alone. The path lambdas add to the
  // current path and do not fill it themselves.
  cairo_new_path(cr);
  whole(cr);
  cairo_fill(cr);
  FillVertical(cr, face, Color::Hex(f.top), Color::Hex(f.bottom), y, y + bh - lip);
  // Sheen.
  cairo_save(cr);
  // The clip keeps the sheen inside the face's rounded corners. A cairo clip can only shrink, so
  // the restore below is what lifts it again for the gloss dot.
  cairo_new_path(cr);
  face(cr);
  cairo_clip(cr);
  // The sheen fades from 55% to 5% white over the upper half of the face. With a face of 82 px the
  // gradient ends at 41 px, and the sheen shape, 3 px down and 36.9 px tall, stops just short of
  // that.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + (bh - lip) * 0.5);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.05);
  RoundRect(cr, x + r * 0.35, y + 3, bw - r * 0.7, (bh - lip) * 0.45, r * 0.7);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // cairo_set_source took its own reference to the pattern, so this releases the one held here.
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  // A little gloss dot on the upper left, the candy look.
  Set(cr, Color::Hex(0xffffff, 0.85));
  Ellipse(cr, x + r * 0.55, y + r * 0.42, r * 0.16, r * 0.11);
  cairo_fill(cr);
}

// Sizes the disc from the width alone. At 112 x 112 the radius is 48 and the centre is at y 53, so
// the disc spans y 5 to 101. The face is a slightly flattened ellipse from 5 to 93, which leaves
// an 8 px crescent of lip below it. The gradient's ends are computed to match those face edges, so
// a change to the face's shift or height needs the same change there.
void RoundButton(cairo_t* cr, int w, int h, const Face& f) {
  double cx = w / 2.0, cy = h / 2.0 - 3, r = w / 2.0 - 8;
  auto whole = [=](cairo_t* c) { Ellipse(c, cx, cy, r, r); };
  auto face = [=](cairo_t* c) { Ellipse(c, cx, cy - 4, r, r - 4); };
  SoftShadow(cr, whole, 0, 4, 8, Color{0.12, 0.1, 0.2, 0.35});
  Outline(cr, whole, Color::Hex(f.outline), 9);
  Set(cr, Color::Hex(f.lip));
  cairo_new_path(cr);
  whole(cr);
  cairo_fill(cr);
  FillVertical(cr, face, Color::Hex(f.top), Color::Hex(f.bottom), cy - r, cy + r - 8);
  cairo_save(cr);
  cairo_new_path(cr);
  face(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xffffff, 0.35));
  Ellipse(cr, cx, cy - r * 0.45, r * 0.72, r * 0.42);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Stroked glyphs (letters and digits drawn as paths, so no font is involved).
void GlyphPath(cairo_t* cr, char g, double x, double y, double s) {
  // (x, y) is the glyph's top-left; s its height.
  double w = s * 0.62;
  // The strokes are open centre lines, not closed letter outlines, so the line width chosen in
  // Glyphs gives the letters their weight. The curves may pass a little above or below the height
  // s, as the S does at its top and bottom.
  switch (g) {
    case 'A':
      cairo_move_to(cr, x, y + s);
      cairo_line_to(cr, x + w / 2, y);
      cairo_line_to(cr, x + w, y + s);
      cairo_move_to(cr, x + w * 0.2, y + s * 0.64);
      cairo_line_to(cr, x + w * 0.8, y + s * 0.64);
      break;
    case 'B':
      cairo_move_to(cr, x, y + s);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x + w * 0.55, y);
      cairo_curve_to(cr, x + w * 1.0, y, x + w * 1.0, y + s * 0.47, x + w * 0.55, y + s * 0.47);
      cairo_line_to(cr, x, y + s * 0.47);
      cairo_move_to(cr, x + w * 0.55, y + s * 0.47);
      cairo_curve_to(cr, x + w * 1.08, y + s * 0.47, x + w * 1.08, y + s, x + w * 0.55, y + s);
      cairo_line_to(cr, x, y + s);
      break;
    case 'S':
      cairo_move_to(cr, x + w * 0.95, y + s * 0.16);
      cairo_curve_to(cr, x + w * 0.7, y - s * 0.04, x + w * 0.05, y - s * 0.02, x + w * 0.05, y + s * 0.25);
      cairo_curve_to(cr, x + w * 0.05, y + s * 0.5, x + w * 0.95, y + s * 0.45, x + w * 0.95, y + s * 0.74);
      cairo_curve_to(cr, x + w * 0.95, y + s * 1.02, x + w * 0.25, y + s * 1.04, x, y + s * 0.84);
      break;
    // A lowercase x: it starts at 35% of the height and rests on the same baseline as the
    // capitals, and it is 0.8 of the usual glyph width.
    case 'x':
      cairo_move_to(cr, x, y + s * 0.35);
      cairo_line_to(cr, x + w * 0.8, y + s);
      cairo_move_to(cr, x + w * 0.8, y + s * 0.35);
      cairo_line_to(cr, x, y + s);
      break;
    case '2':
      cairo_move_to(cr, x + w * 0.02, y + s * 0.24);
      cairo_curve_to(cr, x + w * 0.1, y - s * 0.04, x + w * 0.95, y - s * 0.06, x + w * 0.92, y + s * 0.3);
      cairo_curve_to(cr, x + w * 0.9, y + s * 0.52, x + w * 0.3, y + s * 0.7, x, y + s);
      cairo_line_to(cr, x + w, y + s);
      break;
    case '+':
      cairo_move_to(cr, x + w / 2, y + s * 0.1);
      cairo_line_to(cr, x + w / 2, y + s * 0.9);
      cairo_move_to(cr, x + w * 0.1 - s * 0.1, y + s / 2);
      cairo_line_to(cr, x + w * 0.9 + s * 0.1, y + s / 2);
      break;
    // A character without a case adds no strokes, yet Glyphs still advances past it, so it leaves
    // a blank. New text needs a case here first.
    default:
      break;
  }
}

// Strokes the whole text twice, first wide in the outline colour and then narrower in the fill
// colour. Finishing the outline for all letters first keeps one letter's outline from covering its
// neighbour's fill. With s = 100 and weight 0.2 the strokes are 36 and 20 wide, which leaves an 8
// px edge on each side. (x, y) is the top left of the first glyph's centre lines, so the strokes
// reach half a line width beyond it.
void Glyphs(cairo_t* cr, const std::string& text, double x, double y, double s, const Color& fill, const Color& outline,
            double weight = 0.2) {
  double lw = s * weight;
  for (int pass = 0; pass < 2; ++pass) {
    double cx = x;
    cairo_new_path(cr);
    for (char g : text) {
      GlyphPath(cr, g, cx, y, s);
      // Glyphs are 0.62 s wide, so a step of 0.78 s leaves 0.16 s between centre lines. The x is
      // drawn narrower, about 0.5 s, and takes a shorter step to keep its gap similar.
      cx += s * (g == 'x' ? 0.62 : 0.78);
    }
    Set(cr, pass == 0 ? outline : fill);
    cairo_set_line_width(cr, pass == 0 ? lw + s * 0.16 : lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
}

// --- icons ---------------------------------------------------------------------------------------

void HeartIcon(cairo_t* cr, double cx, double cy, double size, const Color& top, const Color& bottom, const Color& ink,
               bool shadow = true) {
  auto path = [=](cairo_t* c) { Heart(c, cx, cy, size); };
  // Callers that draw the heart on top of another shape, such as DoubleBoost and ReleaseIcon, pass
  // false, so no shadow falls on what lies beneath.
  if (shadow) SoftShadow(cr, path, 0, size * 0.05, size * 0.06, Color{0.2, 0.05, 0.1, 0.3});
  // Half of the stroke lies inside the heart and is covered by the gradient fill that follows, so
  // the visible outline is 0.045 of the size.
  Outline(cr, path, ink, size * 0.09);
  FillVertical(cr, path, top, bottom, cy - size * 0.5, cy + size * 0.5);
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xffffff, 0.75));
  // The inner save confines the tilt to the long highlight, while the clip set outside it still
  // holds for the small round dot drawn after the restore.
  cairo_save(cr);
  cairo_translate(cr, cx - size * 0.24, cy - size * 0.2);
  cairo_rotate(cr, -0.7);
  Ellipse(cr, 0, 0, size * 0.13, size * 0.07);
  cairo_fill(cr);
  cairo_restore(cr);
  Ellipse(cr, cx - size * 0.36, cy - size * 0.02, size * 0.035, size * 0.035);
  cairo_fill(cr);
  cairo_restore(cr);
}

// All measures are shares of w and h, so one recipe serves both the 128 px icon in Main and the
// 160 px picture in Goods.
void LikeIcon(cairo_t* cr, int w, int h) {
  HeartIcon(cr, w / 2.0, h / 2.0 - h * 0.02, w * 0.82, Color::Hex(0xff8fb0), Color::Hex(0xf03e6e),
            Color::Hex(0x8c1a3c));
}

// Paints from back to front: shadow, outline, rim, inner face, star, sheen. All lengths scale with
// r. The shadow can be turned off for coins that lie on other drawings, as in the open box and the
// coin pile.
void CoinShape(cairo_t* cr, double cx, double cy, double r, bool shadow = true) {
  auto rim = [=](cairo_t* c) { Ellipse(c, cx, cy, r, r); };
  if (shadow) SoftShadow(cr, rim, 0, r * 0.08, r * 0.12, Color{0.3, 0.2, 0, 0.35});
  Outline(cr, rim, Color::Hex(0x9a5a00), r * 0.14);
  FillVertical(cr, rim, Color::Hex(0xffe98a), Color::Hex(0xf0a000), cy - r, cy + r);
  auto face = [=](cairo_t* c) { Ellipse(c, cx, cy, r * 0.74, r * 0.74); };
  // This gradient runs from dark to light, the reverse of the rim's, which makes the inner face
  // look sunken. It spans the full coin height while the face covers 0.74 r, so the two end
  // colours are never quite reached.
  FillVertical(cr, face, Color::Hex(0xf5b000), Color::Hex(0xffe066), cy - r, cy + r);
  // The embossed star.
  auto star = [=](cairo_t* c) { SoftStar(c, cx, cy + r * 0.03, r * 0.48, r * 0.22, 5); };
  Set(cr, Color::Hex(0xc98500));
  cairo_save(cr);
  // The star's centre is fixed inside its lambda, so the context is moved instead. The dark copy,
  // 0.04 r lower, peeks out under the bright star and gives it an edge.
  cairo_translate(cr, 0, r * 0.04);
  cairo_new_path(cr);
  star(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  FillVertical(cr, star, Color::Hex(0xfff6c8), Color::Hex(0xffd43b), cy - r * 0.5, cy + r * 0.5);
  // Sheen.
  cairo_save(cr);
  cairo_new_path(cr);
  rim(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xffffff, 0.45));
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.42, cy - r * 0.45);
  cairo_rotate(cr, -0.75);
  Ellipse(cr, 0, 0, r * 0.3, r * 0.12);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_restore(cr);
}

void CoinIcon(cairo_t* cr, int w, int h) { CoinShape(cr, w / 2.0, h / 2.0 - 2, w * 0.4); }

void DiamondShape(cairo_t* cr, double cx, double cy, double s, const Color& base, bool shadow = true) {
  // s: half width. A brilliant cut seen from the front: crown on top, pavilion to the point.
  double top = cy - s * 0.62, girdle = cy - s * 0.18, bottom = cy + s * 0.9;
  // Five corners as x, y pairs: the flat top, the two widest points and the tip. cy is not the
  // middle of the stone, which reaches 0.62 s above it and 0.9 s below. The path lambda refers to
  // this array instead of copying it, so it must not be kept beyond this call.
  double pts[] = {cx - s * 0.55, top, cx + s * 0.55, top, cx + s, girdle, cx, bottom, cx - s, girdle};
  auto path = [&](cairo_t* c) { Polygon(c, pts, 5); };
  if (shadow) SoftShadow(cr, path, 0, s * 0.08, s * 0.12, Color{0.05, 0.1, 0.3, 0.35});
  Outline(cr, path, base.Shade(-0.6), s * 0.12);
  FillVertical(cr, path, base.Shade(0.55), base, top, bottom);
  // Facets.
  auto facet = [&](std::initializer_list<double> xy, const Color& c) {
    // Polygon wants a pointer to x, y pairs and a count of corners, hence the copy into a vector
    // and the division: six numbers make a triangle, eight a four-sided facet.
    std::vector<double> v(xy);
    Polygon(cr, v.data(), static_cast<int>(v.size() / 2));
    Set(cr, c);
    cairo_fill(cr);
  };
  // The six facets tile the whole stone and share their corners, three above the widest line and
  // three below, so moving one corner means moving it in each facet that uses it. In both rows the
  // middle facet is the lightest and the right one the darkest, as if lit from the upper left.
  facet({cx - s * 0.55, top, cx - s * 0.2, girdle, cx - s, girdle}, base.Shade(0.35));
  facet({cx - s * 0.55, top, cx + s * 0.55, top, cx + s * 0.2, girdle, cx - s * 0.2, girdle}, base.Shade(0.6));
  facet({cx + s * 0.55, top, cx + s, girdle, cx + s * 0.2, girdle}, base.Shade(0.2));
  facet({cx - s, girdle, cx - s * 0.2, girdle, cx, bottom}, base.Shade(0.1));
  facet({cx - s * 0.2, girdle, cx + s * 0.2, girdle, cx, bottom}, base.Shade(0.4));
  facet({cx + s * 0.2, girdle, cx + s, girdle, cx, bottom}, base.Shade(-0.15));
  Set(cr, Color::Hex(0xffffff, 0.9));
  Star(cr, cx - s * 0.42, top + s * 0.16, s * 0.2, s * 0.05, 4);
  cairo_fill(cr);
}

void DiamondIcon(cairo_t* cr, int w, int h) {
  // The lift of 0.06 h makes up for the stone hanging lower than its centre point. At 128 px the
  // centre is at y 56.3, the top at 24.6 and the tip at 102.4, which puts the middle of the stone
  // near 63.5.
  DiamondShape(cr, w / 2.0, h / 2.0 - h * 0.06, w * 0.4, Color::Hex(0x4dc3ff));
}

void GiftBox(cairo_t* cr, double cx, double base, double s, const Color& box, const Color& ribbon, bool open,
             const std::function<void()>& contents = {}) {
  // s: box width. Lid above the box, ribbon across both, a bow on top (or the lid tipped open).
  double bw = s, bh = s * 0.62, lidH = s * 0.24;
  // `base` is the y of the box's bottom edge, so everything is built upwards from it: the box is
  // 0.62 s tall and the lid sits above that.
  double bx = cx - bw / 2, by = base - bh;
  auto body = [=](cairo_t* c) { RoundRect(c, bx + s * 0.04, by, bw - s * 0.08, bh, s * 0.08); };
  Gloss g{box.Shade(0.25), box.Shade(-0.15), box.Shade(-0.6), s * 0.035, s * 0.05, 0.25};
  // Calling an empty std::function throws, so the callback is tested first. It has to run before
  // the body is painted, or the treasure would lie in front of the box instead of rising from
  // behind it.
  if (open && contents) {
    // The treasure rises out of the open box, behind its front.
    contents();
  }
  GlossyShape(cr, body, bx, by, bw, bh, g);
  double rw = s * 0.18;
  Set(cr, ribbon);
  cairo_rectangle(cr, cx - rw / 2, by, rw, bh);
  cairo_fill(cr);
  // A lighter strip on the left 30% of the ribbon gives it a lit side.
  Set(cr, ribbon.Shade(0.35));
  cairo_rectangle(cr, cx - rw / 2, by, rw * 0.3, bh);
  cairo_fill(cr);
  // The lid is 0.04 s wider than the box, half of that on each side, and its lower edge reaches
  // 0.03 s below the box's top, which hides the seam when the lid is closed.
  double lx = bx - s * 0.02, ly = by - lidH + s * 0.03, lw = bw + s * 0.04;
  cairo_save(cr);
  if (open) {
    // Hinged at the box's right edge and standing open.
    cairo_translate(cr, bx + bw, by);
    cairo_rotate(cr, 0.85);
    // The lid is always drawn at its closed coordinates. cairo applies the last transform first,
    // so this moves the hinge to the origin, the rotation of 0.85 rad (about 49 degrees) swings
    // the left end upwards, and the first translate puts the hinge back in place.
    cairo_translate(cr, -(bx + bw), -by);
  }
  auto lid = [=](cairo_t* c) { RoundRect(c, lx, ly, lw, lidH, s * 0.07); };
  Gloss lg{box.Shade(0.35), box.Shade(-0.05), box.Shade(-0.6), s * 0.035, 0, 0.35};
  GlossyShape(cr, lid, lx, ly, lw, lidH, lg);
  Set(cr, ribbon);
  cairo_rectangle(cr, cx - rw / 2 - s * 0.01, ly, rw + s * 0.02, lidH);
  cairo_fill(cr);
  if (!open) {
    // Bow.
    auto bow = [=](cairo_t* c) {
      // Two mirrored loops in one path, both starting and ending at the middle of the lid. The
      // small ellipse painted afterwards is the knot and covers the point where they meet.
      double y = ly + s * 0.02;
      cairo_move_to(c, cx, y);
      cairo_curve_to(c, cx - s * 0.1, y - s * 0.26, cx - s * 0.36, y - s * 0.2, cx - s * 0.3, y - s * 0.04);
      cairo_curve_to(c, cx - s * 0.26, y + s * 0.04, cx - s * 0.1, y + s * 0.02, cx, y);
      cairo_move_to(c, cx, y);
      cairo_curve_to(c, cx + s * 0.1, y - s * 0.26, cx + s * 0.36, y - s * 0.2, cx + s * 0.3, y - s * 0.04);
      cairo_curve_to(c, cx + s * 0.26, y + s * 0.04, cx + s * 0.1, y + s * 0.02, cx, y);
    };
    Outline(cr, bow, ribbon.Shade(-0.55), s * 0.06);
    FillVertical(cr, bow, ribbon.Shade(0.3), ribbon.Shade(-0.1), ly - s * 0.26, ly + s * 0.04);
    Set(cr, ribbon.Shade(-0.1));
    Ellipse(cr, cx, ly + s * 0.01, s * 0.07, s * 0.06);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void GiftIcon(cairo_t* cr, int w, int h) {
  GiftBox(cr, w / 2.0, h - h * 0.12, w * 0.66, Color::Hex(0xff7aa8), Color::Hex(0xffd43b), false);
}

// The same box as GiftIcon in violet. BoxOpen uses this violet when its contents are 0, so the
// closed and open buttons match; change both colours together.
void BoxClosed(cairo_t* cr, int w, int h) {
  GiftBox(cr, w / 2.0, h - h * 0.12, w * 0.66, Color::Hex(0x8a6cf0), Color::Hex(0xffd43b), false);
}

void Glow(cairo_t* cr, double cx, double cy, double r, const Color& c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  // Both stops carry the same colour and differ in alpha alone. The alpha reaches zero exactly at
  // the radius r, so the filled ellipse shows no edge.
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  Ellipse(cr, cx, cy, r, r);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Twinkle(cairo_t* cr, double x, double y, double r, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, x, y - r);
  // Both control points of each curve sit at the same spot close to the centre, 0.12 r away on
  // each axis. That pulls the sides inwards and leaves four thin tips at distance r.
  cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
  cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
  cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
  cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
  cairo_close_path(cr);
  Set(cr, c);
  cairo_fill(cr);
}

void BoxOpen(cairo_t* cr, int w, int h, int contents) {
  // The open box is narrower than the closed one, 0.56 of the width against 0.66, and shifted left
  // by 4%. Both leave room for the lid, which swings out past the right edge.
  double cx = w / 2.0 - w * 0.04, base = h - h * 0.1, s = w * 0.56;
  Glow(cr, cx, base - s * 0.75, s * 0.75, Color::Hex(0xfff3bf, 0.95));
  // Rays.
  cairo_save(cr);
  cairo_translate(cr, cx, base - s * 0.55);
  for (int i = 0; i < 7; ++i) {
    // Seven rays fan out around straight up, from -0.96 to +0.96 rad in steps of 0.32. Each is
    // 0.14 rad wide, so gaps of 0.18 rad stay between them.
    double a = -kPi / 2 + (i - 3) * 0.32;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, std::cos(a - 0.07) * s * 0.9, std::sin(a - 0.07) * s * 0.9);
    cairo_line_to(cr, std::cos(a + 0.07) * s * 0.9, std::sin(a + 0.07) * s * 0.9);
    cairo_close_path(cr);
  }
  Set(cr, Color::Hex(0xfff9db, 0.7));
  // One fill for all the rays together: where they meet near the origin the 0.7 alpha is applied
  // once and does not build up.
  cairo_fill(cr);
  cairo_restore(cr);
  auto treasure = [&] {
    double ty = base - s * 0.62;
    // 1 stands for diamonds and 2 for coins; other values draw nothing here. The two outer pieces
    // come first, so the larger middle one, set higher, overlaps them. Their shadows are off.
    if (contents == 1) {
      DiamondShape(cr, cx - s * 0.2, ty + s * 0.02, s * 0.2, Color::Hex(0x4dc3ff), false);
      DiamondShape(cr, cx + s * 0.22, ty + s * 0.04, s * 0.17, Color::Hex(0xda77f2), false);
      DiamondShape(cr, cx, ty - s * 0.12, s * 0.24, Color::Hex(0x4dc3ff), false);
    } else if (contents == 2) {
      CoinShape(cr, cx - s * 0.22, ty + s * 0.04, s * 0.2, false);
      CoinShape(cr, cx + s * 0.22, ty + s * 0.02, s * 0.2, false);
      CoinShape(cr, cx, ty - s * 0.12, s * 0.23, false);
    }
  };
  // The lambda is passed even when there is nothing to show, and then simply draws nothing. It
  // refers to local variables, which is fine because GiftBox calls it before returning. Contents 0
  // gets the violet box, other values the pink one.
  GiftBox(cr, cx, base, s, Color::Hex(contents == 0 ? 0x8a6cf0 : 0xff7aa8), Color::Hex(0xffd43b), true, treasure);
  Twinkle(cr, cx - s * 0.62, base - s * 1.0, s * 0.1, kWhite);
  Twinkle(cr, cx + s * 0.6, base - s * 1.12, s * 0.08, kWhite);
  Twinkle(cr, cx + s * 0.5, base - s * 0.5, s * 0.06, Color::Hex(0xfff3bf));
}

void LockShape(cairo_t* cr, double cx, double cy, double s) {
  // s: body width.
  double bw = s, bh = s * 0.8, bx = cx - bw / 2, by = cy - bh * 0.25;
  auto shackle = [=](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_arc(c, cx, by, s * 0.3, kPi, 2 * kPi);
  };
  // The cap is context state that an earlier step may have left round. Butt caps end the shackle
  // flat at the body's top edge, where the body is then painted over it.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_new_path(cr);
  shackle(cr);
  Set(cr, Color::Hex(0x5a6270));
  // The shackle is stroked twice along the same half circle, dark at 0.22 s and light at 0.12 s,
  // which leaves a dark edge of 0.05 s on each side.
  cairo_set_line_width(cr, s * 0.22);
  cairo_stroke(cr);
  cairo_new_path(cr);
  shackle(cr);
  Set(cr, Color::Hex(0xd5dbe3));
  cairo_set_line_width(cr, s * 0.12);
  cairo_stroke(cr);
  auto body = [=](cairo_t* c) { RoundRect(c, bx, by, bw, bh, s * 0.18); };
  Gloss g{Color::Hex(0xffe58a), Color::Hex(0xf0a800), Color::Hex(0x8a5a00), s * 0.05, s * 0.06, 0.4};
  GlossyShape(cr, body, bx, by, bw, bh, g);
  Set(cr, Color::Hex(0x8a5a00));
  // The keyhole is a disc with a bar hanging from the disc's centre, so the two fills overlap and
  // read as one shape.
  Ellipse(cr, cx, by + bh * 0.42, s * 0.1, s * 0.1);
  cairo_fill(cr);
  cairo_rectangle(cr, cx - s * 0.04, by + bh * 0.42, s * 0.08, bh * 0.3);
  cairo_fill(cr);
}

void PlayIcon(cairo_t* cr, int w, int h) {
  // A video reward: a rounded screen with a play triangle.
  double x = w * 0.1, y = h * 0.18, bw = w * 0.8, bh = h * 0.62;
  auto screen = [=](cairo_t* c) { RoundRect(c, x, y, bw, bh, w * 0.14); };
  Gloss g{Color::Hex(0xff9aa8), Color::Hex(0xf0505a), Color::Hex(0x8c1a28), w * 0.04, w * 0.04, 0.4};
  GlossyShape(cr, screen, x, y, bw, bh, g);
  // A triangle looks off centre when its box is centred, as its weight lies to the left; here its
  // centre is moved right by 3% of the width.
  double cx = w / 2.0 + w * 0.03, cy = y + bh / 2;
  auto tri = [=](cairo_t* c) {
    cairo_move_to(c, cx - w * 0.12, cy - h * 0.16);
    cairo_line_to(c, cx + w * 0.16, cy);
    cairo_line_to(c, cx - w * 0.12, cy + h * 0.16);
    cairo_close_path(c);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Stroke and fill are both white, so the outline does not show as an edge but enlarges the
  // triangle by half the line width, 0.03 w.
  Outline(cr, tri, kWhite, w * 0.06);
  Set(cr, kWhite);
  tri(cr);
  cairo_fill(cr);
}

void HandIcon(cairo_t* cr, int w, int h) {
  // A pointing hand, finger tip at the top-left: the tutorial's pointer.
  cairo_save(cr);
  cairo_translate(cr, w * 0.46, h * 0.54);
  // Points are scaled first, then turned by -0.35 rad (about 20 degrees to the left), then moved.
  // In the 140 x 160 sprite the scale is 0.86, and the fingertip, near (-4, -79) in the hand's own
  // units, lands at about (38, 24). Code that points at something with this sprite depends on that
  // spot.
  cairo_rotate(cr, -0.35);
  double s = w / 140.0 * 0.86;
  cairo_scale(cr, s, s);
  auto hand = [](cairo_t* c) {
    // One closed outline, traced clockwise from the index finger over the three folded fingers,
    // round the palm and back along the thumb. The units are the hand's own, with the origin
    // inside the palm.
    cairo_move_to(c, -14, -70);
    cairo_curve_to(c, -14, -82, 6, -82, 6, -70);
    cairo_line_to(c, 6, -20);
    cairo_curve_to(c, 8, -30, 26, -30, 26, -18);
    cairo_curve_to(c, 28, -28, 44, -26, 44, -12);
    cairo_curve_to(c, 48, -20, 62, -16, 60, -2);
    cairo_line_to(c, 58, 30);
    cairo_curve_to(c, 56, 52, 40, 64, 16, 64);
    cairo_line_to(c, 2, 64);
    cairo_curve_to(c, -18, 64, -28, 54, -38, 36);
    cairo_line_to(c, -54, 6);
    cairo_curve_to(c, -60, -6, -44, -16, -34, -4);
    cairo_line_to(c, -14, 18);
    cairo_close_path(c);
  };
  SoftShadow(cr, hand, 4 * s, 6 * s, 10 * s, Color{0.1, 0.05, 0.1, 0.35});
  Outline(cr, hand, kInk, 9);
  FillVertical(cr, hand, Color::Hex(0xffffff), Color::Hex(0xf1e4dc), -80, 64);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Set(cr, Color::Hex(0xd8c3b8));
  cairo_set_line_width(cr, 3);
  // Short creases below the dips where two folded fingers meet, at x = 26 and x = 44 of the
  // outline above. They must move along if those points change.
  cairo_move_to(cr, 26, -16);
  cairo_line_to(cr, 26, 6);
  cairo_move_to(cr, 44, -10);
  cairo_line_to(cr, 44, 8);
  cairo_stroke(cr);
  // A cuff.
  auto cuff = [](cairo_t* c) { RoundRect(c, -4, 58, 56, 22, 8); };
  // Painted last, so the cuff covers the lower edge of the palm: it starts at y 58 while the palm
  // reaches 64.
  Outline(cr, cuff, kInk, 9);
  FillVertical(cr, cuff, Color::Hex(0x8ad4ff), Color::Hex(0x3a9cf0), 58, 80);
  cairo_restore(cr);
}

void StarIcon(cairo_t* cr, int w, int h) {
  auto star = [=](cairo_t* c) { SoftStar(c, w / 2.0, h / 2.0 + h * 0.04, w * 0.44, w * 0.2, 5); };
  // The same three gold tones as the level badge's ring, scaled to the icon's width.
  Gloss g{Color::Hex(0xfff08a), Color::Hex(0xffb800), Color::Hex(0x9a6400), w * 0.045, w * 0.04, 0.35};
  GlossyShape(cr, star, 0, h * 0.06, w, h * 0.88, g);
}

void CheckIcon(cairo_t* cr, int w, int h) {
  auto disc = [=](cairo_t* c) { Ellipse(c, w / 2.0, h / 2.0 - 2, w * 0.42, w * 0.42); };
  Gloss g{Color::Hex(0x9be86f), Color::Hex(0x47b83c), Color::Hex(0x236b22), w * 0.045, w * 0.04, 0.35};
  GlossyShape(cr, disc, w * 0.08, h * 0.08, w * 0.84, h * 0.84, g);
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.3, h * 0.5);
  cairo_line_to(cr, w * 0.45, h * 0.64);
  cairo_line_to(cr, w * 0.72, h * 0.34);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Set(cr, Color::Hex(0x236b22));
  cairo_set_line_width(cr, w * 0.17);
  // Keeps the path after stroking, so the white pass follows the same tick. Dark at 0.17 w under
  // white at 0.1 w leaves an edge of 0.035 w, about 3.4 px at 96 px.
  cairo_stroke_preserve(cr);
  Set(cr, kWhite);
  cairo_set_line_width(cr, w * 0.1);
  cairo_stroke(cr);
}

void GearPath(cairo_t* cr, double cx, double cy, double r, int teeth) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < teeth * 4; ++i) {
    double a = 2 * kPi * i / (teeth * 4);
    // Each tooth takes four steps, two at the full radius and two at 0.78 of it, joined by
    // straight lines, so the flanks slope. Eight teeth give 32 points, 11.25 degrees apart.
    double rr = (i % 4 < 2) ? r : r * 0.78;
    double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void SettingsIcon(cairo_t* cr, int w, int h) {
  double cx = w / 2.0, cy = h / 2.0;
  auto gear = [=](cairo_t* c) { GearPath(c, cx, cy, w * 0.42, 8); };
  SoftShadow(cr, gear, 0, 3, 6, Color{0.1, 0.1, 0.2, 0.35});
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Outline(cr, gear, Color::Hex(0x3d4a5c), w * 0.09);
  FillVertical(cr, gear, Color::Hex(0xf1f3f5), Color::Hex(0xadb5bd), cy - w * 0.42, cy + w * 0.42);
  Set(cr, Color::Hex(0x3d4a5c));
  // The hub is a dark disc with a smaller blue one on top, which leaves a dark ring 0.06 w wide.
  Ellipse(cr, cx, cy, w * 0.17, w * 0.17);
  cairo_fill(cr);
  Set(cr, Color::Hex(0x74c0fc));
  Ellipse(cr, cx, cy, w * 0.11, w * 0.11);
  cairo_fill(cr);
}

// Music, sound and vibration switches share a round plate; "off" greys it and adds a red slash.
void SwitchPlate(cairo_t* cr, int w, int h, bool on,
                 const std::function<void(double cx, double cy, double s)>& symbol) {
  RoundButton(cr, w, h, on ? FaceNamed("blue") : FaceNamed("grey"));
  // The symbol is centred 6 px above the sprite's middle, because RoundButton's face is shifted up
  // too: its centre lies at h / 2 - 7. The slash below uses the same offset, so it crosses the
  // symbol's centre.
  symbol(w / 2.0, h / 2.0 - 6, w * 0.5);
  if (!on) {
    double s = w * 0.28;
    // The slash is drawn after the symbol so it runs across it, first dark and wide, then red and
    // narrower along the same line.
    Line(cr, w / 2.0 - s, h / 2.0 - 6 - s, w / 2.0 + s, h / 2.0 - 6 + s, w * 0.13, Color::Hex(0x8c1a28));
    Line(cr, w / 2.0 - s, h / 2.0 - 6 - s, w / 2.0 + s, h / 2.0 - 6 + s, w * 0.07, Color::Hex(0xff5a64));
  }
}

void NoteSymbol(cairo_t* cr, double cx, double cy, double s) {
  auto note = [=](cairo_t* c) {
    // Two note heads and the beamed stems form one path. Outlining it strokes the inner edges as
    // well, and the white fill afterwards hides the parts of those strokes that fall inside the
    // shape.
    Ellipse(c, cx - s * 0.28, cy + s * 0.3, s * 0.17, s * 0.13);
    Ellipse(c, cx + s * 0.28, cy + s * 0.2, s * 0.17, s * 0.13);
    cairo_new_sub_path(c);
    cairo_move_to(c, cx - s * 0.14, cy + s * 0.3);
    cairo_line_to(c, cx - s * 0.14, cy - s * 0.32);
    cairo_line_to(c, cx + s * 0.42, cy - s * 0.44);
    cairo_line_to(c, cx + s * 0.42, cy + s * 0.2);
    cairo_line_to(c, cx + s * 0.34, cy + s * 0.2);
    cairo_line_to(c, cx + s * 0.34, cy - s * 0.2);
    cairo_line_to(c, cx - s * 0.06, cy - s * 0.12);
    cairo_line_to(c, cx - s * 0.06, cy + s * 0.3);
    cairo_close_path(c);
  };
  Outline(cr, note, Color::Hex(0x1c3f6e, 0.9), s * 0.12);
  Set(cr, kWhite);
  note(cr);
  cairo_fill(cr);
}

void SpeakerSymbol(cairo_t* cr, double cx, double cy, double s) {
  auto spk = [=](cairo_t* c) {
    // The cone and the box behind it are a single outline. Its mouth is the vertical edge at 0.06
    // s, and the sound waves below are centred there.
    cairo_move_to(c, cx - s * 0.45, cy - s * 0.16);
    cairo_line_to(c, cx - s * 0.22, cy - s * 0.16);
    cairo_line_to(c, cx + s * 0.06, cy - s * 0.4);
    cairo_line_to(c, cx + s * 0.06, cy + s * 0.4);
    cairo_line_to(c, cx - s * 0.22, cy + s * 0.16);
    cairo_line_to(c, cx - s * 0.45, cy + s * 0.16);
    cairo_close_path(c);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Outline(cr, spk, Color::Hex(0x1c3f6e, 0.9), s * 0.12);
  Set(cr, kWhite);
  spk(cr);
  cairo_fill(cr);
  for (int i = 0; i < 2; ++i) {
    cairo_new_path(cr);
    // Two arcs of radius 0.2 s and 0.36 s, each opening 0.8 rad up and down. The outer arc's dark
    // stroke starts at 0.26 s, just clear of the inner arc's white one, which ends at 0.245 s.
    // Wider strokes or closer arcs would paint over the first wave.
    cairo_arc(cr, cx + s * 0.06, cy, s * (0.2 + 0.16 * i), -0.8, 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Set(cr, Color::Hex(0x1c3f6e, 0.9));
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke_preserve(cr);
    Set(cr, kWhite);
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke(cr);
  }
}

void PhoneSymbol(cairo_t* cr, double cx, double cy, double s) {
  auto phone = [=](cairo_t* c) { RoundRect(c, cx - s * 0.2, cy - s * 0.36, s * 0.4, s * 0.72, s * 0.08); };
  Outline(cr, phone, Color::Hex(0x1c3f6e, 0.9), s * 0.12);
  Set(cr, kWhite);
  phone(cr);
  cairo_fill(cr);
  Set(cr, Color::Hex(0x74c0fc));
  cairo_rectangle(cr, cx - s * 0.13, cy - s * 0.26, s * 0.26, s * 0.44);
  cairo_fill(cr);
  // Shake marks.
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 2; ++i) {
      // `side` mirrors the marks to the left and right of the phone. The second mark of each pair
      // lies 0.1 s further out and is shorter, 0.12 s up and down instead of 0.16 s, as if the
      // shaking faded away.
      double x = cx + side * s * (0.32 + 0.1 * i);
      cairo_new_path(cr);
      cairo_move_to(cr, x, cy - s * (0.16 - 0.04 * i));
      cairo_line_to(cr, x + side * s * 0.04, cy);
      cairo_line_to(cr, x, cy + s * (0.16 - 0.04 * i));
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      Set(cr, kWhite);
      cairo_set_line_width(cr, s * 0.07);
      cairo_stroke(cr);
    }
  }
}

void DoubleBoost(cairo_t* cr, int w, int h) {
  RoundButton(cr, w, h, FaceNamed("pink"));
  HeartIcon(cr, w * 0.42, h * 0.4, w * 0.46, Color::Hex(0xff8fb0), Color::Hex(0xf03e6e), Color::Hex(0x8c1a3c), false);
  // x and y are the text's top left, not its centre. At 128 px the glyphs are 38.4 px tall and run
  // from x 64 to about 112, over the heart's lower right side and still on the button.
  Glyphs(cr, "x2", w * 0.5, h * 0.44, h * 0.3, kWhite, Color::Hex(0x8c1a3c), 0.16);
}

void AutoMergeBoost(cairo_t* cr, int w, int h) {
  RoundButton(cr, w, h, FaceNamed("purple"));
  double cx = w / 2.0, cy = h / 2.0 - 6;
  // Two arrows meeting in a sparkle: things joining by themselves.
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * w * 0.2, cy + h * 0.06);
    // The arrow path points right. The left one (side = -1) keeps that direction, and the right
    // one is mirrored by a scale of -1, so both point at the middle. The size of the scale is 1,
    // so line widths stay as given.
    cairo_scale(cr, -side, 1);
    auto arrow = [=](cairo_t* c) {
      double s = w * 0.14;
      cairo_move_to(c, -s * 0.9, -s * 0.35);
      cairo_line_to(c, 0, -s * 0.35);
      cairo_line_to(c, 0, -s * 0.9);
      cairo_line_to(c, s * 0.95, 0);
      cairo_line_to(c, 0, s * 0.9);
      cairo_line_to(c, 0, s * 0.35);
      cairo_line_to(c, -s * 0.9, s * 0.35);
      cairo_close_path(c);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Outline(cr, arrow, Color::Hex(0x3b1f80), w * 0.06);
    Set(cr, kWhite);
    arrow(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The larger sparkle sits on the centre line above the arrows, at the place where they would
  // meet.
  Twinkle(cr, cx, cy - h * 0.2, w * 0.13, Color::Hex(0xffe066));
  Twinkle(cr, cx + w * 0.16, cy - h * 0.3, w * 0.05, kWhite);
}

void CartIcon(cairo_t* cr, int w, int h) {
  // The cart is designed on a 128-unit grid, and s converts its units to pixels, line widths
  // included.
  double s = w / 128.0;
  auto basket = [=](cairo_t* c) {
    cairo_move_to(c, 30 * s, 40 * s);
    cairo_line_to(c, 112 * s, 40 * s);
    cairo_line_to(c, 100 * s, 82 * s);
    cairo_line_to(c, 42 * s, 82 * s);
    cairo_close_path(c);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  auto handle = [=](cairo_t* c) {
    cairo_move_to(c, 10 * s, 26 * s);
    cairo_line_to(c, 24 * s, 26 * s);
    cairo_line_to(c, 42 * s, 94 * s);
    cairo_line_to(c, 102 * s, 94 * s);
  };
  SoftShadow(cr, basket, 0, 4 * s, 6 * s, Color{0.1, 0.1, 0.2, 0.3});
  cairo_new_path(cr);
  // The frame is stroked twice with the basket in between: the dark pass lies under the basket,
  // the light pass below runs over it. So the handle looks like one bar passing in front of the
  // basket.
  handle(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 15 * s);
  cairo_stroke(cr);
  Outline(cr, basket, kInk, 12 * s);
  FillVertical(cr, basket, Color::Hex(0xffc46b), Color::Hex(0xff8a2a), 40 * s, 82 * s);
  cairo_new_path(cr);
  handle(cr);
  Set(cr, Color::Hex(0xe9ecef));
  cairo_set_line_width(cr, 7 * s);
  cairo_stroke(cr);
  // The bars' tops are at 50, 70 and 90 and their feet at 52, 70 and 88, so the outer two lean
  // inwards along with the basket's tapering sides.
  for (int i = 0; i < 3; ++i)
    Line(cr, (50 + i * 20) * s, 48 * s, (52 + i * 18) * s, 74 * s, 4 * s, Color::Hex(0xffe0b0));
  for (double x : {50.0, 96.0}) {
    Set(cr, kInk);
    Ellipse(cr, x * s, 106 * s, 11 * s, 11 * s);
    cairo_fill(cr);
    Set(cr, Color::Hex(0xdee2e6));
    Ellipse(cr, x * s, 106 * s, 5 * s, 5 * s);
    cairo_fill(cr);
  }
}

void ReleaseIcon(cairo_t* cr, int w, int h) {
  // Letting an animal go for likes: a heart inside circling arrows.
  double cx = w / 2.0, cy = h / 2.0, r = w * 0.34;
  for (int i = 0; i < 2; ++i) {
    // Each arc covers a half turn less 0.7 rad: the first runs from 0.35 to about 2.79 rad, the
    // second half a turn further on. The gaps this leaves at the left and right make room for the
    // arrow heads.
    double a0 = i * kPi + 0.35, a1 = a0 + kPi - 0.7;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Set(cr, Color::Hex(0x236b22));
    cairo_set_line_width(cr, w * 0.16);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, a0, a1);
    Set(cr, Color::Hex(0x69db7c));
    cairo_set_line_width(cr, w * 0.08);
    cairo_stroke(cr);
    // Arrow head at the end of the arc.
    double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    // (tx, ty) is the direction of travel along the circle at the arc's end, and (nx, ny) points
    // away from the centre. The head's base spans s to each side of the band, and its tip lies 1.3
    // s ahead. At 128 px, s is 15.4 px, wider than the band's half width of 10.2, so the head
    // stands out.
    double tx = -std::sin(a1), ty = std::cos(a1);
    double nx = std::cos(a1), ny = std::sin(a1);
    double s = w * 0.12;
    double pts[] = {ex + nx * s, ey + ny * s, ex - nx * s, ey - ny * s, ex + tx * s * 1.3, ey + ty * s * 1.3};
    Polygon(cr, pts, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Set(cr, Color::Hex(0x236b22));
    cairo_set_line_width(cr, w * 0.05);
    cairo_stroke_preserve(cr);
    Set(cr, Color::Hex(0x69db7c));
    cairo_fill(cr);
  }
  // Drawn last and without a shadow, inside the ring of arrows.
  HeartIcon(cr, cx, cy, w * 0.36, Color::Hex(0xff8fb0), Color::Hex(0xf03e6e), Color::Hex(0x8c1a3c), false);
}

void PlusIcon(cairo_t* cr, int w, int h) {
  auto disc = [=](cairo_t* c) { Ellipse(c, w / 2.0, h / 2.0 - 2, w * 0.4, w * 0.4); };
  Gloss g{Color::Hex(0x9be86f), Color::Hex(0x47b83c), Color::Hex(0x236b22), w * 0.05, w * 0.04, 0.35};
  GlossyShape(cr, disc, w * 0.1, h * 0.1, w * 0.8, h * 0.8, g);
  // The two bars cross at 0.48 h, which is 30.7 px in the 64 px sprite, close to the disc's centre
  // at 30.
  Line(cr, w * 0.5, h * 0.3, w * 0.5, h * 0.66, w * 0.14, kWhite);
  Line(cr, w * 0.32, h * 0.48, w * 0.68, h * 0.48, w * 0.14, kWhite);
}

void CloseButton(cairo_t* cr, int w, int h) {
  RoundButton(cr, w, h, FaceNamed("red"));
  double cx = w / 2.0, cy = h / 2.0 - 6, s = w * 0.17;
  // Both dark bars come before both white ones. Finishing one bar at a time would let the second
  // bar's dark edge cut through the first one's white.
  Line(cr, cx - s, cy - s, cx + s, cy + s, w * 0.17, Color::Hex(0x8c1a28));
  Line(cr, cx + s, cy - s, cx - s, cy + s, w * 0.17, Color::Hex(0x8c1a28));
  Line(cr, cx - s, cy - s, cx + s, cy + s, w * 0.1, kWhite);
  Line(cr, cx + s, cy - s, cx - s, cy + s, w * 0.1, kWhite);
}

void LevelBadge(cairo_t* cr, int w, int h) {
  // A rosette: scalloped blue disc with a gold ring; the level number is text over it.
  double cx = w / 2.0, cy = h / 2.0 - 2;
  auto scallop = [=](cairo_t* c) {
    for (int i = 0; i < 12; ++i) {
      // Twelve small discs, 30 degrees apart, make the scalloped edge, and the large disc fills
      // the middle. They overlap in one path, so the outline also strokes inner arcs, which the
      // gradient fill then hides. The rim reaches 0.34 w + 0.12 w = 0.46 w, the extent used for
      // the gradient.
      double a = 2 * kPi * i / 12;
      Ellipse(c, cx + w * 0.34 * std::cos(a), cy + w * 0.34 * std::sin(a), w * 0.12, w * 0.12);
    }
    Ellipse(c, cx, cy, w * 0.36, w * 0.36);
  };
  SoftShadow(cr, scallop, 0, 3, 6, Color{0.1, 0.1, 0.2, 0.35});
  Outline(cr, scallop, Color::Hex(0x174f8f), w * 0.07);
  FillVertical(cr, scallop, Color::Hex(0x8ad4ff), Color::Hex(0x2f8fe8), cy - w * 0.46, cy + w * 0.46);
  auto ring = [=](cairo_t* c) { Ellipse(c, cx, cy, w * 0.3, w * 0.3); };
  Outline(cr, ring, Color::Hex(0x9a6400), w * 0.05);
  FillVertical(cr, ring, Color::Hex(0xfff08a), Color::Hex(0xffb800), cy - w * 0.3, cy + w * 0.3);
  auto inner = [=](cairo_t* c) { Ellipse(c, cx, cy, w * 0.23, w * 0.23); };
  FillVertical(cr, inner, Color::Hex(0x2f8fe8), Color::Hex(0x8ad4ff), cy - w * 0.23, cy + w * 0.23);
}

void DotBadge(cairo_t* cr, int w, int h) {
  auto dot = [=](cairo_t* c) { Ellipse(c, w / 2.0, h / 2.0, w * 0.38, w * 0.38); };
  // A white outline and no shadow: the 0 is the shadow offset.
  Gloss g{Color::Hex(0xff8a8a), Color::Hex(0xe8414d), kWhite, w * 0.07, 0, 0.4};
  GlossyShape(cr, dot, w * 0.12, h * 0.12, w * 0.76, h * 0.76, g);
}

void MergeMarker(cairo_t* cr, int w, int h) {
  // A bouncing arrow above animals that can merge, with a soft golden glow.
  double cx = w / 2.0;
  Glow(cr, cx, h * 0.45, w * 0.48, Color::Hex(0xfff3bf, 0.9));
  auto arrow = [=](cairo_t* c) {
    // The arrow points down and spans 0.12 h to 0.82 h and 0.34 w to each side. The box passed to
    // GlossyShape below repeats these numbers and has to follow any change.
    cairo_move_to(c, cx - w * 0.16, h * 0.12);
    cairo_line_to(c, cx + w * 0.16, h * 0.12);
    cairo_line_to(c, cx + w * 0.16, h * 0.42);
    cairo_line_to(c, cx + w * 0.34, h * 0.42);
    cairo_line_to(c, cx, h * 0.82);
    cairo_line_to(c, cx - w * 0.34, h * 0.42);
    cairo_line_to(c, cx - w * 0.16, h * 0.42);
    cairo_close_path(c);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Gloss g{Color::Hex(0xfff08a), Color::Hex(0xff9f1a), Color::Hex(0x9a4a00), w * 0.05, w * 0.04, 0.45};
  GlossyShape(cr, arrow, cx - w * 0.34, h * 0.12, w * 0.68, h * 0.7, g);
  Twinkle(cr, cx + w * 0.3, h * 0.16, w * 0.08, kWhite);
}

void FxGlow(cairo_t* cr, int w, int h) { Glow(cr, w / 2.0, h / 2.0, w / 2.0, Color::Hex(0xfff9db, 1)); }

void FxSparkle(cairo_t* cr, int w, int h) {
  Glow(cr, w / 2.0, h / 2.0, w * 0.35, Color::Hex(0xfff3bf, 0.8));
  Twinkle(cr, w / 2.0, h / 2.0, w * 0.48, kWhite);
}

void FxRing(cairo_t* cr, int w, int h) {
  double cx = w / 2.0, cy = h / 2.0, r = w * 0.4;
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Set(cr, Color::Hex(0xfff3bf, 0.25 + 0.3 * i));
    // Three strokes on one circle, each narrower and more opaque than the last: 0.12, 0.08 and
    // 0.04 of the width with alpha 0.25, 0.55 and 0.85. Laid over each other they give a bright
    // core with soft edges.
    cairo_set_line_width(cr, w * (0.12 - 0.04 * i));
    cairo_stroke(cr);
  }
  for (int i = 0; i < 8; ++i) {
    // Eight sparkles evenly spaced on the ring, large and small in turn, and rotated by 0.2 rad so
    // that none sits exactly on an axis.
    double a = 2 * kPi * i / 8 + 0.2;
    Twinkle(cr, cx + r * std::cos(a), cy + r * std::sin(a), w * (i % 2 ? 0.04 : 0.06), kWhite);
  }
}

void UnitShadow(cairo_t* cr, int w, int h) {
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h / 2.0);
  // Squashes a round gradient into an ellipse. At 160 x 48 the factor is 0.3, so the radius of 80
  // becomes 24 px of height and the shadow just fills the sprite, fading to nothing at its edges.
  cairo_scale(cr, 1, static_cast<double>(h) / w);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, w / 2.0);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.15, 0.2, 0.1, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.15, 0.2, 0.1, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, w / 2.0, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// --- panels, ribbons, bars -------------------------------------------------------------------------

void DialogPanel(cairo_t* cr, int w, int h) {
  // Cream card with a thick warm border, an inner bevel and soft shadow; sliced at 72 px.
  double x = 8, y = 6, pw = w - 16, ph = h - 22, r = 44;
  // In the 256 px sprite the card covers x 8 to 248 and y 6 to 240. The larger margin below leaves
  // room for the shadow, which is shifted 8 px down.
  auto outer = [=](cairo_t* c) { RoundRect(c, x, y, pw, ph, r); };
  SoftShadow(cr, outer, 0, 8, 12, Color{0.1, 0.08, 0.15, 0.4});
  Outline(cr, outer, Color::Hex(0x7a4a2a), 10);
  FillVertical(cr, outer, Color::Hex(0xffd89a), Color::Hex(0xf0a860), y, y + ph);
  // The cream inside starts 14 px in from the card's edge, and its corner radius is 12 px smaller,
  // so the border stays close to even around the corners.
  auto inner = [=](cairo_t* c) { RoundRect(c, x + 14, y + 14, pw - 28, ph - 28, r - 12); };
  Outline(cr, inner, Color::Hex(0xc97a3a, 0.6), 4);
  FillVertical(cr, inner, Color::Hex(0xfffaf0), Color::Hex(0xfff0d8), y + 14, y + ph - 14);
  // Stitching along the border.
  cairo_save(cr);
  RoundRect(cr, x + 7, y + 7, pw - 14, ph - 14, r - 6);
  std::array<double, 2> dash{6, 6};
  // The dash pattern is context state and would carry over to later strokes; the surrounding save
  // and restore keep it to this seam. The seam runs 7 px in, halfway across the 14 px border.
  cairo_set_dash(cr, dash.data(), 2, 0);
  Set(cr, Color::Hex(0xfff3d6, 0.8));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void InnerPanel(cairo_t* cr, int w, int h) {
  auto path = [=](cairo_t* c) { RoundRect(c, 3, 3, w - 6, h - 6, 28); };
  Outline(cr, path, Color::Hex(0xe0c9a6), 4);
  FillVertical(cr, path, Color::Hex(0xf3e3c6), Color::Hex(0xfbf1de), 0, h);
  // Inset shadow at the top edge.
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 18);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.55, 0.4, 0.2, 0.3);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.55, 0.4, 0.2, 0);
  cairo_set_source(cr, p);
  // Paints the whole clipped panel, yet only the top 18 px change: below its last stop the
  // gradient goes on with that stop's alpha of 0.
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void CardPanel(cairo_t* cr, int w, int h) {
  // Leaves 13 px free below the card and 5 px above, since the shadow falls downwards. The
  // gradient's end at h - 13 is the card's lower edge.
  auto path = [=](cairo_t* c) { RoundRect(c, 8, 5, w - 16, h - 18, 26); };
  SoftShadow(cr, path, 0, 5, 8, Color{0.2, 0.15, 0.1, 0.3});
  Outline(cr, path, Color::Hex(0xe6d2b5), 4);
  FillVertical(cr, path, kWhite, Color::Hex(0xfff8ee), 5, h - 13);
}

void ToastPanel(cairo_t* cr, int w, int h) {
  auto path = [=](cairo_t* c) { RoundRect(c, 4, 4, w - 8, h - 8, 36); };
  Set(cr, Color::Hex(0x2b2540, 0.78));
  path(cr);
  cairo_fill(cr);
  // Here the outline comes after the fill. Both are translucent, so its inner half lies visibly
  // over the panel and the full 3 px shows.
  Outline(cr, path, Color::Hex(0xffffff, 0.3), 3);
}

void Ribbon(cairo_t* cr, int w, int h, const Color& top, const Color& bottom, const Color& ink) {
  // A banner with folded tails; only the middle stretches when sliced.
  double band = h * 0.62, by = h * 0.14, tail = 100;
  auto tailPath = [=](cairo_t* c, int side) {
    // `side` is -1 for the left tail and 1 for the right. The outer edge has a notch 26 px deep:
    // on the left it runs from x 6 in to 32 and back to 6. The tail's inner end at 100 px lies
    // behind the band, which is painted later from x 40.
    double x0 = side < 0 ? 6 : w - 6, x1 = side < 0 ? tail : w - tail;
    cairo_move_to(c, x1, by + band * 0.25);
    cairo_line_to(c, x0, by + band * 0.25);
    cairo_line_to(c, x0 + side * -26, by + band * 0.62 + 8);
    cairo_line_to(c, x0, by + band + 12);
    cairo_line_to(c, x1, by + band + 12);
    cairo_close_path(c);
  };
  for (int side : {-1, 1}) {
    auto p = [=](cairo_t* c) { tailPath(c, side); };
    Outline(cr, p, ink, 9);
    FillVertical(cr, p, bottom.Shade(-0.05), bottom.Shade(-0.3), by, by + band + 12);
    // The fold.
    double fx = side < 0 ? tail : w - tail;
    // A dark triangle joins the band's lower edge to the tail, 30 px wide and 12 px deep, the same
    // 12 px by which the tail hangs lower. It suggests the cloth turning under.
    double pts[] = {fx, by + band, fx + side * -30, by + band, fx, by + band + 12};
    Polygon(cr, pts, 3);
    Set(cr, bottom.Shade(-0.5));
    cairo_fill(cr);
  }
  auto body = [=](cairo_t* c) {
    cairo_move_to(c, 40, by);
    // Upper and lower edge bend by the same amount, so the band keeps its height. Control points
    // 10 px up lift the middle of the curve by 7.5 px.
    cairo_curve_to(c, w * 0.3, by - 10, w * 0.7, by - 10, w - 40, by);
    cairo_line_to(c, w - 40, by + band);
    cairo_curve_to(c, w * 0.7, by + band - 10, w * 0.3, by + band - 10, 40, by + band);
    cairo_close_path(c);
  };
  SoftShadow(cr, body, 0, 5, 8, Color{0.1, 0.05, 0.1, 0.35});
  Outline(cr, body, ink, 9);
  FillVertical(cr, body, top, bottom, by, by + band);
  cairo_save(cr);
  cairo_new_path(cr);
  body(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xffffff, 0.28));
  cairo_rectangle(cr, 0, by, w, band * 0.36);
  cairo_fill(cr);
  Set(cr, Color::Hex(0xffffff, 0.5));
  cairo_set_line_width(cr, 2.5);
  std::array<double, 2> dash{7, 6};
  cairo_set_dash(cr, dash.data(), 2, 0);
  cairo_move_to(cr, 44, by + 8);
  // The dashed seams repeat the band's curves 8 px inside its edges, so a change of the bend above
  // has to be made here too.
  cairo_curve_to(cr, w * 0.3, by - 2, w * 0.7, by - 2, w - 44, by + 8);
  cairo_move_to(cr, 44, by + band - 8);
  cairo_curve_to(cr, w * 0.3, by + band - 18, w * 0.7, by + band - 18, w - 44, by + band - 8);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Tab(cairo_t* cr, int w, int h, bool on) {
  auto path = [=](cairo_t* c) {
    // The tab that is on starts at y 6, the other at 16, so the active one stands 10 px taller.
    // Both reach the sprite's bottom edge with square corners, ready to sit against a panel.
    double r = 26, x = 6, y = on ? 6 : 16, bw = w - 12, bh = h - y;
    cairo_new_sub_path(c);
    cairo_move_to(c, x, y + bh);
    // cairo_arc draws a line from the current point to the start of the arc, which makes the left
    // side; the second arc adds the top edge in the same way.
    cairo_arc(c, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_arc(c, x + bw - r, y + r, r, -kPi / 2, 0);
    cairo_line_to(c, x + bw, y + bh);
    cairo_close_path(c);
  };
  Outline(cr, path, Color::Hex(on ? 0x7a4a2a : 0x8a6a50), 8);
  if (on) {
    // The active tab has the same cream gradient as the inside of DialogPanel, and its outline
    // above has that panel's border colour.
    FillVertical(cr, path, Color::Hex(0xfffaf0), Color::Hex(0xfff0d8), 6, h);
  } else {
    FillVertical(cr, path, Color::Hex(0xe9c08a), Color::Hex(0xd49a5c), 16, h);
  }
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xffffff, on ? 0.5 : 0.25));
  RoundRect(cr, 20, on ? 12 : 22, w - 40, 12, 6);
  cairo_fill(cr);
  cairo_restore(cr);
}

void ProgressFrame(cairo_t* cr, int w, int h) {
  // The radius is half the bar's height, 24 px in the 56 px sprite, which makes the ends full half
  // circles.
  auto path = [=](cairo_t* c) { RoundRect(c, 4, 4, w - 8, h - 8, (h - 8) / 2.0); };
  Outline(cr, path, Color::Hex(0x4a2e3a), 6);
  FillVertical(cr, path, Color::Hex(0x5a4060), Color::Hex(0x7a5c80), 4, h - 4);
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0x000000, 0.25));
  cairo_rectangle(cr, 0, 0, w, 10);
  cairo_fill(cr);
  cairo_restore(cr);
}

void ProgressFill(cairo_t* cr, int w, int h, const Face& f) {
  auto path = [=](cairo_t* c) { RoundRect(c, 1, 1, w - 2, h - 2, (h - 2) / 2.0); };
  FillVertical(cr, path, Color::Hex(f.top), Color::Hex(f.bottom), 1, h - 1);
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xffffff, 0.45));
  RoundRect(cr, h * 0.35, 4, w - h * 0.7, h * 0.28, h * 0.14);
  cairo_fill(cr);
  // Candy stripes.
  Set(cr, Color::Hex(0xffffff, 0.14));
  // Slanted stripes 0.45 h wide, repeated every 0.9 h, so stripe and gap are equal: 19.8 px each
  // at a height of 44. The loop starts at -h and runs past w, because a stripe leans right by 0.5
  // h and would otherwise miss the ends. The clip trims what sticks out.
  for (double x = -h; x < w + h; x += h * 0.9) {
    double pts[] = {x, static_cast<double>(h), x + h * 0.45, static_cast<double>(h), x + h * 0.95, 0, x + h * 0.5, 0};
    Polygon(cr, pts, 4);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void CounterBg(cairo_t* cr, int w, int h) {
  auto path = [=](cairo_t* c) { RoundRect(c, 4, 4, w - 8, h - 8, (h - 8) / 2.0); };
  SoftShadow(cr, path, 0, 3, 5, Color{0, 0, 0, 0.25});
  // The fill is translucent, so the shadow painted before it also darkens the inside a little.
  Set(cr, Color::Hex(0x3b2f52, 0.72));
  path(cr);
  cairo_fill(cr);
  Outline(cr, path, Color::Hex(0xffffff, 0.85), 4);
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xffffff, 0.12));
  cairo_rectangle(cr, 0, 0, w, h * 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
}

// --- board tiles -----------------------------------------------------------------------------------

void Tile(cairo_t* cr, int w, int h, uint32_t topLight, uint32_t topDark, uint32_t side, uint32_t ink, int texture) {
  // A rounded slab: the top face (the ground) over a darker front edge, seen a little from above.
  double depth = 22, x = 8, y = 6, tw = w - 16, th = h - 12 - depth - 6, r = 34;
  // Traced for the 220 x 200 tile: tw is 204 and th is 200 - 12 - 22 - 6 = 160. The top face spans
  // y 6 to 166, and the front edge goes on to 188, with 12 px left for outline and shadow.
  // MainAtlas repeats this sum for the tile's pivot.
  auto slab = [=](cairo_t* c) { RoundRect(c, x, y, tw, th + depth, r); };
  auto top = [=](cairo_t* c) { RoundRect(c, x, y, tw, th, r); };
  SoftShadow(cr, slab, 0, 6, 10, Color{0.05, 0.15, 0.05, 0.4});
  Outline(cr, slab, Color::Hex(ink), 8);
  // The side gradient starts one corner radius above the top face's lower edge, since the front
  // already shows beside the rounded corners there.
  FillVertical(cr, slab, Color::Hex(side).Shade(0.1), Color::Hex(side).Shade(-0.2), y + th - r, y + th + depth);
  FillRadial(cr, top, Color::Hex(topLight), Color::Hex(topDark), w * 0.4, y + th * 0.3, tw * 0.75);
  cairo_save(cr);
  cairo_new_path(cr);
  top(cr);
  cairo_clip(cr);
  // A fixed seed per texture makes the scattered marks land in the same places on each run. The
  // added 17 keeps it above zero for texture 0; from zero the shifts and XORs below would stay at
  // zero for good.
  uint32_t seed = texture * 7919u + 17;
  auto rnd = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    // Takes the low 16 bits and divides by 65536, which gives a value from 0 up to but not
    // including 1. Each call advances the seed, so one call more or fewer shifts all later marks
    // on that tile.
    return (seed & 0xffff) / 65536.0;
  };
  if (texture == 0) {
    // Grass blades and a few clover dots.
    for (int i = 0; i < 26; ++i) {
      // The margins hold the base points of the blades at least 14 px from the left and right
      // edges of the face; the clip cuts off anything that still reaches over.
      double gx = x + 14 + rnd() * (tw - 28), gy = y + 14 + rnd() * (th - 24);
      // Every third tuft, 9 of the 26, gets the darker green.
      Set(cr, Color::Hex(i % 3 ? 0xb8f08a : 0x5cb83c, 0.7));
      cairo_move_to(cr, gx - 4, gy + 4);
      cairo_curve_to(cr, gx - 3, gy, gx - 2, gy - 4, gx - 4, gy - 8);
      cairo_curve_to(cr, gx, gy - 4, gx + 1, gy, gx + 1, gy + 4);
      cairo_close_path(cr);
      cairo_move_to(cr, gx + 1, gy + 4);
      cairo_curve_to(cr, gx + 2, gy, gx + 4, gy - 3, gx + 7, gy - 5);
      cairo_curve_to(cr, gx + 5, gy - 1, gx + 4, gy + 2, gx + 4, gy + 4);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    for (int i = 0; i < 3; ++i) {
      double fx = x + 24 + rnd() * (tw - 48), fy = y + 20 + rnd() * (th - 40);
      for (int p = 0; p < 4; ++p) {
        Set(cr, Color::Hex(0xffffff, 0.9));
        Ellipse(cr, fx + 3.2 * std::cos(p * kPi / 2), fy + 3.2 * std::sin(p * kPi / 2), 2.8, 2.8);
        cairo_fill(cr);
      }
      Set(cr, Color::Hex(0xffd43b));
      Ellipse(cr, fx, fy, 2, 2);
      cairo_fill(cr);
    }
  } else if (texture == 1) {
    // Sunlit golden sand with blossoms: the far rows hold the best animals, so their ground is the
    // warmest on the board and must never look like the grey disabled face.
    for (int i = 0; i < 12; ++i) {
      double sx = x + 16 + rnd() * (tw - 32), sy = y + 14 + rnd() * (th - 28);
      Set(cr, Color::Hex(i % 2 ? 0xfff3c4 : 0xf0a93c, 0.45));
      Ellipse(cr, sx, sy, 6 + rnd() * 7, 3 + rnd() * 4);
      cairo_fill(cr);
    }
    const uint32_t petals[] = {0xff8fb8, 0xffffff, 0xff9f5a};
    for (int i = 0; i < 4; ++i) {
      double fx = x + 24 + rnd() * (tw - 48), fy = y + 20 + rnd() * (th - 40);
      for (int p = 0; p < 5; ++p) {
        // Four blossoms share three colours, so the first and the last are both pink.
        Set(cr, Color::Hex(petals[i % 3], 0.95));
        // Five petals, 72 degrees apart, around the yellow centre painted over them.
        Ellipse(cr, fx + 4.2 * std::cos(p * kPi * 0.4), fy + 4.2 * std::sin(p * kPi * 0.4), 3.4, 3.4);
        cairo_fill(cr);
      }
      Set(cr, Color::Hex(0xffd43b));
      Ellipse(cr, fx, fy, 2.4, 2.4);
      cairo_fill(cr);
    }
    Twinkle(cr, x + tw * 0.8, y + th * 0.3, 7, kWhite);
    Twinkle(cr, x + tw * 0.22, y + th * 0.7, 5, kWhite);
  } else {
    // Sparkling water-blue: soft ripples.
    for (int i = 0; i < 5; ++i) {
      double rx = x + 26 + rnd() * (tw - 52), ry = y + 18 + rnd() * (th - 36);
      cairo_new_path(cr);
      // Angles from 1.1 to 1.9 pi are the upper part of a circle, as y grows downwards, so each
      // ripple is an arch with a radius between 10 and 18 px.
      cairo_arc(cr, rx, ry, 10 + rnd() * 8, kPi * 1.1, kPi * 1.9);
      Set(cr, Color::Hex(0xffffff, 0.55));
      cairo_set_line_width(cr, 3);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
    Twinkle(cr, x + tw * 0.78, y + th * 0.28, 7, kWhite);
  }
  // Light along the top edge, shade along the bottom.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + th);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.85, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.12);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  // Drawn after the restore, because the clip would cut away the half of the line that lies
  // outside the top face.
  Outline(cr, top, Color::Hex(topLight).Shade(0.3).Alpha(0.7), 3);
}

void SeatLock(cairo_t* cr, int w, int h) {
  // A wooden sign post with a padlock: a ground still to be opened.
  double cx = w / 2.0;
  Set(cr, Color::Hex(0x000000, 0.2));
  Ellipse(cr, cx, h - 16, w * 0.3, 9);
  cairo_fill(cr);
  auto post = [=](cairo_t* c) { RoundRect(c, cx - 9, h * 0.42, 18, h * 0.5, 6); };
  // The post goes first and the sign board covers its upper part; the lock is painted last, on the
  // board.
  Outline(cr, post, kInk, 8);
  FillVertical(cr, post, Color::Hex(0xc99a6e), Color::Hex(0x9a6a42), h * 0.42, h * 0.92);
  auto board = [=](cairo_t* c) { RoundRect(c, w * 0.1, h * 0.16, w * 0.8, h * 0.42, 18); };
  Gloss g{Color::Hex(0xe9c08a), Color::Hex(0xc08850), kInk, 4, 6, 0.3};
  GlossyShape(cr, board, w * 0.1, h * 0.16, w * 0.8, h * 0.42, g);
  Set(cr, Color::Hex(0xa87440, 0.6));
  // The plank lines fall at 0.30 h and 0.44 h, which divide the board, 0.16 h to 0.58 h, into
  // three equal planks.
  for (int i = 1; i < 3; ++i)
    Line(cr, w * 0.16, h * (0.16 + 0.14 * i), w * 0.84, h * (0.16 + 0.14 * i), 2.5, Color::Hex(0xa87440, 0.6));
  LockShape(cr, cx, h * 0.36, w * 0.34);
}

void LockIcon(cairo_t* cr, int w, int h) { LockShape(cr, w / 2.0, h * 0.56, w * 0.6); }

// --- shop ------------------------------------------------------------------------------------------

void ShopRow(cairo_t* cr, int w, int h) {
  auto path = [=](cairo_t* c) { RoundRect(c, 6, 4, w - 12, h - 14, 30); };
  SoftShadow(cr, path, 0, 4, 6, Color{0.3, 0.2, 0.1, 0.3});
  Outline(cr, path, Color::Hex(0xd9b98a), 5);
  FillVertical(cr, path, Color::Hex(0xfffbf2), Color::Hex(0xfff0d6), 4, h - 10);
}

void IconFrame(cairo_t* cr, int w, int h) {
  auto path = [=](cairo_t* c) { RoundRect(c, 6, 6, w - 12, h - 12, 28); };
  Outline(cr, path, Color::Hex(0x9ad0f5), 6);
  FillRadial(cr, path, Color::Hex(0xffffff), Color::Hex(0xd8efff), w / 2.0, h * 0.4, w * 0.7);
}

void LockedButton(cairo_t* cr, int w, int h) {
  // This face is local to the function and not listed in kFaces, so MainAtlas makes no buttons
  // from it and FaceNamed cannot find it.
  Face dark{"dark", 0x9a8f86, 0x6f645c, 0x554c45, 0x3d3530};
  // The lock goes on the button's icon (pic_inactivated), clear of the "???" the row writes here.
  Button(cr, w, h, dark, 26, 8);
}

// --- chips and exchange ----------------------------------------------------------------------------

void QualityMark(cairo_t* cr, int w, int h, char letter, uint32_t color) {
  // A shield in the quality's colour with its letter.
  double cx = w / 2.0;
  auto shield = [=](cairo_t* c) {
    // The shield's right half runs from the top point down to the tip, and the left half mirrors
    // it back up, so an edit to one side needs its counterpart on the other.
    cairo_move_to(c, cx, h * 0.06);
    cairo_curve_to(c, cx + w * 0.2, h * 0.14, cx + w * 0.34, h * 0.14, cx + w * 0.42, h * 0.14);
    cairo_curve_to(c, cx + w * 0.42, h * 0.52, cx + w * 0.3, h * 0.78, cx, h * 0.94);
    cairo_curve_to(c, cx - w * 0.3, h * 0.78, cx - w * 0.42, h * 0.52, cx - w * 0.42, h * 0.14);
    cairo_curve_to(c, cx - w * 0.34, h * 0.14, cx - w * 0.2, h * 0.14, cx, h * 0.06);
    cairo_close_path(c);
  };
  Color c = Color::Hex(color);
  Gloss g{c.Shade(0.35), c.Shade(-0.1), c.Shade(-0.6), w * 0.05, w * 0.04, 0.4};
  GlossyShape(cr, shield, w * 0.08, h * 0.06, w * 0.84, h * 0.88, g);
  double s = h * 0.44;
  // Glyphs expects the left edge, and a letter is 0.62 s wide, so stepping back 0.31 s centres it.
  // The letter must have a case in GlyphPath, as S, A and B do; another one would leave the shield
  // blank.
  Glyphs(cr, std::string(1, letter), cx - s * 0.31, h * 0.26, s, kWhite, c.Shade(-0.6), 0.2);
}

void FragmentIcon(cairo_t* cr, int w, int h) {
  // A puzzle piece: one fragment of a skin card.
  double s = w / 100.0;
  auto piece = [=](cairo_t* c) {
    cairo_move_to(c, 20 * s, 26 * s);
    cairo_line_to(c, 40 * s, 26 * s);
    // Drawn on a 100-unit grid. The curve bulges out of the top edge as a knob, and a second one
    // does the same on the right. On the left the curve bends inwards, which makes the socket a
    // neighbouring piece would fill.
    cairo_curve_to(c, 34 * s, 10 * s, 62 * s, 10 * s, 56 * s, 26 * s);
    cairo_line_to(c, 78 * s, 26 * s);
    cairo_line_to(c, 78 * s, 46 * s);
    cairo_curve_to(c, 94 * s, 40 * s, 94 * s, 68 * s, 78 * s, 62 * s);
    cairo_line_to(c, 78 * s, 84 * s);
    cairo_line_to(c, 20 * s, 84 * s);
    cairo_line_to(c, 20 * s, 62 * s);
    cairo_curve_to(c, 34 * s, 68 * s, 34 * s, 40 * s, 20 * s, 46 * s);
    cairo_close_path(c);
  };
  Gloss g{Color::Hex(0xd3b5ff), Color::Hex(0x8a5cf0), Color::Hex(0x3b1f80), 4 * s, 4 * s, 0.4};
  GlossyShape(cr, piece, 20 * s, 12 * s, 74 * s, 72 * s, g);
}

// A level cost: a green rosette with an arrow pointing up. Gems are blue and coins gold, so the three
// cost icons differ in colour and in outline even at the 64 px they are drawn at in a row.
void LevelIcon(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0, cy = h * 0.5, r = w * 0.42;
  // The inner radius is 0.8 of the outer, so the ten points are shallow and the shape reads as a
  // rosette and not as a star.
  auto rosette = [=](cairo_t* c) { SoftStar(c, cx, cy, r, r * 0.8, 10, -M_PI / 2); };
  Gloss g{Color::Hex(0x9be86a), Color::Hex(0x3aa33a), Color::Hex(0x1b4d12), w * 0.045, w * 0.04, 0.35};
  GlossyShape(cr, rosette, cx - r, cy - r, 2 * r, 2 * r, g);
  auto arrow = [=](cairo_t* c) {
    // Seven corners, clockwise from the tip. In the 64 px icon r is 26.9, so the head is about 26
    // px wide and the shaft about 10.
    const double xy[] = {cx, cy - r * 0.6, cx + r * 0.48, cy - r * 0.02, cx + r * 0.18, cy - r * 0.02,
                         cx + r * 0.18, cy + r * 0.55, cx - r * 0.18, cy + r * 0.55, cx - r * 0.18, cy - r * 0.02,
                         cx - r * 0.48, cy - r * 0.02};
    Polygon(c, xy, 7);
  };
  Outline(cr, arrow, Color::Hex(0x1b4d12), w * 0.05);
  FillVertical(cr, arrow, Color::Hex(0xffffff), Color::Hex(0xe8f8d8), cy - r * 0.6, cy + r * 0.55);
}

// --- goods -----------------------------------------------------------------------------------------

void CoinPile(cairo_t* cr, int w, int h) {
  double s = w / 160.0;
  // Stacks at the back, loose coins in front.
  for (int stack = 0; stack < 2; ++stack) {
    double sx = (stack ? 104 : 58) * s, base = (stack ? 118 : 124) * s;
    int n = stack ? 4 : 5;
    // Coins are laid from the bottom up. Each is 22 units high but only 12 above the one before,
    // so it covers the back of the lower coin and leaves its front rim showing.
    for (int i = 0; i < n; ++i) {
      double y = base - i * 12 * s;
      auto coin = [=](cairo_t* c) { Ellipse(c, sx, y, 30 * s, 11 * s); };
      Outline(cr, coin, Color::Hex(0x9a5a00), 5 * s);
      FillVertical(cr, coin, Color::Hex(0xffe066), Color::Hex(0xe89a00), y - 11 * s, y + 11 * s);
      Set(cr, Color::Hex(0xfff3bf, 0.8));
      Ellipse(cr, sx, y - 2 * s, 20 * s, 5 * s);
      cairo_fill(cr);
    }
  }
  CoinShape(cr, 48 * s, 120 * s, 28 * s, false);
  CoinShape(cr, 110 * s, 128 * s, 24 * s, false);
  Twinkle(cr, 128 * s, 44 * s, 10 * s, kWhite);
  Twinkle(cr, 30 * s, 70 * s, 7 * s, kWhite);
}

void DiamondPile(cairo_t* cr, int w, int h) {
  double s = w / 180.0;
  Glow(cr, 90 * s, 100 * s, 80 * s, Color::Hex(0xd0ebff, 0.9));
  DiamondShape(cr, 52 * s, 118 * s, 30 * s, Color::Hex(0xda77f2), false);
  DiamondShape(cr, 132 * s, 120 * s, 28 * s, Color::Hex(0x51cf66), false);
  // The largest stone comes last, so it stands in front of the two at its sides. The stones cast
  // no shadows, and the glow lies behind them all.
  DiamondShape(cr, 90 * s, 92 * s, 46 * s, Color::Hex(0x4dc3ff), false);
  Twinkle(cr, 140 * s, 56 * s, 12 * s, kWhite);
  Twinkle(cr, 36 * s, 74 * s, 8 * s, kWhite);
}

SpriteDef Sprite(std::string name, int w, int h, std::function<void(cairo_t*, int, int)> draw,
                 std::array<int, 4> border = {}) {
  // Fills in what the atlas code needs and leaves the pivot at the centre and ppu at 100. The
  // border follows SpriteDef's order of left, bottom, right, top; left out, it is all zeros.
  SpriteDef s;
  s.name = std::move(name);
  s.w = w;
  s.h = h;
  s.draw = std::move(draw);
  s.border = border;
  return s;
}

AtlasDef MainAtlas() {
  AtlasDef a;
  a.tag = "Main";
  // The lambdas run later, when the atlas is rendered. Holding f by reference still works then,
  // because it refers to an entry of the constant table kFaces and not to a loop copy. The slices
  // of 46 at the top and 56 at the bottom leave 10 of the 112 rows to stretch.
  for (const Face& f : kFaces) {
    a.sprites.push_back(Sprite(std::string("btn_") + f.name, 240, 112,
                               [&f](cairo_t* cr, int w, int h) { Button(cr, w, h, f, 36, 10); }, {46, 56, 46, 46}));
  }
  for (const Face& f : kFaces) {
    a.sprites.push_back(Sprite(std::string("btn_") + f.name + "_small", 160, 84,
                               [&f](cairo_t* cr, int w, int h) { Button(cr, w, h, f, 24, 8); }, {32, 42, 32, 32}));
  }
  // Here f is a loop variable that is gone when the sprite gets drawn, so the lambda copies the
  // pointer. The string literal it points to lives as long as the program.
  for (const char* f : {"green", "blue", "orange", "purple"}) {
    a.sprites.push_back(Sprite(std::string("btn_round_") + f, 112, 112,
                               [f](cairo_t* cr, int w, int h) { RoundButton(cr, w, h, FaceNamed(f)); }));
  }
  a.sprites.push_back(Sprite("btn_close", 96, 96, CloseButton));
  // Borders are given as left, bottom, right, top. The bottom is 8 px larger, since the shadow's
  // margin lies below the card.
  a.sprites.push_back(Sprite("panel_dialog", 256, 256, DialogPanel, {80, 88, 80, 80}));
  a.sprites.push_back(Sprite("panel_inner", 128, 128, InnerPanel, {40, 40, 40, 40}));
  a.sprites.push_back(Sprite("panel_card", 128, 128, CardPanel, {40, 48, 40, 40}));
  a.sprites.push_back(Sprite("panel_toast", 160, 96, ToastPanel, {44, 44, 44, 44}));
  // Zero at the bottom and top means the ribbon is cut into columns only. The 140 px at each side
  // hold the tail, which ends at 100, and the fold, which reaches 130.
  a.sprites.push_back(Sprite("ribbon_title", 480, 120,
                             [](cairo_t* cr, int w, int h) {
                               Ribbon(cr, w, h, Color::Hex(0xff8fa8), Color::Hex(0xe8415a), Color::Hex(0x8c1a28));
                             },
                             {140, 0, 140, 0}));
  a.sprites.push_back(Sprite("ribbon_title_blue", 480, 120,
                             [](cairo_t* cr, int w, int h) {
                               Ribbon(cr, w, h, Color::Hex(0x8ad4ff), Color::Hex(0x2f8fe8), Color::Hex(0x174f8f));
                             },
                             {140, 0, 140, 0}));
  // The top slices differ because the inactive tab begins 10 px lower: its corners end at 16 + 26
  // = 42, the active tab's at 6 + 26 = 32.
  a.sprites.push_back(
      Sprite("tab_on", 200, 96, [](cairo_t* cr, int w, int h) { Tab(cr, w, h, true); }, {40, 0, 40, 44}));
  a.sprites.push_back(
      Sprite("tab_off", 200, 96, [](cairo_t* cr, int w, int h) { Tab(cr, w, h, false); }, {40, 0, 40, 52}));
  // Top and bottom slices add up to the full height of 56, so no rows are left to stretch and the
  // bar is made to grow in width. The fills (22 + 22 of 44) and counter_bg (36 + 36 of 72) work
  // the same way. A fill is as wide as the inside of this frame, 232 px.
  a.sprites.push_back(Sprite("progress_frame", 240, 56, ProgressFrame, {28, 28, 28, 28}));
  a.sprites.push_back(Sprite("progress_fill", 232, 44,
                             [](cairo_t* cr, int w, int h) { ProgressFill(cr, w, h, FaceNamed("green")); },
                             {22, 22, 22, 22}));
  a.sprites.push_back(Sprite("progress_fill_gold", 232, 44,
                             [](cairo_t* cr, int w, int h) { ProgressFill(cr, w, h, FaceNamed("yellow")); },
                             {22, 22, 22, 22}));
  a.sprites.push_back(Sprite("counter_bg", 260, 72, CounterBg, {36, 36, 36, 36}));
  a.sprites.push_back(Sprite("badge_level", 112, 112, LevelBadge));
  a.sprites.push_back(Sprite("badge_dot", 48, 48, DotBadge));
  a.sprites.push_back(Sprite("icon_like", 128, 128, LikeIcon));
  a.sprites.push_back(Sprite("icon_coin", 128, 128, CoinIcon));
  a.sprites.push_back(Sprite("icon_diamond", 128, 128, DiamondIcon));
  a.sprites.push_back(Sprite("gift", 160, 160, GiftIcon));
  a.sprites.push_back(Sprite("btn_box_close", 144, 144, BoxClosed));
  a.sprites.push_back(Sprite("btn_box_open", 144, 144, [](cairo_t* cr, int w, int h) { BoxOpen(cr, w, h, 0); }));
  a.sprites.push_back(
      Sprite("Gift pack_open_Diamond", 180, 180, [](cairo_t* cr, int w, int h) { BoxOpen(cr, w, h, 1); }));
  a.sprites.push_back(
      Sprite("Gift pack_open_coins", 180, 180, [](cairo_t* cr, int w, int h) { BoxOpen(cr, w, h, 2); }));
  a.sprites.push_back(Sprite("seat_lock", 160, 170, SeatLock));
  a.sprites.push_back(Sprite("icon_lock", 96, 96, LockIcon));
  a.sprites.push_back(Sprite("icon_video", 112, 112, PlayIcon));
  a.sprites.push_back(Sprite("hand", 140, 160, HandIcon));
  a.sprites.push_back(Sprite("icon_star", 96, 96, StarIcon));
  a.sprites.push_back(Sprite("icon_check", 96, 96, CheckIcon));
  a.sprites.push_back(Sprite("icon_settings", 112, 112, SettingsIcon));
  // SwitchPlate passes the symbol just a position and a size, so the inner lambda carries the
  // drawing context itself.
  a.sprites.push_back(Sprite("icon_music_on", 112, 112, [](cairo_t* cr, int w, int h) {
    SwitchPlate(cr, w, h, true, [cr](double x, double y, double s) { NoteSymbol(cr, x, y, s); });
  }));
  a.sprites.push_back(Sprite("icon_music_off", 112, 112, [](cairo_t* cr, int w, int h) {
    SwitchPlate(cr, w, h, false, [cr](double x, double y, double s) { NoteSymbol(cr, x, y, s); });
  }));
  a.sprites.push_back(Sprite("icon_sound_on", 112, 112, [](cairo_t* cr, int w, int h) {
    SwitchPlate(cr, w, h, true, [cr](double x, double y, double s) { SpeakerSymbol(cr, x, y, s); });
  }));
  a.sprites.push_back(Sprite("icon_sound_off", 112, 112, [](cairo_t* cr, int w, int h) {
    SwitchPlate(cr, w, h, false, [cr](double x, double y, double s) { SpeakerSymbol(cr, x, y, s); });
  }));
  a.sprites.push_back(Sprite("icon_vibration_on", 112, 112, [](cairo_t* cr, int w, int h) {
    SwitchPlate(cr, w, h, true, [cr](double x, double y, double s) { PhoneSymbol(cr, x, y, s); });
  }));
  a.sprites.push_back(Sprite("icon_vibration_off", 112, 112, [](cairo_t* cr, int w, int h) {
    SwitchPlate(cr, w, h, false, [cr](double x, double y, double s) { PhoneSymbol(cr, x, y, s); });
  }));
  a.sprites.push_back(Sprite("boost_double", 128, 128, DoubleBoost));
  a.sprites.push_back(Sprite("boost_automerge", 128, 128, AutoMergeBoost));
  a.sprites.push_back(Sprite("icon_shop", 128, 128, CartIcon));
  a.sprites.push_back(Sprite("icon_release", 128, 128, ReleaseIcon));
  a.sprites.push_back(Sprite("icon_plus", 64, 64, PlusIcon));
  a.sprites.push_back(Sprite("merge_marker", 96, 112, MergeMarker));
  a.sprites.push_back(Sprite("fx_glow", 192, 192, FxGlow));
  a.sprites.push_back(Sprite("fx_sparkle", 64, 64, FxSparkle));
  a.sprites.push_back(Sprite("fx_ring", 192, 192, FxRing));
  a.sprites.push_back(Sprite("shadow_unit", 160, 48, UnitShadow));
  // Board grounds. The pivot is the centre of the top face, where units stand.
  auto tile = [](std::string name, uint32_t light, uint32_t dark, uint32_t side, uint32_t ink, int texture) {
    // Copies the colours, because they are parameters of this helper and are gone by the time the
    // tile is drawn.
    SpriteDef s = Sprite(std::move(name), 220, 200,
                         [=](cairo_t* cr, int w, int h) { Tile(cr, w, h, light, dark, side, ink, texture); });
    // The top face's centre lies 6 + 160 / 2 = 86 px below the top edge, and 1 - 86 / 200 = 0.57
    // counts it from the bottom. The 6, 12, 22 and 200 repeat Tile's layout and the sprite's
    // height, so a change there must be made here too, or units will stand off centre.
    s.pivotY = 1.0 - (6 + (200 - 12 - 22 - 6) / 2.0) / 200.0;
    return s;
  };
  a.sprites.push_back(tile("base_green", 0xa8e86a, 0x6cc44a, 0x8a6a42, 0x2f6a2a, 0));
  // Golden sand in spite of its name: the last argument, 1, selects the sand texture in Tile.
  a.sprites.push_back(tile("base_grey", 0xffe9a8, 0xffc24d, 0xd9823f, 0x8a4a1e, 1));
  a.sprites.push_back(tile("base_Blue", 0xa8e0ff, 0x5ab0f0, 0x3a7ab8, 0x1c4f8a, 2));
  return a;
}

AtlasDef ShopAtlas() {
  AtlasDef a;
  a.tag = "Shop";
  // The three shop buttons share size, radius, lip and borders, so swapping one for another does
  // not move anything in the layout.
  a.sprites.push_back(Sprite("btn_ing_blue", 200, 92,
                             [](cairo_t* cr, int w, int h) { Button(cr, w, h, FaceNamed("blue"), 28, 8); },
                             {38, 46, 38, 38}));
  a.sprites.push_back(Sprite("btn_no", 200, 92,
                             [](cairo_t* cr, int w, int h) { Button(cr, w, h, FaceNamed("grey"), 28, 8); },
                             {38, 46, 38, 38}));
  a.sprites.push_back(Sprite("btn_inactivated", 200, 92, LockedButton, {38, 46, 38, 38}));
  a.sprites.push_back(Sprite("pic_yes", 64, 64, [](cairo_t* cr, int w, int h) {
    HeartIcon(cr, w / 2.0, h / 2.0, w * 0.8, Color::Hex(0xff8fb0), Color::Hex(0xf03e6e), Color::Hex(0x8c1a3c));
  }));
  // The same heart as pic_yes, in greys.
  a.sprites.push_back(Sprite("pic_no", 64, 64, [](cairo_t* cr, int w, int h) {
    HeartIcon(cr, w / 2.0, h / 2.0, w * 0.8, Color::Hex(0xdee2e6), Color::Hex(0xadb5bd), Color::Hex(0x5c636e));
  }));
  a.sprites.push_back(Sprite("pic_inactivated", 64, 64, LockIcon));
  a.sprites.push_back(Sprite("shop_row", 200, 160, ShopRow, {44, 52, 44, 44}));
  a.sprites.push_back(Sprite("shop_icon_frame", 150, 150, IconFrame, {40, 40, 40, 40}));
  return a;
}

AtlasDef GoodsAtlas() {
  AtlasDef a;
  a.tag = "Goods";
  a.sprites.push_back(Sprite("coins_gold", 160, 160, CoinPile));
  // The same recipe and size as icon_diamond in Main, so the pixels are equal. DuplicateSprites
  // does not report it, as it compares sprites within one atlas.
  a.sprites.push_back(Sprite("Diamond", 128, 128, DiamondIcon));
  a.sprites.push_back(Sprite("Diamond_big", 180, 180, DiamondPile));
  a.sprites.push_back(Sprite("like_big", 160, 160, LikeIcon));
  return a;
}

AtlasDef ChipsAtlas() {
  AtlasDef a;
  a.tag = "Chips";
  // The letters' colours are written out again for the icon_ versions in ExchangeAtlas, so a new
  // colour has to be entered in both places.
  a.sprites.push_back(Sprite("S", 96, 96, [](cairo_t* cr, int w, int h) { QualityMark(cr, w, h, 'S', 0xffd21e); }));
  a.sprites.push_back(Sprite("A", 96, 96, [](cairo_t* cr, int w, int h) { QualityMark(cr, w, h, 'A', 0xb037ff); }));
  a.sprites.push_back(Sprite("B", 96, 96, [](cairo_t* cr, int w, int h) { QualityMark(cr, w, h, 'B', 0x307fff); }));
  return a;
}

AtlasDef ExchangeAtlas() {
  AtlasDef a;
  a.tag = "GameExchange";
  // DiamondIcon and CoinIcon again, at half the 128 px they have in Main; each atlas draws its own
  // copy at the size it needs, so nothing is scaled down from a larger picture.
  a.sprites.push_back(Sprite("icon_gem", 64, 64, DiamondIcon));
  a.sprites.push_back(Sprite("icon_coin", 64, 64, CoinIcon));
  a.sprites.push_back(Sprite("icon_level", 64, 64, LevelIcon));
  a.sprites.push_back(Sprite("Fragments", 96, 96, FragmentIcon));
  a.sprites.push_back(Sprite("ad", 64, 64, PlayIcon));
  a.sprites.push_back(Sprite("btn_exchange_gray", 200, 92,
                             [](cairo_t* cr, int w, int h) { Button(cr, w, h, FaceNamed("grey"), 28, 8); },
                             {38, 46, 38, 38}));
  a.sprites.push_back(Sprite("btn_exchange_blue", 200, 92,
                             [](cairo_t* cr, int w, int h) { Button(cr, w, h, FaceNamed("blue"), 28, 8); },
                             {38, 46, 38, 38}));
  a.sprites.push_back(Sprite("btn_exchange_red", 200, 92,
                             [](cairo_t* cr, int w, int h) { Button(cr, w, h, FaceNamed("red"), 28, 8); },
                             {38, 46, 38, 38}));
  a.sprites.push_back(
      Sprite("icon_S", 96, 96, [](cairo_t* cr, int w, int h) { QualityMark(cr, w, h, 'S', 0xffd21e); }));
  a.sprites.push_back(
      Sprite("icon_A", 96, 96, [](cairo_t* cr, int w, int h) { QualityMark(cr, w, h, 'A', 0xb037ff); }));
  a.sprites.push_back(
      Sprite("icon_B", 96, 96, [](cairo_t* cr, int w, int h) { QualityMark(cr, w, h, 'B', 0x307fff); }));
  return a;
}

}  // namespace

// Returns recipes and draws nothing yet. Rendered atlases point back into these definitions, so
// the caller has to keep the returned vector, unchanged, until it is done with them.
std::vector<AtlasDef> UiAtlases() { return {MainAtlas(), ShopAtlas(), GoodsAtlas(), ChipsAtlas(), ExchangeAtlas()}; }

}  // namespace Art
