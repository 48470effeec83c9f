#pragma once
// The device's vibrator. The desktop and headless builds have none: every request is a no-op that
// is written to the debug log, so a run can still be checked for when it would have vibrated.

#include <cstdint>
#include <vector>

namespace Common::GameCore {

class Vibration {
 public:
  Vibration() = delete;

  // One vibration of `milliseconds`.
  static void Vibrate(int64_t milliseconds);
  // A short default vibration.
  static void Vibrate();
  // Off/on durations in milliseconds, repeated from index `repeat` (-1: once).
  static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
  static bool HasVibrator();
  static void Cancel();
  static bool isAndroid();
};

}  // namespace Common::GameCore
