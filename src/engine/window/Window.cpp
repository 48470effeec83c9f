/*
 * Opens the SDL window, drains SDL's event queue into engine input, and keeps a few flags for
 * whoever runs the frames. PumpEvents sets the flags, and the matching Take calls read and clear
 * them, so several events of a kind between two calls count as one. Each successful AcquireVideo
 * is paired with one ReleaseVideo: the static checks give it back before they return, while a
 * created window holds it until its destructor. Pointer positions pass through ToScreen, so they
 * follow the window and drawable sizes of the moment they are pumped.
 */
#include "engine/window/Window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/SdlSystem.hpp"

namespace Engine {

namespace {

// Video drivers that show nothing to a person.
bool DrawsNowhere(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL_VIDEODRIVER may list several drivers separated by commas, hence the substring search:
// "x11,dummy" counts as asking for "dummy".
bool AskedFor(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && driver && std::strstr(asked, driver) != nullptr;
}

}  // namespace

// Starts the video system just to see which driver SDL settles on, then gives it back.
std::optional<std::string> Window::NoDisplayReason() {
  if (!Sdl::AcquireVideo()) return std::string("no display: ") + SDL_GetError();
  const char* driver = SDL_GetCurrentVideoDriver();
  std::optional<std::string> reason;
  // The driver's name is copied into the reason here, before the release below, because the string
  // belongs to SDL.
  if (DrawsNowhere(driver) && !AskedFor(driver)) reason = std::string("no display (only SDL's ") + driver + " video driver started)";
  Sdl::ReleaseVideo();
  return reason;
}

bool Window::ShowErrorDialog(const std::string& title, const std::string& message) {
  // With the video subsystem up, SDL shows the box through the display's own toolkit; without
  // it, only through helper programs that may be missing.
  const bool video = Sdl::AcquireVideo();
  // Blocks until the person closes the box. SDL returns 0 on success.
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
  if (!shown) Log::Warn("the error dialog could not be shown: {}", SDL_GetError());
  if (video) Sdl::ReleaseVideo();
  return shown;
}

std::unique_ptr<Window> Window::Create(const Options& o) {
  if (!Sdl::AcquireVideo()) return nullptr;
  if (const char* driver = SDL_GetCurrentVideoDriver(); DrawsNowhere(driver) && !AskedFor(driver)) {
    Log::Error("cannot open the window: there is no display (SDL fell back to its {} video driver)", driver);
    Sdl::ReleaseVideo();
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  // Hidden wins over shown: the shown bit is cleared so that the two never go to SDL together.
  if (o.hidden) flags = (flags & ~static_cast<Uint32>(SDL_WINDOW_SHOWN)) | SDL_WINDOW_HIDDEN;
  int width = o.width, height = o.height;
  // One missing dimension discards both: 800 x 0 gives the fitted size, not a width of 800.
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    // A failed query leaves an empty rectangle, which FitToDisplay answers with its fallback size.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    Vec2 fit = FitToDisplay({static_cast<float>(usable.w), static_cast<float>(usable.h)}, o.fitAspect, o.fitHeightShare);
    width = static_cast<int>(fit.x);
    height = static_cast<int>(fit.y);
  }
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w) {
    Log::Error("cannot open the window: {}", SDL_GetError());
    Sdl::ReleaseVideo();
    return nullptr;
  }
  // FitToDisplay ends with the same two numbers; change them together.
  SDL_SetWindowMinimumSize(w, 180, 320);
  const char* driver = SDL_GetCurrentVideoDriver();
  Log::Info("window {}x{} on the {} video driver", width, height, driver ? driver : "unknown");
  // SDL sends the text events that PumpEvents handles only while text input is on.
  SDL_StartTextInput();
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Window>(new Window(w));
}

// Height leads, and width takes over when the result is too wide. With aspect 9/16 and share 0.85,
// a usable 1920 x 1040 gives 497 x 884. A usable 400 x 1000 first gives 478 x 850, which is too
// wide, so the share is applied to the width instead: 340 x 604. A share above 1 counts as 1.
Vec2 Window::FitToDisplay(Vec2 usable, float aspect, float heightShare) {
  if (usable.x <= 0 || usable.y <= 0 || aspect <= 0 || heightShare <= 0) return {540, 960};
  float h = std::floor(usable.y * std::min(heightShare, 1.0f));
  float w = std::floor(h * aspect);
  if (w > usable.x) {
    w = std::floor(usable.x * std::min(heightShare, 1.0f));
    h = std::floor(w / aspect);
  }
  // Not below the window's minimum size.
  return {std::max(w, 180.0f), std::max(h, 320.0f)};
}

void Window::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window_, width, height);
  // Set at once, so the next TakeResized reports a change without waiting for SDL's own size
  // event.
  resized_ = true;
}

// The window is destroyed first, while the video system it belongs to is still held.
Window::~Window() {
  SDL_DestroyWindow(window_);
  Sdl::ReleaseVideo();
}

Vec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  // With a renderer attached its output size is what gets drawn to; before that, the window's
  // pixel size stands in.
  if (SDL_Renderer* r = SDL_GetRenderer(window_)) {
    SDL_GetRendererOutputSize(r, &w, &h);
  } else {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::TakeExposed() {
  bool e = exposed_;
  exposed_ = false;
  return e;
}

bool Window::TakeInput() {
  bool i = input_;
  input_ = false;
  return i;
}

// The null pointer leaves the event in the queue. A negative timeout would make SDL wait without
// limit, so it becomes 0, a plain check.
bool Window::WaitForEvent(int timeoutMs) { return SDL_WaitEventTimeout(nullptr, std::max(timeoutMs, 0)) == 1; }

bool Window::TakeResized() {
  bool r = resized_;
  resized_ = false;
  return r;
}

Vec2 Window::ToScreen(int x, int y) const {
  // Mouse events come in window points; the interface works in drawable pixels, y up.
  Vec2 ws = windowSize(), ds = drawableSize();
  // For a 540 x 960 window with a 1080 x 1920 drawable both factors are 2, so the point (100, 200)
  // becomes (200, 1520). A window of size zero uses factor 1 instead of dividing by zero.
  float kx = ws.x > 0 ? ds.x / ws.x : 1, ky = ws.y > 0 ? ds.y / ws.y : 1;
  return {static_cast<float>(x) * kx, ds.y - static_cast<float>(y) * ky};
}

void Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_WINDOWEVENT:
        // One resize can send both events; the flag merges them.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) resized_ = true;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) minimized_ = false;
        break;
      case SDL_MOUSEMOTION:
        input_ = true;
        Input::InjectPointerMove(ToScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        input_ = true;
        // Left is 0, right is 1, and the middle and any extra buttons share 2.
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        Input::Enqueue(InputEvent::Pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                                           ToScreen(e.button.x, e.button.y), button));
        break;
      }
      case SDL_MOUSEWHEEL: {
        input_ = true;
        int x = 0, y = 0;
        // The position is asked for separately, as the pointer's latest place in the window.
        SDL_GetMouseState(&x, &y);
        // A flipped wheel reports its steps with the sign reversed; this turns them back.
        float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::InjectScroll(ToScreen(x, y), {e.wheel.preciseX * dir, e.wheel.preciseY * dir});
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        input_ = true;
        // Auto-repeat still counts as input for TakeInput, but a held key injects a single
        // key-down.
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        std::string name = k == SDLK_AC_BACK ? "Escape" : SDL_GetKeyName(k);
        if (name.empty()) break;
        if (e.type == SDL_KEYDOWN) Input::InjectKeyDown(name);
        else Input::InjectKeyUp(name);
        break;
      }
      case SDL_TEXTINPUT:
        input_ = true;
        Input::InjectText(e.text.text);
        break;
      default: break;
    }
  }
}


// Minimised and unfocused are tracked apart, so the pause lasts until both have ended. Only the
// state at the time of the call is compared: focus lost and regained between two calls reports
// nothing, and neither does the first call on an undisturbed window.
std::optional<bool> Window::TakePauseChange() {
  const bool paused = minimized_ || !focused_;
  if (paused == reportedPaused_) return std::nullopt;
  reportedPaused_ = paused;
  return paused;
}

}  // namespace Engine
