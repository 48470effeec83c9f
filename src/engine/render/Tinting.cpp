#include "engine/render/Tinting.hpp"

#include <SDL.h>

#include <cstring>

#include "engine/render/Texture.hpp"

namespace Engine {

std::shared_ptr<Texture> ColouredCopy(const Texture& texture, const SDL_Color& c) {
  if ((c.r & c.g & c.b) == 255) return nullptr;
  constexpr int64_t kMostPixels = 512 * 512;
  if (static_cast<int64_t>(texture.width()) * texture.height() > kMostPixels) return nullptr;
  return texture.TintedVariant(c.r, c.g, c.b);
}

namespace {

// byte * mul / 255 + add for each byte of `count` pixels, `add` by channel in memory order. The
// division is exact for every product up to 255 * 255 in 16-bit lanes, and adding the colour's
// bytes never carries into the next (each sum is a byte the renderer's own blend gives). 32 bytes
// at a time in vector registers (the compiler keeps a plain loop over a row of bytes scalar, since a
// byte store may alias anything), in AVX2 where the processor has it.
#if defined(__x86_64__) || defined(__i386__)
#define PASTURE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PASTURE_WIDE_VECTORS
#endif
PASTURE_WIDE_VECTORS void BlendRowLinear(uint32_t* pixels, int count, uint16_t mul, const std::array<uint32_t, 4>& add) {
  constexpr int kChunk = 32;
  using Bytes = uint8_t __attribute__((vector_size(kChunk)));
  using Words = uint16_t __attribute__((vector_size(kChunk * 2)));
  auto* bytes = reinterpret_cast<uint8_t*>(pixels);
  const int n = count * 4;
  Bytes pattern;
  for (int i = 0; i < kChunk; ++i) pattern[i] = static_cast<uint8_t>(add[static_cast<size_t>(i % 4)]);
  int i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    Bytes in;
    std::memcpy(&in, bytes + i, sizeof in);
    const Words t = __builtin_convertvector(in, Words) * mul;
    const Bytes q = __builtin_convertvector((t + 1 + (t >> 8)) >> 8, Bytes);
    const Bytes out = q + pattern;
    std::memcpy(bytes + i, &out, sizeof out);
  }
  for (; i < n; ++i) {
    const uint16_t t = static_cast<uint16_t>(bytes[i] * mul);
    bytes[i] = static_cast<uint8_t>((static_cast<uint16_t>(t + 1 + (t >> 8)) >> 8) + add[static_cast<size_t>(i % 4)]);
  }
}
#undef PASTURE_WIDE_VECTORS

}  // namespace

bool TranslucentFill::MakeTable(const SDL_Color& c) {
  // A row of every byte value, blended by the software renderer itself.
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = probe ? SDL_CreateSoftwareRenderer(probe) : nullptr;
  if (!r) {
    if (probe) SDL_FreeSurface(probe);
    return false;
  }
  auto* px = static_cast<uint32_t*>(probe->pixels);
  for (uint32_t i = 0; i < 256; ++i) px[i] = i * 0x01010101u;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(r, nullptr);
  SDL_RenderFlush(r);
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 4; ++k) table_[static_cast<size_t>(k * 256 + i)] = static_cast<uint8_t>(px[i] >> (8 * k));
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(probe);
  // Where the table is a byte's share plus the colour's (as the renderer blends today), the loop
  // computes that rather than looking it up: the compiler does many pixels at once.
  mul_ = 255 - c.a;
  linear_ = true;
  for (int k = 0; k < 4; ++k) {
    add_[static_cast<size_t>(k)] = table_[static_cast<size_t>(k * 256)];
    for (uint32_t i = 0; i < 256; ++i)
      linear_ = linear_ && table_[static_cast<size_t>(k * 256) + i] == add_[static_cast<size_t>(k)] + i * mul_ / 255;
  }
  return true;
}

bool TranslucentFill::Fill(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& rect, const SDL_Color& c) {
  const uint32_t colour = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  if (!made_ || colour_ != colour) {
    if (!MakeTable(c)) return false;
    colour_ = colour;
    made_ = true;
  }
  SDL_Rect area{0, 0, surface->w, surface->h}, clip{}, in{};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_RenderGetClipRect(renderer, &clip);
    if (!SDL_IntersectRect(&area, &clip, &in)) return true;
    area = in;
  }
  if (!SDL_IntersectRect(&area, &rect, &in)) return true;
  SDL_RenderFlush(renderer);  // what SDL holds lands first
  const uint8_t* b = table_.data();
  const uint8_t* g = b + 256;
  const uint8_t* rr = b + 512;
  const uint8_t* a = b + 768;
  for (int y = in.y; y < in.y + in.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
    if (linear_) {
      BlendRowLinear(row + in.x, in.w, static_cast<uint16_t>(mul_), add_);
      continue;
    }
    for (int x = in.x; x < in.x + in.w; ++x) {
      const uint32_t p = row[x];
      row[x] = (uint32_t{a[p >> 24]} << 24) | (uint32_t{rr[(p >> 16) & 255]} << 16) | (uint32_t{g[(p >> 8) & 255]} << 8) | b[p & 255];
    }
  }
  return true;
}

}  // namespace Engine
