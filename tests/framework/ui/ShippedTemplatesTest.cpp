// The view templates the build ships: what the code looks up in them is there.

#include <gtest/gtest.h>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIBlank.hpp"
#include "framework/ui/UIMgr.hpp"

namespace {

using namespace Engine;
using namespace Common::GameCore;
using namespace Common::GameCore::MVC;

// The front end is built on the runtime, so runtime is declared first and front is released first.
// Component and view types are registered before anything is loaded from a template.
struct ShippedTemplates : ::testing::Test {
  Runtime runtime{std::make_unique<VirtualClock>()};
  std::unique_ptr<FrontEnd> front;
  ShippedTemplates() {
    Input::Reset();
    // Other fixtures write their own templates under paths such as UI/WaitingView; a cached one
    // would be tested here in place of the shipped one.
    Resources::ClearCache();
    RegisterEngineComponents();
    RegisterUIComponents();
    RegisterFrameworkViews();
    FrontEndOptions o;
    o.draw = false;
    front = std::make_unique<FrontEnd>(runtime, o);
  }
  ~ShippedTemplates() override {
    front.reset();
    Input::Reset();
    LayoutRebuilder::Clear();
  }
};

TEST_F(ShippedTemplates, RootCarriesTheManagerAndTenCanvasesInDrawingOrder) {
  // Capturing starts before the first use of the manager, so warnings from its setup are seen too.
  LogCapture log;
  UIMgr& mgr = UIMgr::Instance();
  EXPECT_EQ(mgr.gameObject().name(), "UIRoot");
  // Empty text is contained in any message, so this asks whether anything at all was logged as a
  // warning.
  EXPECT_FALSE(log.Contains("", LogLevel::Warn)) << log.Joined();
  ASSERT_NE(mgr.UICanvas(), nullptr);
  EXPECT_FLOAT_EQ(mgr.CanvasScaleFactor(), 1.0f);  // 1080 x 1920 screen, reference 1080 x 1920
  // Starting at -1 lets the first canvas have order 0. Each later one must be strictly higher,
  // since a tie would not settle which is drawn on top.
  int previous = -1;
  for (int t = 0; t < UIMgr::kCanvasCount; ++t) {
    GameObject* go = mgr.GetCanvasTrans(static_cast<EViewType>(t));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), UIMgr::kCanvasNames[static_cast<size_t>(t)]);
    EXPECT_EQ(go->parent(), &mgr.UICanvas()->gameObject());
    Canvas* c = go->GetComponent<Canvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->overrideSorting());
    EXPECT_GT(c->sortingOrder(), previous);
    previous = c->sortingOrder();
    EXPECT_NE(go->GetComponent<GraphicRaycaster>(), nullptr);
  }
  EXPECT_NE(EventSystem::current(), nullptr);
}

TEST_F(ShippedTemplates, StandardViewsFindTheirControls) {
  LogCapture log;
  auto* toast = UIMgr::GetView<Toast>();
  // The toast is checked before the flow banner opens, because opening the banner closes it.
  toast->OpenMsg("hello");
  ASSERT_NE(toast->lb_message, nullptr);
  EXPECT_EQ(toast->lb_message->text(), "hello");
  auto* flow = UIMgr::GetView<FlowBanner>();
  flow->Open(FlowBanner::IntRect{0, 0, 1080, 160});
  EXPECT_NE(flow->banner, nullptr);
  UIMgr::GetView<WaitingView>()->Open();
  // Common::GameCore also has a Banner scope, the one holding BannerMgr, so the prefix selects the
  // view.
  UIMgr::GetView<MVC::Banner>()->Open();
  for (const char* cls : {"FlowBanner", "WaitingView", "Banner"}) {
    EXPECT_EQ(UIMgr::GetState(*ViewClasses::FindByName(cls)), EViewState::Open) << cls;
  }
  // The flow banner shares the toast's one-view canvas.
  EXPECT_EQ(UIMgr::GetState<Toast>(), EViewState::Close);
  EXPECT_FALSE(log.Contains("", LogLevel::Warn)) << log.Joined();
}

// Anchors from (0, 0) to (1, 1) stretch the object over its parent whatever the parent's size. The
// graphic must also be a raycast target, or touches would pass through to what lies below.
TEST_F(ShippedTemplates, MaskAndBlankCoverTheDialogAndTheBlankTakesTouches) {
  for (const char* path : {UIMgr::kMaskTemplate, UIMgr::kBlankTemplate}) {
    TemplatePtr t = Resources::LoadTemplate(path);
    ASSERT_NE(t, nullptr) << path;
    GameObject* go = Instantiate(*t);
    auto* rt = dynamic_cast<RectTransform*>(&go->transform());
    ASSERT_NE(rt, nullptr) << path;
    EXPECT_EQ(rt->anchorMin(), (Vec2{0, 0})) << path;
    EXPECT_EQ(rt->anchorMax(), (Vec2{1, 1})) << path;
    Graphic* g = go->GetComponent<Graphic>();
    ASSERT_NE(g, nullptr) << path;
    EXPECT_TRUE(g->raycastTarget()) << path;
  }
  GameObject* blank = Instantiate(*Resources::LoadTemplate(UIMgr::kBlankTemplate));
  EXPECT_NE(blank->GetComponent<UIBlank>(), nullptr);
}

}  // namespace
