/*
 * Converts seconds to ticks by way of whole milliseconds, so nothing finer survives.
 */
#include "framework/text/TimeSpan.hpp"

#include <cmath>

#include "engine/log/Log.hpp"

namespace Common::Text {

TimeSpan TimeSpan::FromSeconds(double seconds) {
  if (std::isnan(seconds)) {
    Engine::Log::Error("TimeSpan: NaN seconds, using 0");
    return TimeSpan();
  }
  const double ms = seconds * 1000.0;
  // The cast below truncates, so 59.9996 s goes from 59999.6 to 60000.1 and ends as 60000 ms.
  const double rounded = ms + (ms >= 0 ? 0.5 : -0.5);
  constexpr double kMaxMs = static_cast<double>(std::numeric_limits<int64_t>::max() / TicksPerMillisecond);
  constexpr double kMinMs = static_cast<double>(std::numeric_limits<int64_t>::min() / TicksPerMillisecond);
  // Infinities end here too; casting an out-of-range double to int64_t would be undefined.
  if (rounded >= kMaxMs || rounded <= kMinMs) {
    Engine::Log::Error("TimeSpan: {} seconds is out of range, clamped", seconds);
    return rounded > 0 ? MaxValue() : MinValue();
  }
  return TimeSpan(static_cast<int64_t>(rounded) * TicksPerMillisecond);
}

}  // namespace Common::Text
