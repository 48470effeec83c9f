#pragma once
// Wires a Runtime to a screen: the desktop window or the headless offscreen target. It owns the
// RenderDevice (and the window) and fills the runtime's phases:
//   input  - window events (if any) into Input, Input::BeginFrame, the interface's pointer events;
//   layout - the device screen size to Device::SetScreenSize, then every canvas laid out;
//   render - clear, the registered world drawers (the board's cameras, installed here), the canvases
//            by sortingOrder, present.
// The same code runs in both front ends; only where the pixels go differs.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/window/FramePacer.hpp"
#include "engine/window/Window.hpp"

namespace Engine {

class Runtime;
class RenderDevice;

struct FrontEndOptions {
  bool headless = true;
  int width = 1080;   // headless target size
  int height = 1920;
  Window::Options window;  // the desktop window (fitted to the display by default)
  // The widest interface area, width over height (Canvas::SetMaxAspect); 0: the whole screen.
  float maxAspect = 0;
  bool vsync = true;
  Color clearColor{0.08f, 0.09f, 0.11f, 1};
  // False: layout and events only, no drawing (tests that need no pixels).
  bool draw = true;
  // False, for a screen that is not drawn: the interface is laid out only when pointer or key input
  // is about to be dispatched against it (and for screenshots). Nothing else reads the layout, so a
  // long headless run does not pay for a pass per frame.
  bool layoutEveryFrame = true;
  // True, for a screen that is neither drawn nor laid out every frame: values that only the picture
  // shows wait until something looks (ShownValues): a layout pass, a screenshot, input.
  bool deferUnseenValues = false;
  // How the window paces its frames on the real clock (FramePacer).
  PaceSettings pace;
};

class FrontEnd {
 public:
  FrontEnd(Runtime& runtime, FrontEndOptions options = {});
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // False when the device (or window) could not be made; the reason was logged.
  bool ok() const { return device_ != nullptr; }
  RenderDevice* device() const { return device_.get(); }
  Window* window() const { return window_.get(); }
  bool headless() const { return !window_; }
  Vec2 screenSize() const;
  // The window was closed, or a quit signal came (QuitSignals).
  bool quitRequested() const;

  // Runs frames until the window closes, or `maxFrames` frames when positive. With the real clock
  // the window's frames are paced by a FramePacer (at most Time::targetFrameRate): the full rate
  // with input, a lower one for ambient motion, and a sleep on the window's events while the
  // picture stands still.
  int Run(int maxFrames = 0);
  // A new screen size: the headless target is made again at once; the window is asked to resize
  // (its drawable size follows). The device and interface sizes follow before the next frame's
  // updates, so everything that fits itself to the screen sees the new size in that frame.
  bool Resize(int width, int height);
  // Lays out and draws the current state (not presented) and writes it as PNG. False with a log.
  bool SaveScreenshot(const std::string& file);

 private:
  void InputPhase();
  void LayoutPhase();
  void RenderPhase();
  void DrawAll();
  // Hands the current screen size to the device state and the interface.
  void PublishScreenSize();
  // Frame counts and times of the window, logged (debug) every few seconds.
  void NoteFrameTimes(int64_t start, int64_t end, FramePacer::Pace pace);

  Runtime& runtime_;
  FrontEndOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderDevice> device_;
  // The fingerprint of what the window shows; a frame that would draw the same is not drawn.
  std::optional<uint64_t> shown_;
  bool firstShown_ = false;
  std::string shownScene_;
  FramePacer pacer_;
  bool painted_ = false;  // the last frame changed what the window shows
  struct FrameTimes {
    int64_t since = 0, lastStart = 0;
    int frames = 0, painted = 0, paces[3] = {0, 0, 0};
    double paintedShare = 0;
    std::vector<int64_t> work, intervals, sign, paint;
  } times_;
};

}  // namespace Engine
