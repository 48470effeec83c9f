// Every label of the shipped views is readable on what it sits on: at least 3:1 (the WCAG large-text
// level; the game's labels are all large and bold). Dialog labels are judged against the kit sprite
// under them; the main screen's labels, which float over the board's scenery (badges, like pop-ups,
// counters, the bottom bar), against the pixels behind them in screenshots of a full, busy board.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"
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

// ---- labels over the board, judged against the pixels of a screenshot

// A label as the driver's dump reports it: its rectangle on the screen (pixels from the top left),
// its text and the colour it is drawn in.
struct Label {
  std::string path, text;
  Rgb ink;
  double x = 0, y = 0, w = 0, h = 0;
};

// The glyphs are where the picture with the texts differs from the same frame drawn without them
// (by more than kGlyphStep in a channel, anti-aliased edges included); each glyph pixel is judged
// against the pixel the text covers there. A label is judged by its worst 5 %: a sparkle may pass
// under a letter, a strip of bright grass showing through its pill may not.
constexpr int kGlyphStep = 24;
constexpr int kFewestGlyphPixels = 20;
constexpr double kWorstShare = 0.05;

struct Reading {
  enum class Kind { Measured, Covered, NoBackground };
  Kind kind = Kind::Measured;
  double ratio = 0;
};

uint32_t RawAt(cairo_surface_t* shot, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(shot);
  const int stride = cairo_image_surface_get_stride(shot);
  return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
}

Rgb PixelAt(cairo_surface_t* shot, int x, int y) {
  const uint32_t p = RawAt(shot, x, y);
  const double a = (p >> 24) / 255.0;
  if (a <= 0) return {0, 0, 0};
  return {(p >> 16 & 0xff) / 255.0 / a, (p >> 8 & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a};
}

bool Differs(uint32_t p, uint32_t q) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>(p >> shift & 0xff) - static_cast<int>(q >> shift & 0xff)) > kGlyphStep) return true;
  }
  return false;
}

// `labels[which]` in the screenshot `shot` against `bare`, the same frame without texts. The parts of
// its rectangle that other labels' rectangles cover are left out (a pop-up passing over a badge is a
// question of layout, not of colour). A label that leaves no mark is invisible when the paper under
// it has the ink's colour and covered (by a picture drawn over it) otherwise.
Reading Measure(cairo_surface_t* shot, cairo_surface_t* bare, const std::vector<Label>& labels, size_t which) {
  cairo_surface_flush(shot);
  cairo_surface_flush(bare);
  const Label& label = labels[which];
  const int width = cairo_image_surface_get_width(shot), height = cairo_image_surface_get_height(shot);
  if (cairo_image_surface_get_width(bare) != width || cairo_image_surface_get_height(bare) != height) return {Reading::Kind::NoBackground, 0};
  const int x0 = std::max(0, static_cast<int>(std::floor(label.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(label.y)));
  const int x1 = std::min(width, static_cast<int>(std::ceil(label.x + label.w)));
  const int y1 = std::min(height, static_cast<int>(std::ceil(label.y + label.h)));
  auto coveredByAnother = [&](int x, int y) {
    for (size_t i = 0; i < labels.size(); ++i) {
      const Label& o = labels[i];
      if (i != which && x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h) return true;
    }
    return false;
  };
  std::vector<double> glyphs, paper;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (coveredByAnother(x, y)) continue;
      const double ratio = Contrast(PixelAt(bare, x, y), label.ink);
      (Differs(RawAt(shot, x, y), RawAt(bare, x, y)) ? glyphs : paper).push_back(ratio);
    }
  if (glyphs.size() < static_cast<size_t>(kFewestGlyphPixels)) {
    if (paper.empty()) return {Reading::Kind::Covered};
    std::nth_element(paper.begin(), paper.begin() + static_cast<std::ptrdiff_t>(paper.size() / 2), paper.end());
    const double middle = paper[paper.size() / 2];
    return middle < 1.5 ? Reading{Reading::Kind::NoBackground, middle} : Reading{Reading::Kind::Covered};
  }
  const size_t worst = static_cast<size_t>(kWorstShare * static_cast<double>(glyphs.size()));
  std::nth_element(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(worst), glyphs.end());
  return {Reading::Kind::Measured, glyphs[worst]};
}

std::string Hex(const Rgb& c) {
  char out[8];
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  std::snprintf(out, sizeof out, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return out;
}

// The labels of a dumped view that reach the screen at full strength (a pop-up fading in or out is
// judged once it is fully there) and show some text.
void CollectLabels(const nlohmann::json& node, const std::string& path, std::vector<Label>& out) {
  if (!node.value("active", true)) return;
  const std::string here = path + "/" + node.value("name", "?");
  if (node.contains("ink") && node.contains("rect")) {
    const nlohmann::json& ink = node["ink"];
    const std::string text = node.value("text", "");
    const auto& r = node["rect"];
    Label label{here, text, {}, r[0], r[1], r[2], r[3]};
    if (ink.value("drawn", false) && ink.value("alpha", 0.0) >= 0.99 &&
        text.find_first_not_of(" \t\r\n") != std::string::npos && ParseHex(ink.value("color", ""), &label.ink))
      out.push_back(label);
  }
  if (node.contains("children"))
    for (const auto& child : node["children"]) CollectLabels(child, here, out);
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
                           "LoadingUI", "NetworkErrorUI", "GameExchangeFullView", "BeGameStarDialog", "WarningDialog",
                           "EechangeDialog", "ExchangeSuccessDialog", "MoreChipsDialog", "InstructionsDialog"}) {
    SCOPED_TRACE(view);
    nlohmann::json doc = nlohmann::json::parse(ToolTest::Read(fs::path(assets) / "UI" / (std::string(view) + ".json")));
    Walk(doc, "", "", atlas, low, checked);
  }
  EXPECT_GT(checked, 15) << "the switches, buttons and counters were found";
  EXPECT_TRUE(low.str().empty()) << "labels under 3:1:\n" << low.str();
}

namespace {

Rgb FromHex(uint32_t rgb) { return {(rgb >> 16 & 0xff) / 255.0, (rgb >> 8 & 0xff) / 255.0, (rgb & 0xff) / 255.0}; }

void Fill(cairo_t* cr, uint32_t rgb, double x, double y, double w, double h) {
  const Rgb c = FromHex(rgb);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

}  // namespace

// The measure on small drawn fixtures: a label at (10, 10), 100 x 40, whose "glyphs" are five bars of
// ink (x 30 to 82, y 20 to 40), drawn over a paper that may carry a strip of another colour across the
// glyphs' top, a small speck under one glyph, or other corners (the scenery past a rounded pill).
TEST(TextContrast, PixelMeasureJudgesTheInkAgainstThePixelsItCovers) {
  struct Case {
    const char* what;
    uint32_t paper, ink;
    uint32_t other = 0;       // the colour of the strip, speck or corners
    int stripRows = 0;        // rows of `other` across the glyphs' top
    bool speck = false;       // a 4 x 4 speck of `other` under the first glyph
    bool corners = false;     // the rectangle's corners show `other`
    bool overLabel = false;   // another label's rectangle lies over this one
    bool inkHidden = false;   // a picture drawn over the label: its glyphs never reach the screen
    Reading::Kind kind = Reading::Kind::Measured;
    bool readable = true;
  };
  using K = Reading::Kind;
  const Case cases[] = {
      {"white on the dark toast", 0x2E2A3A, 0xFFFFFF},
      {"dark green ink on the green pill", 0x8FD36A, 0x1B4D12},
      {"white straight on bright grass", 0xA8E07A, 0xFFFFFF, 0, 0, false, false, false, false, K::Measured, false},
      {"white on white", 0xFFFFFF, 0xFFFFFF, 0, 0, false, false, false, false, K::NoBackground, false},
      {"white on the toast with grass showing behind the glyphs' top", 0x2E2A3A, 0xFFFFFF, 0xA8E07A, 8, false, false,
       false, false, K::Measured, false},
      {"white on the toast with a sparkle under one letter", 0x2E2A3A, 0xFFFFFF, 0xFFF3A0, 0, true},
      {"white on a dark pill whose rounded ends leave grass in the corners", 0x2E2A3A, 0xFFFFFF, 0xA8E07A, 0, false, true},
      {"under another label", 0xA8E07A, 0xFFFFFF, 0, 0, false, false, true, false, K::Covered},
      {"under a picture", 0x2E2A3A, 0xFFFFFF, 0, 0, false, false, false, true, K::Covered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cairo_surface_t* bare = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 60);
    cairo_t* cr = cairo_create(bare);
    Fill(cr, c.paper, 0, 0, 120, 60);
    if (c.stripRows > 0) Fill(cr, c.other, 10, 20, 100, c.stripRows);
    if (c.speck) Fill(cr, c.other, 30, 30, 4, 4);
    if (c.corners) {
      for (double x : {10.0, 100.0})
        for (double y : {10.0, 40.0}) Fill(cr, c.other, x, y, 10, 10);
    }
    cairo_destroy(cr);
    cairo_surface_t* shot = cairo_surface_create_similar_image(bare, CAIRO_FORMAT_ARGB32, 120, 60);
    cr = cairo_create(shot);
    cairo_set_source_surface(cr, bare, 0, 0);
    cairo_paint(cr);
    if (!c.inkHidden) {
      for (int k = 0; k < 5; ++k) Fill(cr, c.ink, 30 + 12 * k, 20, 4, 20);
    }
    cairo_destroy(cr);
    std::vector<Label> labels{{"/Label", "text", FromHex(c.ink), 10, 10, 100, 40}};
    if (c.overLabel) labels.push_back({"/Over", "other", FromHex(c.ink), 5, 5, 110, 50});
    const Reading r = Measure(shot, bare, labels, 0);
    EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(c.kind));
    if (c.kind != K::Covered) EXPECT_EQ(r.ratio >= 3.0, c.readable) << "ratio " << r.ratio;
    // On a plain paper every glyph pixel covers the paper itself.
    if (c.kind == K::Measured && c.stripRows == 0 && !c.speck) {
      EXPECT_NEAR(r.ratio, Contrast(FromHex(c.ink), FromHex(c.paper)), 0.01);
    }
    cairo_surface_destroy(shot);
    cairo_surface_destroy(bare);
  }
}

namespace {

// A full board as a late player has it: all 25 grounds (grass, water and sand faces) with an animal
// on each and the widest numbers in the counters. Screenshots are taken while the like pop-ups of a
// production cycle rise and with a toast over the board; each is followed by the dump of what it shows.
std::string BusyBoardScript(int* shots) {
  std::ostringstream s;
  s << "frames 1\n"
       "prefs-set IsGetNoviceGiftPack 1\nprefs-set Guide_GameGift 1\nprefs-set Guide_PlayerGame 1\n"
       "prefs-set PassLevel 50\nprefs-set PassGroundCount 25\n"
       "prefs-set LikeCount 888888888888888\nprefs-set CoinCount 88888888\nprefs-set DiamondCount 88888\n";
  for (int i = 0; i < 25; ++i) s << "prefs-set Ground_UnitType" << i << " 1\nprefs-set Ground_AnimlLevel" << i << " " << 2 + 2 * i << "\n";
  s << "restart\nframes 30\n";
  *shots = 0;
  for (int k = 0; k < 7; ++k) {
    s << "screenshot shot" << *shots << ".png\nscreenshot bare" << *shots << ".png no-text\ndump MainUI\nframes 20\n";
    ++*shots;
  }
  s << "open Toast Automatic merging opens at level 8\nframes 20\nscreenshot shot" << *shots << ".png\nscreenshot bare" << *shots
    << ".png no-text\ndump Toast\n";
  ++*shots;
  return s.str();
}

}  // namespace

TEST(TextContrast, EveryLabelOverTheBoardStandsOutFromThePixelsBehindIt) {
  PastureTest::TempDir dir;
  int shots = 0;
  PastureTest::WriteFile(dir.Path() / "busy_board.cmds", BusyBoardScript(&shots));
  setenv("PASTURE_LOG", "off", 1);
  const ToolTest::Run run = ToolTest::Start(
      "pasture", {"--headless", "--data", dir.Path().string(), "--scene", "Game", "--seed", "7", "--script",
                  (dir.Path() / "busy_board.cmds").string()});
  ASSERT_TRUE(run.status == 0 || run.status == 3) << run.output;

  // The answers: one JSON line a command; a screenshot's answer names its file, then come the same
  // frame without texts and the dump of its labels.
  std::vector<nlohmann::json> answers;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    auto answer = nlohmann::json::parse(line, nullptr, false);
    if (answer.is_object() && answer.contains("ok")) answers.push_back(std::move(answer));
  }
  std::ostringstream low;
  std::map<std::string, std::set<std::string>> judged;  // by kind of label: which ones
  std::map<std::string, double> lowest;
  int popUps = 0;
  int pairs = 0;
  for (size_t i = 0; i + 2 < answers.size(); ++i) {
    if (!answers[i].contains("file") || !answers[i + 1].contains("file") || !answers[i + 2].contains("tree")) continue;
    ++pairs;
    const std::string file = answers[i]["file"], bareFile = answers[i + 1]["file"];
    cairo_surface_t* shot = cairo_image_surface_create_from_png(file.c_str());
    cairo_surface_t* bare = cairo_image_surface_create_from_png(bareFile.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS) << file;
    ASSERT_EQ(cairo_surface_status(bare), CAIRO_STATUS_SUCCESS) << bareFile;
    std::vector<Label> labels;
    CollectLabels(answers[i + 2]["tree"], "", labels);
    for (size_t l = 0; l < labels.size(); ++l) {
      const Reading r = Measure(shot, bare, labels, l);
      if (r.kind == Reading::Kind::Covered) continue;
      const std::string& path = labels[l].path;
      const std::string kind = path.find("LevelPool") != std::string::npos  ? "badge"
                               : path.find("LikePool") != std::string::npos ? "pop-up"
                                                                             : "other";
      judged[kind].insert(kind == "other" ? path : labels[l].text);
      popUps += kind == "pop-up";
      lowest[kind] = lowest.count(kind) ? std::min(lowest[kind], r.ratio) : r.ratio;
      if (r.ratio < 3.0) {
        low << "  " << fs::path(file).filename().string() << " " << path << " \"" << labels[l].text << "\" ("
            << Hex(labels[l].ink) << "): " << r.ratio << (r.kind == Reading::Kind::NoBackground ? " (no background)" : "")
            << "\n";
      }
    }
    cairo_surface_destroy(shot);
    cairo_surface_destroy(bare);
  }
  EXPECT_EQ(pairs, shots) << "every screenshot came with its dump";
  for (const auto& [kind, ratio] : lowest) std::cout << "lowest contrast of a " << kind << ": " << ratio << "\n";
  EXPECT_EQ(judged["badge"].size(), 25u) << "the level badge of every animal";
  EXPECT_GE(popUps, 10) << "like pop-ups in flight";
  EXPECT_GE(judged["other"].size(), 11u) << "the counters, the bottom bar and the toast";
  EXPECT_TRUE(low.str().empty()) << "labels under 3:1 against the pixels behind them:\n" << low.str();
}

namespace {

// The exchange screen in the states a player meets: goods collecting with every cost met and one not,
// goods owing and then holding enough videos, skins complete and short of fragments, a skin waiting in
// the queue. Each screenshot waits out the count animations and the toasts (2 s) first.
std::string ExchangeScript(int* shots) {
  const std::string rows = "GameExchangeFullView:Panel/ScrollRect/Viewport/Content/Page0/";
  std::ostringstream s;
  *shots = 0;
  auto shot = [&] {
    s << "wait 3\nscreenshot shot" << *shots << ".png\nscreenshot bare" << *shots << ".png no-text\ndump GameExchangeFullView\n";
    ++*shots;
  };
  // The tutorial's steps on this screen are done: its hand and cover would stand over the rows.
  s << "ads ok\nprefs-set Guide_GameGift 1\nprefs-set Guide_PlayerGame 1\nwait-for BeGameStarDialog 120\nwait 1\n"
       "tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem3\ntap BeGameStarDialog:Panel/Bg/SubmitBt\nwait 0.5\n"
       "tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem0\ntap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem6\n"
       "tap BeGameStarDialog:Panel/Bg/SubmitBt\nwait-for Game 120\nwait 1\ntap GiftPackUI:Panel/Bg/ClaimBt\nwait 1\n"
       "gift-screen goods\nwait 1\nkey W\nkey Q\n";
  shot();
  s << "tap " << rows << "GameExchangeItem_1/Bt\nwait 1\ntap EechangeDialog:Panel/Bg/InputField\ntype 4242\n"
    << "tap EechangeDialog:Panel/Bg/OkBt\n";
  shot();
  s << "key Z\n";
  shot();
  s << "tap GameExchangeFullView:Panel/Top/Close\nwait 1\ngift-screen skins\nwait 1\nkey E\n";
  shot();
  s << "tap " << rows << "GameExchangeItem_401/Bt\nwait 1\ntap EechangeDialog:Panel/Bg/InputField\ntype 4242\n"
    << "tap EechangeDialog:Panel/Bg/OkBt\nkey Z\n";
  shot();
  return s.str();
}

}  // namespace

// Every label of the exchange screen (title, reward and skin names, progress, buttons, state tags,
// queue lines) against the pixels it covers, in both modes and through a row's states.
TEST(TextContrast, EveryLabelOfTheExchangeScreenStandsOutFromThePixelsBehindIt) {
  PastureTest::TempDir dir;
  int shots = 0;
  PastureTest::WriteFile(dir.Path() / "exchange.cmds", ExchangeScript(&shots));
  setenv("PASTURE_LOG", "off", 1);
  const ToolTest::Run run = ToolTest::Start(
      "pasture", {"--headless", "--dev", "--data", dir.Path().string(), "--seed", "7", "--script",
                  (dir.Path() / "exchange.cmds").string()});
  ASSERT_TRUE(run.status == 0 || run.status == 3) << run.output;

  std::vector<nlohmann::json> answers;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    auto answer = nlohmann::json::parse(line, nullptr, false);
    if (!answer.is_object() || !answer.contains("ok")) continue;
    EXPECT_TRUE(answer["ok"].get<bool>()) << line;
    answers.push_back(std::move(answer));
  }
  std::ostringstream low;
  std::set<std::string> judged;
  int pairs = 0;
  for (size_t i = 0; i + 2 < answers.size(); ++i) {
    if (!answers[i].contains("file") || !answers[i + 1].contains("file") || !answers[i + 2].contains("tree")) continue;
    ++pairs;
    const std::string file = answers[i]["file"], bareFile = answers[i + 1]["file"];
    cairo_surface_t* shot = cairo_image_surface_create_from_png(file.c_str());
    cairo_surface_t* bare = cairo_image_surface_create_from_png(bareFile.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS) << file;
    ASSERT_EQ(cairo_surface_status(bare), CAIRO_STATUS_SUCCESS) << bareFile;
    std::vector<Label> labels;
    CollectLabels(answers[i + 2]["tree"], "", labels);
    for (size_t l = 0; l < labels.size(); ++l) {
      const Reading r = Measure(shot, bare, labels, l);
      if (r.kind == Reading::Kind::Covered) continue;
      // Rows are named by their key; what is judged is the kind of label.
      std::string path = labels[l].path;
      if (const size_t row = path.find("GameExchangeItem_"); row != std::string::npos) {
        path.replace(row, path.find('/', row) - row, "GameExchangeItem_*");
      }
      judged.insert(path);
      if (r.ratio < 3.0) {
        low << "  " << fs::path(file).filename().string() << " " << labels[l].path << " \"" << labels[l].text << "\" ("
            << Hex(labels[l].ink) << "): " << r.ratio << (r.kind == Reading::Kind::NoBackground ? " (no background)" : "")
            << "\n";
      }
    }
    cairo_surface_destroy(shot);
    cairo_surface_destroy(bare);
  }
  EXPECT_EQ(pairs, shots) << "every screenshot came with its dump";
  auto seen = [&](const std::string& part) {
    return std::any_of(judged.begin(), judged.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
  };
  for (const char* part : {"/Top/Title/Text", "/Content", "/Fill/Text", "/Bt/Text", "/State/Text", "/NeedTimesText",
                           "/OrdersAheadText", "/OrdersWilText"})
    EXPECT_TRUE(seen(part)) << part << " was judged";
  EXPECT_TRUE(low.str().empty()) << "labels under 3:1 against the pixels behind them:\n" << low.str();
}
