/*
 * Answers each vibration request with a single debug log line and keeps no state, so calls may
 * come in any order and Cancel has no earlier request to stop; both capability queries are
 * constant false.
 */
#include "framework/audio/Vibration.hpp"

#include <fmt/ranges.h>

#include "engine/log/Log.hpp"

namespace Common::GameCore {

void Vibration::Vibrate(int64_t milliseconds) {
  Engine::Log::Debug("Vibration: vibrate {} ms (no vibrator)", milliseconds);
}

void Vibration::Vibrate() { Engine::Log::Debug("Vibration: vibrate (no vibrator)"); }

void Vibration::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  Engine::Log::Debug("Vibration: pattern [{}] repeat {} (no vibrator)", fmt::join(pattern, ", "), repeat);
}

bool Vibration::HasVibrator() { return false; }

void Vibration::Cancel() { Engine::Log::Debug("Vibration: cancel (no vibrator)"); }

bool Vibration::isAndroid() { return false; }

}  // namespace Common::GameCore
