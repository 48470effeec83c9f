#include "engine/world/Collider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/world/Matrix4x4.hpp"
#include "engine/world/Registry.hpp"

namespace Engine {

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }

void Collider::Awake() { detail::Colliders().Add(this); }

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::SetSize(Vec3 s) { size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
  Matrix4x4 toWorld = LocalToWorldMatrix(transform());
  auto toLocal = toWorld.InverseAffine();
  if (!toLocal) return std::nullopt;  // squashed to nothing by a zero scale
  // The local direction keeps the world ray's parameter: t means the same distance in both spaces.
  Vec3 o3 = toLocal->MultiplyPoint(ray.origin), d3 = toLocal->MultiplyVector(ray.direction);
  Vec3 lo3 = center_ - size_ * 0.5f, hi3 = center_ + size_ * 0.5f;
  const float o[3] = {o3.x, o3.y, o3.z}, d[3] = {d3.x, d3.y, d3.z};
  const float lo[3] = {lo3.x, lo3.y, lo3.z}, hi[3] = {hi3.x, hi3.y, hi3.z};

  float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
      continue;
    }
    float tLo = (lo[i] - o[i]) / d[i], tHi = (hi[i] - o[i]) / d[i];
    float tIn = std::min(tLo, tHi), tOut = std::max(tLo, tHi);
    if (tIn > tNear) {
      tNear = tIn;
      axis = i;
      side = d[i] > 0 ? -1.0f : 1.0f;  // entering through the face that looks back at the ray
    }
    tFar = std::min(tFar, tOut);
  }
  // No axis crossed: the ray runs inside every slab, so it starts inside. Negative entry: it starts
  // inside or the box lies behind it.
  if (axis < 0 || tNear > tFar || tNear < 0 || tNear > maxDistance) return std::nullopt;

  Vec3 localNormal{axis == 0 ? side : 0, axis == 1 ? side : 0, axis == 2 ? side : 0};
  RaycastHit hit;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.distance = tNear;
  hit.point = ray.GetPoint(tNear);
  hit.normal = toWorld.NormalMatrix()->MultiplyVector(localNormal).Normalized();
  return hit;
}

Bounds BoxCollider::bounds() const {
  Matrix4x4 toWorld = LocalToWorldMatrix(transform());
  Vec3 h = size_ * 0.5f;
  Bounds b(toWorld.MultiplyPoint(center_), {});
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    b.Encapsulate(toWorld.MultiplyPoint(center_ + corner));
  }
  return b;
}

// ---------------------------------------------------------------- SphereCollider

Vec3 SphereCollider::worldCenter() const { return transform().TransformPoint(center_); }

float SphereCollider::worldRadius() const {
  Vec3 s = transform().lossyScale();
  return radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

std::optional<RaycastHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
  float r = worldRadius();
  if (r <= 0) return std::nullopt;
  Vec3 c = worldCenter();
  Vec3 oc = ray.origin - c;
  float b = Vec3::Dot(oc, ray.direction);
  float k = Vec3::Dot(oc, oc) - r * r;
  float disc = b * b - k;
  if (disc < 0) return std::nullopt;
  // The nearer crossing; it lies behind the origin both when the sphere does and when the ray
  // starts inside it.
  float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxDistance) return std::nullopt;
  RaycastHit hit;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = (hit.point - c) / r;
  return hit;
}

Bounds SphereCollider::bounds() const {
  float r = worldRadius();
  return Bounds(worldCenter(), Vec3{r, r, r} * 2.0f);
}

}  // namespace Engine
