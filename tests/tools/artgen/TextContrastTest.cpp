// Every label of the shipped views is readable on the kit sprite it sits on: at least 3:1 (the WCAG
// large-text level; the game's labels are all large and bold).

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/ToolRun.hpp"

namespace fs = std::filesystem;

namespace {

struct Rgb {
  double r = 1, g = 1, b = 1;
};

double Luminance(const Rgb& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double Contrast(const Rgb& a, const Rgb& b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool ParseHex(const std::string& s, Rgb* out) {
  if (s.size() < 7 || s[0] != '#') return false;
  auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0; };
  *out = {byte(1), byte(3), byte(5)};
  return true;
}

// The average opaque colour of the middle of a sprite (where a label sits), from the atlas texture.
class Atlas {
 public:
  explicit Atlas(const fs::path& dir) {
    surface_ = cairo_image_surface_create_from_png((dir / "Main.png").string().c_str());
    table_ = nlohmann::json::parse(ToolTest::Read(dir / "Main.json"))["sprites"];
  }
  ~Atlas() { cairo_surface_destroy(surface_); }
  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

  bool Middle(const std::string& name, Rgb* out) const {
    if (!table_.contains(name)) return false;
    const auto& s = table_[name];
    int x0 = s["x"], y0 = s["y"], w = s["w"], h = s["h"];
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    double r = 0, g = 0, b = 0, n = 0;
    for (int y = y0 + h / 3; y < y0 + 2 * h / 3; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = x0 + w / 4; x < x0 + 3 * w / 4; ++x) {
        uint32_t p = row[x];
        double a = (p >> 24) / 255.0;
        if (a < 0.9) continue;
        r += (p >> 16 & 0xff) / 255.0 / a;
        g += (p >> 8 & 0xff) / 255.0 / a;
        b += (p & 0xff) / 255.0 / a;
        n += 1;
      }
    }
    if (n == 0) return false;
    *out = {r / n, g / n, b / n};
    return true;
  }

 private:
  cairo_surface_t* surface_ = nullptr;
  nlohmann::json table_;
};

// Walks a view template; `under` is the nearest kit sprite drawn below the node.
void Walk(const nlohmann::json& node, const std::string& under, const std::string& path, const Atlas& atlas,
          std::ostringstream& low, int& checked) {
  std::string background = under;
  const nlohmann::json* text = nullptr;
  if (node.contains("components")) {
    for (const auto& c : node["components"]) {
      if (c.value("type", "") == "Image" && c.contains("sprite") && c["sprite"].is_object() &&
          c["sprite"].value("atlas", "") == "UI/Atlas/Main")
        background = c["sprite"].value("sprite", "");
      if (c.value("type", "") == "Text") text = &c;
    }
  }
  const std::string here = path + "/" + node.value("name", "?");
  Rgb ink, paper;
  if (text && !background.empty() && ParseHex(text->value("color", "#000000"), &ink) && atlas.Middle(background, &paper)) {
    ++checked;
    double ratio = Contrast(ink, paper);
    if (ratio < 3.0) low << "  " << here << " (" << text->value("color", "") << " on " << background << "): " << ratio << "\n";
  }
  if (node.contains("children")) {
    for (const auto& child : node["children"]) Walk(child, background, here, atlas, low, checked);
  }
}

}  // namespace

TEST(TextContrast, ContrastOfTheMeasureItself) {
  EXPECT_NEAR(Contrast({1, 1, 1}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(Contrast({1, 1, 1}, {1, 1, 1}), 1.0, 1e-9);
  Rgb grey;
  ASSERT_TRUE(ParseHex("#767676", &grey));
  EXPECT_NEAR(Contrast({1, 1, 1}, grey), 4.54, 0.01);  // the usual "just readable" grey
}

TEST(TextContrast, EveryLabelOfTheShippedViewsStandsOutFromItsButtonOrPanel) {
  const char* assets = std::getenv("PASTURE_ASSETS");
  ASSERT_NE(assets, nullptr) << "the tests run with PASTURE_ASSETS set";
  Atlas atlas(fs::path(assets) / "UI" / "Atlas");
  ASSERT_TRUE(atlas.ok());
  std::ostringstream low;
  int checked = 0;
  for (const char* view : {"SettingUI", "MainUI", "MainUI_LevelItem", "MainUI_LikeItem", "ShopUI", "ShopUI_Item",
                           "LoadingUI", "NetworkErrorUI"}) {
    SCOPED_TRACE(view);
    nlohmann::json doc = nlohmann::json::parse(ToolTest::Read(fs::path(assets) / "UI" / (std::string(view) + ".json")));
    Walk(doc, "", "", atlas, low, checked);
  }
  EXPECT_GT(checked, 15) << "the switches, buttons and counters were found";
  EXPECT_TRUE(low.str().empty()) << "labels under 3:1:\n" << low.str();
}
