/*
 * Draws sprite recipes, packs them into textures, and writes the textures with a JSON table of
 * where each sprite landed. Render paints each recipe on its own surface, cuts the list into pages
 * and hands each page to Pack, which stores positions in the PlacedSprite entries that Write later
 * reads. The single-sprite surfaces stay alive after packing, because DuplicateSprites compares
 * them and WriteContactSheet paints from them. A RenderedAtlas points into its AtlasDef instead of
 * copying it, so the definition must stay alive and its sprite list unchanged while the result is
 * in use.
 */
#include "Atlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "Draw.hpp"

namespace Art {
namespace {

// Clear pixels between neighbouring sprites and along the texture's edges, so filtering at one
// sprite's edge does not read the next sprite.
constexpr int kGap = 4;

// A new ARGB32 image surface starts fully transparent. Sizes below 1 are raised to 1, so a
// zero-sized request still gives a usable surface.
Surface NewSurface(int w, int h) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1)));
}

// Copies the raw pixel bytes into a string that can serve as a map key. The flush has to come
// before the data is read, so that pending drawing is in memory.
std::string PixelsKey(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int h = cairo_image_surface_get_height(s), stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  return std::string(reinterpret_cast<const char*>(d), static_cast<size_t>(h) * static_cast<size_t>(stride));
}

// Packs `sprites` into one texture and paints them there.
RenderedAtlas::Page Pack(const AtlasDef& def, const std::vector<PlacedSprite*>& sprites) {
  // Shelf packing, tallest first; ties by name so the layout never depends on anything but the recipe.
  std::vector<PlacedSprite*> order = sprites;
  int widest = 0;
  for (const PlacedSprite* p : order) widest = std::max(widest, p->def->w + 2 * kGap);
  // Sorts a copy of the pointers: positions reach the shared entries through them, while the
  // caller's list keeps definition order.
  std::stable_sort(order.begin(), order.end(), [](const PlacedSprite* a, const PlacedSprite* b) {
    if (a->def->h != b->def->h) return a->def->h > b->def->h;
    return a->def->name < b->def->name;
  });
  // Lays out the shelves for one width and returns the height needed. Positions are stored when
  // `place` is set, so the search below can try widths freely and the last call repeats the
  // winning layout.
  auto pack = [&](int width, bool place) {
    int x = kGap, y = kGap, shelf = 0;
    for (PlacedSprite* p : order) {
      if (x + p->def->w + kGap > width) {
        x = kGap;
        y += shelf + kGap;
        shelf = 0;
      }
      if (place) {
        p->x = x;
        p->y = y;
      }
      x += p->def->w + kGap;
      shelf = std::max(shelf, p->def->h);
    }
    // Rounds the height up to a multiple of 4: one shelf of 112 px gives (4 + 112 + 4 + 3) / 4 * 4
    // = 120.
    return (y + shelf + kGap + 3) / 4 * 4;
  };
  // The width (a multiple of 4 up to maxWidth) that needs the least texture area, the narrower one
  // on a tie: a texture costs its width times its height in memory, and power-of-two widths left a
  // fifth of the largest atlas empty.
  int best = 0;
  long bestArea = 0;
  // Starts wide enough for the widest sprite and its gaps: 240 px gives widest = 248 and a first
  // width of 252, so a sprite at the start of a shelf fits.
  for (int width = (widest + kGap + 3) / 4 * 4; width <= std::max(def.maxWidth, widest + kGap); width += 4) {
    long area = static_cast<long>(width) * pack(width, false);
    if (best == 0 || area < bestArea) {
      best = width;
      bestArea = area;
    }
  }
  RenderedAtlas::Page page;
  page.width = best;
  page.height = pack(best, true);
  page.texture = NewSurface(page.width, page.height);
  cairo_t* cr = cairo_create(page.texture.get());
  for (const PlacedSprite* p : sprites) {
    cairo_set_source_surface(cr, p->pixels.get(), p->x, p->y);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  return page;
}

}  // namespace

RenderedAtlas Render(const AtlasDef& def) {
  RenderedAtlas out;
  out.def = &def;
  for (const SpriteDef& s : def.sprites) {
    Surface px = NewSurface(s.w, s.h);
    cairo_t* cr = cairo_create(px.get());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    s.draw(cr, s.w, s.h);
    cairo_destroy(cr);
    out.sprites.push_back(PlacedSprite{&s, 0, 0, std::move(px)});
  }

  // With pageSprites at 4, ten sprites make pages of 4, 4 and 2. Zero or less puts them all on one
  // page.
  const size_t perPage = def.pageSprites > 0 ? static_cast<size_t>(def.pageSprites) : out.sprites.size();
  for (size_t first = 0, page = 0; first < out.sprites.size(); first += perPage, ++page) {
    std::vector<PlacedSprite*> sprites;
    for (size_t i = first; i < std::min(first + perPage, out.sprites.size()); ++i) {
      out.sprites[i].page = static_cast<int>(page);
      // These pointers aim into out.sprites, so the vector must be complete before paging starts;
      // a later push_back could move its elements.
      sprites.push_back(&out.sprites[i]);
    }
    RenderedAtlas::Page packed = Pack(def, sprites);
    if (page == 0) {
      out.width = packed.width;
      out.height = packed.height;
      out.texture = std::move(packed.texture);
    } else {
      out.more.push_back(std::move(packed));
    }
  }
  return out;
}

// The first sprite with given pixels stays in the map, so if A, B and C are equal, both B and C
// are reported as the same as A.
std::vector<std::string> DuplicateSprites(const RenderedAtlas& atlas) {
  std::vector<std::string> dups;
  std::map<std::string, std::string> seen;
  for (const auto& p : atlas.sprites) {
    auto [it, fresh] = seen.emplace(PixelsKey(p.pixels.get()), p.def->name);
    if (!fresh) dups.push_back(p.def->name + " (same as " + it->second + ")");
  }
  return dups;
}

bool Write(const RenderedAtlas& atlas, const std::string& dir, std::string* error) {
  std::error_code ec;
  // The error code is not examined here; a directory that could not be created shows up as a
  // failed PNG write below.
  std::filesystem::create_directories(dir, ec);
  const std::string& tag = atlas.def->tag;
  std::vector<std::string> pages{tag + ".png"};
  for (size_t k = 1; k <= atlas.more.size(); ++k) pages.push_back(tag + "-" + std::to_string(k) + ".png");
  for (size_t k = 0; k < pages.size(); ++k) {
    std::string png = (std::filesystem::path(dir) / pages[k]).string();
    cairo_surface_t* texture = k == 0 ? atlas.texture.get() : atlas.more[k - 1].texture.get();
    if (cairo_surface_write_to_png(texture, png.c_str()) != CAIRO_STATUS_SUCCESS) {
      if (error) *error = "cannot write " + png;
      return false;
    }
  }
  // The ordered JSON type keeps insertion order, so the table follows the definition. Names are
  // its keys: a repeated name overwrites the earlier entry.
  nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
  for (const auto& p : atlas.sprites) {
    const SpriteDef& d = *p.def;
    sprites[d.name] = {{"x", p.x},
                       {"y", p.y},
                       {"w", d.w},
                       {"h", d.h},
                       {"pivot", {d.pivotX, d.pivotY}},
                       {"border", {d.border[0], d.border[1], d.border[2], d.border[3]}},
                       {"ppu", d.ppu}};
    if (pages.size() > 1) sprites[d.name]["page"] = p.page;
  }
  nlohmann::ordered_json doc = {{"texture", tag + ".png"}};
  if (pages.size() > 1) doc["pages"] = pages;
  doc["sprites"] = sprites;
  std::string json = (std::filesystem::path(dir) / (tag + ".json")).string();
  std::ofstream f(json, std::ios::binary);
  f << doc.dump(1) << "\n";
  if (!f) {
    if (error) *error = "cannot write " + json;
    return false;
  }
  return true;
}

bool WriteContactSheet(const std::vector<RenderedAtlas>& atlases, const std::string& file, std::string* error) {
  constexpr int kWidth = 2200, kCell = 200, kLabel = 26, kMargin = 30, kTitle = 56;
  constexpr int kCols = (kWidth - 2 * kMargin) / kCell;
  // Big sprites (the board background) get a wider cell.
  auto cellsOf = [](const SpriteDef& d) { return std::max(d.w, d.h) > 600 ? 3 : 1; };
  int height = kMargin;
  for (const auto& a : atlases) {
    int slots = 0;
    // A small sprite takes one slot and a big one three whole rows, 30 slots with the 10 columns
    // that fit here. The surface needs its height before any drawing starts.
    for (const auto& p : a.sprites) slots += cellsOf(*p.def) == 3 ? kCols * 3 : 1;
    height += kTitle + (slots + kCols - 1) / kCols * (kCell + kLabel) + kMargin;
  }
  Surface sheet = NewSurface(kWidth, height);
  cairo_t* cr = cairo_create(sheet.get());
  // A soft checkerboard so transparency reads.
  for (int yy = 0; yy < height; yy += 20) {
    for (int xx = 0; xx < kWidth; xx += 20) {
      bool odd = ((xx / 20) + (yy / 20)) % 2;
      cairo_set_source_rgb(cr, odd ? 0.86 : 0.9, odd ? 0.88 : 0.92, odd ? 0.9 : 0.94);
      cairo_rectangle(cr, xx, yy, 20, 20);
      cairo_fill(cr);
    }
  }
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  int y = kMargin;
  for (const auto& a : atlases) {
    cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
    cairo_set_font_size(cr, 30);
    cairo_move_to(cr, kMargin, y + 38);
    std::string title = "Atlas " + a.def->tag + "  (" + std::to_string(a.width) + " x " + std::to_string(a.height) +
                        ", " + std::to_string(a.sprites.size()) + " sprites)";
    cairo_show_text(cr, title.c_str());
    y += kTitle;
    int col = 0;
    for (const auto& p : a.sprites) {
      const SpriteDef& d = *p.def;
      bool big = cellsOf(d) == 3;
      if (big && col) {
        col = 0;
        y += kCell + kLabel;
      }
      int cw = big ? kCell * 3 : kCell, ch = big ? kCell * 3 : kCell;
      double cx = kMargin + col * kCell, cy = y;
      // Shrinks to fit with 8 px free on each side but never enlarges: a 256 px sprite in a 200 px
      // cell gets 184 / 256, about 0.72.
      double scale = std::min({1.0, (cw - 16.0) / d.w, (ch - 16.0) / d.h});
      cairo_save(cr);
      cairo_translate(cr, cx + (cw - d.w * scale) / 2, cy + (ch - d.h * scale) / 2);
      cairo_scale(cr, scale, scale);
      cairo_set_source_surface(cr, p.pixels.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
      cairo_set_font_size(cr, 15);
      cairo_text_extents_t ext;
      cairo_text_extents(cr, d.name.c_str(), &ext);
      cairo_move_to(cr, cx + (cw - ext.width) / 2, cy + ch + 18);
      cairo_show_text(cr, d.name.c_str());
      if (big) {
        y += ch + kLabel;
        col = 0;
        continue;
      }
      if (++col == kCols) {
        col = 0;
        y += kCell + kLabel;
      }
    }
    // Closes a partly filled last row, so the next atlas title starts below it.
    if (col) y += kCell + kLabel;
    y += kMargin;
  }
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace Art
