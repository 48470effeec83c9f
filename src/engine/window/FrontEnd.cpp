#include "engine/window/FrontEnd.hpp"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Runtime.hpp"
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
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i != 22) continue;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double startMs = std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<int64_t>(static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - startMs);
  }
  return -1;
}

}  // namespace

FrontEnd::FrontEnd(Runtime& runtime, FrontEndOptions options) : runtime_(runtime), options_(std::move(options)) {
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
}

FrontEnd::~FrontEnd() {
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
  if (s.x <= 0 || s.y <= 0) return;  // minimised
  Device::SetScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
  Canvas::SetScreenSize(s);
}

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
  }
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
  device_->BeginFrame(options_.clearColor);
  WorldDrawers::DrawAll(*device_, device_->size());
  UIRenderer::Draw(*device_);
}

void FrontEnd::RenderPhase() {
  if (!options_.draw || !device_) return;
  if (window_) {
    // A still board costs a pass over what would be drawn, not the blending of every sprite: the
    // window keeps showing the last frame until something on it changes (or it needs repainting).
    device_->BeginSignature();
    DrawAll();
    uint64_t signature = device_->EndSignature();
    const bool exposed = window_->TakeExposed();
    if (shown_ == signature && !exposed) return;
    shown_ = signature;
    device_->Repaint([this] { DrawAll(); }, exposed);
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

bool FrontEnd::SaveScreenshot(const std::string& file) {
  if (!device_) {
    Log::Error("screenshot {}: no render device", file);
    return false;
  }
  LayoutPhase();
  DrawAll();
  return device_->SaveScreenshot(file);
}

int FrontEnd::Run(int maxFrames) {
  using Clock = std::chrono::steady_clock;
  int frames = 0;
  while (!quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
    auto start = Clock::now();
    runtime_.Frame();
    ++frames;
    int fps = Time::targetFrameRate();
    if (window_ && fps > 0 && !runtime_.virtualClock()) {
      auto next = start + std::chrono::nanoseconds(1'000'000'000LL / fps);
      if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
    if (!window_ && maxFrames <= 0) break;  // headless without a count: one frame
  }
  return frames;
}

}  // namespace Engine
