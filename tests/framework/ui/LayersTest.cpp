// Which canvas a view goes on and what its layer does with the views already there.

#include "ViewFixture.hpp"

using namespace ViewTestSupport;

namespace {

// The classes are empty because the manager tells views apart by type, and replacing one needs two
// types. They keep the default view type, which puts them on the SubDialog layer.
struct LayerSubA : Recorded<BaseView> {};
struct LayerSubB : Recorded<BaseView> {};
struct LayerMidA : Recorded<BaseView> {
  LayerMidA() { type = EViewType::Middle; }
};
struct LayerMidB : Recorded<BaseView> {
  LayerMidB() { type = EViewType::Middle; }
};
struct LayerMidC : Recorded<BaseView> {
  LayerMidC() { type = EViewType::Middle; }
};
struct LayerFullA : Recorded<FullView> {
  LayerFullA() { type = EViewType::Main; }
};
struct LayerFullB : Recorded<FullView> {
  LayerFullB() { type = EViewType::Main; }
};
// Differs from the other full views only in IsHome, so a different outcome in the history test
// comes from that answer.
struct LayerHome : Recorded<FullView> {
  LayerHome() { type = EViewType::Main; }
  bool IsHome() const override { return true; }
};
// Takes the type set just before it is made.
EViewType g_nextType = EViewType::Ground;
// GetView passes nothing to the constructor, so the type arrives through a global. That lets one
// class visit every layer, provided the old instance is deleted before the next type is tried.
struct LayerAnyType : Recorded<BaseView> {
  LayerAnyType() { type = g_nextType; }
};

using Layers = ViewTest;

TEST_F(Layers, EachViewTypeHasItsCanvasAndLayerKind) {
  // A Plain layer is one that is neither of the two derived layer classes; both casts below have
  // to fail for it.
  enum Kind { Ordered, Record, Plain };
  struct Case {
    EViewType type;
    const char* canvas;
    Kind kind;
    // The number of views the layer shows at a time. Ordered layers have 0, which means no limit:
    // three views stay open together in the ordering test.
    int limit;
  };
  const Case cases[] = {
      {EViewType::Ground, "GroundCanvas", Ordered, 0},     {EViewType::InGame, "InGameCanvas", Ordered, 0},
      {EViewType::Main, "MainCanvas", Record, 1},          {EViewType::SubDialog, "SubDialogCanvas", Plain, 1},
      {EViewType::Middle, "MiddleCanvas", Ordered, 0},     {EViewType::Dialog, "DialogCanvas", Plain, 1},
      {EViewType::Guide, "GuideCanvas", Plain, 1},         {EViewType::Transition, "TransitionCanvas", Plain, 1},
      {EViewType::Other, "OtherCanvas", Ordered, 0},       {EViewType::Toast, "ToastCanvas", Plain, 1},
  };
  for (const Case& c : cases) {
    // Adds the canvas name to each failure in this round of the loop, as the checks themselves do
    // not say which row they belong to.
    SCOPED_TRACE(c.canvas);
    // Must come before GetView, because the constructor reads it.
    g_nextType = c.type;
    auto* view = UIMgr::GetView<LayerAnyType>();
    view->Open();
    ASSERT_NE(view->root(), nullptr);
    EXPECT_EQ(view->root()->parent()->name(), c.canvas);
    EXPECT_EQ(view->root()->name(), "Panel");
    CanvasLayer* layer = mgr->Layer(c.type);
    EXPECT_EQ(layer->m_limit, c.limit);
    EXPECT_EQ(dynamic_cast<OrderCanvasLayer*>(layer) != nullptr, c.kind == Ordered);
    EXPECT_EQ(dynamic_cast<RecordCanvasLayer*>(layer) != nullptr, c.kind == Record);
    EXPECT_EQ(mgr->GetLast(c.type), view);
    // Without this the next GetView would return the same instance, still carrying the previous
    // type. It also shows that deleting an open view takes it off its layer.
    UIMgr::DelView<LayerAnyType>();
    EXPECT_EQ(mgr->GetLast(c.type), nullptr);
  }
  // Out of range picks the main canvas.
  EXPECT_EQ(mgr->GetCanvasTrans(static_cast<EViewType>(42)), mgr->MainCanvas());
}

TEST_F(Layers, PlainLayerReplacesTheCurrentViewForGood) {
  auto* a = UIMgr::GetView<LayerSubA>();
  auto* b = UIMgr::GetView<LayerSubB>();
  a->Open();
  // Drops the hooks of the first opening, so that the list below starts with the opening of
  // LayerSubB.
  TakeHooks();
  b->Open();
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::Close);
  EXPECT_EQ(UIMgr::GetState<LayerSubB>(), EViewState::Open);
  EXPECT_EQ(Names(mgr->Layer(EViewType::SubDialog)->viewList), (std::vector<std::string>{"LayerSubB"}));
  // Closing B leaves the layer empty. A was replaced and not remembered, unlike on the Main layer.
  b->Close();
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::Close);
  EXPECT_EQ(mgr->GetLast(EViewType::SubDialog), nullptr);
  // The new view is loaded and initialised before the old one hears OnClose, and it is shown only
  // after that.
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"LayerSubB.AdjustSafeArea", "LayerSubB.Init", "LayerSubB.OnLanguage",
                                                   "LayerSubA.OnClose", "LayerSubB.OnShow", "LayerSubB.OnClose"}));
  // Showing the current view again changes nothing on the layer.
  b->Open();
  b->Open();
  EXPECT_EQ(mgr->Layer(EViewType::SubDialog)->viewList.size(), 1u);
}

// The views are opened in the order 10, 0, 100 so that a layer that merely appended them would
// fail. Both the list and the sibling positions must follow ord, or the view listed last would not
// be the one drawn on top.
TEST_F(Layers, OrderedLayerListsAndDrawsByOrder) {
  auto* a = UIMgr::GetView<LayerMidA>();
  auto* b = UIMgr::GetView<LayerMidB>();
  auto* c = UIMgr::GetView<LayerMidC>();
  a->ord = 10;
  b->ord = 0;
  c->ord = 100;
  // The three pointers have different types, so the vector's element type has to be written out
  // for the loop to take them together.
  for (auto* v : std::vector<Recorded<BaseView>*>{a, b, c}) v->Open();
  EXPECT_EQ(Names(mgr->Layer(EViewType::Middle)->viewList),
            (std::vector<std::string>{"LayerMidB", "LayerMidA", "LayerMidC"}));
  EXPECT_LT(b->root()->siblingIndex(), a->root()->siblingIndex());
  EXPECT_LT(a->root()->siblingIndex(), c->root()->siblingIndex());
  // Nothing was hidden.
  for (auto* v : std::vector<IView*>{a, b, c}) EXPECT_TRUE(v->root()->activeSelf());

  // Equal order: the later one is listed after and drawn above.
  c->Close();
  a->Close();
  b->Close();
  // The orders change while the views are closed; the layer places each one when it is opened
  // again.
  a->ord = b->ord = 5;
  a->Open();
  b->Open();
  EXPECT_EQ(Names(mgr->Layer(EViewType::Middle)->viewList), (std::vector<std::string>{"LayerMidA", "LayerMidB"}));
  EXPECT_LT(a->root()->siblingIndex(), b->root()->siblingIndex());
}

// The Main layer shows one screen at a time but records the class of each screen opened. Opening A
// and then B leaves both on the stack with only B shown; closing B removes its entry and opens A
// again.
TEST_F(Layers, FullViewsKeepAHistory) {
  auto* a = UIMgr::GetView<LayerFullA>();
  auto* b = UIMgr::GetView<LayerFullB>();
  auto* record = dynamic_cast<RecordCanvasLayer*>(mgr->Layer(EViewType::Main));
  a->Open();
  // Nothing was shown before the first screen, so it has no view it was opened from.
  EXPECT_FALSE(a->OpenFromView().has_value());
  b->Open();
  EXPECT_EQ(b->OpenFromView(), std::type_index(typeid(LayerFullA)));
  EXPECT_EQ(UIMgr::GetState<LayerFullA>(), EViewState::Close);
  EXPECT_EQ(record->m_recordStack.size(), 2u);
  TakeHooks();

  b->Close();
  // The previous screen comes back before the closing one hears of its close.
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"LayerFullA.OnShow", "LayerFullB.OnClose"}));
  EXPECT_EQ(UIMgr::GetState<LayerFullA>(), EViewState::Open);
  // OpenFromView names the screen one came from going forward, BackFromView the one that was
  // closed on the way back.
  EXPECT_EQ(a->BackFromView(), std::type_index(typeid(LayerFullB)));
  EXPECT_EQ(record->m_recordStack, (std::vector<ViewClass>{typeid(LayerFullA)}));
  // The last screen closes without anything to return to.
  a->Close();
  // The last screen's own entry stays on the stack after its close, so an empty layer does not
  // mean an empty history.
  EXPECT_EQ(record->m_recordStack.size(), 1u);
  EXPECT_EQ(mgr->GetLast(EViewType::Main), nullptr);
}

// Opening a home screen closes the current one and forgets the path to it, so closing home brings
// neither A nor B back. The screen that was left is given as BackFromView and not as OpenFromView,
// as if one had returned home.
TEST_F(Layers, HomeScreenClearsTheHistory) {
  auto* a = UIMgr::GetView<LayerFullA>();
  auto* b = UIMgr::GetView<LayerFullB>();
  auto* home = UIMgr::GetView<LayerHome>();
  a->Open();
  b->Open();
  home->Open();
  EXPECT_EQ(home->BackFromView(), std::type_index(typeid(LayerFullB)));
  EXPECT_FALSE(home->OpenFromView().has_value());
  EXPECT_EQ(UIMgr::GetState<LayerFullB>(), EViewState::Close);
  home->Close();
  EXPECT_EQ(UIMgr::GetState<LayerFullA>(), EViewState::Close);
  EXPECT_EQ(UIMgr::GetState<LayerFullB>(), EViewState::Close);
  EXPECT_EQ(mgr->GetLast(EViewType::Main), nullptr);
  // Home screens are reported like any other show.
  EXPECT_EQ(face.Entrances("all_interface_show"), (std::vector<std::string>{"LayerFullA", "LayerFullB", "LayerHome"}));
}

TEST_F(Layers, StateFollowsTheViewFromRequestToDeletion) {
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::None);
  auto* first = UIMgr::GetView<LayerSubA>();
  // GetView only creates the view object. The state stays None until Open loads it.
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::None);  // made, not loaded
  first->Open();
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::Open);
  first->Close();
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::Close);
  first->Open();
  // Taken before the deletion, since the view can no longer be asked for it afterwards. The view
  // was opened again above so that DelView meets an open one and has to send OnClose before
  // OnDispose.
  GameObject* object = first->root();
  TakeHooks();
  UIMgr::DelView<LayerSubA>();
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"LayerSubA.OnClose", "LayerSubA.OnDispose"}));
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::None);
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(mgr->GetLast(EViewType::SubDialog), nullptr);
  EXPECT_EQ(mgr->AllViewDict().count("LayerSubA"), 0u);
  // A closed view is deleted without another OnClose.
  auto* second = UIMgr::GetView<LayerSubA>();
  second->Open();
  second->Close();
  TakeHooks();
  UIMgr::DelView<LayerSubA>();
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"LayerSubA.OnDispose"}));
  Frames();  // the deleted instances are freed in the manager's update
}

TEST_F(Layers, ClearDeletesAllButTheExcludedAndRenewsRayCasters) {
  UIMgr::GetView<LayerSubA>()->Open();
  UIMgr::GetView<LayerMidA>()->Open();
  GameObject* dialogCanvas = mgr->DialogCanvas();
  // The argument lists the classes to keep; LayerSubA is not in it and goes, although it is open.
  mgr->Clear({typeid(LayerMidA)});
  EXPECT_EQ(UIMgr::GetState<LayerSubA>(), EViewState::None);
  EXPECT_EQ(UIMgr::GetState<LayerMidA>(), EViewState::Open);
  // The raycaster is looked up only after a frame has run, so one that was removed during that
  // frame without being replaced would be noticed.
  Frames();
  EXPECT_NE(dialogCanvas->GetComponent<GraphicRaycaster>(), nullptr);
  EXPECT_NE(EventSystem::current(), nullptr);
}

// Without a slash the whole path is the name, and a path ending in a slash gives an empty one.
TEST(TemplateName, IsThePartAfterTheLastSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"UI/MainUI", "MainUI"}, {"Mask", "Mask"}, {"Common/UI/Toast", "Toast"}, {"UI/", ""}};
  for (auto [path, name] : cases) EXPECT_EQ(UIMgr::getTemplateName(path), name) << path;
}

}  // namespace
