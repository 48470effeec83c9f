// Locked features and prices the player cannot pay read as such at a glance: in screenshots, a
// locked button of the bottom bar has lost its colour against the same button open, and a price
// the likes or coins do not reach is drawn in another colour than one they do.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/views/GameFixture.hpp"

namespace {

using nlohmann::json;

struct Mean {
  double saturation = 0;  // mean HSV saturation of the pixels
  double Saturation() const { return saturation; }
};

// The pixels of the middle of `rect` ([x, y, w, h], top-left origin; the middle half each way, the
// face of a round button without the scenery at its corners) in a PNG.
Mean MeanOf(const std::string& png, const json& rect) {
  Mean m;
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) {
    ADD_FAILURE() << "cannot read " << png << ": " << IMG_GetError();
    return m;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  const float w = rect[2].get<float>(), h = rect[3].get<float>();
  const int x0 = static_cast<int>(rect[0].get<float>() + w / 4), y0 = static_cast<int>(rect[1].get<float>() + h / 4);
  const int x1 = x0 + static_cast<int>(w / 2), y1 = y0 + static_cast<int>(h / 2);
  double n = 0;
  for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x) {
      const double r = row[4 * x] / 255.0, g = row[4 * x + 1] / 255.0, b = row[4 * x + 2] / 255.0;
      const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
      m.saturation += mx <= 0 ? 0 : (mx - mn) / mx;
      n += 1;
    }
  }
  SDL_FreeSurface(s);
  if (n > 0) m.saturation /= n;
  return m;
}

const json* Child(const json& node, const std::string& name) {
  if (auto kids = node.find("children"); kids != node.end()) {
    for (const json& c : *kids) {
      if (c.value("name", "") == name) return &c;
    }
  }
  return nullptr;
}

const json* Path(const json& tree, std::initializer_list<const char*> names) {
  const json* n = &tree;
  for (const char* name : names) {
    n = n ? Child(*n, name) : nullptr;
  }
  return n;
}

class LockedLook : public AppTest::GameFixture {
 protected:
  void SetUp() override { Start(); }
  // A screenshot and the main screen's tree at player level `level` with `likes`.
  std::pair<std::string, json> Shot(int level, const char* likes, const std::string& name) {
    Do("prefs-set PassLevel " + std::to_string(level));
    Do(std::string("prefs-set LikeCount ") + likes);
    Do("restart");
    Do("wait-for Game 120");
    Do("wait-for MainUI 60");
    Do("wait 1");
    Do("screenshot " + name);
    return {data_.File(name), Do("dump MainUI")["tree"]};
  }
};

TEST_F(LockedLook, LockedButtonsLoseTheirColourAndShortPricesChangeTheirs) {
  const auto [lockedPng, locked] = Shot(1, "1", "locked.png");
  const auto [openPng, open] = Shot(20, "1", "open.png");
  for (const char* button : {"ShopBt", "AutoMergeBt", "LikeDoubledBt"}) {
    SCOPED_TRACE(button);
    const json* a = Path(locked, {"Panel", "Bottom", button});
    const json* b = Path(open, {"Panel", "Bottom", button});
    ASSERT_TRUE(a && b);
    const Mean l = MeanOf(lockedPng, (*a)["rect"]), o = MeanOf(openPng, (*b)["rect"]);
    EXPECT_GT(o.Saturation(), 0.3) << "an open button shows its colour";
    EXPECT_LT(l.Saturation(), o.Saturation() / 3) << "a locked button looks as ready as an open one";
  }
  // The quick purchase: one like does not pay for an animal; a million does.
  const json* shortInk = Path(open, {"Panel", "Bottom", "QuickPurchaseBt", "Price", "Text"});
  const auto [richPng, rich] = Shot(20, "100000000000", "rich.png");
  const json* richInk = Path(rich, {"Panel", "Bottom", "QuickPurchaseBt", "Price", "Text"});
  ASSERT_TRUE(shortInk && richInk);
  EXPECT_NE((*shortInk)["ink"]["color"], (*richInk)["ink"]["color"]) << "the price looks the same whether or not it can be paid";
  EXPECT_TRUE((*shortInk)["ink"].value("drawn", false));
}

}  // namespace
