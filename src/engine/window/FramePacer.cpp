#include "engine/window/FramePacer.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

int64_t Nanos(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e9)); }
int64_t Interval(int fps) { return fps > 0 ? 1'000'000'000LL / fps : 0; }

}  // namespace

void FramePacer::NoteInput(int64_t now) {
  lastInput_ = lastInput_ ? std::max(*lastInput_, now) : now;
  stillFrames_ = 0;
}

FramePacer::Plan FramePacer::AfterFrame(int64_t frameStart, int64_t now, bool pictureChanged, const FrameDue& due) {
  // The first frames of a window count as touched: start-up is when the player looks.
  if (!lastInput_) lastInput_ = frameStart;
  stillFrames_ = pictureChanged ? 0 : stillFrames_ + 1;
  const int64_t active = frameStart + Interval(settings_.activeFps);
  if (frameStart - *lastInput_ < Nanos(settings_.inputHoldSeconds)) return {Pace::Active, active};
  if (stillFrames_ < settings_.stillFrames || due.everyFrame) {
    return {Pace::Ambient, frameStart + Interval(std::min(settings_.ambientFps, settings_.activeFps))};
  }
  const double rest = std::min(due.seconds.value_or(settings_.longestRestSeconds), settings_.longestRestSeconds);
  return {Pace::Resting, std::max(active, now + Nanos(rest))};
}

}  // namespace Engine
