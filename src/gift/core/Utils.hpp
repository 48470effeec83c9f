#pragma once
// The module's shared helpers: the weighted draw its tables use and its number texts.

#include <cstdint>
#include <span>
#include <string>

namespace GameGift {

class Utils {
 public:
  // Index i of the first running sum s with r * total < s, r the engine's uniform value in [0, 1];
  // -1 when none qualifies (no weights, all 0, or r = 1).
  static int RandomByWeight(std::span<const int> weights);
  static int PickByWeight(std::span<const int> weights, float r);

  // "{0:#,0.##}" with invariant digit grouping.
  static std::string ToCashShow(float value);
  // value x 100 in single precision, truncated.
  static int64_t ToCoinValue(float value);
  // Hundredths of a coin as 123.45, 1.5k, 1.23m, ...b, ...t.
  static std::string ToCoinShow(int64_t value);
};

}  // namespace GameGift
