#pragma once
// How far apart two pictures look to a player: the outline of their solid parts and the colours they are
// painted with. Shared by the tests that keep the animals, the partner games' icons and the skins told
// apart at a glance. Pictures are cairo ARGB32 surfaces (premultiplied); link cairo to use this.

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace SpriteLooks {

// Silhouettes are compared on a coarse grid so a one-pixel outline shift does not register.
constexpr int kGrid = 64;
// Colours: an RGB histogram with 6 steps per channel, each pixel shared between its neighbouring steps
// so a shade on either side of a step boundary still meets its twin.
constexpr int kSteps = 6;
constexpr int kBins = kSteps * kSteps * kSteps;
// A pixel counts as solid when nearly opaque: glows, halos and drop shadows are translucent and would
// make every magical animal one big disc.
constexpr int kSolidAlpha = 230;

// A pair is told apart when shape / kShapeApart + colour / kColourApart >= 1: an outline 12 % different
// is enough with the same paint, a palette 60 % different is enough with the same outline, and in
// between each helps the other.
constexpr double kShapeApart = 0.12;
constexpr double kColourApart = 0.60;

inline double Apartness(double shape, double colour) { return shape / kShapeApart + colour / kColourApart; }

struct Looks {
  std::vector<bool> solid;  // kGrid x kGrid
  std::array<double, kBins> colours{};
};

struct Pixel {
  int x, y;     // inside the measured rectangle
  int r, g, b;  // un-premultiplied
  int a;
};

// Which pixels make the outline; by default the nearly opaque ones.
using SolidFn = std::function<bool(const Pixel&)>;

inline bool Opaque(const Pixel& p) { return p.a >= kSolidAlpha; }

inline void AddColour(std::array<double, kBins>& bins, int r, int g, int b) {
  double at[3] = {r * (kSteps - 1) / 255.0, g * (kSteps - 1) / 255.0, b * (kSteps - 1) / 255.0};
  int lo[3];
  double frac[3];
  for (int c = 0; c < 3; ++c) {
    lo[c] = std::min(kSteps - 2, static_cast<int>(at[c]));
    frac[c] = at[c] - lo[c];
  }
  for (int corner = 0; corner < 8; ++corner) {
    double weight = 1;
    int index = 0;
    for (int c = 0; c < 3; ++c) {
      bool up = corner >> c & 1;
      weight *= up ? frac[c] : 1 - frac[c];
      index = index * kSteps + lo[c] + up;
    }
    bins[index] += weight;
  }
}

inline Pixel At(cairo_surface_t* s, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  const int a = static_cast<int>(p >> 24);
  auto channel = [&](int shift) { return a == 0 ? 0 : std::min(255, static_cast<int>((p >> shift & 0xff) * 255 / a)); };
  return {x, y, channel(16), channel(8), channel(0), a};
}

enum class Paint { Opaque, Solid };

// The grid cells at least half covered by solid pixels, and the colours of every nearly opaque pixel
// (or, with Paint::Solid, of the solid ones only: a motif's own paint without its tile).
inline Looks Measure(cairo_surface_t* picture, int x0, int y0, int w, int h, const SolidFn& solidFn = Opaque,
                     Paint paint = Paint::Opaque) {
  Looks looks;
  std::vector<int> cellSolid(kGrid * kGrid, 0), cellAll(kGrid * kGrid, 0);
  double total = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Pixel p = At(picture, x0 + x, y0 + y);
      const int cell = (y * kGrid / h) * kGrid + x * kGrid / w;
      ++cellAll[cell];
      p.x = x;
      p.y = y;
      const bool solid = solidFn(p);
      if (solid) ++cellSolid[cell];
      if (paint == Paint::Solid ? solid : p.a >= kSolidAlpha) {
        AddColour(looks.colours, p.r, p.g, p.b);
        total += 1;
      }
    }
  }
  for (double& c : looks.colours) c = total > 0 ? c / total : 0;
  looks.solid.resize(kGrid * kGrid);
  for (int i = 0; i < kGrid * kGrid; ++i) looks.solid[i] = cellAll[i] > 0 && cellSolid[i] * 2 >= cellAll[i];
  return looks;
}

// 1 - intersection/union of the solid cells.
inline double SilhouetteDistance(const Looks& a, const Looks& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.solid.size(); ++i) {
    both += a.solid[i] && b.solid[i];
    either += a.solid[i] || b.solid[i];
  }
  return either == 0 ? 0 : 1.0 - static_cast<double>(both) / either;
}

// Half the L1 distance of the normalised colour histograms: 0 same palette, 1 no colour in common.
inline double ColourDistance(const Looks& a, const Looks& b) {
  double sum = 0;
  for (int i = 0; i < kBins; ++i) sum += std::abs(a.colours[i] - b.colours[i]);
  return sum / 2;
}

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

inline Surface LoadPng(const std::string& file) {
  Surface s(cairo_image_surface_create_from_png(file.c_str()));
  if (cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS) cairo_surface_flush(s.get());
  return s;
}

}  // namespace SpriteLooks
