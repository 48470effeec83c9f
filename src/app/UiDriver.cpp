/*
 * Lets a script work the user interface as a player does: pointer, key and text input is queued in
 * the engine, then frames run so that the game has reacted before the command answers. Attach
 * comes first, registering the commands and building the front end that gives the screen its size;
 * Detach drops it again. Controls are named by view and child path, resolved to an object and then
 * to the centre of its rectangle. Scripts count y downwards from the top while the engine counts
 * it upwards, so points pass through FromDriver and ToDriver. The front end, the last resize and
 * the point resolvers are process-wide.
 */
#include "app/UiDriver.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "app/Driver.hpp"
#include "engine/Runtime.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/ui/UI.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/ui/widgets/Widgets.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Pasture::App::UiDriver {
namespace {

using nlohmann::json;
using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;
using Common::GameCore::MVC::IView;

// Used when Attach gets no usable size, and as the assumed screen while there is no front end.
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr int kTapFrames = 3;
// One frame runs per step: a drag from x 100 to x 300 moves 20 pixels a frame.
constexpr int kDragSteps = 10;
const char* const kPoints = "screen pixels, origin top-left, y down";

// Null before Attach and after Detach, so users test it first. It can also hold a front end whose
// ok() is false.
std::unique_ptr<Engine::FrontEnd>& Front() {
  static std::unique_ptr<Engine::FrontEnd> f;
  return f;
}

// The size the last `resize` asked for: a relaunch in the same process (`restart`) keeps it, as a
// window keeps its size when the app starts again.
Engine::Vec2& ResizedTo() {
  // Zero means that no resize has succeeded yet; Attach then keeps the size it was given.
  static Engine::Vec2 s{};
  return s;
}

// Tap looks here before it looks for a view, so a prefix equal to a view's class name would hide
// that view's controls from `tap`.
std::map<std::string, PointResolver>& Resolvers() {
  static std::map<std::string, PointResolver> r;
  return r;
}

Engine::Runtime& Rt() { return Engine::Runtime::Current(); }

void Frames(int n) {
  for (int i = 0; i < n; ++i) Rt().Frame();
}

float ScreenHeight() { return Front() ? Front()->screenSize().y : static_cast<float>(kScreenHeight); }

// The layout the event system hits is the last frame's; lay out now so what changed since counts.
void Relayout() {
  if (Front()) Engine::UI::RunLayoutPhase(Front()->screenSize());
}

bool ParseFloat(const std::string& s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

std::string StateName(EViewState s) {
  switch (s) {
    case EViewState::Open: return "Open";
    case EViewState::Close: return "Close";
    default: return "None";
  }
}

// A control: child PATH of the open view VIEW ("VIEW:PATH"; an empty PATH is the view itself).
struct Target {
  // Both pointers are borrowed. Use them before running frames, since a frame may close the view
  // or destroy the node.
  IView* view = nullptr;
  Engine::GameObject* node = nullptr;
};

// With mustBeOpen false a view that exists but is closed is accepted too, which `dump` and
// ButtonsOf rely on. State None is refused either way.
IView* FindView(const std::string& name, bool mustBeOpen, std::string& error) {
  auto type = Common::GameCore::MVC::ViewClasses::FindByName(name);
  if (!type) {
    error = "unknown view class: " + name;
    return nullptr;
  }
  EViewState state = UIMgr::GetState(*type);
  if (state == EViewState::None || (mustBeOpen && state != EViewState::Open)) {
    error = "view " + name + " is not open";
    return nullptr;
  }
  // Reached only when the state is not None; at() relies on that, as it throws for a name without
  // an entry.
  return UIMgr::Get()->AllViewDict().at(name).get();
}

// Splits at the first colon: "ShopUI:Top/CloseBt" gives view ShopUI and path Top/CloseBt. Without
// a colon the whole text is the view name and the target is its root.
std::optional<Target> FindTarget(const std::string& target, std::string& error) {
  size_t colon = target.find(':');
  std::string name = target.substr(0, colon);
  std::string path = colon == std::string::npos ? std::string() : target.substr(colon + 1);
  Target t;
  t.view = FindView(name, true, error);
  if (!t.view) return std::nullopt;
  t.node = path.empty() ? t.view->root() : t.view->root()->Find(path);
  if (!t.node) {
    error = "no control " + path + " in view " + name;
    return std::nullopt;
  }
  return t;
}

std::string PathBelow(const Engine::GameObject* go) { return go ? go->Path() : std::string(); }

// Press and release at an engine screen point, through the input queue; answers what was on top.
json TapAt(Engine::Vec2 p) {
  Relayout();
  // Looked up and turned into text before the press, because the tap itself may close or destroy
  // what it hits. Finding nothing does not stop the tap; "hit" is then null.
  auto hits = Engine::EventSystem::RaycastAll(p);
  std::string hit = hits.empty() ? std::string() : PathBelow(hits.front().go());
  Engine::Input::InjectPointerMove(p);
  Engine::Input::InjectPointerDown(p);
  Engine::Input::InjectPointerUp(p);
  Frames(kTapFrames);
  // Answered in script coordinates, so x and y can be passed straight to `tapxy`.
  Engine::Vec2 d = ToDriver(p);
  return Driver::Ok({{"x", d.x}, {"y", d.y}, {"hit", hits.empty() ? json(nullptr) : json(hit)}});
}

// Reads the rectangle as last laid out, so the caller has to run Relayout first, as ControlCentre
// does.
std::optional<Engine::Vec2> NodeCentre(Engine::GameObject* node, std::string& error) {
  auto* rt = dynamic_cast<Engine::RectTransform*>(&node->transform());
  if (!rt) {
    error = "control " + node->Path() + " has no rectangle";
    return std::nullopt;
  }
  if (!node->activeInHierarchy()) {
    error = "control " + node->Path() + " is not active";
    return std::nullopt;
  }
  Engine::Rect r = rt->screenRect();
  Engine::Vec2 c = r.center();
  Engine::Vec2 s = Front() ? Front()->screenSize() : Engine::Vec2{kScreenWidth, kScreenHeight};
  // Only the centre has to be on the screen: a control that sticks out over an edge can still be
  // tapped, while one without width or height cannot.
  if (r.width <= 0 || r.height <= 0 || c.x < 0 || c.y < 0 || c.x > s.x || c.y > s.y) {
    error = "control " + node->Path() + " is not on the screen";
    return std::nullopt;
  }
  return c;
}

json Tap(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].find(':') == std::string::npos) return Driver::Fail("usage: tap VIEW:PATH | tap PREFIX:ARG");
  const std::string& target = args[0];
  std::string prefix = target.substr(0, target.find(':'));
  std::string error;
  if (auto it = Resolvers().find(prefix); it != Resolvers().end()) {
    // Skips the prefix and its colon, so the resolver for "ground:3" receives "3". It answers in
    // engine coordinates, which go to TapAt unconverted.
    auto p = it->second(target.substr(prefix.size() + 1), error);
    return p ? TapAt(*p) : Driver::Fail(error);
  }
  // Without a resolver "ground" would be looked up as a view class and give a misleading error.
  if (prefix == "ground") return Driver::Fail("not available");
  auto c = ControlCentre(target, error);
  if (!c) return Driver::Fail(error);
  return TapAt(*c);
}

json TapXY(const std::vector<std::string>& args) {
  float x = 0, y = 0;
  if (args.size() != 2 || !ParseFloat(args[0], x) || !ParseFloat(args[1], y))
    return Driver::Fail(std::string("usage: tapxy X Y (") + kPoints + ")");
  return TapAt(FromDriver({x, y}));
}

json DragXY(const std::vector<std::string>& args) {
  float v[4];
  if (args.size() != 4) return Driver::Fail(std::string("usage: dragxy X1 Y1 X2 Y2 (") + kPoints + ")");
  for (int i = 0; i < 4; ++i) {
    if (!ParseFloat(args[static_cast<size_t>(i)], v[i]))
      return Driver::Fail(std::string("usage: dragxy X1 Y1 X2 Y2 (") + kPoints + ")");
  }
  Engine::Vec2 a = FromDriver({v[0], v[1]}), b = FromDriver({v[2], v[3]});
  // Brings the layout up to date first, so the press lands on what is at the start point now.
  Relayout();
  Engine::Input::InjectPointerMove(a);
  Engine::Input::InjectPointerDown(a);
  // The press gets a frame of its own at the start point, so it is handled there before the
  // pointer moves off.
  Frames(1);
  for (int i = 1; i <= kDragSteps; ++i) {
    // Runs from 0.1 to 1.0, so the last move arrives at the end point and has its frame before the
    // release.
    float t = static_cast<float>(i) / kDragSteps;
    Engine::Input::InjectPointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    Frames(1);
  }
  Engine::Input::InjectPointerUp(b);
  Frames(2);
  return Driver::Ok({{"from", {v[0], v[1]}}, {"to", {v[2], v[3]}}});
}

json Key(const std::vector<std::string>& args) {
  static const char* const kKeys[] = {"Escape", "Q", "W", "Z", "E", "D"};
  if (args.size() == 1) {
    // Both sides are normalised before comparing, and the engine and the answer get the spelling
    // from the list. An unknown key and a wrong argument count both fall through to the usage
    // text.
    std::string wanted = Engine::Input::NormalizeKey(args[0]);
    for (const char* k : kKeys) {
      if (Engine::Input::NormalizeKey(k) != wanted) continue;
      Engine::Input::InjectKey(k);
      Frames(2);
      return Driver::Ok({{"key", k}});
    }
  }
  return Driver::Fail("usage: key Escape|Q|W|Z|E|D");
}

json Type(const std::vector<std::string>& args) {
  if (args.empty()) return Driver::Fail("usage: type TEXT");
  std::string text;
  // The words are joined with single spaces, so a text with several spaces in a row has to be
  // quoted.
  for (size_t i = 0; i < args.size(); ++i) text += (i ? " " : "") + args[i];
  Engine::EventSystem* es = Engine::EventSystem::current();
  Engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  auto* field = selected ? selected->GetComponent<Engine::InputField>() : nullptr;
  // Checked before anything is queued, so text without a focused field is refused and does not
  // stay in the input queue.
  if (!field || !field->isFocused()) return Driver::Fail("no input field has the focus (tap one first)");
  Engine::Input::InjectText(text);
  Frames(2);
  // The field's whole content after the frames, including what it held before, which may differ
  // from the text sent.
  return Driver::Ok({{"text", field->text()}});
}

// The input field is asked first, so an object that has both components answers with the field's
// content. nullopt means there is no text component; an empty text is still a value.
std::optional<std::string> TextOf(Engine::GameObject* node) {
  if (auto* field = node->GetComponent<Engine::InputField>()) return field->text();
  if (auto* text = node->GetComponent<Engine::Text>()) return text->text();
  return std::nullopt;
}

json TextCmd(const std::vector<std::string>& args) {
  if (args.size() != 1) return Driver::Fail("usage: text VIEW:PATH");
  std::string error;
  auto t = FindTarget(args[0], error);
  if (!t) return Driver::Fail(error);
  if (auto s = TextOf(t->node)) return Driver::Ok({{"text", *s}});
  // A button shows the text of its label.
  if (auto* text = t->node->GetComponentInChildren<Engine::Text>()) return Driver::Ok({{"text", text->text()}});
  return Driver::Fail("control " + args[0] + " shows no text");
}

json ViewCmd(const std::vector<std::string>& args) {
  if (args.size() != 1) return Driver::Fail("usage: view VIEW");
  // Asks for the state directly instead of through FindView, so a known view that does not exist
  // yet answers "None" and not an error.
  auto type = Common::GameCore::MVC::ViewClasses::FindByName(args[0]);
  if (!type) return Driver::Fail("unknown view class: " + args[0]);
  return Driver::Ok({{"state", StateName(UIMgr::GetState(*type))}});
}

json Open(const std::vector<std::string>& args) {
  if (args.empty()) return Driver::Fail("usage: open VIEW [TEXT...]");
  auto type = Common::GameCore::MVC::ViewClasses::FindByName(args[0]);
  if (!type) {
    std::string known;
    for (const auto& n : Common::GameCore::MVC::ViewClasses::Names()) known += (known.empty() ? "" : ", ") + n;
    return Driver::Fail("unknown view class: " + args[0] + " (registered: " + known + ")");
  }
  IView* view = UIMgr::GetView(*type);
  if (!view) return Driver::Fail("view " + args[0] + " cannot be made (see the log)");
  if (args.size() > 1) {
    // Extra words need OpenMsg, which is called on a Toast; for another view they are an error
    // rather than being dropped.
    auto* toast = dynamic_cast<Common::GameCore::MVC::Toast*>(view);
    if (!toast) return Driver::Fail("only Toast takes a text");
    std::string text;
    for (size_t i = 1; i < args.size(); ++i) text += (i > 1 ? " " : "") + args[i];
    toast->OpenMsg(text);
  } else {
    view->Open();
  }
  // Read back because the open call returns nothing to judge by. No frame runs in between, so the
  // view must be Open as soon as the call returns.
  EViewState state = UIMgr::GetState(*type);
  if (state != EViewState::Open) return Driver::Fail("view " + args[0] + " did not open (see the log)");
  return Driver::Ok({{"state", StateName(state)}});
}

json Rect(const Engine::RectTransform& rt) {
  Engine::Rect r = rt.screenRect();
  // The engine's y is the lower edge, so the top is y + height before the flip: on a 1920 high
  // screen y 100 with height 50 gives 1920 - 150 = 1770.
  Engine::Vec2 topLeft = ToDriver({r.x, r.y + r.height});
  auto round1 = [](float v) { return std::round(v * 10) / 10; };
  return json::array({round1(topLeft.x), round1(topLeft.y), round1(r.width), round1(r.height)});
}

// How a text is drawn: its colour with the tint, the opacity that reaches the screen (the colour's, the
// tint's and every fader's above it) and whether it is drawn at all. Lets a script judge a label
// against the pixels of a screenshot.
json Ink(const Engine::Text& text) {
  const Engine::Color c = text.FinalColor(Engine::GroupFader::EffectiveAlpha(text.gameObject()));
  // Clamped so that a channel above 1 cannot need a third hex digit; `hex` has room for exactly
  // #RRGGBB and the closing zero. For example 0.5 becomes 128, written 80.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return {{"color", hex}, {"alpha", std::round(c.a * 1000) / 1000}, {"drawn", text.isActiveAndEnabled()}};
}

// Keys are left out where they do not apply: no "rect" without a RectTransform, no "text" or "ink"
// without the component, no "children" for a leaf.
json DumpNode(Engine::GameObject* go, int depth) {
  json n = {{"name", go->name()}, {"active", go->activeSelf()}};
  if (auto* rt = dynamic_cast<Engine::RectTransform*>(&go->transform())) n["rect"] = Rect(*rt);
  if (auto s = TextOf(go)) n["text"] = *s;
  if (auto* text = go->GetComponent<Engine::Text>()) n["ink"] = Ink(*text);
  // Bounds the recursion. The root has depth 0, so a node at depth 32 is still listed but its
  // children are not.
  if (depth < 32) {
    json children = json::array();
    for (Engine::GameObject* c : go->Children()) children.push_back(DumpNode(c, depth + 1));
    if (!children.empty()) n["children"] = std::move(children);
  }
  return n;
}

json Dump(const std::vector<std::string>& args) {
  if (args.size() != 1) return Driver::Fail("usage: dump VIEW");
  std::string error;
  IView* view = FindView(args[0], false, error);
  if (!view) return Driver::Fail(error);
  // Laid out before the tree is read, so the rectangles include changes made since the last frame.
  Relayout();
  auto type = Common::GameCore::MVC::ViewClasses::FindByName(args[0]);
  return Driver::Ok({{"state", StateName(UIMgr::GetState(*type))}, {"tree", DumpNode(view->root(), 0)}});
}

// Every text now drawn is switched off until the object goes: a picture of what lies behind the
// labels, to judge them against.
class TextsHidden {
 public:
  TextsHidden() {
    Engine::World& world = Engine::World::Current();
    for (Engine::Scene* scene : {&world.activeScene(), &world.persistentScene()}) {
      for (Engine::GameObject* root : scene->GetRootGameObjects()) {
        for (Engine::Text* text : root->GetComponentsInChildren<Engine::Text>(true)) {
          // Texts that are already off are not recorded, so the destructor does not switch on
          // something the game had disabled.
          if (!text->enabled()) continue;
          text->SetEnabled(false);
          hidden_.emplace_back(text);
        }
      }
    }
  }
  ~TextsHidden() {
    for (auto& text : hidden_)
      if (Engine::Text* t = text.Get()) t->SetEnabled(true);
  }

 private:
  // Handles instead of raw pointers: a text destroyed in the meantime yields null and is skipped
  // when the rest are switched on again.
  std::vector<Engine::Handle<Engine::Text>> hidden_;
};

json Screenshot(const std::vector<std::string>& args) {
  constexpr const char* kUsage = "usage: screenshot FILE [no-text] (relative: in the data folder)";
  if (args.empty() || args.size() > 2 || args[0].empty() || (args.size() == 2 && args[1] != "no-text"))
    return Driver::Fail(kUsage);
  if (!Front() || !Front()->ok()) return Driver::Fail("no screen to draw on");
  // Pictures go into the data folder only: a script cannot write over files elsewhere.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path data = fs::weakly_canonical(fs::path(Engine::Device::DataPath()), ec);
  // Resolves ".." and links before the comparison, and also works for a file that does not exist
  // yet.
  fs::path file = fs::weakly_canonical(data / fs::path(args[0]), ec);
  // Compares whole path components. With data folder /d/data, the file /d/data/a/b.png uses up the
  // folder's part and stops at "a", so it passes; /d/data2/b.png differs at the second name, and
  // the folder itself leaves no file part, so both are refused.
  const auto [end, at] = std::mismatch(data.begin(), data.end(), file.begin(), file.end());
  if (ec || fs::path(args[0]).is_absolute() || end != data.end() || at == file.end()) {
    return Driver::Fail("screenshot FILE must be a path inside the data folder: " + args[0]);
  }
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // An older picture of the same name goes first, or it would satisfy the check after the save
  // even if nothing new was written.
  fs::remove(file, ec);
  // Lives until the function returns, so the texts are off during the save and come back on the
  // failure path too.
  std::optional<TextsHidden> bare;
  if (args.size() == 2) bare.emplace();
  // The file itself is the proof: a writer that reports success without writing does not pass.
  if (!Front()->SaveScreenshot(file.string()) || !fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0) {
    return Driver::Fail("the screenshot could not be written to " + file.string() + " (see the log)");
  }
  Engine::Vec2 s = Front()->screenSize();
  return Driver::Ok({{"file", file.string()}, {"width", s.x}, {"height", s.y}});
}

json Resize(const std::vector<std::string>& args) {
  float w = 0, h = 0;
  if (args.size() != 2 || !ParseFloat(args[0], w) || !ParseFloat(args[1], h) || w < 1 || h < 1 || w > 8192 || h > 8192 ||
      w != std::floor(w) || h != std::floor(h)) {
    return Driver::Fail("usage: resize W H (whole pixels, 1 ... 8192)");
  }
  if (!Front() || !Front()->Resize(static_cast<int>(w), static_cast<int>(h))) return Driver::Fail("the screen cannot take that size");
  // Stored only after the front end took the size, so a refused size does not carry over to the
  // next Attach.
  ResizedTo() = {w, h};
  // Whatever fits itself to the screen does so in the next frame's updates.
  Frames(2);
  Relayout();
  Engine::Vec2 s = Front()->screenSize();
  Engine::Rect a = Engine::Canvas::screenArea();
  // The area's y is flipped to its top edge: with height 1920, y 60 and area height 1800 it is
  // 1920 - 60 - 1800 = 60.
  return Driver::Ok({{"width", s.x}, {"height", s.y}, {"area", json::array({a.x, s.y - a.y - a.height, a.width, a.height})}});
}

void RegisterCommands() {
  // Attach can run again in the same process; later calls do nothing, so a command replaced since
  // then stays replaced.
  static bool done = false;
  if (done) return;
  done = true;
  Driver::AddCommand("tap", Tap);
  Driver::AddCommand("tapxy", TapXY);
  Driver::AddCommand("dragxy", DragXY);
  Driver::AddCommand("key", Key);
  Driver::AddCommand("type", Type);
  Driver::AddCommand("text", TextCmd);
  Driver::AddCommand("view", ViewCmd);
  Driver::AddCommand("open", Open);
  Driver::AddCommand("dump", Dump);
  Driver::AddCommand("screenshot", Screenshot);
  Driver::AddCommand("resize", Resize);
}

}  // namespace

void Attach(Engine::Runtime& runtime, bool window, Engine::Vec2 size) {
  Engine::RegisterUIComponents();
  Common::GameCore::RegisterFrameworkViews();
  Common::GameCore::RegisterFrameworkWidgets();
  RegisterCommands();
  // Clears the input state before the new front end exists, so nothing from a previous run reaches
  // this one.
  Engine::Input::Reset();
  Engine::FrontEndOptions o;
  o.headless = !window;
  // An earlier `resize` wins over the size passed in.
  if (ResizedTo().x >= 1 && ResizedTo().y >= 1) size = ResizedTo();
  // Both sides must be at least 1; otherwise the default 1080 x 1920 is used and the window
  // options keep their own values.
  const bool sized = size.x >= 1 && size.y >= 1;
  o.width = sized ? static_cast<int>(size.x) : kScreenWidth;
  o.height = sized ? static_cast<int>(size.y) : kScreenHeight;
  if (sized) {
    o.window.width = o.width;
    o.window.height = o.height;
  }
  o.maxAspect = kMaxAspect;
  o.pace = Engine::PaceFromSettings(Engine::Settings::Instance(), o.pace);
  // Without a window frames are neither drawn nor laid out as a matter of course, which is why
  // commands that need positions call Relayout themselves.
  o.draw = window;
  o.layoutEveryFrame = window;
  // Headless, what only the picture shows waits for a look (a layout, a screenshot, input).
  o.deferUnseenValues = !window;
  // The new front end is built before the old one is released; call Detach first if the two must
  // not overlap.
  Front() = std::make_unique<Engine::FrontEnd>(runtime, o);
  // A failure is only logged and the object is kept, so callers learn of it through ok(), as
  // Screenshot does.
  if (!Front()->ok()) {
    if (window) {
      Engine::Log::Error("no window could be opened (is there a display?)");
    } else {
      Engine::Log::Error("no headless screen: taps and screenshots will not work");
    }
  }
}

// Pointers obtained from Screen() are invalid after this. The resolvers, the commands and the last
// resize stay for the next Attach.
void Detach() {
  Front().reset();
  Engine::Input::Reset();
  Engine::LayoutRebuilder::Clear();
}

Engine::FrontEnd* Screen() { return Front().get(); }

std::optional<Engine::Vec2> ControlCentre(const std::string& target, std::string& error) {
  Relayout();
  auto t = FindTarget(target, error);
  if (!t) return std::nullopt;
  return NodeCentre(t->node, error);
}

// The resolver must fill in the error text when it returns no point, because Tap passes that text
// on as the answer. Setting a prefix again replaces its resolver.
void SetPointResolver(const std::string& prefix, PointResolver resolver) { Resolvers()[prefix] = std::move(resolver); }

namespace {
// Goes depth first, listing a button before those below it. Paths leave out the root's name, so
// they fit after the colon in "VIEW:PATH".
void CollectButtons(const Engine::GameObject& node, const std::string& path, std::vector<NamedControl>& out) {
  for (Engine::GameObject* child : node.Children()) {
    const std::string& name = child->name();
    const std::string childPath = path.empty() ? name : path + "/" + name;
    // Skips the child together with everything below it, since nothing under an inactive object is
    // shown.
    if (!child->activeSelf()) continue;
    // Buttons are recognised by their name, not by a component: "CloseBt" is listed, "CloseBtn" is
    // not.
    if (name.size() >= 2 && name.ends_with("Bt")) out.push_back({childPath, name});
    CollectButtons(*child, childPath, out);
  }
}
}  // namespace

// nullopt means the view was not found. An empty list means it was found but is hidden or has no
// active buttons.
std::optional<std::vector<NamedControl>> ButtonsOf(const std::string& view, std::string& error) {
  IView* v = FindView(view, false, error);
  if (!v) return std::nullopt;
  Relayout();
  std::vector<NamedControl> out;
  if (v->root() && v->root()->activeSelf()) CollectButtons(*v->root(), "", out);
  return out;
}

// The flip is its own inverse, so ToDriver has the same body: at height 1920, y 100 becomes 1820
// and 1820 becomes 100. It uses the current height, so engine points kept from before a resize
// convert differently afterwards.
Engine::Vec2 FromDriver(Engine::Vec2 p) { return {p.x, ScreenHeight() - p.y}; }

Engine::Vec2 ToDriver(Engine::Vec2 p) { return {p.x, ScreenHeight() - p.y}; }

}  // namespace Pasture::App::UiDriver
