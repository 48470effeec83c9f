#pragma once
// Engine screen space (origin bottom-left, y up, floats) met with the renderer's pixels (origin
// top-left, y down, whole numbers): the conversions the parts of the render device share.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Geometry.hpp"
#include "engine/render/Occlusion.hpp"

namespace Engine::DevicePixels {

inline Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
inline int Round(float v) { return static_cast<int>(std::lround(v)); }

// A rectangle of screen space in the renderer's pixels, rounded; an empty one has zero width or height.
inline SDL_Rect DeviceRect(const Rect& r, int height) {
  const float h = static_cast<float>(height);
  const int x0 = Round(r.x), x1 = Round(r.x + r.width);
  const int yTop = Round(h - (r.y + r.height)), yBottom = Round(h - r.y);
  return {x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
}

inline PixelBox Box(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
inline SDL_Rect SdlRect(const PixelBox& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }

inline bool AxisAligned(const Quad& q) {
  constexpr float kEps = 1e-3f;
  return std::fabs(q.bl.y - q.br.y) < kEps && std::fabs(q.tl.y - q.tr.y) < kEps && std::fabs(q.bl.x - q.tl.x) < kEps &&
         std::fabs(q.br.x - q.tr.x) < kEps;
}

}  // namespace Engine::DevicePixels
