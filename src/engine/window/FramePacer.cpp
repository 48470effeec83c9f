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
  const double work = static_cast<double>(std::max<int64_t>(now - frameStart, 0));
  work_ = work_ < 0 ? work : work_ + (work - work_) / 16;
  const int64_t active = frameStart + Interval(settings_.activeFps);
  if (frameStart - *lastInput_ < Nanos(settings_.inputHoldSeconds)) return {Pace::Active, active};
  if (stillFrames_ < settings_.stillFrames) return {Pace::Ambient, frameStart + AmbientInterval()};
  const double until = due.everyFrame ? settings_.pollRestSeconds : due.seconds.value_or(settings_.longestRestSeconds);
  const double rest = std::min(until, settings_.longestRestSeconds);
  return {Pace::Resting, std::max(active, now + Nanos(rest))};
}

int64_t FramePacer::AmbientInterval() const {
  const int fastest = std::min(settings_.ambientFps, settings_.activeFps);
  int64_t interval = Interval(fastest);
  if (settings_.ambientShare > 0 && work_ > 0) {
    // The interval at which frames of this cost use the share; never slower than the floor.
    const int64_t dear = static_cast<int64_t>(work_ / settings_.ambientShare);
    interval = std::max(interval, dear);
    if (settings_.minAmbientFps > 0) interval = std::min(interval, Interval(std::min(settings_.minAmbientFps, fastest)));
  }
  return interval;
}

}  // namespace Engine
