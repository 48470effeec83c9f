/*
 * Renders one chart twice through the same drawing routine, first to a PNG image surface and then
 * to an SVG surface, so both files show the same picture. Drawing first scans the points for their
 * range, then fixes the two axes, and from there on places everything through the two mappings
 * built on them. Grid, frame and titles come before the series, so the lines lie on top. Nothing
 * is kept between calls.
 */
#include "Charts.hpp"

#include <cairo-svg.h>
#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sim {

namespace {

// The margins leave a plot of 960 - 90 - 180 = 690 by 600 - 56 - 64 = 480; the wide right one
// holds the legend.
constexpr double kWidth = 960, kHeight = 600;
constexpr double kLeft = 90, kRight = 180, kTop = 56, kBottom = 64;

struct Rgb {
  double r, g, b;
};
// Distinct in colour and in lightness, so the lines stay apart in grey print too.
constexpr Rgb kPalette[] = {{0.11, 0.45, 0.74}, {0.85, 0.37, 0.0},  {0.17, 0.63, 0.17}, {0.80, 0.15, 0.30},
                            {0.50, 0.30, 0.70}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.35, 0.35, 0.35},
                            {0.74, 0.74, 0.13}, {0.09, 0.75, 0.81}};

// On a log axis lo and hi are exponents, while Map still takes the plain value: with lo 0 and hi
// 3, Map(100) is 2/3. hi must differ from lo, and a log axis needs a value above 0.
struct Axis {
  double lo = 0, hi = 1;
  bool log = false;
  double Map(double v) const { return ((log ? std::log10(v) : v) - lo) / (hi - lo); }
};

// "Nice" steps: 1, 2 or 5 times a power of ten, about `want` of them over the range.
double Step(double range, int want) {
  // The range must be above 0. For 3600 and 8 steps, raw is 450 and p is 100, so 1 and 2 are too
  // small and the step is 500.
  const double raw = range / want;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10 * p;
}

// Gives 3e+06 for 3000000, 250 for 250, 2.5 for 2.5 and 5e-03 for 0.005. The a > 0 test keeps zero
// out of the exponent form, so it prints as 0.
std::string Label(double v) {
  const double a = std::fabs(v);
  if (a >= 1e6 || (a > 0 && a < 1e-2)) return fmt::format("{:.0e}", v);
  if (a >= 100 || v == std::floor(v)) return fmt::format("{:.0f}", v);
  return fmt::format("{:.2g}", v);
}

// alignX is the share of the text's width that goes left of x: 0 starts at x, 0.5 centres on it, 1
// ends there. y is the baseline.
void Text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - e.x_advance * alignX, y);
  cairo_show_text(cr, s.c_str());
}

void Draw(cairo_t* cr, const Chart& c) {
  Axis x, y;
  y.log = c.logY;
  // The range starts inside out, so the first point sets both ends; if xmin is still above xmax
  // after the loop, no point could be drawn.
  double xmin = std::numeric_limits<double>::max(), xmax = -xmin, ymin = xmin, ymax = -xmin;
  for (const Series& s : c.series) {
    for (auto [px, py] : s.points) {
      if (y.log && py <= 0) continue;
      const double vy = y.log ? std::log10(py) : py;
      xmin = std::min(xmin, px), xmax = std::max(xmax, px);
      ymin = std::min(ymin, vy), ymax = std::max(ymax, vy);
    }
  }
  if (xmin > xmax) xmin = 0, xmax = 1, ymin = 0, ymax = 1;
  // A single x value would make Map divide by zero, so the range is widened by 1; the same is done
  // for y below.
  if (xmax == xmin) xmax = xmin + 1;
  // Linear charts take in zero, so heights can be compared. This precedes the equality test:
  // points all at 0 still get the range 0 to 1.
  if (!y.log) ymin = std::min(ymin, 0.0);
  if (ymax == ymin) ymax = ymin + 1;
  // Rounded out to whole decades: values from 30 to 5000 have logs of about 1.48 and 3.70, so the
  // axis runs from 1e1 to 1e4.
  if (y.log) ymin = std::floor(ymin), ymax = std::ceil(ymax);
  x.lo = xmin, x.hi = xmax, y.lo = ymin, y.hi = ymax;
  const double pw = kWidth - kLeft - kRight, ph = kHeight - kTop - kBottom;
  auto X = [&](double v) { return kLeft + x.Map(v) * pw; };
  // Turned over, because cairo's y grows downwards.
  auto Y = [&](double v) { return kTop + (1 - y.Map(v)) * ph; };

  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  // Grid and tick labels.
  cairo_set_line_width(cr, 1);
  const double xs = Step(x.hi - x.lo, 8);
  // Starts at the first multiple of the step inside the range. The small allowance keeps the last
  // line when repeated adding overshoots the end by a rounding error.
  for (double v = std::ceil(x.lo / xs) * xs; v <= x.hi + xs * 1e-9; v += xs) {
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_move_to(cr, X(v), kTop), cairo_line_to(cr, X(v), kTop + ph), cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    Text(cr, X(v), kTop + ph + 20, Label(v), 13, 0.5);
  }
  // Log steps are whole decades, thinned on long ranges: 25 decades give a line every 3.
  const double ys = y.log ? std::max(1.0, std::ceil((y.hi - y.lo) / 10)) : Step(y.hi - y.lo, 6);
  for (double e = std::ceil(y.lo / ys) * ys; e <= y.hi + ys * 1e-9; e += ys) {
    // e counts exponents on a log axis, but Y takes the plain value and applies the logarithm
    // itself.
    const double v = y.log ? std::pow(10.0, e) : e;
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_move_to(cr, kLeft, Y(v)), cairo_line_to(cr, kLeft + pw, Y(v)), cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    Text(cr, kLeft - 8, Y(v) + 4, y.log ? fmt::format("1e{:.0f}", e) : Label(v), 13, 1);
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_rectangle(cr, kLeft, kTop, pw, ph);
  cairo_stroke(cr);

  // Titles.
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  Text(cr, kLeft, 34, c.title, 20, 0);
  Text(cr, kLeft + pw / 2, kHeight - 18, c.xLabel, 14, 0.5);
  cairo_save(cr);
  cairo_translate(cr, 24, kTop + ph / 2);
  cairo_rotate(cr, -M_PI / 2);
  Text(cr, 0, 0, c.yLabel, 14, 0.5);
  cairo_restore(cr);

  // Lines, clipped to the plot, and the legend beside it.
  for (size_t i = 0; i < c.series.size(); ++i) {
    const Series& s = c.series[i];
    const Rgb col = kPalette[i % std::size(kPalette)];
    cairo_save(cr);
    cairo_rectangle(cr, kLeft, kTop, pw, ph);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, col.r, col.g, col.b);
    cairo_set_line_width(cr, 2.2);
    const double dash[] = {7, 5};
    // Past the palette the colours come round again, dashed.
    const bool dashed = s.dashed || i >= std::size(kPalette);
    cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
    // With the pen up the next point starts a new stretch, so a value a log axis cannot show
    // leaves a gap and not a line bridging it.
    bool pen = false;
    for (auto [px, py] : s.points) {
      if (y.log && py <= 0) {
        pen = false;
        continue;
      }
      if (pen)
        cairo_line_to(cr, X(px), Y(py));
      else
        cairo_move_to(cr, X(px), Y(py));
      pen = true;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    const double ly = kTop + 12 + 24 * static_cast<double>(i);
    cairo_set_source_rgb(cr, col.r, col.g, col.b);
    cairo_set_line_width(cr, 3);
    cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
    cairo_move_to(cr, kLeft + pw + 14, ly), cairo_line_to(cr, kLeft + pw + 40, ly), cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    Text(cr, kLeft + pw + 46, ly + 5, s.name, 13, 0);
  }
}

}  // namespace

// The PNG is finished first, and its failure returns before the SVG is begun; a failure of the SVG
// leaves the PNG on disk.
bool DrawChart(const Chart& chart, const std::string& base, std::string& error) {
  cairo_surface_t* png =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth), static_cast<int>(kHeight));
  cairo_t* cr = cairo_create(png);
  Draw(cr, chart);
  cairo_destroy(cr);
  const cairo_status_t wrote = cairo_surface_write_to_png(png, (base + ".png").c_str());
  cairo_surface_destroy(png);
  if (wrote != CAIRO_STATUS_SUCCESS) {
    error = base + ".png: " + cairo_status_to_string(wrote);
    return false;
  }
  cairo_surface_t* svg = cairo_svg_surface_create((base + ".svg").c_str(), kWidth, kHeight);
  cr = cairo_create(svg);
  Draw(cr, chart);
  cairo_destroy(cr);
  // Finishing writes out the rest of the SVG, so the status is read after it, and before the
  // surface is destroyed.
  cairo_surface_finish(svg);
  const cairo_status_t status = cairo_surface_status(svg);
  cairo_surface_destroy(svg);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = base + ".svg: " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace Sim
