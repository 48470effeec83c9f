/*
 * Decides after each frame when the next one should start, in nanoseconds. AfterFrame picks active
 * pace shortly after input, ambient pace while the picture has recently changed, and rest once it
 * has been still long enough. NoteInput feeds that choice through the last input time and the
 * still-frame count, and a running average of frame cost stretches the ambient interval.
 */
#include "engine/window/FramePacer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"

namespace Engine {
namespace {

int64_t Nanos(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e9)); }
// A rate of zero or less gives no wait; 60 gives 16,666,666.
int64_t Interval(int fps) { return fps > 0 ? 1'000'000'000LL / fps : 0; }

// A number at `path` within [low, high]; nullopt (logged) when present but unusable.
std::optional<double> Number(const Settings& settings, const std::string& path, double low, double high) {
  const nlohmann::json* j = settings.Find(path);
  if (!j) return std::nullopt;
  // The type check goes first because get<double>() throws on a string.
  if (!j->is_number() || !std::isfinite(j->get<double>()) || j->get<double>() < low || j->get<double>() > high) {
    Log::Warn("settings: {} must be a number from {} to {}; the default is kept", path, low, high);
    return std::nullopt;
  }
  return j->get<double>();
}

}  // namespace

PaceSettings PaceFromSettings(const Settings& settings, PaceSettings pace) {
  // Fractions are cut off, so 59.9 becomes 59; the lower bound of 1 keeps the result above zero.
  if (auto v = Number(settings, "window.activeFps", 1, 1000)) pace.activeFps = static_cast<int>(*v);
  if (auto v = Number(settings, "window.ambientFps", 1, 1000)) pace.ambientFps = static_cast<int>(*v);
  if (auto v = Number(settings, "window.minAmbientFps", 1, 1000)) pace.minAmbientFps = static_cast<int>(*v);
  if (auto v = Number(settings, "window.ambientShare", 0, 1)) pace.ambientShare = *v;
  return pace;
}

void FramePacer::NoteInput(int64_t now) {
  // A late report with an older time cannot move the last input backwards.
  lastInput_ = lastInput_ ? std::max(*lastInput_, now) : now;
  stillFrames_ = 0;
}

FramePacer::Plan FramePacer::AfterFrame(int64_t frameStart, int64_t now, bool pictureChanged, const FrameDue& due) {
  // The first frames of a window count as touched: start-up is when the player looks.
  if (!lastInput_) lastInput_ = frameStart;
  stillFrames_ = pictureChanged ? 0 : stillFrames_ + 1;
  const double work = static_cast<double>(std::max<int64_t>(now - frameStart, 0));
  // A negative average means none yet. After that each frame moves it by a sixteenth: 8 ms
  // followed by a 24 ms frame gives 9 ms.
  work_ = work_ < 0 ? work : work_ + (work - work_) / 16;
  const int64_t active = frameStart + Interval(settings_.activeFps);
  if (frameStart - *lastInput_ < Nanos(settings_.inputHoldSeconds)) return {Pace::Active, active};
  if (stillFrames_ < settings_.stillFrames) return {Pace::Ambient, frameStart + AmbientInterval()};
  const double until = due.everyFrame ? settings_.pollRestSeconds : due.seconds.value_or(settings_.longestRestSeconds);
  const double rest = std::min(until, settings_.longestRestSeconds);
  // Rest counts from `now`, but never ends before the active interval, even when something is due
  // at once.
  return {Pace::Resting, std::max(active, now + Nanos(rest))};
}

// With 4 ms of work and a share of 0.1 the interval is 40 ms, if ambientFps is 30 and
// minAmbientFps 15; 10 ms of work would ask for 100 ms and is held to about 66.7.
int64_t FramePacer::AmbientInterval() const {
  const int fastest = std::min(settings_.ambientFps, settings_.activeFps);
  int64_t interval = Interval(fastest);
  if (settings_.ambientShare > 0 && work_ > 0) {
    // The interval at which frames of this cost use the share; never slower than the floor.
    const int64_t dear = static_cast<int64_t>(work_ / settings_.ambientShare);
    interval = std::max(interval, dear);
    // The floor rate is itself limited to `fastest`, so this cap cannot push frames above the
    // ambient or active rate.
    if (settings_.minAmbientFps > 0) interval = std::min(interval, Interval(std::min(settings_.minAmbientFps, fastest)));
  }
  return interval;
}

}  // namespace Engine
