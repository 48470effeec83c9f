#pragma once
// Drawing helpers shared by every sprite: colours, the rounded shapes the kit is made of, gradients,
// soft shadows and glows. All of it is plain cairo on ARGB32 surfaces, so the same recipe always gives
// the same pixels.

#include <cairo.h>

#include <cstdint>
#include <functional>

namespace Art {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;

  static Color Hex(uint32_t rgb, double alpha = 1) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
  }
  Color Alpha(double alpha) const { return {r, g, b, alpha}; }
  // Towards white (t > 0) or black (t < 0) by |t|.
  Color Shade(double t) const;
  // Hue rotation in degrees, keeping lightness and saturation.
  Color Hue(double degrees) const;
  Color Mix(const Color& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
};

using PathFn = std::function<void(cairo_t*)>;

void Set(cairo_t* cr, const Color& c);

// Paths (they only build the path; the caller fills or strokes).
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
// A star with rounded tips (the friendly kind).
void SoftStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);
void Polygon(cairo_t* cr, const double* xy, int points);

// Fills `path` with a vertical gradient from `top` to `bottom` between y0 and y1.
void FillVertical(cairo_t* cr, const PathFn& path, const Color& top, const Color& bottom, double y0, double y1);
// Fills `path` with a radial gradient lit from (lx, ly).
void FillRadial(cairo_t* cr, const PathFn& path, const Color& light, const Color& base, double lx, double ly,
                double radius);
// Strokes the outline of `path` with width `w` (half of it falls outside the shape).
void Outline(cairo_t* cr, const PathFn& path, const Color& c, double w);

// A soft blurred copy of `path`'s fill, offset by (dx, dy): drop shadows and glows. The blur works on
// a mask the size of the current target surface.
void SoftShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, const Color& c);

// The sticker look used by the kit: shadow, dark outline, gradient body, and a glossy top highlight.
struct Gloss {
  Color top, bottom, outline;
  double outlineWidth = 6;
  double shadow = 8;        // shadow offset downwards (0: none)
  double highlight = 0.45;  // strength of the upper sheen
};
void GlossyShape(cairo_t* cr, const PathFn& path, double x, double y, double w, double h, const Gloss& g);

// Stroked line helpers for icons and glyphs.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Color& c);

}  // namespace Art
