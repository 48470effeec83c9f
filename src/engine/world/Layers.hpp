#pragma once
// Two kinds of layers. Object layers (GameObject::layer(), 0..31) decide which cameras draw an object
// and which ray casts see it, through 32-bit masks with one bit per layer. Sorting layers decide draw
// order between sprite renderers seen by one camera; they are named, and a layer added later draws
// above every earlier one.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

namespace LayerMask {
inline constexpr uint32_t kEverything = 0xFFFFFFFFu;
inline constexpr uint32_t kNothing = 0;
// The bit of one object layer; 0 for an index outside 0..31 (such an object is in no mask).
constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
constexpr uint32_t Of(std::initializer_list<int> layers) {
  uint32_t m = 0;
  for (int l : layers) m |= Bit(l);
  return m;
}
constexpr bool Includes(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
}  // namespace LayerMask

// The sorting layers of the process. Id 0 is "Default" and always exists; ids are also the draw rank.
class SortingLayer {
 public:
  static constexpr int kDefault = 0;
  // Adds a layer above all existing ones and returns its id; a name that exists keeps its id.
  static int Add(const std::string& name);
  static std::optional<int> IdOf(std::string_view name);
  // "" for an unknown id.
  static std::string NameOf(int id);
  static bool IsValid(int id);
  static std::vector<std::string> Names();
  // Back to "Default" only.
  static void Reset();
};

}  // namespace Engine
