/*
 * Drawing helpers on top of cairo, in two layers. The shape functions only append a closed outline
 * to the current path, so several can be joined into one shape. The painting functions take such
 * an outline as a callback, because they have to replay it: GlossyShape runs the same path for
 * shadow, outline, fill and sheen. Painting leaves its colour and line settings on the context,
 * except where a save and restore surrounds it.
 */
#include "Draw.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Art {
namespace {

constexpr double kPi = std::numbers::pi;

// Gives the hue in degrees from 0 to 360, and saturation and lightness from 0 to 1.
void ToHsl(const Color& c, double& h, double& s, double& l) {
  double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  l = (mx + mn) / 2;
  // Greys have no hue, and leaving here also avoids dividing by zero below.
  if (mx == mn) {
    h = s = 0;
    return;
  }
  double d = mx - mn;
  s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  if (mx == c.r) {
    // Adding 6 keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, which is 330
    // degrees.
    h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
  } else if (mx == c.g) {
    h = (c.b - c.r) / d + 2;
  } else {
    h = (c.r - c.g) / d + 4;
  }
  h *= 60;
}

// Here t is a fraction of a full turn. One wrap each way is enough, since FromHsl passes values
// between -1/3 and 4/3.
double HueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

Color FromHsl(double h, double s, double l, double a) {
  if (s == 0) return {l, l, l, a};
  double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  // The double fmod also handles negative angles: -30 becomes 330 before the division.
  double hh = std::fmod(std::fmod(h, 360) + 360, 360) / 360;
  return {HueToRgb(p, q, hh + 1.0 / 3), HueToRgb(p, q, hh), HueToRgb(p, q, hh - 1.0 / 3), a};
}

// One box-blur pass over rows (stride step 1) or columns (stride step = row stride) of an A8 mask.
void BoxPass(std::vector<uint8_t>& px, int w, int h, int stride, int radius, bool horizontal) {
  // The sum slides along the line, adding one pixel and dropping another, so the cost does not
  // grow with the radius. Needs at least one pixel per line.
  int n = horizontal ? w : h;
  int lines = horizontal ? h : w;
  std::vector<int> line(static_cast<size_t>(n));
  for (int l = 0; l < lines; ++l) {
    auto idx = [&](int i) { return horizontal ? l * stride + i : i * stride + l; };
    // Works from a copy, because px is overwritten on the way and the window still needs the
    // unblurred values behind it.
    for (int i = 0; i < n; ++i) line[static_cast<size_t>(i)] = px[static_cast<size_t>(idx(i))];
    int sum = 0, span = 2 * radius + 1;
    for (int i = -radius; i <= radius; ++i) sum += line[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    for (int i = 0; i < n; ++i) {
      px[static_cast<size_t>(idx(i))] = static_cast<uint8_t>(sum / span);
      sum += line[static_cast<size_t>(std::clamp(i + radius + 1, 0, n - 1))];
      sum -= line[static_cast<size_t>(std::clamp(i - radius, 0, n - 1))];
    }
  }
}

}  // namespace

// White or black is given this colour's own alpha, so shading does not aim at a different opacity.
// Negative t darkens.
Color Color::Shade(double t) const {
  if (t >= 0) return Mix(Color{1, 1, 1, a}, t);
  return Mix(Color{0, 0, 0, a}, -t);
}

// Greys come back unchanged, because their saturation is 0.
Color Color::Hue(double degrees) const {
  double h, s, l;
  ToHsl(*this, h, s, l);
  return FromHsl(h + degrees, s, l, a);
}

void Set(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius over half a side would make the corner arcs overlap. A 10 x 30 rectangle asked for 15
  // gets 5 and becomes a capsule.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  // Only the corners are drawn; cairo joins each arc to the previous point with a straight line,
  // which makes the sides.
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // Scaling by zero would give a matrix that cannot be inverted and put the context into an error
  // state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  // The path keeps its stretched points, but the old matrix is back before any stroke, so outlines
  // have an even width.
  cairo_restore(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // Subtracting a quarter turn puts the first tip at the top, as y grows downwards. Five points
    // make 10 corners, 36 degrees apart.
    double a = rotation - kPi / 2 + i * kPi / points;
    double r = i % 2 ? inner : outer;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void SoftStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
  cairo_new_sub_path(cr);
  int n = 2 * points;
  auto pt = [&](int i, double& x, double& y) {
    double a = rotation - kPi / 2 + i * kPi / points;
    double r = i % 2 ? inner : outer;
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
  };
  // Curves through the midpoints of each edge, with the corners as control points.
  double x0, y0, x1, y1;
  pt(0, x0, y0);
  pt(1, x1, y1);
  cairo_move_to(cr, (x0 + x1) / 2, (y0 + y1) / 2);
  // Each step rounds one corner, from the midpoint before it to the midpoint after it. The last
  // step handles corner 0 and ends where the path began.
  for (int i = 1; i <= n; ++i) {
    double cx1, cy1, nx, ny;
    pt(i % n, cx1, cy1);
    pt((i + 1) % n, nx, ny);
    double mx = (cx1 + nx) / 2, my = (cy1 + ny) / 2;
    // The control points go 1 - k of the way to the corner: 80% for the odd, inner corners and 38%
    // for the tips.
    double k = i % 2 ? 0.2 : 0.62;  // tips rounder than the inner corners
    double px, py;
    pt((i - 1 + n) % n, px, py);
    double pmx = (px + cx1) / 2, pmy = (py + cy1) / 2;
    cairo_curve_to(cr, pmx + (cx1 - pmx) * (1 - k), pmy + (cy1 - pmy) * (1 - k), mx + (cx1 - mx) * (1 - k),
                   my + (cy1 - my) * (1 - k), mx, my);
  }
  cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double size) {
  // `size` is the full width; the point sits at cy + 0.5 * size.
  double s = size / 2;
  // Goes up the left side to the dip, then down the right with mirrored numbers; a change to one
  // half needs the same change in the other.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + 0.95 * s);
  cairo_curve_to(cr, cx - 0.35 * s, cy + 0.65 * s, cx - 1.05 * s, cy + 0.2 * s, cx - 1.0 * s, cy - 0.32 * s);
  cairo_curve_to(cr, cx - 0.96 * s, cy - 0.82 * s, cx - 0.32 * s, cy - 1.0 * s, cx, cy - 0.52 * s);
  cairo_curve_to(cr, cx + 0.32 * s, cy - 1.0 * s, cx + 0.96 * s, cy - 0.82 * s, cx + 1.0 * s, cy - 0.32 * s);
  cairo_curve_to(cr, cx + 1.05 * s, cy + 0.2 * s, cx + 0.35 * s, cy + 0.65 * s, cx, cy + 0.95 * s);
  cairo_close_path(cr);
}

void Polygon(cairo_t* cr, const double* xy, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points; ++i) {
    if (i == 0) {
      cairo_move_to(cr, xy[0], xy[1]);
    } else {
      cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    }
  }
  cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, const PathFn& path, const Color& top, const Color& bottom, double y0, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  // Drops any leftover path, which would otherwise be filled too.
  cairo_new_path(cr);
  path(cr);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this releases only ours.
  cairo_pattern_destroy(p);
}

void FillRadial(cairo_t* cr, const PathFn& path, const Color& light, const Color& base, double lx, double ly,
                double radius) {
  cairo_pattern_t* p = cairo_pattern_create_radial(lx, ly, 0, lx, ly, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, light.a);
  cairo_pattern_add_color_stop_rgba(p, 1, base.r, base.g, base.b, base.a);
  cairo_new_path(cr);
  path(cr);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Half of the width falls outside the path. Callers that fill afterwards cover the inner half.
void Outline(cairo_t* cr, const PathFn& path, const Color& c, double w) {
  cairo_new_path(cr);
  path(cr);
  Set(cr, c);
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Draws the shape into an alpha mask as large as the target, blurs it, and paints the colour
// through it. Call it before the shape itself, or the shadow lands on top.
void SoftShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, const Color& c) {
  cairo_surface_t* target = cairo_get_target(cr);
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  if (w <= 0 || h <= 0) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* m = cairo_create(mask);
  cairo_matrix_t mat;
  cairo_get_matrix(cr, &mat);
  // Applied outside the caller's matrix, so the offset is in target pixels and does not scale or
  // rotate with the shape.
  cairo_translate(m, dx, dy);
  cairo_transform(m, &mat);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  path(m);
  cairo_fill(m);
  cairo_destroy(m);
  cairo_surface_flush(mask);
  int stride = cairo_image_surface_get_stride(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  std::vector<uint8_t> px(data, data + static_cast<size_t>(stride) * static_cast<size_t>(h));
  // Half the blur, truncated, but at least 1: 12.6 gives 6. Three rounds of box blur come close to
  // a Gaussian.
  int radius = std::max(1, static_cast<int>(blur / 2));
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(px, w, h, stride, radius, true);
    BoxPass(px, w, h, stride, radius, false);
  }
  std::copy(px.begin(), px.end(), data);
  // Tells cairo that the bytes were changed behind its back.
  cairo_surface_mark_dirty(mask);
  cairo_save(cr);
  // The mask already includes the caller's matrix, which must not be applied twice.
  cairo_identity_matrix(cr);
  Set(cr, c);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void GlossyShape(cairo_t* cr, const PathFn& path, double x, double y, double w, double h, const Gloss& g) {
  if (g.shadow > 0) SoftShadow(cr, path, 0, g.shadow, g.shadow * 1.5, Color{0.1, 0.12, 0.2, 0.35});
  // Doubled because the fill on the next line covers the inner half, leaving outlineWidth visible.
  Outline(cr, path, g.outline, g.outlineWidth * 2);
  FillVertical(cr, path, g.top, g.bottom, y, y + h);
  if (g.highlight > 0) {
    // The sheen: the upper part of the shape, inset, fading downwards.
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    // Holds the sheen inside the shape. A clip can only be narrowed, so the restore below is
    // needed to undo it.
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, g.highlight);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    double inset = std::min(w, h) * 0.08;
    // For a 100 x 100 box this spans y + 4.8 to y + 52.8 while the gradient ends at y + 55, so the
    // lower edge is almost invisible.
    RoundRect(cr, x + inset, y + inset * 0.6, w - 2 * inset, h * 0.48, std::min(w, h) * 0.3);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  }
}

// The round caps add half the width beyond each end point.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  Set(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

}  // namespace Art
