// The hooks of a view, its loading, statistics, controls, waits and the manager around it.

#include "ViewFixture.hpp"

#include "engine/core/World.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "framework/core/RoutineHost.hpp"
#include "framework/ui/UIBlank.hpp"
#include "framework/ui/widgets/Widgets.hpp"

using namespace ViewTestSupport;

namespace {

// Keeps the recorder's defaults: a sub-dialog on Test/Panel, which the fixture writes.
struct LifeSub : Recorded<BaseView> {};
struct LifeMain : Recorded<BaseView> {
  LifeMain() { type = EViewType::Main; }
};
struct LifeMiddle : Recorded<BaseView> {
  LifeMiddle() { type = EViewType::Middle; }
};
struct LifeGuide : Recorded<BaseView> {
  LifeGuide() { type = EViewType::Guide; }
};
// No template is written under this path, so loading it fails.
struct LifeMissing : Recorded<BaseView> {
  LifeMissing() { path = "UI/NoSuchView"; }
};
struct LifeOther : Recorded<BaseView> {
  LifeOther() { type = EViewType::Other; }
};
struct LifeGround : Recorded<BaseView> {
  LifeGround() { type = EViewType::Ground; }
};
struct LifeToast : Recorded<BaseView> {
  LifeToast() { type = EViewType::Toast; }
};
struct LifeDialog : Recorded<Dialog> {
  LifeDialog() {
    type = EViewType::Dialog;
    path = "Test/Dialog";
  }
};
// Asks for per-frame updates and lets a test run its own code inside one.
struct LifeTicker : Recorded<BaseView> {
  LifeTicker() {
    type = EViewType::InGame;
    update = true;
  }
  std::function<void()> onTick;
  void FrameUpdate() override {
    // The count goes up before the callback runs, so an update in which the view closes itself is
    // still counted.
    Recorded::FrameUpdate();
    if (onTick) onTick();
  }
};

using Lifecycle = ViewTest;

TEST_F(Lifecycle, FirstOpenLoadsAndInitialisesOnceThenOnlyShows) {
  auto* v = UIMgr::GetView<LifeSub>();
  EXPECT_EQ(v->root(), nullptr);  // made, not loaded
  // The first Open gives AdjustSafeArea, Init, OnLanguage and OnShow. The second gives OnClose and
  // OnShow, Close gives OnClose, and the last Open gives OnShow alone, since nothing is shown at
  // that point.
  v->Open();
  v->Open();
  v->Close();
  v->Open();
  // Opening a view that is shown already closes that show first: every OnShow has its OnClose.
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"LifeSub.AdjustSafeArea", "LifeSub.Init", "LifeSub.OnLanguage",
                                                   "LifeSub.OnShow", "LifeSub.OnClose", "LifeSub.OnShow",
                                                   "LifeSub.OnClose", "LifeSub.OnShow"}));
  // The same instance every time, kept by class name.
  EXPECT_EQ(UIMgr::GetView<LifeSub>(), v);
  // The dictionary owns the instance. at() throws when the name is absent, which also fails the
  // test.
  EXPECT_EQ(mgr->AllViewDict().at("LifeSub").get(), v);
}

TEST_F(Lifecycle, UnloadedViewsRefuseToShowAndIgnoreCloseAndDestroy) {
  auto* v = UIMgr::GetView<LifeSub>();
  LogCapture log;
  // Show does not load the template; only Open does. A view without a root therefore logs an error
  // and stays out of its layer, while Close and Destroy pass without a hook.
  v->Show();
  v->Close();
  v->Destroy();
  EXPECT_TRUE(log.Contains("请使用Open()", LogLevel::Error));
  EXPECT_TRUE(TakeHooks().empty());
  EXPECT_EQ(mgr->GetLast(EViewType::SubDialog), nullptr);
  EXPECT_TRUE(face.uploads.empty());
}

TEST_F(Lifecycle, MissingTemplateIsLoggedAndTheGameGoesOn) {
  LogCapture log;
  auto* missing = UIMgr::GetView<LifeMissing>();
  missing->Open();
  // Two names are expected in the log, the template's path and the view's class, so a reader can
  // find both ends of the failure.
  EXPECT_TRUE(log.Contains("UI/NoSuchView", LogLevel::Error));
  EXPECT_TRUE(log.Contains("LifeMissing", LogLevel::Error));
  // A failed load leaves the state at None, as if the view had never been opened, and no show is
  // reported to the host.
  EXPECT_EQ(UIMgr::GetState<LifeMissing>(), EViewState::None);
  EXPECT_TRUE(TakeHooks().empty());
  EXPECT_TRUE(face.uploads.empty());
  // Other views still open and frames still run.
  UIMgr::GetView<LifeSub>()->Open();
  Frames(3);
  EXPECT_EQ(UIMgr::GetState<LifeSub>(), EViewState::Open);
  EXPECT_EQ(mgr->GetLast(EViewType::SubDialog), UIMgr::GetView<LifeSub>());
}

TEST_F(Lifecycle, EveryShowIsReportedAndHandled) {
  std::vector<std::string> shown, closed;
  mgr->ShowHandler = [&](IView& v) { shown.push_back(SimpleClassName(typeid(v))); };
  mgr->CloseHandler = [&](IView& v) { closed.push_back(SimpleClassName(typeid(v))); };
  std::vector<std::string> created;
  // Runs when a template is instantiated, not at each show. Two entries come from three shows, one
  // for each view, and they are equal because both views use the same template.
  mgr->CreateHandler = [&](const Template& t) { created.push_back(t.path()); };
  UIMgr::GetView<LifeSub>()->Open();
  UIMgr::GetView<LifeSub>()->Open();
  UIMgr::GetView<LifeMiddle>()->Open();
  UIMgr::GetView<LifeSub>()->Close();
  EXPECT_EQ(face.Entrances("all_interface_show"), (std::vector<std::string>{"LifeSub", "LifeSub", "LifeMiddle"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"LifeSub", "LifeSub", "LifeMiddle"}));
  // Opening LifeSub a second time runs its OnClose but not this handler, so only the explicit
  // Close is listed.
  EXPECT_EQ(closed, (std::vector<std::string>{"LifeSub"}));
  EXPECT_EQ(created, (std::vector<std::string>{"Test/Panel", "Test/Panel"}));
}

TEST_F(Lifecycle, FindReportsWhatIsMissing) {
  auto* v = UIMgr::GetView<LifeSub>();
  v->Open();
  LogCapture log;
  EXPECT_EQ(v->Find("Body/Label")->name(), "Label");
  EXPECT_NE(v->Find<Text>("Body/Label"), nullptr);
  // Lookups that succeed must leave the log empty.
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_EQ(v->Find("Body/Nope"), nullptr);
  EXPECT_TRUE(log.Contains("找不到该控件! Body/Nope", LogLevel::Error));
  EXPECT_EQ(v->Find<Text>("Nope"), nullptr);
  EXPECT_TRUE(log.Contains("找不到改控件! Nope", LogLevel::Error));
  // The object exists here but has no Button, which is logged with a different message from a
  // missing object.
  EXPECT_EQ(v->Find<Button>("Body/Label"), nullptr);
  EXPECT_TRUE(log.Contains("没有组件! <Button>", LogLevel::Error));
  size_t before = log.Lines().size();
  // The last argument makes the lookup quiet. Both kinds of failure are tried, a missing object
  // and a missing component, and the line count must not move.
  EXPECT_EQ(BaseView::Find(v->root(), "Nope", true), nullptr);
  EXPECT_EQ(BaseView::Find<Button>(v->root(), "Body", true), nullptr);
  EXPECT_EQ(log.Lines().size(), before);
}

TEST_F(Lifecycle, WaitsRunOnTheManagerAndOutliveTheView) {
  auto* v = UIMgr::GetView<LifeSub>();
  v->Open();
  // Waits run as routines on the manager, not on the view, so closing the view does not stop them.
  EXPECT_EQ(&RoutineHost::Get(), static_cast<Behaviour*>(mgr));
  int now = 0, real = 0, game = 0, endOfFrame = 0;
  v->WaitForRealSeconds(0, [&] { ++now; });
  EXPECT_EQ(now, 1);  // inside the call
  v->WaitForRealSeconds(0.1f, [&] { ++real; });
  v->WaitForSeconds(0.1f, [&] { ++game; });
  v->WaitForFrame([&] { ++endOfFrame; });
  // All three pending waits are still open at this point and must finish after the close.
  v->Close();
  Frames(1);
  EXPECT_EQ(endOfFrame, 1);
  // Five frames are 0.083 s, still short of 0.1 s.
  Frames(4);
  EXPECT_EQ(real + game, 0);
  Frames(4);  // 9 frames of 1/60 s are past 0.1 s
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 1);
  // Real seconds ignore the time scale, game seconds follow it.
  Time::SetTimeScale(0);
  int realPaused = 0, gamePaused = 0;
  v->WaitForRealSeconds(0.05f, [&] { ++realPaused; });
  v->WaitForSeconds(0.05f, [&] { ++gamePaused; });
  // Ten frames are 0.17 s of real time, well past 0.05 s, while game time stands still.
  Frames(10);
  // The scale has to be back at 1 before the next check. At 0 a game wait would never fall due,
  // and late would stay 0 even if the deletion had cancelled nothing.
  Time::SetTimeScale(1);
  EXPECT_EQ(realPaused, 1);
  EXPECT_EQ(gamePaused, 0);
  // Deleting the view ends what it still waits for: the callbacks may point at it.
  int late = 0;
  v->WaitForSeconds(0.1f, [&] { ++late; });
  UIMgr::DelView<LifeSub>();
  // 0.33 s is more than three times the wait, so a surviving callback would have run.
  Frames(20);
  EXPECT_EQ(late, 0);
}

TEST_F(Lifecycle, FullScreenViewsAreInsetToTheSafeArea) {
  struct Case {
    int w, h;
    SafeArea safe;  // left, top, right, bottom in pixels
    // With y pointing up, offsetMin is (left, bottom) and offsetMax is (-right, -top). In the last
    // case the 1080-unit canvas spans 540 pixels, so left 20 becomes 40 and top 40 becomes -80.
    Vec2 offsetMin, offsetMax;
  };
  const Case cases[] = {
      {1080, 1920, {0, 0, 0, 0}, {0, 0}, {0, 0}},
      {1080, 2400, {0, 90, 0, 60}, {0, 60}, {0, -90}},
      // Half the pixels per canvas unit: the insets double in canvas units.
      {540, 960, {20, 40, 10, 30}, {40, 60}, {-20, -80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    UseScreen(c.w, c.h);
    Device::SetSafeArea(c.safe);
    // The scale factor is read when the manager is made.
    Destroy(mgr->gameObject());
    // The frame completes the destruction. A manager that finds another one alive removes itself,
    // so the new one may only be made afterwards; the assertion below confirms that it took over.
    Frames();
    mgr = &CreateGameObject("UIRoot")->AddComponent<UIMgr>();
    ASSERT_EQ(UIMgr::Get(), mgr);
    for (IView* v : std::vector<IView*>{UIMgr::GetView<LifeMain>(), UIMgr::GetView<LifeMiddle>()}) {
      v->Open();
      // The inset is applied to the root's first child, the template's Body, so that is what is
      // measured.
      auto& body = dynamic_cast<RectTransform&>(v->root()->child(0)->transform());
      EXPECT_NEAR(body.offsetMin().x, c.offsetMin.x, 1e-3);
      EXPECT_NEAR(body.offsetMin().y, c.offsetMin.y, 1e-3);
      EXPECT_NEAR(body.offsetMax().x, c.offsetMax.x, 1e-3);
      EXPECT_NEAR(body.offsetMax().y, c.offsetMax.y, 1e-3);
    }
    // Other types keep their layout.
    UIMgr::GetView<LifeGuide>()->Open();
    // The last two cases have insets above and below, so an unchanged 0 here shows that guide
    // views are left out.
    auto& guideBody = dynamic_cast<RectTransform&>(UIMgr::GetView<LifeGuide>()->root()->child(0)->transform());
    EXPECT_EQ(guideBody.offsetMin().y, 0);
    EXPECT_EQ(guideBody.offsetMax().y, 0);
  }
}

TEST_F(Lifecycle, FrameUpdatesReachListedViewsThatAskForThem) {
  auto* ticker = UIMgr::GetView<LifeTicker>();
  auto* quiet = UIMgr::GetView<LifeSub>();
  quiet->Open();
  Frames(2);
  // The view exists and asks for updates, but it is not open and so is in no layer's list.
  EXPECT_EQ(ticker->frameUpdates, 0);
  ticker->Open();
  Frames(3);
  EXPECT_EQ(ticker->frameUpdates, 3);
  EXPECT_EQ(quiet->frameUpdates, 0);
  // A view may close itself (and open others) from its update.
  ticker->onTick = [&] {
    // This changes the layers while the manager is in the middle of its update pass, which has to
    // cope with a view leaving and another arriving.
    ticker->Close();
    UIMgr::GetView<LifeMiddle>()->Open();
  };
  Frames(2);
  // Three updates from before and the one that closed the view make 4. The second frame adds none.
  EXPECT_EQ(ticker->frameUpdates, 4);
  EXPECT_EQ(UIMgr::GetState<LifeMiddle>(), EViewState::Open);
}

TEST_F(Lifecycle, BackKeyGoesToTheTopmostLayerWithAView) {
  auto* other = UIMgr::GetView<LifeOther>();
  auto* dialog = UIMgr::GetView<LifeDialog>();
  auto* sub = UIMgr::GetView<LifeSub>();
  auto* ground = UIMgr::GetView<LifeGround>();
  auto* toast = UIMgr::GetView<LifeToast>();
  PressKey("Escape");  // nothing open: nothing happens
  ground->Open();
  toast->Open();
  PressKey("Escape");
  // The key passes over the Ground and Toast layers, even when theirs are the only open views.
  EXPECT_EQ(ground->backs + toast->backs, 0);
  sub->Open();
  dialog->Open();
  other->Open();
  Frames(30);  // the dialog's pop-in is over
  PressKey("Escape");
  // One press reaches one view. The tuple compares all three counters together, so a press
  // delivered twice or to a lower layer shows up.
  EXPECT_EQ(std::make_tuple(other->backs, dialog->backs, sub->backs), std::make_tuple(1, 0, 0));
  other->Close();
  PressKey("Back");  // the Android name of the key
  EXPECT_EQ(std::make_tuple(other->backs, dialog->backs, sub->backs), std::make_tuple(1, 1, 0));
  // No view closes by itself on the back key.
  EXPECT_EQ(UIMgr::GetState<LifeDialog>(), EViewState::Open);
  // Closing without the pop-out takes the dialog off its layer at once, so the next press goes to
  // the sub-dialog.
  dialog->CloseImmediately();
  PressKey("Escape");
  EXPECT_EQ(sub->backs, 1);
}

TEST_F(Lifecycle, OneManagerSurvivesScenesAndAnotherRemovesItself) {
  // The manager's object lives in the persistent scene, which is how it survives a change of
  // scene.
  EXPECT_EQ(mgr->gameObject().scene(), &runtime.world().persistentScene());
  GameObject* second = CreateGameObject("UIRoot2");
  second->AddComponent<UIMgr>();
  // The duplicate marks its own object as destroyed while it is being added, before any frame has
  // run.
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(UIMgr::Get(), mgr);
  EXPECT_EQ(&UIMgr::Instance(), mgr);
  Frames();
  UIMgr::GetView<LifeSub>()->Open();
  EXPECT_EQ(UIMgr::GetState<LifeSub>(), EViewState::Open);
  // The ten canvases draw in the back key's order, Ground lowest and Toast highest.
  int previous = -1;
  // The enum values serve as canvas indices from 0. Sorting orders must rise strictly, since two
  // equal ones would leave the drawing order open.
  for (int t = 0; t < UIMgr::kCanvasCount; ++t) {
    Canvas* c = mgr->GetCanvas(static_cast<EViewType>(t));
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->sortingOrder(), previous);
    previous = c->sortingOrder();
  }
}

TEST_F(Lifecycle, SetEnableSwitchesTheEventSystemOffAndBack) {
  EventSystem* es = EventSystem::current();
  ASSERT_NE(es, nullptr);
  mgr->SetEnable(false);
  EXPECT_EQ(EventSystem::current(), nullptr);
  // Nothing is current while input is off, so the manager keeps a handle to the system it has to
  // bring back.
  EXPECT_EQ(mgr->lastEventSystem.Get(), es);
  mgr->SetEnable(true);
  EXPECT_EQ(EventSystem::current(), es);
}

TEST_F(Lifecycle, TouchFilterSitsOnTheToastCanvas) {
  Common::GameCore::RegisterFrameworkWidgets();
  mgr->SetCanvasTouchFilter();
  mgr->SetCanvasTouchFilter();  // a second call adds nothing
  GameObject* toast = mgr->ToastCanvas();
  // The search includes the canvas object itself, which is where the filter sits.
  EXPECT_EQ(toast->GetComponentsInChildren<UIBlank>().size(), 1u);
  ASSERT_NE(mgr->EventFilter(), nullptr);
  EXPECT_EQ(&mgr->EventFilter()->gameObject(), toast);
  EXPECT_TRUE(Input::multiTouchEnabled());
  Frames();
  // The blank covers the whole screen, above every other canvas.
  auto hits = EventSystem::RaycastAll({10, 10});
  ASSERT_FALSE(hits.empty());
  // The first hit is the topmost one, so a touch anywhere meets the filter before any view.
  EXPECT_EQ(hits.front().go(), toast);
}

}  // namespace
