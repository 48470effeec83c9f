#pragma once
// Frame time as components see it. Updated once at the start of every frame by the runtime.

#include <cstdint>

#include "engine/time/DateTime.hpp"

namespace Engine {

class Clock;

struct TimeState {
  double time = 0;
  float deltaTime = 0;
  double unscaledTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  int64_t frameCount = 0;
  float maximumDeltaTime = 1.0f / 3.0f;
  int targetFrameRate = 60;
  int64_t startNanos = 0;
  Clock* clock = nullptr;
};

class Time {
 public:
  // Game time (follows timeScale) and its step.
  static double time() { return state_.time; }
  static float deltaTime() { return state_.deltaTime; }
  // Unscaled frame time and its step.
  static double unscaledTime() { return state_.unscaledTime; }
  static float unscaledDeltaTime() { return state_.unscaledDeltaTime; }
  // Real seconds since the runtime started (not capped, not scaled, advances between frames too).
  static double realtimeSinceStartup();
  // The device's date-time (local and universal) from the runtime's clock.
  static DateTime LocalNow();
  static DateTime UtcNow();
  static int64_t LocalOffsetSeconds();
  static float timeScale() { return state_.timeScale; }
  static void SetTimeScale(float scale) { state_.timeScale = scale < 0 ? 0 : scale; }
  static int64_t frameCount() { return state_.frameCount; }
  // Longest step a single frame may take (a stall is not replayed as a huge jump).
  static float maximumDeltaTime() { return state_.maximumDeltaTime; }
  static void SetMaximumDeltaTime(float seconds) { state_.maximumDeltaTime = seconds; }
  // Target frames per second for the real clock (the desktop loop sleeps to it); -1: unlimited.
  static int targetFrameRate() { return state_.targetFrameRate; }
  static void SetTargetFrameRate(int fps) { state_.targetFrameRate = fps; }


 private:
  friend class Runtime;
  static inline TimeState state_{};
};

}  // namespace Engine
