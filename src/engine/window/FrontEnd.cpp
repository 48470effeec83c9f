#include "engine/window/FrontEnd.hpp"

#include "engine/device/QuitSignals.hpp"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Runtime.hpp"
#include "engine/core/ShownValues.hpp"
#include "engine/render/MemoryUse.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/WorldDrawer.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/UI.hpp"
#include "engine/world/WorldRenderer.hpp"

namespace Engine {
namespace {

// Milliseconds since the kernel started this process (its start time in /proc, in clock ticks since
// boot); -1 where that cannot be read.
int64_t MillisecondsSinceLaunch() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The process name sits in parentheses and may itself hold spaces or parentheses, so counting
  // starts after the last ')'. Skipping ") " makes the first word read below field 3, and field 22
  // is the start time.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i != 22) continue;
    // Boot time counts suspended time too, as the start time does, so the two can be subtracted.
    // With 100 ticks a second, a field of 250 means 2500 ms after boot.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double startMs = std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<int64_t>(static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - startMs);
  }
  return -1;
}

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The median and the 95th percentile, in milliseconds.
std::pair<double, double> Spread(std::vector<int64_t>& v) {
  if (v.empty()) return {0, 0};
  std::sort(v.begin(), v.end());
  // The index is rounded down, without interpolation: of 20 samples, the median is index 9 (from
  // 9.5) and the 95th percentile index 18 (from 18.05).
  auto at = [&v](double q) { return static_cast<double>(v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))]) / 1e6; };
  return {at(0.5), at(0.95)};
}

}  // namespace

FrontEnd::FrontEnd(Runtime& runtime, FrontEndOptions options)
    : runtime_(runtime), options_(std::move(options)), pacer_(options_.pace) {
  if (options_.headless) {
    device_ = RenderDevice::CreateHeadless(options_.width, options_.height);
  } else {
    window_ = Window::Create(options_.window);
    if (window_) device_ = RenderDevice::CreateForWindow(window_->native(), options_.vsync);
  }
  // The board's cameras draw first, under the canvases.
  InstallWorldDrawer();
  Canvas::SetMaxAspect(options_.maxAspect);
  PublishScreenSize();
  runtime_.onInput = [this] { InputPhase(); };
  runtime_.onLayout = [this] {
    if (options_.draw || options_.layoutEveryFrame) LayoutPhase();
  };
  runtime_.onRender = [this] { RenderPhase(); };
  ShownValues::SetDeferred(options_.deferUnseenValues && !options_.draw && !options_.layoutEveryFrame);
}

FrontEnd::~FrontEnd() {
  ShownValues::SetDeferred(false);
  runtime_.onInput = nullptr;
  runtime_.onLayout = nullptr;
  runtime_.onRender = nullptr;
  device_.reset();
  window_.reset();
}

Vec2 FrontEnd::screenSize() const {
  if (window_) return window_->drawableSize();
  if (device_) return device_->size();
  return {static_cast<float>(options_.width), static_cast<float>(options_.height)};
}

void FrontEnd::PublishScreenSize() {
  Vec2 s = screenSize();
  // The last usable size stays published while minimised, so nothing is fitted to an empty screen.
  if (s.x <= 0 || s.y <= 0) return;  // minimised
  Device::SetScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
  Canvas::SetScreenSize(s);
}

// In a window, drawableSize may still give the old size here. Window::SetSize also sets the
// resized flag, so the next InputPhase publishes the size once more.
bool FrontEnd::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (window_) {
    window_->SetSize(width, height);
  } else if (!device_ || !device_->Resize(width, height)) {
    return false;
  }
  options_.width = width;
  options_.height = height;
  PublishScreenSize();
  return true;
}

void FrontEnd::InputPhase() {
  if (window_) {
    window_->PumpEvents();
    if (window_->TakeResized()) PublishScreenSize();
    if (std::optional<bool> paused = window_->TakePauseChange()) runtime_.world().BroadcastPause(*paused);
    if (window_->TakeInput()) pacer_.NoteInput(SteadyNanos());
  }
  // Events are about to be dispatched against the screen: it shows everything held back first (ray
  // casts hit the screen as its last layout placed it, and that layout wrote what waited).
  if (Input::pendingEvents() > 0) ShownValues::Flush();
  // Laid out on demand: the events go to the interface as the last frame left it.
  if (!options_.draw && !options_.layoutEveryFrame && Input::pendingEvents() > 0) LayoutPhase();
  Input::BeginFrame();
  UI::RunInputPhase();
}

void FrontEnd::LayoutPhase() {
  Vec2 s = screenSize();
  if (s.x <= 0 || s.y <= 0) return;  // minimised
  Device::SetScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
  UI::RunLayoutPhase(s);
}

void FrontEnd::DrawAll() {
  ShownValues::Flush();
  device_->BeginFrame(options_.clearColor);
  WorldDrawers::DrawAll(*device_, device_->size());
  UIRenderer::Draw(*device_);
}

void FrontEnd::RenderPhase() {
  // Cleared before the early returns, so a frame that draws nothing counts as a still picture for
  // the pacer.
  painted_ = false;
  if (!options_.draw || !device_) return;
  if (window_) {
    // A still board costs a pass over what would be drawn, not the blending of every sprite: the
    // window keeps showing the last frame until something on it changes (or it needs repainting).
    const int64_t signStart = SteadyNanos();
    device_->BeginSignature();
    DrawAll();
    uint64_t signature = device_->EndSignature();
    times_.sign.push_back(SteadyNanos() - signStart);
    // Taken before the comparison so that the request is used up either way. An empty shown_
    // equals no signature, which makes the first frame paint.
    const bool exposed = window_->TakeExposed();
    if (shown_ == signature && !exposed) return;
    shown_ = signature;
    painted_ = true;
    const int64_t paintStart = SteadyNanos();
    device_->Repaint([this] { DrawAll(); }, exposed);
    times_.paint.push_back(SteadyNanos() - paintStart);
    // Start-up timing: the first picture, then the first of each newly active scene.
    const std::string& scene = runtime_.scenes().activeSceneName();
    if (!firstShown_ || scene != shownScene_) {
      Log::Info("first frame {} on screen {} ms after launch", scene.empty() ? "(no scene)" : "of scene '" + scene + "'",
                MillisecondsSinceLaunch());
      firstShown_ = true;
      shownScene_ = scene;
    }
    return;
  }
  DrawAll();
  device_->EndFrame();
}

// Runs its own layout because the frame's layout may have been skipped by the options.
bool FrontEnd::SaveScreenshot(const std::string& file) {
  if (!device_) {
    Log::Error("screenshot {}: no render device", file);
    return false;
  }
  LayoutPhase();
  DrawAll();
  return device_->SaveScreenshot(file);
}

bool FrontEnd::quitRequested() const { return QuitSignals::Requested() || (window_ && window_->quitRequested()); }

int FrontEnd::Run(int maxFrames) {
  int frames = 0;
  while (!quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
    const int64_t start = SteadyNanos();
    runtime_.Frame();
    MemoryUse::ReportIfAsked();
    ++frames;
    if (!window_) {
      if (maxFrames <= 0) break;  // headless without a count: one frame
      continue;
    }
    if (runtime_.virtualClock()) continue;
    const int64_t end = SteadyNanos();
    PaceSettings pace = options_.pace;
    if (Time::targetFrameRate() > 0) pace.activeFps = std::min(pace.activeFps, Time::targetFrameRate());
    // Below the largest frame step with room for a late wake-up, so no rest is cut short in game time.
    pace.longestRestSeconds = std::min(pace.longestRestSeconds, 0.9 * static_cast<double>(Time::maximumDeltaTime()));
    if (pace.activeFps != pacer_.settings().activeFps || pace.longestRestSeconds != pacer_.settings().longestRestSeconds) {
      pacer_.SetSettings(pace);
    }
    const FramePacer::Plan plan = pacer_.AfterFrame(start, end, painted_, runtime_.NextDue());
    NoteFrameTimes(start, end, plan.pace);
    if (plan.pace == FramePacer::Pace::Active) {
      // At the full rate already: events wait for the next frame.
      const int64_t left = plan.nextFrameNanos - SteadyNanos();
      if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
      continue;
    }
    // Slower than that: input (or anything the window system sends) ends the wait at once.
    for (int64_t now = end; now < plan.nextFrameNanos; now = SteadyNanos()) {
      const int ms = static_cast<int>((plan.nextFrameNanos - now + 999'999) / 1'000'000);
      if (window_->WaitForEvent(ms)) break;
    }
  }
  return frames;
}

// Collects samples for at least ten seconds, logs them and starts over. A zero in since or
// lastStart means a fresh period, so its first frame adds no interval. RenderPhase adds the sign
// and paint samples to the same struct.
void FrontEnd::NoteFrameTimes(int64_t start, int64_t end, FramePacer::Pace pace) {
  FrameTimes& t = times_;
  if (t.since == 0) t.since = start;
  if (t.lastStart != 0) t.intervals.push_back(start - t.lastStart);
  t.lastStart = start;
  t.work.push_back(end - start);
  ++t.frames;
  if (painted_) {
    ++t.painted;
    // Sums the fraction of pixels painted, for an average in the log: two paints of 0.5 and 0.1
    // show as 30 %.
    t.paintedShare += static_cast<double>(device_->stats().paintedPixels) / std::max(1.0, static_cast<double>(device_->width() * device_->height()));
  }
  // The index relies on the order of the Pace enum, Active, Ambient, Resting, which the log line
  // repeats.
  ++t.paces[static_cast<int>(pace)];
  if (end - t.since < 10'000'000'000LL) return;
  auto [workMedian, work95] = Spread(t.work);
  auto [gapMedian, gap95] = Spread(t.intervals);
  auto [signMedian, sign95] = Spread(t.sign);
  auto [paintMedian, paint95] = Spread(t.paint);
  Log::Debug("window: {} frames in {:.1f} s ({} active, {} ambient, {} resting), {} painted ({:.1f} % of the window each); work median {:.2f} ms, "
             "95th {:.2f} ms; frame interval median {:.2f} ms, 95th {:.2f} ms; fingerprint median {:.2f} ms, 95th {:.2f} ms; "
             "paint median {:.2f} ms, 95th {:.2f} ms; scaled copies {:.1f} MB",
             t.frames, static_cast<double>(end - t.since) / 1e9, t.paces[0], t.paces[1], t.paces[2], t.painted, t.painted ? 100.0 * t.paintedShare / t.painted : 0.0, workMedian,
             work95, gapMedian, gap95, signMedian, sign95, paintMedian, paint95, static_cast<double>(device_->scaledBytes()) / 1e6);
  t = FrameTimes{};
}

}  // namespace Engine
