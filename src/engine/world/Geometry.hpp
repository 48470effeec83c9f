#pragma once
// Rays, planes and axis-aligned boxes of the board world.

#include <optional>

#include "engine/core/Math.hpp"

namespace Engine {

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};  // always unit length (or zero when built from a zero vector)

  Ray() = default;
  Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.Normalized()) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with Dot(normal, p) + distance == 0; normal has unit length.
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  Plane(Vec3 inNormal, float d);
  Plane(Vec3 inNormal, Vec3 inPoint);

  float GetDistanceToPoint(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
  bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0; }
  Vec3 ClosestPointOnPlane(Vec3 p) const { return p - normal * GetDistanceToPoint(p); }
  // Distance along the ray to where it crosses the plane. nullopt when the ray runs parallel to the
  // plane or crosses it behind its origin.
  std::optional<float> Raycast(const Ray& ray) const;
};

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size

  Bounds() = default;
  Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}
  static Bounds FromMinMax(Vec3 min, Vec3 max);

  Vec3 size() const { return extents * 2.0f; }
  void SetSize(Vec3 s) { extents = s * 0.5f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(Vec3 min, Vec3 max);

  // Inclusive of the faces.
  bool Contains(Vec3 p) const;
  bool Intersects(const Bounds& other) const;
  // Grows to include the point / the other box.
  void Encapsulate(Vec3 p);
  void Encapsulate(const Bounds& other);
  void Expand(float amount) { extents += Vec3{amount, amount, amount} * 0.5f; }
  Vec3 ClosestPoint(Vec3 p) const;
  // Distance along the ray to where it enters the box; 0 when the origin is inside.
  std::optional<float> IntersectRay(const Ray& ray) const;

  bool operator==(const Bounds&) const = default;
};

}  // namespace Engine
