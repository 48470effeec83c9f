#pragma once
// Plane geometry shared by the renderer, the UI toolkit and the world drawer.
//
// Screen space everywhere in the engine: pixels of the drawable area, origin at the bottom-left corner,
// y growing upwards (the classic engines' convention; the renderer flips to SDL's top-left itself).
// Texture space: pixels from the top-left corner of the texture, as in the atlas files.

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

namespace Engine {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty. Composition follows matrix order: (P * Q)(v) = P(Q(v)).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2 Identity() { return {}; }
  static constexpr Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise by `degrees` in y-up space.
  static Affine2 Rotate(float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Translate * Rotate * Scale.
  static Affine2 TRS(Vec2 t, float degrees, Vec2 s) { return Translate(t) * Rotate(degrees) * Scale(s); }

  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  constexpr float Determinant() const { return a * d - b * c; }
  std::optional<Affine2> Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // No rotation or shear: rectangles stay axis-aligned (they may still be mirrored).
  bool IsAxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
  constexpr bool operator==(const Affine2&) const = default;
};

// Four corners of a drawn quad in screen space, named so no one has to remember an order.
struct Quad {
  Vec2 bl, br, tr, tl;
  static Quad FromRect(const Rect& r) {
    return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  }
  static Quad Transformed(const Affine2& m, const Rect& r) {
    Quad q = FromRect(r);
    return {m.Apply(q.bl), m.Apply(q.br), m.Apply(q.tr), m.Apply(q.tl)};
  }
  Rect Bounds() const {
    float x0 = std::min({bl.x, br.x, tr.x, tl.x}), x1 = std::max({bl.x, br.x, tr.x, tl.x});
    float y0 = std::min({bl.y, br.y, tr.y, tl.y}), y1 = std::max({bl.y, br.y, tr.y, tl.y});
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// Intersection of two rectangles; an empty result has zero width or height.
inline Rect Intersect(const Rect& p, const Rect& q) {
  float x0 = std::max(p.x, q.x), y0 = std::max(p.y, q.y);
  float x1 = std::min(p.x + p.width, q.x + q.width), y1 = std::min(p.y + p.height, q.y + q.height);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// A vertex of free geometry: screen position, texture coordinate (0..1, v from the top) and colour.
struct Vertex {
  Vec2 position;
  Vec2 uv;
  Color color = Color::White();
};

}  // namespace Engine
