#pragma once
// When the window runs its next frame. A window that nobody touches and whose picture stands still
// should cost next to nothing, and one that only shows ambient motion (pop-ups, idle animations)
// need not run at the full rate; any input brings the full rate back at once.
//
//   Active  - input within the last inputHoldSeconds: every 1/activeFps.
//   Ambient - no recent input, the picture moved lately or something is due every frame:
//             every 1/ambientFps, or slower where frames are dear: the ambient frames may take
//             ambientShare of a core (by the frames' own average work), down to minAmbientFps.
//   Resting - no recent input and the last stillFrames pictures were identical: the next frame at
//             the next timed wake-up, at most longestRestSeconds away; only pollRestSeconds while
//             something is due every frame (a tween that may start to show, a routine polling a
//             condition). The caller sleeps on the window's events, so input ends the rest early.
//
// Each frame's step is the real time that passed, so game time stays exact as long as no wait is
// longer than the engine's largest frame step (Time::maximumDeltaTime): the longest rest is that.
// All times are nanoseconds of one monotonic clock; the pacer reads none itself.

#include <cstdint>
#include <optional>

#include "engine/Runtime.hpp"

namespace Engine {

struct PaceSettings {
  int activeFps = 60;
  int ambientFps = 30;
  int minAmbientFps = 15;
  double ambientShare = 0.04;  // 0: always ambientFps
  double inputHoldSeconds = 2.0;
  int stillFrames = 3;
  double longestRestSeconds = 1.0 / 3.0;
  double pollRestSeconds = 0.1;
};

class Settings;

// The pace a studio chose in the settings ("window.activeFps", "window.ambientFps",
// "window.minAmbientFps", "window.ambientShare" as a fraction of a core, 0 for a fixed ambient rate),
// over `defaults`. A value of the wrong type or out of range is logged and the default kept.
PaceSettings PaceFromSettings(const Settings& settings, PaceSettings defaults = {});

class FramePacer {
 public:
  enum class Pace { Active, Ambient, Resting };
  struct Plan {
    Pace pace = Pace::Active;
    int64_t nextFrameNanos = 0;  // run the next frame at this moment, or earlier on an event
  };

  explicit FramePacer(PaceSettings settings = {}) : settings_(settings) {}

  // Pointer, key or text input reached the window at `now`.
  void NoteInput(int64_t now);
  // After a frame that started at `frameStart` and ended at `now`: whether it showed a picture
  // different from the one before, and what the engine has due.
  Plan AfterFrame(int64_t frameStart, int64_t now, bool pictureChanged, const FrameDue& due);

  const PaceSettings& settings() const { return settings_; }
  void SetSettings(const PaceSettings& settings) { settings_ = settings; }

 private:
  PaceSettings settings_;
  int64_t AmbientInterval() const;

  std::optional<int64_t> lastInput_;
  int stillFrames_ = 0;
  double work_ = -1;  // nanoseconds a frame takes, smoothed
};

}  // namespace Engine
