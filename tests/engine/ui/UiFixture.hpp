#pragma once
// A runtime on the virtual clock with a headless front end (no drawing unless asked) and helpers
// to build small interface trees. Screen coordinates are pixels, y up from the bottom-left.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"

namespace UiTestSupport {

using namespace Engine;

struct UiTest : ::testing::Test {
  Runtime runtime{std::make_unique<VirtualClock>()};
  std::unique_ptr<FrontEnd> front;
  GameObject* events = nullptr;

  UiTest() {
    Input::Reset();
    RegisterEngineComponents();
    RegisterUIComponents();
    UseScreen(1080, 1920);
    events = CreateGameObject("EventSystem");
    events->AddComponent<EventSystem>();
  }
  ~UiTest() override {
    front.reset();
    Input::Reset();
    LayoutRebuilder::Clear();
  }

  void UseScreen(int w, int h, bool draw = false) {
    front.reset();
    FrontEndOptions o;
    o.width = w;
    o.height = h;
    o.draw = draw;
    front = std::make_unique<FrontEnd>(runtime, o);
  }

  // A root canvas with a 1080 x 1920 scaler (matching width) and a ray caster.
  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
    GameObject* go = CreateGameObject(name);
    EnsureRectTransform(*go);
    auto& c = go->AddComponent<Canvas>();
    c.SetSortingOrder(sortingOrder);
    go->AddComponent<CanvasScaler>();
    if (raycaster) go->AddComponent<GraphicRaycaster>();
    return go;
  }

  // A child placed by anchors around `pos` (anchored position) with `size` (size delta).
  GameObject* Node(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchorMin = {0.5f, 0.5f},
                   Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* go = CreateGameObject(name, parent);
    RectTransform& rt = EnsureRectTransform(*go);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return go;
  }
  Image& Img(GameObject* go, Color c = Color::White()) {
    auto& img = go->AddComponent<Image>();
    img.SetColor(c);
    return img;
  }
  static RectTransform& Rt(GameObject* go) { return *dynamic_cast<RectTransform*>(&go->transform()); }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.Frame();
  }
  // Press and release at one point, with frames for each step.
  void Tap(Vec2 p) {
    Input::InjectPointerDown(p);
    Input::InjectPointerUp(p);
    Frames(3);
  }
  // Press at `a`, move to `b` in `steps` frames, release there.
  void Drag(Vec2 a, Vec2 b, int steps = 6) {
    Input::InjectPointerDown(a);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      Input::InjectPointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      Frames(1);
    }
    Input::InjectPointerUp(b);
    Frames(2);
  }
  std::vector<std::string> HitNames(Vec2 p) {
    std::vector<std::string> out;
    for (const auto& r : EventSystem::RaycastAll(p)) out.push_back(r.go() ? r.go()->name() : "?");
    return out;
  }
};

}  // namespace UiTestSupport
