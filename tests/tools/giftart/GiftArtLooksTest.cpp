// The sample partner games' pictures, told apart the way the animals are: each game's icon and goods
// picture by a motif of its own (not only its tile's colour), each skin by its outfit's cut within its
// game, and every pair of the 45 skins by outline or colours.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "support/SpriteLooks.hpp"
#include "support/TempDir.hpp"
#include "support/ToolRun.hpp"

using namespace SpriteLooks;

namespace {

constexpr int kGames = 9;
constexpr int kSkins = 5;

// Pictures on a tile: the motif is what stands out from the tile's own colour on its row. The tile is a
// vertical gradient, so its colour is read just inside its left rim (past the outline); rows near the
// rounded corners, or off a round tile's sides, borrow the nearest row of the middle band.
constexpr int kRimInset = 10;
constexpr int kMotifContrast = 120;  // summed channel difference

Pixel TileColour(cairo_surface_t* picture, int y) {
  const int w = cairo_image_surface_get_width(picture);
  for (int x = 0; x < w / 2; ++x) {
    if (At(picture, x, y).a >= kSolidAlpha) return At(picture, std::min(w - 1, x + kRimInset), y);
  }
  return At(picture, w / 2, y);
}

SolidFn MotifOn(cairo_surface_t* picture) {
  const int h = cairo_image_surface_get_height(picture);
  std::vector<Pixel> tile(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) tile[static_cast<size_t>(y)] = TileColour(picture, std::clamp(y, h * 3 / 8, h - 1 - h * 3 / 8));
  return [tile](const Pixel& p) {
    if (p.a < kSolidAlpha) return false;
    const Pixel& t = tile[static_cast<size_t>(p.y)];
    return std::abs(p.r - t.r) + std::abs(p.g - t.g) + std::abs(p.b - t.b) >= kMotifContrast;
  };
}

struct Drawn {
  std::string name;
  Looks looks;
};

class GiftArtLooks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new PastureTest::TempDir();
    const ToolTest::Run run = ToolTest::Start("giftart", {"--out", dir_->Path().string()});
    status_ = run.status;
    output_ = run.output;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status_, 0) << output_; }

  // Reads a picture; `onTile` measures its outline as the motif over the tile.
  static Drawn Read(const std::string& relative, bool onTile) {
    Surface s = LoadPng((dir_->Path() / relative).string());
    EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << relative;
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return {relative, {}};
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    return {relative, onTile ? Measure(s.get(), 0, 0, w, h, MotifOn(s.get()), Paint::Solid) : Measure(s.get(), 0, 0, w, h)};
  }

  static std::string Pack(int game, const std::string& file) {
    return "gift_pack_" + std::to_string(game) + "/" + file + ".png";
  }

  static PastureTest::TempDir* dir_;
  static int status_;
  static std::string output_;
};

PastureTest::TempDir* GiftArtLooks::dir_ = nullptr;
int GiftArtLooks::status_ = -1;
std::string GiftArtLooks::output_;

enum class Rule { ShapeAlone, ShapeOrColour };

// Every pair of `pictures` that breaks `rule`, one line each.
std::string Alike(const std::vector<Drawn>& pictures, Rule rule, int* count) {
  std::ostringstream out;
  out << std::setprecision(3);
  *count = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      const double shape = SilhouetteDistance(pictures[i].looks, pictures[j].looks);
      const double colour = ColourDistance(pictures[i].looks, pictures[j].looks);
      const bool apart = rule == Rule::ShapeAlone ? shape >= kShapeApart : Apartness(shape, colour) >= 1;
      if (apart) continue;
      ++*count;
      out << "  " << pictures[i].name << " and " << pictures[j].name << ": silhouette " << shape << ", colour " << colour
          << "\n";
    }
  }
  return out.str();
}

}  // namespace

// The nine icons, entries, tabs and goods pictures: a game is told by its motif (its outline or its own
// paint, the tile left out) even where two tiles were painted alike, and each goods picture by the
// reward it shows.
TEST_F(GiftArtLooks, EachGameHasAMotifOfItsOwn) {
  struct Family {
    const char* what;
    std::function<std::string(int)> file;
  };
  const Family families[] = {
      {"icon", [](int g) { return "gift_icon_" + std::to_string(g) + ".png"; }},
      {"entry", [](int g) { return Pack(g, "entry_" + std::to_string(g)); }},
      {"tab", [](int g) { return Pack(g, "tab_" + std::to_string(g)); }},
      {"goods", [](int g) { return Pack(g, "goods_" + std::to_string(g)); }},
  };
  for (const Family& family : families) {
    std::vector<Drawn> pictures;
    for (int g = 1; g <= kGames; ++g) pictures.push_back(Read(family.file(g), true));
    int alike = 0;
    const std::string pairs = Alike(pictures, Rule::ShapeOrColour, &alike);
    EXPECT_EQ(alike, 0) << family.what << " pictures with look-alike motifs (need silhouette / " << kShapeApart
                        << " + colour / " << kColourApart << " >= 1):\n"
                        << pairs;
  }
}

// Within a game the five skins are five cuts of outfit, not one figure recoloured.
TEST_F(GiftArtLooks, SkinsOfOneGameDifferInCut) {
  for (int g = 1; g <= kGames; ++g) {
    std::vector<Drawn> skins;
    for (int k = 1; k <= kSkins; ++k) skins.push_back(Read(Pack(g, "skin_" + std::to_string(g) + "_" + std::to_string(k)), false));
    int alike = 0;
    const std::string pairs = Alike(skins, Rule::ShapeAlone, &alike);
    EXPECT_EQ(alike, 0) << "game " << g << " skins with the same outline:\n" << pairs;
  }
}

TEST_F(GiftArtLooks, EverySkinPairDiffersInSilhouetteOrColour) {
  std::vector<Drawn> skins;
  for (int g = 1; g <= kGames; ++g) {
    for (int k = 1; k <= kSkins; ++k) skins.push_back(Read(Pack(g, "skin_" + std::to_string(g) + "_" + std::to_string(k)), false));
  }
  int alike = 0;
  const std::string pairs = Alike(skins, Rule::ShapeOrColour, &alike);
  EXPECT_EQ(alike, 0) << "near-duplicate skins (need silhouette / " << kShapeApart << " + colour / " << kColourApart
                      << " >= 1):\n"
                      << pairs;
}

// The motif measure itself: a tile alone has no motif, a moved motif changes the outline, the same
// picture twice does not, and the tile's gradient is not taken for a motif.
TEST(GiftArtMotifMeasure, SeesTheMotifNotTheTile) {
  auto draw = [](double motifX, bool motif) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 192, 192);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 192);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.6, 0.85);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.2, 0.35, 0.6);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 4, 4, 184, 184);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (motif) {
      cairo_set_source_rgb(cr, 0.95, 0.8, 0.2);
      cairo_arc(cr, motifX, 96, 30, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    Looks l = Measure(s, 0, 0, 192, 192, MotifOn(s), Paint::Solid);
    cairo_surface_destroy(s);
    return l;
  };
  const Looks bare = draw(0, false), left = draw(60, true), leftAgain = draw(60, true), right = draw(132, true);
  EXPECT_EQ(std::count(bare.solid.begin(), bare.solid.end(), true), 0);
  EXPECT_GT(std::count(left.solid.begin(), left.solid.end(), true), 0);
  EXPECT_EQ(SilhouetteDistance(left, leftAgain), 0);
  EXPECT_GT(SilhouetteDistance(left, right), 0.9);
  // Only the motif's yellow is counted, not the blue tile around it.
  EXPECT_EQ(ColourDistance(left, right), 0);
}
