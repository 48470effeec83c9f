/*
 * Builds and takes down the surroundings of the view tests: a private asset directory with small
 * templates, registered types, a front end that does not draw, a recording app face and the UI
 * manager. The constructor redirects the asset root and resets shared state, and the destructor
 * puts the root back and clears the caches. Helpers change the screen size, write templates and
 * turn lists of views into comparable class names.
 */
#include "ViewFixture.hpp"

#include "engine/EngineComponents.hpp"
#include "engine/device/Device.hpp"
#include "engine/resources/Assets.hpp"

namespace ViewTestSupport {

// Created on first use and shared by all tests, so the fixture's constructor empties it.
std::vector<std::string>& Hooks() {
  static std::vector<std::string> h;
  return h;
}

ViewTest::ViewTest() {
  // Remembered so that the destructor can restore it.
  previousRoot = Assets::Root();
  Assets::SetRoot(assets.Path().string());
  Resources::ClearCache();
  WriteTemplate("Common/UI/Mask", R"({"name": "Mask", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "components": [{"type": "Image", "color": "#00000080"}]})");
  WriteTemplate("Common/UI/Blank", R"({"name": "Blank", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "components": [{"type": "UIBlank"}]})");
  WriteTemplate("Test/Panel", R"({"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "children": [{"name": "Body", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                    "children": [{"name": "Label", "rect": {"size": [400, 80]}, "components": [{"type": "Text", "text": "hi"}]}]}]})");
  WriteTemplate("Test/Dialog", R"({"name": "Dialog", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "children": [{"name": "Frame", "rect": {"size": [600, 400]}, "components": [{"type": "Image"}],
                    "children": [{"name": "Ok", "rect": {"size": [200, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
  Hooks().clear();
  Input::Reset();
  Device::SetSafeArea({});
  RegisterEngineComponents();
  RegisterUIComponents();
  RegisterFrameworkViews();
  UseScreen(1080, 1920);
  Common::AppFace::AssembleAppFace(&face);
  // The banner manager outlives a single test; without this, a banner left on would make the next
  // ShowBanner(true) look like no change.
  Common::GameCore::Banner::BannerMgr::Instance().m_bShow = false;
  mgr = &CreateGameObject("UIRoot")->AddComponent<UIMgr>();
}

ViewTest::~ViewTest() {
  // The face belongs to the fixture, so it is detached before it goes away.
  Common::AppFace::AssembleAppFace(nullptr);
  front.reset();
  Input::Reset();
  LayoutRebuilder::Clear();
  Device::SetSafeArea({});
  Assets::SetRoot(previousRoot);
  Resources::ClearCache();
}

void ViewTest::UseScreen(int w, int h) {
  // Assigning alone would build the new front end while the old one still existed on the same
  // runtime.
  front.reset();
  FrontEndOptions o;
  o.width = w;
  o.height = h;
  o.draw = false;
  front = std::make_unique<FrontEnd>(runtime, o);
}

void ViewTest::WriteTemplate(const std::string& path, const std::string& json) {
  PastureTest::WriteFile(assets.Path() / (path + ".json"), json);
}

std::vector<std::string> ViewTest::Names(const std::vector<ViewHandle>& views) {
  std::vector<IView*> raw;
  for (const ViewHandle& h : views) raw.push_back(h.Get());
  return Names(raw);
}

// Null entries are kept as "null", so positions in the result still match the list.
std::vector<std::string> ViewTest::Names(const std::vector<IView*>& views) {
  std::vector<std::string> out;
  for (IView* v : views) {
    if (!v) {
      out.push_back("null");
      continue;
    }
    // typeid on a reference gives the actual view class; on the pointer it would give only IView*.
    IView& view = *v;
    out.push_back(SimpleClassName(typeid(view)));
  }
  return out;
}

}  // namespace ViewTestSupport
