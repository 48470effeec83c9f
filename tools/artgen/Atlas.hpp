#pragma once
// Atlases: named sprites drawn one by one on their own surfaces, packed into one texture and written
// as "<tag>.png" plus "<tag>.json" (the sprite table the engine reads: rect, pivot, 9-slice border, ppu).
// A large atlas can be cut into pages of a few sprites each ("<tag>.png", "<tag>-1.png", ...), so a
// screen that shows a few of them decodes only their pages.

#include <cairo.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Art {

struct SpriteDef {
  std::string name;
  int w = 0, h = 0;
  std::function<void(cairo_t*, int w, int h)> draw;
  std::array<int, 4> border{};  // left, bottom, right, top (pixels)
  double pivotX = 0.5, pivotY = 0.5;
  int ppu = 100;
};

struct AtlasDef {
  std::string tag;
  std::vector<SpriteDef> sprites;
  int maxWidth = 2048;
  int pageSprites = 0;  // sprites per page, in definition order; 0: one page
};

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct PlacedSprite {
  const SpriteDef* def;
  int x, y;
  Surface pixels;  // the sprite alone, w x h
  int page = 0;
};

struct RenderedAtlas {
  const AtlasDef* def;
  int width = 0, height = 0;  // of the first page
  Surface texture;            // the first page
  struct Page {
    int width = 0, height = 0;
    Surface texture;
  };
  std::vector<Page> more;  // the pages after the first
  std::vector<PlacedSprite> sprites;  // in definition order
};

// Draws every sprite and packs them (shelves by height, 4 px apart).
RenderedAtlas Render(const AtlasDef& def);
// Names of sprites whose pixels equal an earlier sprite's (empty when all differ).
std::vector<std::string> DuplicateSprites(const RenderedAtlas& atlas);
// Writes <dir>/<tag>.png and <dir>/<tag>.json; false with `error` on failure.
bool Write(const RenderedAtlas& atlas, const std::string& dir, std::string* error);

// One picture of everything: each atlas's sprites on a labelled grid.
bool WriteContactSheet(const std::vector<RenderedAtlas>& atlases, const std::string& file, std::string* error);

}  // namespace Art
