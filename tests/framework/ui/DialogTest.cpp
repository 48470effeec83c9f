// Dialog pop-in and pop-out on the virtual clock (60 frames per second), the blocker and replacing.

#include <cmath>

#include "ViewFixture.hpp"

using namespace ViewTestSupport;

namespace {

// The type and path are set in the constructor so that they are in place before Open needs them.
// Views are looked up by class, so DlgA and DlgB must be separate types although they add nothing.
struct DlgBase : Recorded<Dialog> {
  DlgBase() {
    type = EViewType::Dialog;
    path = "Test/Dialog";
  }
  void AfterOpenAnimation() override { Note("AfterOpenAnimation"); }
};
struct DlgA : DlgBase {};
struct DlgB : DlgBase {};
struct DlgLate : DlgBase {
  float OpenDelay() const override { return 0.3f; }
};

// Scale of the frame `t` seconds into the pop-in: 0.001 -> 1.1 (0.2 s) -> 1.0 (0.05 s), the whole
// timeline eased out quadratically.
float PopIn(double t) {
  // Clamping holds the end value once the 0.25 s are over. At 0.1 s x is 0.4, so p is 0.25 * (1 -
  // 0.36) = 0.16 and the scale is 0.001 + 1.099 * 0.8, about 0.88.
  double x = std::clamp(t / 0.25, 0.0, 1.0);
  // Easing bends the time of the whole timeline, not each leg, so p is a position on it and not
  // the elapsed time. The peak of 1.1 at p = 0.2 is reached after about 0.138 s.
  double p = 0.25 * (1 - (1 - x) * (1 - x));
  return static_cast<float>(p < 0.2 ? 0.001 + (1.1 - 0.001) * p / 0.2 : 1.1 - 0.1 * (p - 0.2) / 0.05);
}
// From scale 1: -> 1.1 (0.05 s) -> 0 (0.2 s), eased in quartically.
float PopOut(double t) {
  double x = std::clamp(t / 0.25, 0.0, 1.0);
  // The fourth power makes the start very slow: at 0.05 s x is 0.2 and p only 0.0004, a scale of
  // 1.0008. At 0.2 s the frame is still at about 0.81.
  double p = 0.25 * x * x * x * x;
  return static_cast<float>(p < 0.05 ? 1 + 0.1 * p / 0.05 : 1.1 * (1 - (p - 0.05) / 0.2));
}

// Has to match the step of the fixture's clock, since the tests turn frame counts into seconds
// with it.
constexpr double kFrame = 1.0 / 60;

using Dialogs = ViewTest;

TEST_F(Dialogs, TemplateGetsMaskFrameAndBlankInThatOrder) {
  auto* d = UIMgr::GetView<DlgA>();
  d->Open();
  GameObject* go = d->root();
  // Must stop the test on failure, because the children are indexed below.
  ASSERT_EQ(go->childCount(), 3u);
  EXPECT_EQ(go->child(0)->name(), "Mask");
  EXPECT_EQ(go->child(1)->name(), "Frame");
  EXPECT_EQ(go->child(2)->name(), "Blank");
  EXPECT_EQ(d->Frame(), go->child(1));
  EXPECT_EQ(d->Blank(), go->child(2));
  EXPECT_EQ(go->parent(), mgr->DialogCanvas());
}

TEST_F(Dialogs, PopInScalesTheFrameOnTheStatedCurve) {
  auto* d = UIMgr::GetView<DlgA>();
  d->Open();
  EXPECT_FLOAT_EQ(ScaleOf(d->Frame()), 0.001f);
  // At scale 0 the blank covers nothing, so an open dialog receives its own touches.
  EXPECT_EQ(ScaleOf(d->Blank()), 0);
  // OnShow runs at once, not after the animation.
  EXPECT_EQ(TakeHooks().back(), "DlgA.OnShow");
  int done = 0;
  for (int frame : {3, 6, 9, 12, 13, 14, 15}) {
    // Frames advances by a count and does not run up to a frame number, hence the difference.
    Frames(frame - done);
    done = frame;
    EXPECT_NEAR(ScaleOf(d->Frame()), PopIn(frame * kFrame), 2e-3) << "frame " << frame;
    // TakeHooks empties the record. At frame 15, the end of the 0.25 s, it is not called here, so
    // that the hook is still there for the check after the loop.
    if (frame < 15) EXPECT_TRUE(TakeHooks().empty());
  }
  EXPECT_NEAR(ScaleOf(d->Frame()), 1.0f, 1e-4);
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"DlgA.AfterOpenAnimation"}));
}

TEST_F(Dialogs, PopOutBlocksTouchesAndClosesAfterAQuarterSecond) {
  auto* d = UIMgr::GetView<DlgA>();
  d->Open();
  // Twenty frames are past the 15 of the pop-in, so the dialog is at rest.
  Frames(20);
  int clicks = 0;
  d->Find<Button>("Frame/Ok")->onClick.AddListener([&] { ++clicks; });
  const Vec2 centre{540, 960};
  Tap(centre);
  // This first tap proves that the point hits the button. Without it, the unchanged count after
  // the second tap would say nothing about the blank.
  EXPECT_EQ(clicks, 1);
  TakeHooks();

  d->Close();
  EXPECT_EQ(ScaleOf(d->Blank()), 1);
  EXPECT_TRUE(d->IsClosing());
  Frames(3);
  EXPECT_NEAR(ScaleOf(d->Frame()), PopOut(3 * kFrame), 2e-3);
  // The back key does not reach a closing dialog.
  Input::InjectKey("Escape");
  Frames(1);
  EXPECT_EQ(d->backs, 0);
  // Three frames and the one after the key press have already passed since Close.
  int done = 4;
  for (int frame : {6, 9, 12}) {
    Frames(frame - done);
    done = frame;
    EXPECT_NEAR(ScaleOf(d->Frame()), PopOut(frame * kFrame), 2e-3) << "frame " << frame;
    EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::Open);
  }
  // The frame still covers the centre, but the blank takes the touch (frames 13 to 15).
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::Close);
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"DlgA.OnClose"}));
  EXPECT_EQ(mgr->GetLast(EViewType::Dialog), nullptr);
}

TEST_F(Dialogs, ReplacingADialogWaitsForTheOldOneToPopOut) {
  auto* a = UIMgr::GetView<DlgA>();
  auto* b = UIMgr::GetView<DlgB>();
  a->Open();
  Frames(20);
  TakeHooks();
  b->Open();
  // The layer's list changes at once, while DlgA stays Open until its pop-out ends 15 frames
  // later. The list and the state therefore disagree for a while.
  EXPECT_EQ(Names(mgr->Layer(EViewType::Dialog)->viewList), (std::vector<std::string>{"DlgB"}));
  EXPECT_TRUE(a->IsClosing());
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"DlgB.AdjustSafeArea", "DlgB.Init", "DlgB.OnLanguage", "DlgB.OnShow"}));
  Frames(14);
  EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::Open);
  Frames(1);
  EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::Close);
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"DlgA.OnClose"}));
  Frames(14);  // 29 frames: still inside the 0.5 s wait
  EXPECT_FLOAT_EQ(ScaleOf(b->Frame()), 0.001f);
  // This makes 36 frames, or 0.6 s, since Open; less the 0.5 s wait, that is 0.1 s of animation,
  // the same as frame 6.
  Frames(7);  // 0.1 s into the pop-in
  EXPECT_NEAR(ScaleOf(b->Frame()), PopIn(6 * kFrame), 5e-3);
  Frames(20);
  EXPECT_NEAR(ScaleOf(b->Frame()), 1.0f, 1e-4);
  // Closing B does not bring A back.
  b->CloseImmediately();
  EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::Close);
  EXPECT_EQ(UIMgr::GetState<DlgB>(), EViewState::Close);
}

TEST_F(Dialogs, ReopeningTheCurrentDialogPairsHooksAndReplaysWithoutWaiting) {
  auto* d = UIMgr::GetView<DlgA>();
  d->Open();
  Frames(20);
  TakeHooks();
  d->Open();
  // The dialog is already loaded, so Init does not run again, and OnClose comes first so that each
  // OnShow has its partner.
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"DlgA.OnClose", "DlgA.OnShow"}));
  EXPECT_FLOAT_EQ(ScaleOf(d->Frame()), 0.001f);
  // Six frames after Open the curve is already 0.1 s in, so there was no 0.5 s wait as when
  // replacing another dialog.
  Frames(6);
  EXPECT_NEAR(ScaleOf(d->Frame()), PopIn(6 * kFrame), 2e-3);
}

TEST_F(Dialogs, ReopeningWhilePoppingOutKeepsTheDialogOpen) {
  auto* d = UIMgr::GetView<DlgA>();
  d->Open();
  Frames(20);
  d->Close();
  Frames(5);
  d->Open();
  EXPECT_FALSE(d->IsClosing());
  EXPECT_EQ(ScaleOf(d->Blank()), 0);
  // Runs well past the point where the interrupted pop-out would have closed the dialog, so a
  // close still pending would show up in the state below.
  Frames(30);
  EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::Open);
  EXPECT_NEAR(ScaleOf(d->Frame()), 1.0f, 1e-4);
  EXPECT_EQ(mgr->GetLast(EViewType::Dialog), d);
}

TEST_F(Dialogs, OpenDelayHoldsThePopIn) {
  auto* d = UIMgr::GetView<DlgLate>();
  d->Open();
  // Frame 17 is just short of the 0.3 s delay; seven more make 24 frames, or 0.4 s.
  Frames(17);  // 0.283 s
  EXPECT_FLOAT_EQ(ScaleOf(d->Frame()), 0.001f);
  Frames(7);  // 0.1 s into the pop-in
  EXPECT_NEAR(ScaleOf(d->Frame()), PopIn(6 * kFrame), 5e-3);
}

TEST_F(Dialogs, DeletingADialogMidAnimationIsSafe) {
  auto* d = UIMgr::GetView<DlgA>();
  d->Open();
  Frames(3);
  UIMgr::DelView<DlgA>();
  // Thirty frames outlast the 0.25 s timeline, so an animation still tied to the deleted object
  // would have had its chance to run.
  Frames(30);
  EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::None);
  // Closing a dialog that is being deleted: the pop-out is dropped with the object.
  auto* again = UIMgr::GetView<DlgA>();
  again->Open();
  Frames(20);
  again->Close();
  UIMgr::DelView<DlgA>();
  Frames(30);
  EXPECT_EQ(UIMgr::GetState<DlgA>(), EViewState::None);
}

}  // namespace
