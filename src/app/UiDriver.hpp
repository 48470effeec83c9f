#pragma once
// The run's screen and the automation commands that look at it and touch it.
//
// Attach gives a runtime a headless screen, 1080 x 1920 unless asked otherwise (the interface's input and layout phases run
// every frame; pixels are drawn only for screenshots, so long waits stay fast), registers the
// interface components and the framework's views, and adds the driver commands:
//
//   tap VIEW:PATH        press and release the control at child PATH of the open view of class VIEW
//   tap PREFIX:ARG       a point given by a registered resolver (the board's `ground:I`)
//   tapxy X Y            press and release at a screen point
//   dragxy X1 Y1 X2 Y2   press, move over 10 frames, release
//   key NAME             Escape (the back key), Q, W, Z, E or D: down, then up the next frame
//   type TEXT            text into the focused input field
//   text VIEW:PATH       the text a control shows
//   view VIEW            None, Open or Close
//   open VIEW [TEXT...]  open a registered view by class name (Toast shows TEXT)
//   dump VIEW            the view's node tree: names, active flags, texts, screen rectangles
//   screenshot FILE      the current frame as PNG; a relative FILE goes into the data folder
//   resize W H           a new screen size (the window is asked to take it), then 2 frames; a
//                        restart keeps it
//
// Points and rectangles are screen pixels with the origin at the TOP-LEFT corner and y growing
// downwards, as in the screenshots. The default headless screen is 1080 x 1920, the interface's
// reference canvas, so a pixel is one canvas unit. A screen wider than 3:4 lays the interface out in
// its centred 3:4 part; the background fills the rest. Pointer commands run the frames they need (3 for a tap,
// 13 for a drag, 2 for a key and for typing).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace Engine {
class FrontEnd;
class Runtime;
}  // namespace Engine

namespace Pasture::App::UiDriver {

// The widest interface area, width over height: the game is laid out for 9:16 up to 3:4.
inline constexpr float kMaxAspect = 3.0f / 4.0f;

// `window`: a desktop window instead of the headless screen (the same phases, drawn every frame).
// `size`: the screen (headless pixels, window points); 0 x 0: 1080 x 1920 headless, a window that
// suits the display.
void Attach(Engine::Runtime& runtime, bool window = false, Engine::Vec2 size = {});
// Before the runtime goes: drops the screen and the input state.
void Detach();
Engine::FrontEnd* Screen();

// A target "PREFIX:ARG" that is not a view: the resolver answers the point in engine screen space
// (pixels, origin bottom-left) or sets `error`.
using PointResolver = std::function<std::optional<Engine::Vec2>(const std::string& arg, std::string& error)>;
void SetPointResolver(const std::string& prefix, PointResolver resolver);

// The centre of control PATH of the open view VIEW ("VIEW:PATH") in engine screen space, laid out
// as it stands now; nullopt with `error` when the view is not open or the control is missing, hidden
// or off the screen.
std::optional<Engine::Vec2> ControlCentre(const std::string& target, std::string& error);

// The names and child paths of the controls whose names end in "Bt" below view VIEW (open or
// closing), each active with all its parents, in the order `dump` lists them; laid out first, as `dump`
// does. nullopt with `error` as `dump` would give it.
struct NamedControl {
  std::string path;
  std::string name;
};
std::optional<std::vector<NamedControl>> ButtonsOf(const std::string& view, std::string& error);

// Driver points (top-left origin) to engine screen space (bottom-left origin) and back.
Engine::Vec2 FromDriver(Engine::Vec2 p);
Engine::Vec2 ToDriver(Engine::Vec2 p);

}  // namespace Pasture::App::UiDriver
