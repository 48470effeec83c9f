#pragma once
// Shapes that ray casts can hit. A collider is described in its object's local space and follows the
// object's full placement: position, rotation and (also non-uniform) scale of the object and all its
// parents. There is no simulation; colliders exist to be found by rays (presses on units, the drag
// ray against the board's ground plane).

#include <optional>

#include "engine/core/Object.hpp"
#include "engine/world/Geometry.hpp"

namespace Engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the end of the frame in which the cast ran
  Vec3 point;
  float distance = 0;  // along the ray, in world units
  Vec3 normal;         // unit length, facing the ray's origin
  GameObject& gameObject() const;
  Transform& transform() const;
};

class Collider : public Component {
 public:
  // Triggers are hit by ray casts unless the cast is told to skip them.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool v) { isTrigger_ = v; }

  // This shape alone, whatever its enabled state. A ray that starts inside the shape does not hit it;
  // a hit exactly at maxDistance counts.
  virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;
  // The world-space box around the shape.
  virtual Bounds bounds() const = 0;

 protected:
  // Enrols the collider for Physics; a subclass that overrides Awake calls this one.
  void Awake() override;

 private:
  bool isTrigger_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { center_ = c; }
  // Full edge lengths in local units; a zero edge makes a flat rectangle (a ground plane).
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s);

  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
  Bounds bounds() const override;

 private:
  Vec3 center_{};
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { center_ = c; }
  // Scaled by the largest absolute component of the object's lossy scale: it stays a sphere.
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r < 0 ? 0 : r; }

  Vec3 worldCenter() const;
  float worldRadius() const;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
  Bounds bounds() const override;

 private:
  Vec3 center_{};
  float radius_ = 0.5f;
};

}  // namespace Engine
