#pragma once
// The desktop window: SDL2, portrait, resizable, HiDPI-aware, titled "Pasture". PumpEvents turns SDL
// events into Input events: mouse positions in drawable pixels with y up from the bottom-left,
// keys by name (the Android back key arrives as Escape), typed text, wheel steps; it also notes quit
// requests and size changes.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.hpp"

struct SDL_Window;

namespace Engine {

class Window {
 public:
  struct Options {
    // Window points; 0 x 0: a size that suits the display (see FitToDisplay).
    int width = 0;
    int height = 0;
    // The shape of the fitted size, width over height, and the share of the display's usable height.
    float fitAspect = 9.0f / 16.0f;
    float fitHeightShare = 0.85f;
    std::string title = "Pasture";
    bool resizable = true;
    bool highDpi = true;
    bool hidden = false;
  };

  // nullptr with a logged error when there is no display (or SDL refuses).
  static std::unique_ptr<Window> Create(const Options& options);
  // Why no window can be shown to a person (no display; SDL would fall back to a video driver that
  // draws nowhere, unless SDL_VIDEODRIVER asks for it); nullopt when one can.
  static std::optional<std::string> NoDisplayReason();
  // A modal error message in a window of its own (usable before any window exists); false when none
  // can be shown.
  static bool ShowErrorDialog(const std::string& title, const std::string& message);
  static std::unique_ptr<Window> Create() { return Create(Options{}); }
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The largest size of `aspect` (width over height) that is `heightShare` of the usable display
  // height and fits its width; 540 x 960 when there is no display to ask.
  static Vec2 FitToDisplay(Vec2 usable, float aspect, float heightShare);

  SDL_Window* native() const { return window_; }
  // Asks the window manager for a new size in window points (the resize arrives as an event).
  void SetSize(int width, int height);
  // Size in screen points (what the window manager uses) and in drawable pixels.
  Vec2 windowSize() const;
  Vec2 drawableSize() const;

  void PumpEvents();
  // True once after pointer, key, wheel or text input arrived.
  bool TakeInput();
  // Sleeps until an event is waiting (true) or `timeoutMs` milliseconds passed (false). The event
  // stays queued for the next PumpEvents.
  bool WaitForEvent(int timeoutMs);
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // True once after the drawable size changed.
  bool TakeResized();
  // True once after the window system asked for the window to be painted again.
  bool TakeExposed();
  // The app's pause state when it changed since the last call: paused while the window is minimised
  // or has lost the focus (a phone's background), resumed when it is back.
  std::optional<bool> TakePauseChange();

 private:
  explicit Window(SDL_Window* w) : window_(w) {}
  Vec2 ToScreen(int x, int y) const;

  SDL_Window* window_;
  bool quit_ = false;
  bool resized_ = false;
  bool exposed_ = false;
  bool input_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool reportedPaused_ = false;
};

}  // namespace Engine
