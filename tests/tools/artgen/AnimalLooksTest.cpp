// Fifty levels a player tells apart at a glance: every pair of animal sprites must differ either in
// outline (silhouette) or in the colours they are painted with. Accessories alone are too small to count.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"
#include "support/ToolRun.hpp"

namespace {

// A pixel counts as part of the animal when nearly opaque: glows and drop shadows are translucent and
// would make every magical animal one big disc.
constexpr int kSolidAlpha = 230;
// Silhouettes are compared on a coarse grid so a one-pixel outline shift does not register.
constexpr int kGrid = 64;
// Colours: an RGB histogram with 6 steps per channel, each pixel shared between its neighbouring steps
// so a shade on either side of a step boundary still meets its twin.
constexpr int kSteps = 6;
constexpr int kBins = kSteps * kSteps * kSteps;

void AddColour(std::array<double, kBins>& bins, int r, int g, int b) {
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

// Silhouette distance is 1 - intersection/union of the solid cells; colour distance is half the L1
// distance of the normalised colour histograms (0 same palette, 1 no colour in common). A pair is told
// apart when shape / kShapeApart + colour / kColourApart >= 1: an outline 12 % different is enough with
// the same paint, a palette 60 % different is enough with the same outline, and in between each helps
// the other. The pairs players mixed up (grey mouse and koala, hamster and bear cub, raccoon and husky,
// kitten and fox) scored 0.87 to 0.95 before their recipes were changed.
constexpr double kShapeApart = 0.12;
constexpr double kColourApart = 0.60;

double Apartness(double shape, double colour) { return shape / kShapeApart + colour / kColourApart; }

struct Looks {
  std::vector<bool> solid;  // kGrid x kGrid
  std::array<double, kBins> colours{};
};

// Reads one sprite out of the atlas texture (cairo ARGB32, premultiplied).
Looks Measure(cairo_surface_t* atlas, int x0, int y0, int w, int h) {
  const unsigned char* data = cairo_image_surface_get_data(atlas);
  const int stride = cairo_image_surface_get_stride(atlas);
  Looks looks;
  std::vector<int> cellSolid(kGrid * kGrid, 0), cellAll(kGrid * kGrid, 0);
  double total = 0;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y0 + y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x0 + x];
      int a = static_cast<int>(p >> 24);
      int cell = (y * kGrid / h) * kGrid + x * kGrid / w;
      ++cellAll[cell];
      if (a < kSolidAlpha) continue;
      ++cellSolid[cell];
      auto channel = [&](int shift) { return std::min(255, static_cast<int>((p >> shift & 0xff) * 255 / a)); };
      AddColour(looks.colours, channel(16), channel(8), channel(0));
      total += 1;
    }
  }
  for (double& c : looks.colours) c = total > 0 ? c / total : 0;
  looks.solid.resize(kGrid * kGrid);
  for (int i = 0; i < kGrid * kGrid; ++i) looks.solid[i] = cellAll[i] > 0 && cellSolid[i] * 2 >= cellAll[i];
  return looks;
}

double SilhouetteDistance(const Looks& a, const Looks& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.solid.size(); ++i) {
    both += a.solid[i] && b.solid[i];
    either += a.solid[i] || b.solid[i];
  }
  return either == 0 ? 0 : 1.0 - static_cast<double>(both) / either;
}

double ColourDistance(const Looks& a, const Looks& b) {
  double sum = 0;
  for (int i = 0; i < kBins; ++i) sum += std::abs(a.colours[i] - b.colours[i]);
  return sum / 2;
}

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

}  // namespace

TEST(ArtgenAnimals, EveryPairDiffersInSilhouetteOrColour) {
  PastureTest::TempDir dir;
  ToolTest::Run run = ToolTest::Start("artgen", {"--out", dir.Path().string(), "--only", "AnimlIcon"});
  ASSERT_EQ(run.status, 0) << run.output;
  std::unique_ptr<cairo_surface_t, SurfaceFree> atlas(
      cairo_image_surface_create_from_png(dir.File("AnimlIcon.png").c_str()));
  ASSERT_EQ(cairo_surface_status(atlas.get()), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(atlas.get());
  nlohmann::json table = nlohmann::json::parse(ToolTest::Read(dir.Path() / "AnimlIcon.json"))["sprites"];

  std::vector<Looks> animals;
  for (int level = 1; level <= 50; ++level) {
    const auto& s = table["animal_" + std::to_string(level)];
    ASSERT_FALSE(s.is_null()) << level;
    animals.push_back(Measure(atlas.get(), s["x"], s["y"], s["w"], s["h"]));
  }

  std::ostringstream alike;
  int pairs = 0;
  for (size_t i = 0; i < animals.size(); ++i) {
    for (size_t j = i + 1; j < animals.size(); ++j) {
      double shape = SilhouetteDistance(animals[i], animals[j]);
      double colour = ColourDistance(animals[i], animals[j]);
      if (Apartness(shape, colour) < 1) {
        ++pairs;
        alike << "  animal_" << i + 1 << " and animal_" << j + 1 << ": silhouette " << shape << ", colour "
              << colour << "\n";
      }
    }
  }
  EXPECT_EQ(pairs, 0) << std::setprecision(3) << "near-duplicate animals (need silhouette / " << kShapeApart << " + colour / "
                      << kColourApart << " >= 1):\n"
                      << alike.str();
}

// The measure itself: a recoloured copy must count as different in colour, a moved part as different in
// shape, and an identical sprite as a duplicate.
TEST(ArtgenAnimals, DistancesSeeColourAndShape) {
  auto draw = [](uint32_t rgb, double earX) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, (rgb >> 16 & 0xff) / 255.0, (rgb >> 8 & 0xff) / 255.0, (rgb & 0xff) / 255.0);
    cairo_arc(cr, 64, 74, 40, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, earX, 10, 22, 40);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    Looks l = Measure(s, 0, 0, 128, 128);
    cairo_surface_destroy(s);
    return l;
  };
  Looks grey = draw(0x9a9a9a, 30), greyAgain = draw(0x9a9a9a, 30), orange = draw(0xff8a2a, 30),
        earMoved = draw(0x9a9a9a, 90);
  EXPECT_EQ(SilhouetteDistance(grey, greyAgain), 0);
  EXPECT_EQ(ColourDistance(grey, greyAgain), 0);
  EXPECT_GT(ColourDistance(grey, orange), 0.9);
  EXPECT_EQ(SilhouetteDistance(grey, orange), 0);
  EXPECT_GT(SilhouetteDistance(grey, earMoved), kShapeApart);
  EXPECT_LT(ColourDistance(grey, earMoved), 0.01);
}
