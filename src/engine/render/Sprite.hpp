#pragma once
// A sprite: a named rectangle of a texture, shared by the UI toolkit (images) and the board world
// (sprite renderers). Atlases ship as "UI/Atlas/<tag>.png" plus "UI/Atlas/<tag>.json":
//
//   { "texture": "<tag>.png",
//     "sprites": { "btn_green": { "x": 0, "y": 0, "w": 240, "h": 96,
//                                 "pivot": [0.5, 0.5], "border": [24, 24, 24, 24], "ppu": 100 } } }
//
// x/y are pixels from the top-left of the texture; border is left, bottom, right, top in pixels (for
// sliced drawing); ppu is pixels per world unit (default 100); pivot is normalised, (0,0) = bottom-left.

#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace Engine {

class Texture;  // owned by the renderer's texture cache

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                // pixels within the texture, y from the top
  Vec2 pivot{0.5f, 0.5f};   // normalised
  Vec4 border{};            // left, bottom, right, top in pixels
  float pixelsPerUnit = 100;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace Engine
