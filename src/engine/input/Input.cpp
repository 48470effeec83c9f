#include "engine/input/Input.hpp"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>

namespace Engine {
namespace {

constexpr int kButtons = 3;

struct State {
  Vec2 position;
  bool held[kButtons]{};
  bool down[kButtons]{};
  bool up[kButtons]{};
  Vec2 scroll;
  std::set<std::string> keysHeld;
  std::set<std::string> keysDown;
  std::set<std::string> keysUp;
  std::string text;
  bool multiTouch = false;
  std::deque<InputEvent> queue;
};

State& S() {
  static State s;
  return s;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }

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
bool Input::GetKey(std::string_view n) { return S().keysHeld.count(NormalizeKey(n)) > 0; }
bool Input::GetKeyDown(std::string_view n) { return S().keysDown.count(NormalizeKey(n)) > 0; }
bool Input::GetKeyUp(std::string_view n) { return S().keysUp.count(NormalizeKey(n)) > 0; }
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
  std::set<std::string> keysChanged;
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
        if (keysChanged.count(e.key)) return;
        bool press = e.type == InputEvent::Type::KeyDown;
        bool held = s.keysHeld.count(e.key) > 0;
        if (press && !held) {
          s.keysHeld.insert(e.key);
          s.keysDown.insert(e.key);
          keysChanged.insert(e.key);
        } else if (!press && held) {
          s.keysHeld.erase(e.key);
          s.keysUp.insert(e.key);
          keysChanged.insert(e.key);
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

void Input::Reset() { S() = State{}; }

}  // namespace Engine
