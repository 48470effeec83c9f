/*
 * Picks an index by weight and turns money amounts into short texts. RandomByWeight only supplies
 * the engine's random number to PickByWeight, which does the draw and gives the same answer for
 * the same input. Nothing is stored between calls.
 */
#include "gift/core/Utils.hpp"

#include "engine/core/Random.hpp"
#include "framework/text/Culture.hpp"
#include "framework/text/DotNetFormat.hpp"

namespace GameGift {

int Utils::RandomByWeight(std::span<const int> weights) { return PickByWeight(weights, Engine::Random::Value()); }

int Utils::PickByWeight(std::span<const int> weights, float r) {
  // 64-bit sums so that large weights cannot wrap.
  int64_t total = 0;
  for (int w : weights) total += w;
  const double target = static_cast<double>(r) * static_cast<double>(total);
  int64_t running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    running += weights[i];
    // The strict comparison keeps an entry of weight 0 from being picked. With weights {1, 0, 3}
    // and r = 0.25 the target is 1: the sums 1 and 1 are not above it, 4 is, so index 2 is
    // returned.
    if (target < static_cast<double>(running)) return static_cast<int>(i);
  }
  return -1;
}

std::string Utils::ToCashShow(float value) {
  return Common::Text::Format(Common::Text::Culture::Invariant(), "{0:#,0.##}", value);
}

int64_t Utils::ToCoinValue(float value) { return static_cast<int64_t>(value * 100.0f); }

std::string Utils::ToCoinShow(int64_t value) {
  struct Step {
    int64_t upTo;
    int64_t divisor;
    const char* pattern;
  };
  static constexpr Step kSteps[] = {
      {99999, 1, "{0:#,0.##}"},
      {99999999, 1000, "{0:#,0.##}k"},
      {99999999999, 1000000, "{0:#,0.##}m"},
      {99999999999999, 1000000000, "{0:#,0.##}b"},
  };
  const Common::Text::Culture& invariant = Common::Text::Culture::Invariant();
  for (const Step& step : kSteps) {
    if (value <= step.upTo) {
      // The integer division comes first and cuts, so a text never rounds up into the next unit:
      // 123456 / 1000 = 123, shown as 1.23k.
      const float shown = static_cast<float>(value / step.divisor) / 100.0f;
      return Common::Text::Format(invariant, step.pattern, shown);
    }
  }
  const float shown = static_cast<float>(value / 1000000000000) / 100.0f;
  return Common::Text::Format(invariant, "{0:#,0.##}t", shown);
}

}  // namespace GameGift
