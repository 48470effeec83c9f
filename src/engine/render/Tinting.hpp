#pragma once
// Colour done in software where SDL's software renderer is slow at it: small pictures drawn in a
// colour, and translucent fills over the offscreen target.

#include <array>
#include <cstdint>
#include <memory>

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

class Texture;

// A software renderer modulates colour through its slowest blit, several times the cost of a plain
// blend. A small picture drawn in a colour (a coloured text) is coloured once instead, then blended
// as it is; the two blends round differently, by up to 3 in a channel. Large pictures (atlases)
// would cost a copy each and keep the renderer's modulation: nullptr for those, and for white.
std::shared_ptr<Texture> ColouredCopy(const Texture& texture, const SDL_Color& tint);

// A translucent fill done here: the software renderer blends each pixel with divisions, while the
// blend of one colour maps each channel's byte to another, the same for every pixel. The table is
// the software renderer's own answer for each byte, so the pixels come out the same as its blend
// would make them.
class TranslucentFill {
 public:
  // Blends `colour` over `rect` of `surface` (the ARGB8888 target of `renderer`), within the
  // renderer's clip. False, having touched nothing, when the table cannot be made.
  bool Fill(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& rect, const SDL_Color& colour);

 private:
  bool MakeTable(const SDL_Color& colour);

  // The last colour's table: what its blend makes of each byte (blue, green, red, alpha).
  std::array<uint8_t, 1024> table_{};
  uint32_t colour_ = 0;
  bool made_ = false;
  bool linear_ = false;  // the table is add_ + byte * mul_ / 255 (bytes in memory order)
  uint32_t mul_ = 0;
  std::array<uint32_t, 4> add_{};
};

}  // namespace Engine
