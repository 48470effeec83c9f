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

#include "support/SpriteLooks.hpp"
#include "support/TempDir.hpp"
#include "support/ToolRun.hpp"

using namespace SpriteLooks;

// The pairs players mixed up (grey mouse and koala, hamster and bear cub, raccoon and husky, kitten and
// fox) scored 0.87 to 0.95 on the apartness measure before their recipes were changed.

TEST(ArtgenAnimals, EveryPairDiffersInSilhouetteOrColour) {
  PastureTest::TempDir dir;
  ToolTest::Run run = ToolTest::Start("artgen", {"--out", dir.Path().string(), "--only", "AnimlIcon"});
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json doc = nlohmann::json::parse(ToolTest::Read(dir.Path() / "AnimlIcon.json"));
  const nlohmann::json& table = doc["sprites"];
  // The icons come in pages of a few levels each.
  std::vector<std::unique_ptr<cairo_surface_t, SurfaceFree>> pages;
  for (const auto& file : doc.value("pages", std::vector<std::string>{"AnimlIcon.png"})) {
    pages.emplace_back(cairo_image_surface_create_from_png(dir.File(file).c_str()));
    ASSERT_EQ(cairo_surface_status(pages.back().get()), CAIRO_STATUS_SUCCESS) << file;
    cairo_surface_flush(pages.back().get());
  }

  std::vector<Looks> animals;
  for (int level = 1; level <= 50; ++level) {
    const auto& s = table["animal_" + std::to_string(level)];
    ASSERT_FALSE(s.is_null()) << level;
    const size_t page = s.value("page", 0);
    ASSERT_LT(page, pages.size()) << level;
    animals.push_back(Measure(pages[page].get(), s["x"], s["y"], s["w"], s["h"]));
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
