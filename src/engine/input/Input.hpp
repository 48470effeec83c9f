#pragma once
// Per-frame input state: the mouse (the first and only pointer), keys by name and typed text.
//
// Sources never touch the state directly: the window's event pump and the automation driver both
// queue InputEvents, and BeginFrame (the runtime's input phase) applies them. A frame takes queued
// events in order up to the first one that would change a button or key that already changed this
// frame, so a press and its release always land in different frames, and the position a press is
// seen at is the position it happened at. Positions are screen space: pixels, origin bottom-left, y up.
//
// Key names are those of SDL ("Escape", "Q", "Return", "Backspace", "Space", "Left"...), compared
// without regard to case; "Esc" and "Back" mean "Escape", "Enter" means "Return". Escape is the back key.
// A check that runs every frame asks by KeyCode (Keys::Escape, or Input::Key(name) kept from an
// earlier call): that compares integers, where a check by name first spells the name out again.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

namespace Engine {

// A key name interned once (Input::Key); 0 is no key.
struct KeyCode {
  uint32_t id = 0;
  friend bool operator==(KeyCode, KeyCode) = default;
};

// The keys the engine itself checks every frame.
namespace Keys {
inline constexpr KeyCode Escape{1};  // the back key
inline constexpr KeyCode Return{2};
inline constexpr KeyCode Backspace{3};
inline constexpr KeyCode KeypadEnter{4};
}  // namespace Keys

struct InputEvent {
  enum class Type { PointerMove, PointerDown, PointerUp, Scroll, KeyDown, KeyUp, Text };
  Type type = Type::PointerMove;
  Vec2 position;  // pointer events
  int button = 0;  // 0 left, 1 right, 2 middle
  Vec2 scroll;     // wheel steps (y > 0: away from the user)
  std::string key;  // key events
  std::string text;  // UTF-8, text events

  static InputEvent Pointer(Type type, Vec2 position, int button = 0) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.button = button;
    return e;
  }
  static InputEvent Key(Type type, std::string_view name) {
    InputEvent e;
    e.type = type;
    e.key = std::string(name);
    return e;
  }
};

class Input {
 public:
  // ---- state of this frame
  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mouseScrollDelta();
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The code of a key name (any spelling NormalizeKey accepts); the same name always gives the
  // same code for the life of the process.
  static KeyCode Key(std::string_view name);
  static bool anyKeyDown();
  // Text typed this frame (UTF-8).
  static const std::string& inputString();
  // 1 while the pointer is held, else 0 (the mouse stands in for the first finger).
  static int touchCount();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // ---- sources
  static void Enqueue(InputEvent event);
  static void InjectPointerMove(Vec2 position);
  static void InjectPointerDown(Vec2 position, int button = 0);
  static void InjectPointerUp(Vec2 position, int button = 0);
  static void InjectScroll(Vec2 position, Vec2 delta);
  // A full press: down, then up in the next frame.
  static void InjectKey(std::string_view name);
  static void InjectKeyDown(std::string_view name);
  static void InjectKeyUp(std::string_view name);
  static void InjectText(std::string_view utf8);
  static size_t pendingEvents();

  // ---- frame
  // Clears this frame's edges and applies the queued events that belong to the new frame.
  static void BeginFrame();
  // Forgets all state and queued events (tests, relaunch).
  static void Reset();
  // The canonical spelling of a key name ("esc" -> "escape").
  static std::string NormalizeKey(std::string_view name);
};

}  // namespace Engine
