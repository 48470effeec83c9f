/*
 * Runs ray casts over the woken colliders of the current world. Raycast and RaycastAll share one
 * filtering loop and differ only in what they do with a hit: keep the nearest, or collect and
 * sort.
 */
#include "engine/world/Physics.hpp"

#include <algorithm>

#include "engine/world/Registry.hpp"

namespace Engine {

detail::WokenRegistry<Collider>& detail::Colliders() {
  // Created on first use, so the registry exists whenever the first collider enrols.
  static WokenRegistry<Collider> r;
  return r;
}

namespace Physics {
namespace {

template <typename F>
void ForEachHit(const Ray& ray, float maxDistance, uint32_t layerMask, Triggers triggers, F&& onHit) {
  // Written as a negation so that a NaN distance is rejected too. A zero direction points nowhere
  // and hits nothing.
  if (ray.direction == Vec3{} || !(maxDistance >= 0)) return;
  for (Collider* c : detail::Colliders().ActiveInCurrentWorld()) {
    if (!LayerMask::Includes(layerMask, c->gameObject().layer())) continue;
    if (triggers == Triggers::Ignore && c->isTrigger()) continue;
    if (auto hit = c->Raycast(ray, maxDistance)) onHit(*hit);
  }
}

}  // namespace

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, Triggers triggers) {
  std::optional<RaycastHit> best;
  ForEachHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& hit) {
    // The strict comparison leaves an equally distant earlier hit in place.
    if (!best || hit.distance < best->distance) best = hit;
  });
  return best;
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, Triggers triggers) {
  std::vector<RaycastHit> hits;
  ForEachHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& hit) { hits.push_back(hit); });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace Physics
}  // namespace Engine
