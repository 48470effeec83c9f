#pragma once
// The audio world plus an interface: a headless front end (layout and events, no drawing unless
// asked), the toolkit, view layer and widget registrations, an event system, a tiny toast template
// and message table, and a host face that records the statistics it is sent.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/audio/AudioFixture.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/Widgets.hpp"

namespace WidgetTest {

// Answers like the built-in face, but keeps every statistics event.
class RecordingFace : public Common::IAppFace {
 public:
  struct Event {
    std::string code, entrance, tab, remark, object;
  };
  std::vector<Event> events;
  Engine::SystemLanguage language = Engine::SystemLanguage::English;

  void WatchVideo(std::function<void(bool)> callback, std::string, std::string) override {
    if (callback) callback(true);
  }
  void ShowBanner(bool) override {}
  void Upload(std::string code, std::string entrance, std::string tab, std::string remark,
              std::string object) override {
    events.push_back({code, entrance, tab, remark, object});
  }
  void UploadSensor(std::string, std::string) override {}
  int GetVersionCode() override { return 1; }
  std::string GetLanguageMessage(std::string key) override { return Common::AppFace::Self().GetLanguageMessage(key); }
  Engine::SystemLanguage GetLanguage() override { return language; }

  // The entrances of the events with this operation code, in order.
  std::vector<std::string> Entrances(const std::string& code) const {
    std::vector<std::string> out;
    for (const Event& e : events) {
      if (e.code == code) out.push_back(e.entrance);
    }
    return out;
  }
};

inline const char* kToastTemplate = R"({"name": "Toast", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
  "children": [{"name": "Content", "rect": {"size": [800, 120]}, "components": [{"type": "Image", "raycastTarget": false}],
    "children": [{"name": "lb_message", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                  "components": [{"type": "Text", "fontSize": 40}]}]}]})";

inline const char* kMessages = R"([
  {"key": "k", "message": "Not yet!", "cn": "", "cn_sc": "", "cn_tr": "", "de": "", "fr": "", "es": "", "pt": "",
   "jp": "", "ru": "", "th": ""}
])";

class WidgetWorld : public AudioTest::AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    Engine::Input::Reset();
    Engine::RegisterEngineComponents();
    Engine::RegisterUIComponents();
    Common::GameCore::RegisterFrameworkViews();
    Common::GameCore::RegisterFrameworkWidgets();
    PastureTest::WriteFile(assets_.Path() / "Common" / "UI" / "Toast.json", kToastTemplate);
    WriteTable("MessageCfg", kMessages);
    Common::AppFace::AssembleAppFace(&face);
    UseScreen(1080, 1920);
    Engine::CreateGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
  }
  void TearDown() override {
    front_.reset();
    Engine::Input::Reset();
    Engine::LayoutRebuilder::Clear();
    AudioWorld::TearDown();
  }

  void UseScreen(int w, int h, bool draw = false) {
    front_.reset();
    Engine::FrontEndOptions o;
    o.width = w;
    o.height = h;
    o.draw = draw;
    front_ = std::make_unique<Engine::FrontEnd>(runtime(), o);
  }
  Engine::FrontEnd& front() { return *front_; }

  // A root canvas with the 1080 x 1920 scaler and a ray caster.
  static Engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    Engine::GameObject* go = Engine::CreateGameObject(name);
    Engine::EnsureRectTransform(*go);
    go->AddComponent<Engine::Canvas>().SetSortingOrder(sortingOrder);
    go->AddComponent<Engine::CanvasScaler>();
    go->AddComponent<Engine::GraphicRaycaster>();
    return go;
  }
  static Engine::GameObject* Node(Engine::GameObject* parent, const std::string& name, Engine::Vec2 pos,
                                  Engine::Vec2 size) {
    Engine::GameObject* go = Engine::CreateGameObject(name, parent);
    Engine::RectTransform& rt = Engine::EnsureRectTransform(*go);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return go;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) runtime().Frame();
  }
  // A press and a release at one screen point (pixels, y up), through the real input path. A frame
  // first lays out what the test built, since input is handled before layout within a frame.
  void Tap(Engine::Vec2 p) {
    Frames(1);
    Engine::Input::InjectPointerDown(p);
    Engine::Input::InjectPointerUp(p);
    Frames(3);
  }

  RecordingFace face;

 private:
  std::unique_ptr<Engine::FrontEnd> front_;
};

}  // namespace WidgetTest
