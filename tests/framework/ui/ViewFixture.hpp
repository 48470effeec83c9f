/*
 * Supplies the shared setting for the view tests: a fixture that steps time by hand, a host face
 * that stores what views report, and a wrapper that turns any view base into a recording one. A
 * test opens views through the manager, advances frames or injects input, and then reads the
 * results from the hook list, the face or the view's own counters. Hooks go into one list in call
 * order, so the order across several views can be checked too.
 */
#pragma once
// A view manager on the virtual clock, a headless screen (no drawing) and an assets folder of small
// templates written by the fixture. Test views record their hooks as "Class.Hook" lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/ui/BaseView.hpp"
#include "framework/ui/Dialog.hpp"
#include "framework/ui/FullView.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "support/TempDir.hpp"

namespace ViewTestSupport {

using namespace Engine;
using namespace Common::GameCore;
using namespace Common::GameCore::MVC;

std::vector<std::string>& Hooks();

// The host face the views report to.
struct RecordingFace : Common::IAppFace {
  struct Upload {
    std::string code, entrance;
  };
  std::vector<Upload> uploads;
  std::vector<bool> banners;
  // Answers at once, inside the call, as if the video had been watched to its end. An empty
  // callback is skipped.
  void WatchVideo(std::function<void(bool)> cb, std::string, std::string) override {
    if (cb) cb(true);
  }
  // Every call is stored, repeats included, so a test can tell whether the caller filtered them.
  void ShowBanner(bool show) override { banners.push_back(show); }
  void Upload(std::string code, std::string entrance, std::string, std::string, std::string) override {
    uploads.push_back({std::move(code), std::move(entrance)});
  }
  void UploadSensor(std::string, std::string) override {}
  int GetVersionCode() override { return 1; }
  std::string GetLanguageMessage(std::string key) override { return Common::AppFace::Self().GetLanguageMessage(key); }
  SystemLanguage GetLanguage() override { return SystemLanguage::English; }
  std::vector<std::string> Entrances(const std::string& code) const {
    std::vector<std::string> out;
    for (const auto& u : uploads)
      if (u.code == code) out.push_back(u.entrance);
    return out;
  }
};

// A view of any base that notes its hooks. Type, order, path and NeedUpdate are set per class.
template <typename Base>
class Recorded : public Base {
 public:
  // A derived class sets these in its constructor, before the manager first asks for the path or
  // type. Left alone, they describe a sub-dialog on the plain panel template.
  std::string path = "Test/Panel";
  EViewType type = EViewType::SubDialog;
  int ord = 0;
  bool update = false;
  bool banner = false;
  int backs = 0;
  int frameUpdates = 0;

  std::string Path() const override { return path; }
  EViewType ViewType() const override { return type; }
  int order() const override { return ord; }
  bool NeedUpdate() const override { return update; }
  bool ShowBanner() const override { return banner; }
  // Unlike the other hooks, this one passes on to the base after noting itself, because the layout
  // tests need the real inset.
  void AdjustSafeArea() override {
    Note("AdjustSafeArea");
    Base::AdjustSafeArea();
  }
  void Init() override { Note("Init"); }
  void OnLanguage() override { Note("OnLanguage"); }
  void OnShow() override { Note("OnShow"); }
  void UpdateData(int) override {}
  void OnClose() override { Note("OnClose"); }
  void OnDispose() override { Note("OnDispose"); }
  void OnBack() override {
    ++backs;
    Note("OnBack");
  }
  void FrameUpdate() override { ++frameUpdates; }
  // The name is looked up at the call, so the line carries the concrete test class, as in
  // "LifeSub.Init".
  void Note(const char* hook) { Hooks().push_back(this->ClassName() + "." + hook); }
};

struct ViewTest : ::testing::Test {
  PastureTest::TempDir assets;
  std::string previousRoot;
  // Declared before the front end, which is built on it and therefore must be destroyed first.
  Runtime runtime{std::make_unique<VirtualClock>()};
  std::unique_ptr<FrontEnd> front;
  RecordingFace face;
  UIMgr* mgr = nullptr;

  ViewTest();
  ~ViewTest() override;

  void UseScreen(int w, int h);
  void WriteTemplate(const std::string& path, const std::string& json);
  // A frame is 1/60 s of virtual time, so 60 frames make one second however fast the test runs.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.Frame();
  }
  void PressKey(const char* key) {
    Input::InjectKey(key);
    Frames(2);
  }
  void Tap(Vec2 p) {
    Input::InjectPointerDown(p);
    Input::InjectPointerUp(p);
    Frames(3);
  }
  // A missing object gives -1, which can't be mistaken for a view shrunk to 0.
  static float ScaleOf(GameObject* go) { return go ? go->transform().localScale().x : -1; }
  static std::vector<std::string> Names(const std::vector<IView*>& views);
  static std::vector<std::string> Names(const std::vector<ViewHandle>& views);
  // Copies and empties the list, so each call returns only the hooks since the last one.
  std::vector<std::string> TakeHooks() {
    auto out = Hooks();
    Hooks().clear();
    return out;
  }
};

}  // namespace ViewTestSupport
