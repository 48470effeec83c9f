#pragma once
// Ray casts against the colliders of the current world. Only colliders that are enabled and whose
// objects are active in the hierarchy take part; the object's layer must be in the layer mask.
// There is no spatial index: every cast tests each candidate (fine for the board's tens of shapes).

#include <limits>
#include <optional>
#include <vector>

#include "engine/world/Collider.hpp"
#include "engine/world/Layers.hpp"

namespace Engine::Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class Triggers { Hit, Ignore };

// The nearest hit within maxDistance (ties: the collider that woke first).
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                  uint32_t layerMask = LayerMask::kEverything, Triggers triggers = Triggers::Hit);
// Every hit within maxDistance, nearest first (ties: wake order).
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                   uint32_t layerMask = LayerMask::kEverything, Triggers triggers = Triggers::Hit);

}  // namespace Engine::Physics
