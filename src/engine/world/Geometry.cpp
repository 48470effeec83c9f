/*
 * Computes where rays meet planes and axis-aligned boxes, and grows and queries those boxes. The
 * ray tests return a distance along the ray, which equals world length because Ray normalises its
 * direction. Plane's constructors give the normal unit length, and its signed distances rely on
 * that. Bounds stores a centre and half size, so the box tests first derive the two corners, and
 * growing goes back through SetMinMax.
 */
#include "engine/world/Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

Plane::Plane(Vec3 inNormal, float d) {
  float len = inNormal.Length();
  // A plane keeps its meaning when the caller passes a non-unit normal: scale d along with it.
  normal = len > 0 ? inNormal / len : Vec3{0, 1, 0};
  // Normal (0,2,0) with d 4 becomes (0,1,0) with distance 2: both describe y = -2.
  distance = len > 0 ? d / len : d;
}

Plane::Plane(Vec3 inNormal, Vec3 inPoint) : normal(inNormal.Normalized()) {
  if (normal == Vec3{}) normal = {0, 1, 0};
  // The minus sign makes Dot(normal, inPoint) + distance come out as zero, so inPoint lies on the
  // plane.
  distance = -Vec3::Dot(normal, inPoint);
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
  float denom = Vec3::Dot(normal, ray.direction);
  if (std::fabs(denom) < 1e-8f) return std::nullopt;
  // From y = 5 straight down onto the plane y = 0: denom is -1, so enter is -5 / -1 = 5.
  float enter = -GetDistanceToPoint(ray.origin) / denom;
  if (enter < 0) return std::nullopt;
  return enter;
}

Bounds Bounds::FromMinMax(Vec3 min, Vec3 max) {
  Bounds b;
  b.SetMinMax(min, max);
  return b;
}

void Bounds::SetMinMax(Vec3 min, Vec3 max) {
  center = (min + max) * 0.5f;
  extents = (max - min) * 0.5f;
}

bool Bounds::Contains(Vec3 p) const {
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

// The old box always stays included, so start from a zero-size box at the first point; a default
// one would keep its own centre inside.
void Bounds::Encapsulate(Vec3 p) {
  Vec3 lo = min(), hi = max();
  SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
            {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
}

void Bounds::Encapsulate(const Bounds& other) {
  Encapsulate(other.min());
  Encapsulate(other.max());
}

Vec3 Bounds::ClosestPoint(Vec3 p) const {
  Vec3 lo = min(), hi = max();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
  float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  Vec3 lo3 = min(), hi3 = max();
  float lo[3] = {lo3.x, lo3.y, lo3.z}, hi[3] = {hi3.x, hi3.y, hi3.z};
  // Starting at 0 rather than minus infinity gives 0 for an origin inside the box, and rejects a
  // box behind the ray, whose tFar is negative.
  float tNear = 0, tFar = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
    // A negative direction component meets the high face first, so the pair is put in entry, exit
    // order.
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return std::nullopt;
  }
  return tNear;
}

}  // namespace Engine
