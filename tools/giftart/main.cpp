// giftart: the sample partner games' pictures. For game g (1..9): gift_icon_g.png, and the folder
// gift_pack_g/ holding banner_g, tab_g, entry_g, goods_g, skin_g_1..5 and card_g_1..5 (PNG). Each game
// has its own hue and emblem, so the nine are told apart at a glance; the same run always draws the
// same pixels.

#include <CLI/CLI.hpp>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "Draw.hpp"

namespace fs = std::filesystem;
using Art::Color;

namespace {

struct Game {
  // Read as 0xRRGGBB by Color::Hex. Panel and Figure derive their shades from this one value, so
  // changing it recolours the game's whole set apart from fixed colours such as skin, eyes, coins
  // and stars.
  uint32_t hue;
  int emblem;  // 0 star, 1 heart, 2 circle, 3 diamond
};

// Indexed by game number minus one, so the order decides which files a row draws. Emblems repeat
// (games 1, 4 and 6 all have kind 0); it is hue and emblem together that keep the games apart.
const Game kGames[9] = {{0x3f8f4f, 0}, {0x8a7a6a, 3}, {0xf2a93b, 2}, {0xc8743a, 0}, {0x6fae4a, 1},
                        {0x5a5fd1, 0}, {0x2f9bb5, 2}, {0xb0705f, 3}, {0xd2527f, 1}};

// Only adds the outline to the current path; the caller fills or strokes it. Any kind outside 0 to
// 2 becomes the diamond.
void Emblem(cairo_t* cr, int kind, double cx, double cy, double r) {
  switch (kind) {
    case 0: Art::SoftStar(cr, cx, cy, r, r * 0.5, 5, -M_PI / 2); break;
    case 1: Art::Heart(cr, cx, cy, r * 1.8); break;
    case 2: Art::Ellipse(cr, cx, cy, r, r); break;
    default: {
      // Top, right, bottom, left. The sideways reach is 0.8 of r, so r = 10 gives a diamond 20
      // high and 16 wide.
      const double xy[] = {cx, cy - r, cx + r * 0.8, cy, cx, cy + r, cx - r * 0.8, cy};
      Art::Polygon(cr, xy, 4);
    }
  }
}

// Paints into a fresh transparent surface of w by h pixels and saves it. The context lives only
// during the call to paint. Creation needs no check of its own, because cairo returns an error
// object whose status the PNG write then reports.
bool Draw(const fs::path& file, int w, int h, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::cerr << "giftart: cannot write " << file << "\n";
  return ok;
}

// A rounded panel in the game's colours with its emblem; `variant` shifts the hue for skins/cards.
void Panel(cairo_t* cr, const Game& g, double w, double h, double radius, double variant, double emblemScale) {
  const Color base = Color::Hex(g.hue).Hue(variant);
  // Kept as a path builder because the fill and the outline each need the same shape. The inset of
  // 4 leaves room for the outline inside the picture.
  auto shape = [&](cairo_t* c) { Art::RoundRect(c, 4, 4, w - 8, h - 8, radius); };
  Art::FillVertical(cr, shape, base.Shade(0.35), base.Shade(-0.25), 0, h);
  Art::Outline(cr, shape, base.Shade(-0.5), 6);
  // Soft stripes give the panels some texture.
  for (int i = 0; i < 6; ++i) {
    // The division must be by 6.0, as i / 6 would put all stripes at x = 0. Each leans right by
    // 0.6 of the height: on a 192 by 192 icon, stripe 2 runs from x = 6.4 at the bottom to 121.6
    // at the top.
    Art::Line(cr, w * (i / 6.0) - h * 0.3, h, w * (i / 6.0) + h * 0.3, 0, std::max(w, h) * 0.03,
              Color{1, 1, 1, 0.08});
  }
  // Scaled by the shorter side so the emblem fits wide pictures too: the 1000 by 300 banner at 0.3
  // gets r = 90.
  const double r = std::min(w, h) * emblemScale;
  auto emblem = [&](cairo_t* c) { Emblem(c, g.emblem, w / 2, h / 2, r); };
  Art::FillRadial(cr, emblem, Color{1, 1, 1, 0.95}, base.Shade(0.6), w / 2 - r / 3, h / 2 - r / 3, r * 1.6);
  Art::Outline(cr, emblem, base.Shade(-0.45), std::max(2.0, r * 0.08));
}

// A round little figure in an outfit of the skin's colour (skin pictures and cards).
void Figure(cairo_t* cr, const Game& g, double cx, double cy, double size, double variant) {
  const Color outfit = Color::Hex(g.hue).Hue(variant).Shade(0.1);
  // The body starts at cy - 0.25 size and the head ends at cy - 0.05 size, so they overlap and the
  // head must be painted second. The whole figure spans cy - 0.65 size to cy + 0.75 size; on a
  // card (cy 300, size 300) that is y 105 to 525.
  auto body = [&](cairo_t* c) { Art::Ellipse(c, cx, cy + size * 0.25, size * 0.45, size * 0.5); };
  auto head = [&](cairo_t* c) { Art::Ellipse(c, cx, cy - size * 0.35, size * 0.3, size * 0.3); };
  Art::FillRadial(cr, body, outfit.Shade(0.4), outfit, cx - size * 0.1, cy, size);
  Art::Outline(cr, body, outfit.Shade(-0.5), size * 0.03);
  Art::FillRadial(cr, head, Color::Hex(0xffe3c4), Color::Hex(0xf0c39a), cx - size * 0.1, cy - size * 0.45, size * 0.4);
  Art::Outline(cr, head, Color::Hex(0x8a5a3a), size * 0.025);
  for (double dx : {-0.1, 0.1}) {
    Art::Ellipse(cr, cx + dx * size, cy - size * 0.37, size * 0.03, size * 0.04);
    Art::Set(cr, Color::Hex(0x3a2a20));
    cairo_fill(cr);
  }
  auto badge = [&](cairo_t* c) { Emblem(c, g.emblem, cx, cy + size * 0.25, size * 0.15); };
  Art::FillRadial(cr, badge, Color{1, 1, 1, 1}, outfit.Shade(0.7), cx, cy + size * 0.2, size * 0.2);
}

// Takes a number from 1 to 9, which is not checked before it indexes kGames. Returns false if one
// or more pictures could not be written.
bool DrawGame(const fs::path& out, int number) {
  const Game& g = kGames[number - 1];
  const std::string n = std::to_string(number);
  const fs::path pack = out / ("gift_pack_" + n);
  // Creates missing parents too, so this must come before the icon, which goes straight into the
  // output folder. An existing folder is fine; a real failure throws.
  fs::create_directories(pack);
  bool ok = Draw(out / ("gift_icon_" + n + ".png"), 192, 192, [&](cairo_t* cr) { Panel(cr, g, 192, 192, 40, 0, 0.32); });
  // With &= the right side still runs after an earlier failure, so one bad file does not stop the
  // remaining pictures.
  ok &= Draw(pack / ("banner_" + n + ".png"), 1000, 300, [&](cairo_t* cr) {
    Panel(cr, g, 1000, 300, 36, 0, 0.3);
    for (int k = 0; k < 3; ++k) Figure(cr, g, 180 + k * 320, 170, 180, k * 40.0);
  });
  ok &= Draw(pack / ("tab_" + n + ".png"), 260, 120, [&](cairo_t* cr) { Panel(cr, g, 260, 120, 30, 0, 0.3); });
  ok &= Draw(pack / ("entry_" + n + ".png"), 200, 200, [&](cairo_t* cr) { Panel(cr, g, 200, 200, 100, 0, 0.3); });
  ok &= Draw(pack / ("goods_" + n + ".png"), 200, 200, [&](cairo_t* cr) {
    Panel(cr, g, 200, 200, 30, 180, 0.18);
    for (int k = 0; k < 3; ++k) {
      // Centres step right and up, (60, 140), (100, 128), (140, 116), and each later coin covers
      // part of the one before.
      auto coin = [&](cairo_t* c) { Art::Ellipse(c, 60 + k * 40, 140 - k * 12, 34, 22); };
      Art::FillRadial(cr, coin, Color::Hex(0xfff1a0), Color::Hex(0xe0a020), 60 + k * 40, 130 - k * 12, 40);
      Art::Outline(cr, coin, Color::Hex(0x9a6a10), 3);
    }
  });
  for (int k = 1; k <= 5; ++k) {
    const std::string s = n + "_" + std::to_string(k);
    // Skin k and card k share this shift (55, 110, up to 275), so the card shows the same outfit
    // colour as its skin.
    const double variant = k * 55.0;
    ok &= Draw(pack / ("skin_" + s + ".png"), 300, 300, [&](cairo_t* cr) {
      Panel(cr, g, 300, 300, 40, variant, 0.0);
      Figure(cr, g, 150, 160, 220, variant);
    });
    ok &= Draw(pack / ("card_" + s + ".png"), 400, 560, [&](cairo_t* cr) {
      Panel(cr, g, 400, 560, 36, variant, 0.0);
      Figure(cr, g, 200, 300, 300, variant);
      // Integer division gives 6, 5, 5, 4, 4 stars for k = 1 to 5. The sixth star is centred at x
      // = 330, still inside the 400 pixel card.
      for (int star = 0; star < 6 - k / 2; ++star) {
        Art::SoftStar(cr, 70 + star * 52, 500, 20, 10, 5, -M_PI / 2);
        Art::Set(cr, Color::Hex(0xffd84a));
        cairo_fill(cr);
      }
    });
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"giftart - the sample partner games' icons and picture folders."};
  std::string out;
  app.add_option("--out", out, "output folder")->required();
  CLI11_PARSE(app, argc, argv);
  bool ok = true;
  for (int g = 1; g <= 9; ++g) ok &= DrawGame(out, g);
  return ok ? 0 : 1;
}
