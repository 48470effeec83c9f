// The views' lifetime: handles, layers that list a view once, registrations that end with their view,
// hooks in pairs, dialog parts by name, a history that forgets deleted screens.

#include <map>

#include "ViewFixture.hpp"

#include "framework/core/BaseControl.hpp"
#include "framework/core/Notice.hpp"
#include "framework/ui/ViewHandle.hpp"

using namespace ViewTestSupport;

namespace {

// Asks for updates, so a test can see from the counter whether the manager still treats the view
// as open.
struct OverA : Recorded<BaseView> {
  OverA() {
    type = EViewType::Other;
    update = true;
  }
};
struct OverB : Recorded<BaseView> {
  OverB() { type = EViewType::Other; }
};
struct DlgBelow : Recorded<Dialog> {
  DlgBelow() {
    type = EViewType::Dialog;
    path = "Test/Dialog";
  }
};
// Views are kept by class, so two dialogs that are open together need two classes, even with
// identical content.
struct DlgOne : DlgBelow {};
struct DlgTwo : DlgBelow {};
// The fixture does not write this template. The test that uses the class writes it before opening
// the view.
struct DlgDecorated : DlgBelow {
  DlgDecorated() { path = "Test/DecoratedDialog"; }
};
struct ScreenA : Recorded<FullView> {
  ScreenA() { type = EViewType::Main; }
};
struct ScreenB : Recorded<FullView> {
  ScreenB() { type = EViewType::Main; }
};

class Scores : public BaseModel<Scores> {};

constexpr int32_t kScoreNotice = 4711;

// A view that listens as real views do: it registers in Init and counts what reaches it.
struct Listening : Recorded<BaseView> {
  // The counters are static because they must outlive the instance: a call that arrives after the
  // deletion can then be counted without touching the freed view.
  static inline int heardNotices = 0;
  static inline int heardUpdates = 0;
  Listening() { type = EViewType::SubDialog; }
  // Init runs once for each loaded instance, so reopening a view does not register it again.
  void Init() override {
    Recorded::Init();
    Watch(Scores::Instance());
    ListenNotice(kScoreNotice, [](int32_t, const std::any&) { ++heardNotices; });
  }
  void UpdateData(int) override { ++heardUpdates; }
};

// Every class's hooks alternate OnShow, OnClose, OnShow, ... with nothing doubled.
void ExpectShowsAndClosesAlternate(const std::vector<std::string>& hooks) {
  // A class that has not been seen yet reads as false, so its first hook must be OnShow. A show
  // still open at the end of the list is accepted.
  std::map<std::string, bool> shown;
  for (const std::string& h : hooks) {
    auto dot = h.find('.');
    // "DlgOne.OnShow" splits into "DlgOne" and "OnShow". Hooks other than these two are ignored.
    std::string cls = h.substr(0, dot), hook = h.substr(dot + 1);
    if (hook == "OnShow") {
      EXPECT_FALSE(shown[cls]) << cls << " shown twice without a close, in " << ::testing::PrintToString(hooks);
      shown[cls] = true;
    } else if (hook == "OnClose") {
      EXPECT_TRUE(shown[cls]) << cls << " closed without a show, in " << ::testing::PrintToString(hooks);
      shown[cls] = false;
    }
  }
}

struct ViewLifetime : ViewTest {
  ViewLifetime() {
    Listening::heardNotices = 0;
    Listening::heardUpdates = 0;
  }
  // Scores and the notice centre are singletons that would carry listeners into the next test.
  // This body runs before the base destructor, while the manager still exists.
  ~ViewLifetime() override { Engine::SingletonRegistry::ResetAll(); }
};

TEST_F(ViewLifetime, AHandleEmptiesWhenItsViewIsDeletedAndNeverMatchesItsSuccessor) {
  auto* first = UIMgr::GetView<OverB>();
  first->Open();
  ViewHandleOf<OverB> h(*first);
  ASSERT_EQ(h.Get(), first);
  UIMgr::DelView<OverB>();
  EXPECT_FALSE(h) << "empty at once, before the instance is freed";
  // The frames let the old instance be freed, so the new one may land at the same address. A
  // handle that compared addresses alone would then wrongly match it.
  Frames(2);
  auto* second = UIMgr::GetView<OverB>();
  EXPECT_NE(second, nullptr);
  EXPECT_FALSE(h) << "a new instance, wherever it lives, is another view";
  EXPECT_FALSE(h.Untyped().Is(*second));
}

TEST_F(ViewLifetime, AnOrderedLayerListsAViewOnceAndTheBackKeyReachesTheDialogBelow) {
  auto* a = UIMgr::GetView<OverA>();
  auto* b = UIMgr::GetView<OverB>();
  auto* dialog = UIMgr::GetView<DlgBelow>();
  dialog->Open();
  // Lets the dialog's pop-in finish before other views cover it.
  Frames(20);
  a->Open();
  b->Open();
  a->Open();  // shown again while B is above it: it moves, it is not listed twice
  // The last entry is the topmost. Reopening A takes it out of first place and appends it, which
  // gives B, then A.
  EXPECT_EQ(Names(mgr->Layer(EViewType::Other)->viewList), (std::vector<std::string>{"OverB", "OverA"}));
  a->Close();
  b->Close();
  EXPECT_TRUE(mgr->Layer(EViewType::Other)->viewList.empty());
  int updatesWhenClosed = a->frameUpdates;
  PressKey("Escape");
  EXPECT_EQ(a->backs, 0);
  EXPECT_EQ(dialog->backs, 1) << "the back key goes to the dialog once nothing is open above it";
  Frames(5);
  EXPECT_EQ(a->frameUpdates, updatesWhenClosed) << "a closed view gets no per-frame updates";
}

TEST_F(ViewLifetime, ViewsClosedBehindTheLayersBackAreSkippedAndDropped) {
  // Deactivating a view's object directly (not through Close) must not leave it current.
  auto* a = UIMgr::GetView<OverA>();
  auto* dialog = UIMgr::GetView<DlgBelow>();
  dialog->Open();
  Frames(20);
  a->Open();
  Frames(1);
  int updates = a->frameUpdates;
  // This bypasses Close, so the layer isn't told. It has to notice from the view's state that its
  // entry is no longer open.
  UIMgr::SetActive(a->root(), false);
  Frames(2);
  EXPECT_EQ(a->frameUpdates, updates);
  EXPECT_EQ(mgr->GetLast(EViewType::Other), nullptr);
  // Skipping the inactive view is not enough; its entry must also be gone, or it would stand
  // between the back key and the dialog.
  EXPECT_TRUE(mgr->Layer(EViewType::Other)->viewList.empty());
  PressKey("Escape");
  EXPECT_EQ(a->backs, 0);
  EXPECT_EQ(dialog->backs, 1);
}

TEST_F(ViewLifetime, RegistrationsEndWithTheViewHoweverItIsDeleted) {
  // Under AddressSanitizer a call into a freed view stops the test; without it the counters show it.
  for (bool byClear : {false, true}) {
    SCOPED_TRACE(byClear ? "Clear" : "DelView");
    // Both passes expect exactly 1, so each starts from zero and gets a fresh instance from
    // GetView.
    Listening::heardNotices = Listening::heardUpdates = 0;
    auto* v = UIMgr::GetView<Listening>();
    v->Open();
    Scores::Instance().DataUpdate(1);
    NoticeCenter::Instance().SentNotification(kScoreNotice);
    // These assertions show that both registrations worked while the view lived. Without them, the
    // unchanged counters after the deletion would prove nothing.
    ASSERT_EQ(Listening::heardUpdates, 1);
    ASSERT_EQ(Listening::heardNotices, 1);
    if (byClear) {
      mgr->Clear();
    } else {
      UIMgr::DelView<Listening>();
    }
    Frames(3);  // the deleted instance is freed by now
    Scores::Instance().DataUpdate(2);
    NoticeCenter::Instance().SentNotification(kScoreNotice);
    EXPECT_EQ(Listening::heardUpdates, 1);
    EXPECT_EQ(Listening::heardNotices, 1);
    // The registrations themselves must be gone, not merely silent, in both the notice centre and
    // the model.
    EXPECT_FALSE(NoticeCenter::Instance().HasListeners(kScoreNotice));
    EXPECT_TRUE(Scores::Instance().DataUpdateViews().empty());
  }
}

TEST_F(ViewLifetime, ADialogShownAgainWhileItPopsOutClosesBeforeItShows) {
  auto* one = UIMgr::GetView<DlgOne>();
  auto* two = UIMgr::GetView<DlgTwo>();
  one->Open();
  Frames(20);
  two->Open();  // one pops out
  Frames(3);
  // Three frames into the pop-out the dialog is still closing. The test needs this state, so it
  // stops here if the animation has already ended.
  ASSERT_TRUE(one->IsClosing());
  one->Open();  // and comes back before its pop-out ended
  Frames(60);
  std::vector<std::string> hooks = TakeHooks();
  // The interrupted pop-out must give its OnClose before the new OnShow, and its old ending must
  // not close the dialog a second time.
  ExpectShowsAndClosesAlternate(hooks);
  EXPECT_EQ(UIMgr::GetState<DlgOne>(), EViewState::Open);
  EXPECT_EQ(UIMgr::GetState<DlgTwo>(), EViewState::Close);
  EXPECT_EQ(mgr->GetLast(EViewType::Dialog), one);
  EXPECT_NEAR(ScaleOf(one->Frame()), 1.0f, 1e-4);
  // Deleting it now closes the last show once more, and only once.
  UIMgr::DelView<DlgOne>();
  hooks = TakeHooks();
  // TakeHooks emptied the list before the deletion, so this counts only what the deletion itself
  // caused.
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "DlgOne.OnClose"), 1);
}

TEST_F(ViewLifetime, ADialogKnowsItsFrameAndBlankByNameWhateverTheTemplatesOrder) {
  // Glow comes before Frame, so taking the first child as the frame would animate the wrong
  // object.
  WriteTemplate("Test/DecoratedDialog", R"({"name": "Decorated", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "children": [{"name": "Glow", "rect": {"size": [800, 600]}, "components": [{"type": "Image"}]},
                   {"name": "Frame", "rect": {"size": [600, 400]}, "components": [{"type": "Image"}]}]})");
  LogCapture log;
  auto* d = UIMgr::GetView<DlgDecorated>();
  d->Open();
  // Two children bring a warning, not a failure: the dialog still opens and finds its parts.
  EXPECT_TRUE(log.Contains("should have exactly one child", LogLevel::Warn));
  ASSERT_NE(d->Frame(), nullptr);
  ASSERT_NE(d->Blank(), nullptr);
  EXPECT_EQ(d->Frame()->name(), "Frame");
  EXPECT_EQ(d->Blank()->name(), "Blank");
  GameObject* glow = d->root()->Find("Glow");
  Frames(30);
  EXPECT_NEAR(ScaleOf(d->Frame()), 1.0f, 1e-4);
  EXPECT_EQ(ScaleOf(glow), 1.0f) << "the decoration keeps its size";
  EXPECT_EQ(ScaleOf(d->Blank()), 0.0f) << "the blocker lets touches through while the dialog is usable";
  // Later siblings draw over earlier ones, so the blocker has to be the last child to cover Glow
  // and Frame.
  EXPECT_EQ(d->root()->child(d->root()->childCount() - 1), d->Blank()) << "the blocker draws above everything";
}

TEST_F(ViewLifetime, ADeletedScreenNeverComesBackFromTheHistory) {
  auto* a = UIMgr::GetView<ScreenA>();
  auto* b = UIMgr::GetView<ScreenB>();
  a->Open();
  b->Open();
  UIMgr::DelView<ScreenA>();
  auto* record = dynamic_cast<RecordCanvasLayer*>(mgr->Layer(EViewType::Main));
  ASSERT_NE(record, nullptr);
  // Opening B after A puts both screens in the history. The deletion must remove A's record from
  // beneath B's, not just from the top.
  EXPECT_EQ(record->m_recordStack, (std::vector<ViewClass>{typeid(ScreenB)}));
  // Closing the current screen is the moment at which an earlier one would be brought back. A
  // leftover record would create ScreenA anew, which the next two checks would notice.
  b->Close();
  EXPECT_EQ(UIMgr::GetState<ScreenA>(), EViewState::None);
  EXPECT_EQ(mgr->AllViewDict().count("ScreenA"), 0u);
}

TEST_F(ViewLifetime, HooksStayPairedThroughAnyMixOfOpensClosesAndDeletions) {
  // A fixed script over every kind of layer; each step is an operation a game does.
  auto* sub = UIMgr::GetView<Listening>();
  auto* over = UIMgr::GetView<OverA>();
  auto* dlg1 = UIMgr::GetView<DlgOne>();
  auto* dlg2 = UIMgr::GetView<DlgTwo>();
  auto* full = UIMgr::GetView<ScreenA>();
  // The order matters: no step uses dlg1 or dlg2 after the step that deletes it, since those
  // pointers are then dead. The repeated opens are deliberate, as a view shown twice must close in
  // between.
  std::vector<std::function<void()>> steps = {
      [&] { sub->Open(); },  [&] { sub->Open(); },  [&] { over->Open(); }, [&] { dlg1->Open(); },
      [&] { dlg2->Open(); }, [&] { dlg1->Open(); }, [&] { dlg1->Close(); }, [&] { dlg1->Open(); },
      [&] { full->Open(); }, [&] { full->Open(); }, [&] { over->Close(); }, [&] { sub->Close(); },
      [&] { UIMgr::DelView<DlgOne>(); }, [&] { dlg2->Open(); }, [&] { UIMgr::DelView<DlgTwo>(); },
  };
  for (auto& step : steps) {
    step();
    // Only 1/15 s passes between steps, so an operation can arrive while an earlier animation is
    // still running.
    Frames(4);
  }
  // One second lets the remaining animations end, so their late hooks are in the list before it is
  // checked.
  Frames(60);
  ExpectShowsAndClosesAlternate(TakeHooks());
}

}  // namespace
