/*
 * Turns queued input events into a per-frame snapshot that game code polls. Enqueue and the Inject
 * functions add to a queue and leave the snapshot alone; BeginFrame clears the last frame's edges,
 * then applies events from the front until one must wait. Held buttons and keys carry over between
 * frames, while edges, scroll and text last for one. Keys are compared as integer codes from a
 * name table kept apart from that state.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cctype>
#include <deque>
#include <unordered_map>
#include <vector>

namespace Engine {
namespace {

constexpr int kButtons = 3;

struct State {
  Vec2 position;
  bool held[kButtons]{};
  bool down[kButtons]{};
  bool up[kButtons]{};
  Vec2 scroll;
  // Key codes; a handful at most, so a plain scan.
  std::vector<uint32_t> keysHeld;
  std::vector<uint32_t> keysDown;
  std::vector<uint32_t> keysUp;
  std::string text;
  bool multiTouch = false;
  // Events still waiting after a frame stay here in order, so whatever follows a postponed event
  // waits too.
  std::deque<InputEvent> queue;
};

State& S() {
  static State s;
  return s;
}

// Guards the button arrays, which are indexed directly, in the queries and in BeginFrame; button 3
// or -1 reads as not pressed.
bool ValidButton(int b) { return b >= 0 && b < kButtons; }

bool Holds(const std::vector<uint32_t>& keys, uint32_t id) { return std::find(keys.begin(), keys.end(), id) != keys.end(); }

void Drop(std::vector<uint32_t>& keys, uint32_t id) { keys.erase(std::remove(keys.begin(), keys.end(), id), keys.end()); }

// Normalised key names by code; the first entries are the codes of Keys.
struct KeyNames {
  // A name's position is its code, so this order must match the constants in Keys. Position 0 is a
  // placeholder for no key. The spellings must already be in NormalizeKey's form, since the
  // constructor stores them as they are.
  std::vector<std::string> names{"", "escape", "return", "backspace", "keypad enter"};
  std::unordered_map<std::string, uint32_t> codes;
  KeyNames() {
    for (uint32_t i = 1; i < names.size(); ++i) codes.emplace(names[i], i);
  }
};

KeyNames& Names() {
  static KeyNames n;
  return n;
}

}  // namespace

std::string Input::NormalizeKey(std::string_view name) {
  std::string k;
  k.reserve(name.size());
  for (char ch : name) k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  if (k == "esc" || k == "back" || k == "ac back") return "escape";
  if (k == "enter") return "return";
  return k;
}

Vec2 Input::mousePosition() { return S().position; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }
// Normalises first so that all spellings of a key share one code. An unknown name is added even by
// a mere query: after the five starting entries the first new name gets code 5, the next 6.
KeyCode Input::Key(std::string_view name) {
  std::string k = NormalizeKey(name);
  KeyNames& n = Names();
  auto [it, added] = n.codes.emplace(k, static_cast<uint32_t>(n.names.size()));
  if (added) n.names.push_back(std::move(k));
  return KeyCode{it->second};
}
bool Input::GetKey(KeyCode key) { return Holds(S().keysHeld, key.id); }
bool Input::GetKeyDown(KeyCode key) { return Holds(S().keysDown, key.id); }
bool Input::GetKeyUp(KeyCode key) { return Holds(S().keysUp, key.id); }
bool Input::GetKey(std::string_view n) { return GetKey(Key(n)); }
bool Input::GetKeyDown(std::string_view n) { return GetKeyDown(Key(n)); }
bool Input::GetKeyUp(std::string_view n) { return GetKeyUp(Key(n)); }
// Counts mouse buttons as well as keys, and looks at presses that began this frame, not at ones
// still held.
bool Input::anyKeyDown() {
  const State& s = S();
  return !s.keysDown.empty() || std::any_of(std::begin(s.down), std::end(s.down), [](bool b) { return b; });
}
const std::string& Input::inputString() { return S().text; }
int Input::touchCount() { return S().held[0] ? 1 : 0; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

void Input::Enqueue(InputEvent e) {
  if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp) e.key = NormalizeKey(e.key);
  S().queue.push_back(std::move(e));
}

void Input::InjectPointerMove(Vec2 p) { Enqueue(InputEvent::Pointer(InputEvent::Type::PointerMove, p)); }
// The leading move makes this wait when a button has already changed this frame: BeginFrame stops
// at the move, so the press and its position reach the next frame together.
void Input::InjectPointerDown(Vec2 p, int button) {
  Enqueue(InputEvent::Pointer(InputEvent::Type::PointerMove, p));
  Enqueue(InputEvent::Pointer(InputEvent::Type::PointerDown, p, button));
}
void Input::InjectPointerUp(Vec2 p, int button) {
  Enqueue(InputEvent::Pointer(InputEvent::Type::PointerMove, p));
  Enqueue(InputEvent::Pointer(InputEvent::Type::PointerUp, p, button));
}
void Input::InjectScroll(Vec2 p, Vec2 delta) {
  InputEvent e = InputEvent::Pointer(InputEvent::Type::Scroll, p);
  e.scroll = delta;
  Enqueue(std::move(e));
}
void Input::InjectKeyDown(std::string_view name) { Enqueue(InputEvent::Key(InputEvent::Type::KeyDown, name)); }
void Input::InjectKeyUp(std::string_view name) { Enqueue(InputEvent::Key(InputEvent::Type::KeyUp, name)); }
void Input::InjectKey(std::string_view name) {
  InjectKeyDown(name);
  InjectKeyUp(name);
}
void Input::InjectText(std::string_view utf8) {
  InputEvent e;
  e.type = InputEvent::Type::Text;
  e.text = std::string(utf8);
  Enqueue(std::move(e));
}
size_t Input::pendingEvents() { return S().queue.size(); }

void Input::BeginFrame() {
  State& s = S();
  std::fill(std::begin(s.down), std::end(s.down), false);
  std::fill(std::begin(s.up), std::end(s.up), false);
  s.keysDown.clear();
  s.keysUp.clear();
  s.text.clear();
  s.scroll = {};

  bool buttonChanged[kButtons]{};
  bool anyButtonChanged = false;
  std::vector<uint32_t> keysChanged;
  // Each return below leaves the current event at the front, because pop_front runs only after the
  // switch; the next frame starts with that same event.
  while (!s.queue.empty()) {
    const InputEvent& e = s.queue.front();
    switch (e.type) {
      case InputEvent::Type::PointerMove:
        // Keep the position of this frame's press or release; later moves belong to the next frame.
        if (anyButtonChanged) return;
        s.position = e.position;
        break;
      case InputEvent::Type::PointerDown:
      case InputEvent::Type::PointerUp: {
        if (!ValidButton(e.button)) break;
        // Comes before the test for a real change, so a second event for a changed button ends the
        // frame even if it would alter nothing.
        if (buttonChanged[e.button]) return;
        bool press = e.type == InputEvent::Type::PointerDown;
        s.position = e.position;
        if (press != s.held[e.button]) {
          s.held[e.button] = press;
          (press ? s.down : s.up)[e.button] = true;
          buttonChanged[e.button] = true;
          anyButtonChanged = true;
        }
        break;
      }
      case InputEvent::Type::Scroll:
        s.position = e.position;
        s.scroll = s.scroll + e.scroll;
        break;
      case InputEvent::Type::KeyDown:
      case InputEvent::Type::KeyUp: {
        const uint32_t key = Key(e.key).id;
        // For key down q then key up q in one queue, the first frame records the press and stops
        // here at the release; the second frame, with keysChanged empty again, applies it.
        if (Holds(keysChanged, key)) return;
        bool press = e.type == InputEvent::Type::KeyDown;
        bool held = Holds(s.keysHeld, key);
        if (press && !held) {
          s.keysHeld.push_back(key);
          s.keysDown.push_back(key);
          keysChanged.push_back(key);
        } else if (!press && held) {
          Drop(s.keysHeld, key);
          s.keysUp.push_back(key);
          keysChanged.push_back(key);
        }
        break;
      }
      case InputEvent::Type::Text:
        s.text += e.text;
        break;
    }
    s.queue.pop_front();
  }
}

// The key name table is not part of State, so codes obtained earlier stay valid.
void Input::Reset() { S() = State{}; }

}  // namespace Engine
