/*
 * Drives notices, countdowns, time, controllers and models on an engine runtime with a virtual
 * clock, so that a test moves time itself with RunFor or Frame and gets the same result each run.
 * The Framework fixture builds a runtime per test and resets the singletons at the end, which
 * gives the next test a new notice center, time manager and model. The aliases of Framework only
 * give each section its own suite name. NoticeValue and TimeUtils work on plain values and use no
 * fixture.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "framework/core/BaseControl.hpp"
#include "framework/core/Clocker.hpp"
#include "framework/core/Notice.hpp"
#include "framework/core/TimeMgr.hpp"

using namespace Common::GameCore;
using Engine::DateTime;

namespace {

struct Framework : ::testing::Test {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>(DateTime::FromParts(2024, 3, 5, 6, 7, 9))};
  // A destructor's body runs before the members are destroyed, so the singletons go while the
  // runtime still exists.
  ~Framework() override { Engine::SingletonRegistry::ResetAll(); }
  // Dereferences without a check; this relies on the runtime having been built with a
  // VirtualClock.
  Engine::VirtualClock& clock() { return *runtime.virtualClock(); }
};

// ---------------------------------------------------------------- notices

struct Counter {
  std::vector<std::pair<int, bool>> heard;
  // any_cast throws when the payload is not a bool, so a notification that reaches this listener
  // has to carry one.
  void On(int32_t id, const std::any& p) { heard.emplace_back(id, std::any_cast<bool>(p)); }
};

using Notices = Framework;

TEST_F(Notices, DuplicateRegistrationRunsTwiceAndRemoveTakesOneAtATime) {
  auto& nc = NoticeCenter::Instance();
  Counter c;
  auto l = NoticeListener::Of(&c, &Counter::On);
  // Detach lets the registration outlive the temporary receipt. Without it, the receipt would be
  // destroyed at the end of the statement and take the registration with it.
  nc.Register(105, l).Detach();
  nc.Register(105, l).Detach();
  nc.SentNotification(105, true);
  EXPECT_EQ(c.heard.size(), 2u);
  // A newly built listener finds the registered one, because equality rests on the owner and the
  // method, not on the object. One of the two entries goes, so the next notification raises the
  // count from 2 to 3.
  nc.Remove(105, NoticeListener::Of(&c, &Counter::On));
  nc.SentNotification(105, false);
  EXPECT_EQ(c.heard.size(), 3u);
  EXPECT_EQ(c.heard.back(), (std::pair<int, bool>{105, false}));
  nc.Remove(105, l);
  EXPECT_FALSE(nc.HasListeners(105)) << "the id goes with its last listener";
  nc.SentNotification(105, true);
  EXPECT_EQ(c.heard.size(), 3u);
  nc.Remove(999, l);  // an id without entry: nothing happens
}

TEST_F(Notices, RemoveTakesTheLastEqualListener) {
  auto& nc = NoticeCenter::Instance();
  std::vector<std::string> order;
  Counter a, b;
  nc.Register(1, NoticeListener::Make(&a, "x", [&](int32_t, const std::any&) { order.push_back("a1"); })).Detach();
  nc.Register(1, NoticeListener::Make(&b, "x", [&](int32_t, const std::any&) { order.push_back("b"); })).Detach();
  nc.Register(1, NoticeListener::Make(&a, "x", [&](int32_t, const std::any&) { order.push_back("a2"); })).Detach();
  // The owner and the name "x" are enough for a match; the callback is null here and plays no
  // part. The listener of b has the same name but another owner, so it stays. Of the two matches,
  // a1 and a2, the later one is removed.
  nc.Remove(1, NoticeListener::Make(&a, "x", nullptr));
  nc.SentNotification(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "b"}));
}

TEST_F(Notices, ListChangesDuringDispatchApplyFromTheNextNotification) {
  auto& nc = NoticeCenter::Instance();
  int late = 0, removed = 0;
  Counter owner;
  auto lateL = NoticeListener::Make(&owner, "late", [&](int32_t, const std::any&) { ++late; });
  auto victim = NoticeListener::Make(&owner, "victim", [&](int32_t, const std::any&) { ++removed; });
  // This callback changes the list that is being walked: it adds one listener and removes another
  // that has not yet been called.
  nc.Register(7, NoticeListener::Make(&owner, "first", [&](int32_t, const std::any&) {
                nc.Register(7, lateL).Detach();
                nc.Remove(7, victim);
              }))
      .Detach();
  nc.Register(7, victim).Detach();
  nc.SentNotification(7);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(removed, 1) << "the list was fixed when the call began";
  // The list now holds first and late. First registers late once more during this pass, but that
  // copy has to wait for the next notification, so the count is 1 and not 2.
  nc.SentNotification(7);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(removed, 1);
}

TEST_F(Notices, ThrowingListenerEndsDispatchAndReachesTheSender) {
  auto& nc = NoticeCenter::Instance();
  int after = 0;
  Counter o;
  nc.Register(3, NoticeListener::Make(&o, "t", [](int32_t, const std::any&) { throw std::runtime_error("x"); })).Detach();
  nc.Register(3, NoticeListener::Make(&o, "u", [&](int32_t, const std::any&) { ++after; })).Detach();
  // The exception leaves through SentNotification itself, so a sender has to expect it. The second
  // listener is not reached.
  EXPECT_THROW(nc.SentNotification(3), std::runtime_error);
  EXPECT_EQ(after, 0);
}

TEST_F(Notices, AReceiptEndsItsOwnRegistrationOnly) {
  auto& nc = NoticeCenter::Instance();
  Counter c;
  auto l = NoticeListener::Of(&c, &Counter::On);
  Subscription first = nc.Register(105, l);
  {
    // This listener is equal to the first one, yet the receipt belongs to this registration alone.
    // Leaving the block removes one entry, so the next notification adds one call and not two.
    Subscription second = nc.Register(105, l);
    nc.SentNotification(105, true);
    EXPECT_EQ(c.heard.size(), 2u);
  }
  nc.SentNotification(105, true);
  EXPECT_EQ(c.heard.size(), 3u) << "the receipt that went out of scope took its registration with it";
  first.Cancel();
  EXPECT_FALSE(nc.HasListeners(105));
  first.Cancel();  // a second end does nothing
}

TEST_F(Notices, AListenerWhoseReceiptEndsDuringADispatchIsNotCalled) {
  // An earlier listener that deletes the owner of a later one: the later owner must not be called,
  // whereas a plain Remove takes effect from the next notification only.
  auto& nc = NoticeCenter::Instance();
  Counter owner;
  int later = 0;
  // Declared empty because the killer's callback refers to it. The real receipt is assigned after
  // the killer has registered, which also makes the killer run first.
  Subscription victim;
  Subscription killer = nc.Register(9, NoticeListener::Make(&owner, "killer", [&](int32_t, const std::any&) { victim.Cancel(); }));
  victim = nc.Register(9, NoticeListener::Make(&owner, "victim", [&](int32_t, const std::any&) { ++later; }));
  nc.SentNotification(9);
  EXPECT_EQ(later, 0);
}

TEST_F(Notices, AReceiptThatOutlivesTheCenterEndsHarmlessly) {
  Counter c;
  Subscription s = NoticeCenter::Instance().Register(4, NoticeListener::Of(&c, &Counter::On));
  EXPECT_TRUE(s.Active());
  // Destroys the center while the receipt is still held. From then on the receipt must report
  // inactive, and cancelling it must not reach the old center.
  Engine::SingletonRegistry::ResetAll();
  EXPECT_FALSE(s.Active());
  s.Cancel();
  // Instance() creates a new center here, which knows nothing of the earlier registration.
  EXPECT_FALSE(NoticeCenter::Instance().HasListeners(4));
}

TEST(NoticeValue, DefaultsAndSingleValueConstructors) {
  // A single value fills only its own slot. The others keep their defaults: false, 0 and, for the
  // rotation, the identity, not four zeros.
  Notice n(3.5f);
  EXPECT_FALSE(n.GetBool());
  EXPECT_EQ(n.GetInt(), 0);
  EXPECT_EQ(n.GetFloat(), 3.5f);
  EXPECT_EQ(n.GetQuaternion(), Engine::Quat::Identity());
  EXPECT_TRUE(Notice::TRUE.GetBool());
  EXPECT_FALSE(Notice::FALSE.GetBool());
  EXPECT_EQ(Notice(int32_t{7}).GetInt(), 7);
}

// ---------------------------------------------------------------- clocker

struct Host : Engine::Behaviour {};

using Clockers = Framework;

TEST_F(Clockers, GameCountdownTicksOncePerSecondDownToZero) {
  struct Case {
    int second;
    bool invokeStart;
    float delay;
    // What has been heard by the time StartClocker returns, before any frame has run.
    std::vector<int> expectedAtOnce;
    std::vector<int> expectedAll;
  };
  // With invokeStart the full count is reported too: 3 gives 3, 2, 1, 0, and without it 2, 1, 0. A
  // delay postpones that first report as well, so the last case hears nothing at once and then 2,
  // 1, 0. A countdown from 0 without delay reports 0 and is finished when the call returns.
  const std::vector<Case> cases = {
      {3, true, 0, {3}, {3, 2, 1, 0}},
      {3, false, 0, {}, {2, 1, 0}},
      {0, true, 0, {0}, {0}},
      {2, true, 1.5f, {}, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "second=" << c.second << " invokeStart=" << c.invokeStart);
    auto* go = Engine::CreateGameObject("host");
    Clocker clocker(&go->AddComponent<Host>());
    std::vector<int> seen;
    clocker.StartClocker([&](int s) { seen.push_back(s); }, c.second, c.invokeStart, c.delay);
    EXPECT_EQ(seen, c.expectedAtOnce);
    EXPECT_EQ(clocker.IsClocking(), c.second > 0 || c.delay > 0);
    runtime.RunFor(1.0);
    // Leaves out the cases with no tick due after one second: the zero countdown is already over,
    // and the delayed one is still waiting out its 1.5 seconds.
    if (c.second >= 2 && c.delay == 0) {
      EXPECT_EQ(seen.size(), c.expectedAtOnce.size() + 1) << "one tick per second";
    }
    // One second has already passed, so this runs well beyond the last tick and would also reveal
    // a surplus one.
    runtime.RunFor(c.second + c.delay + 1.0);
    EXPECT_EQ(seen, c.expectedAll);
    EXPECT_FALSE(clocker.IsClocking());
  }
}

TEST_F(Clockers, StopAndRecoverContinueTheSameCountdown) {
  auto* go = Engine::CreateGameObject("host");
  Clocker clocker(&go->AddComponent<Host>());
  std::vector<int> seen;
  clocker.StartClocker([&](int s) { seen.push_back(s); }, 5, true, 0);
  // The values 5 and 4 are heard at 0 and 1 second, so the stop below falls in the middle of the
  // wait for 3.
  runtime.RunFor(1.5);
  EXPECT_EQ(seen, (std::vector<int>{5, 4}));
  clocker.StopClocker();
  EXPECT_FALSE(clocker.IsClocking());
  // Time spent stopped does not count for this kind of clocker: ten seconds pass and the countdown
  // still continues with 3. The real-time kind behaves differently.
  runtime.RunFor(10);
  EXPECT_EQ(seen.size(), 2u);
  clocker.RecoverClocker();
  EXPECT_EQ(seen, (std::vector<int>{5, 4, 3})) << "stopped during its wait, it ticks once at once on resume";
  runtime.RunFor(1.0);
  EXPECT_EQ(seen.back(), 2);
}

TEST_F(Clockers, RealTimeCountdownTicksJustOverEachSecondAndCountsStoppedTime) {
  auto* go = Engine::CreateGameObject("host");
  Clocker clocker(&go->AddComponent<Host>());
  std::vector<std::pair<int, double>> ticks;
  clocker.StartRealTimeClocker([&](int s) { ticks.emplace_back(s, Engine::Time::realtimeSinceStartup()); }, 10, false);
  runtime.RunFor(3.2);
  ASSERT_EQ(ticks.size(), 3u);
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].first, 9 - static_cast<int>(i)) << "falls by exactly one per tick";
    // The first gap is measured from zero, since the countdown starts before the runtime has run
    // any frame.
    double prev = i == 0 ? 0.0 : ticks[i - 1].second;
    // A tick falls on the first frame after a full second has gone by. The gap is therefore over
    // one second, but by less than two frames of a sixtieth.
    EXPECT_GT(ticks[i].second - prev, 1.0);
    EXPECT_LT(ticks[i].second - prev, 1.0 + 2.0 / 60);
  }
  clocker.StopClocker();
  // The last tick came shortly after 3 seconds and the clock will stand near 7.2, so four whole
  // seconds have passed since then. Recovering reports them in a single tick, from 7 straight to
  // 3.
  runtime.RunFor(4.0);
  clocker.RecoverClocker();
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks.back().first, 7 - 4) << "every whole second since the last tick, stopped time included";
}

TEST_F(Clockers, ACountdownEndedWithItsHostIsNotClockingAndCanBeResumedOnARevivedHost) {
  struct Case {
    const char* what;
    // Ends the host in the way the case describes. It receives both the object and the component,
    // because some cases act on one and some on the other.
    std::function<void(Engine::GameObject*, Host&)> end;
    bool revivable;  // the host can come back (deactivated, not destroyed)
  };
  const std::vector<Case> cases = {
      {"host object destroyed", [](Engine::GameObject* g, Host&) { Engine::Destroy(g); }, false},
      {"host component destroyed", [](Engine::GameObject*, Host& h) { Engine::Destroy(&h); }, false},
      {"host object deactivated", [](Engine::GameObject* g, Host&) { g->SetActive(false); }, true},
      {"a parent deactivated", [](Engine::GameObject* g, Host&) { g->parent()->SetActive(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The host sits below a parent so that one case can deactivate it from above without touching
    // the host object itself.
    auto* parent = Engine::CreateGameObject("parent");
    auto* go = Engine::CreateGameObject("host", parent);
    Host& host = go->AddComponent<Host>();
    Clocker clocker(&host);
    std::vector<int> seen;
    clocker.StartClocker([&](int s) { seen.push_back(s); }, 5, true, 0);
    runtime.RunFor(1.5);
    ASSERT_EQ(seen, (std::vector<int>{5, 4}));

    c.end(go, host);
    EXPECT_FALSE(clocker.IsClocking()) << "at once";
    runtime.RunFor(3);
    EXPECT_FALSE(clocker.IsClocking());
    EXPECT_EQ(seen.size(), 2u) << "no tick after the host went";
    // Stopping a countdown that already ended with its host must be harmless.
    clocker.StopClocker();
    EXPECT_FALSE(clocker.IsClocking());

    if (c.revivable) {
      // Only one of the two was deactivated, depending on the case; activating both lets the cases
      // share this path.
      parent->SetActive(true);
      go->SetActive(true);
      clocker.RecoverClocker();
      EXPECT_TRUE(clocker.IsClocking());
      // The countdown was cut off during its wait for 3, so resuming ticks 3 at once, as it does
      // after an ordinary stop.
      EXPECT_EQ(seen, (std::vector<int>{5, 4, 3})) << "resumes where it stood";
      clocker.StopClocker();
      EXPECT_FALSE(clocker.IsClocking());
      runtime.RunFor(2);
      EXPECT_EQ(seen.size(), 3u) << "stopping works again";
      // Ticks 2 at once; 1 and 0 follow within the next 3.5 seconds.
      clocker.RecoverClocker();
      runtime.RunFor(3.5);
      EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1, 0}));
      EXPECT_FALSE(clocker.IsClocking());
    } else {
      clocker.RecoverClocker();
      EXPECT_FALSE(clocker.IsClocking()) << "nothing to resume on";
      runtime.RunFor(2);
      EXPECT_EQ(seen.size(), 2u);
    }
    Engine::Destroy(parent);
    runtime.Frame();
  }
}

TEST_F(Clockers, AHostDeactivatedAndRevivedWithinOneFrameCanBeResumedAtOnce) {
  auto* go = Engine::CreateGameObject("host");
  Clocker clocker(&go->AddComponent<Host>());
  std::vector<int> seen;
  clocker.StartClocker([&](int s) { seen.push_back(s); }, 3, true, 0);
  runtime.RunFor(0.5);
  // No frame runs between the two calls, so the host is active again when the clocker is next
  // asked. The clocker cannot judge from the host's present state alone and must know that its
  // routine was ended in between.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(clocker.IsClocking()) << "deactivating ended the countdown";
  clocker.RecoverClocker();
  EXPECT_TRUE(clocker.IsClocking());
  EXPECT_EQ(seen, (std::vector<int>{3, 2}));
  runtime.RunFor(2.5);
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(Clockers, DestroyedClockerMidCountdownIsNotTouched) {
  auto* go = Engine::CreateGameObject("host");
  auto& host = go->AddComponent<Host>();
  int calls = 0;
  {
    // The clocker dies at the end of the block while its host lives on. The single call is the
    // immediate report of 5; frames that run later must reach neither the clocker nor its
    // callback.
    Clocker clocker(&host);
    clocker.StartClocker([&](int) { ++calls; }, 5, true, 0);
  }
  runtime.RunFor(3);
  EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- time

using Times = Framework;

TEST_F(Times, NowTimeIsServerTimePlusRealElapsedOnceSynced) {
  auto& tm = TimeMgr::Instance();
  EXPECT_EQ(tm.NowTime(), DateTime::FromParts(2024, 3, 5, 6, 7, 9)) << "device time before syncing";
  DateTime server = DateTime::FromParts(2030, 1, 1, 12, 0, 0);
  tm.SyncTime(server);
  runtime.RunFor(10.5);
  clock().AdvanceDateTime(-86400);  // the device clock says something else entirely
  // 10.5 seconds of running give 10500 ms on top of the server time. Setting the device clock back
  // by a day does not show, because elapsed time is taken from a source the date change does not
  // affect.
  EXPECT_EQ(tm.NowTime(), server.AddMilliseconds(10500));
  // Switching net time off returns to the device clock, even though a server time has been synced.
  tm.isUseNetTime = false;
  EXPECT_EQ(tm.NowTime(), clock().LocalNow());
}

TEST(TimeUtils, StampsRoundTripAndCutTowardsZero) {
  for (int64_t ms : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{1709617629123}, int64_t{-62135596800000}}) {
    EXPECT_EQ(TimeUtil::ToTimeStamp(TimeUtil::ToDateTime(ms)), ms);
  }
  // A millisecond has 10,000 ticks, so 19,999 ticks are 1.9999 ms and are cut to 1. Before the
  // epoch the same distance gives -1, where rounding down would give -2.
  EXPECT_EQ(TimeUtil::ToTimeStamp(DateTime(DateTime::UnixEpochTicks + 19'999)), 1);
  EXPECT_EQ(TimeUtil::ToTimeStamp(DateTime(DateTime::UnixEpochTicks - 19'999)), -1);
  // The argument type selects the unit: an int32_t is read as seconds, so 86400 is one day,
  // whereas the int64_t values above are milliseconds. Changing the type of a variable passed here
  // changes the result.
  EXPECT_EQ(TimeUtil::ToDateTime(int32_t{86400}), DateTime::FromParts(1970, 1, 2));
}

TEST_F(Times, NowStringIsUniversalPlusEightHours) {
  // This test needs a clock that is an hour ahead of UTC, so it builds its own runtime beside the
  // fixture's; 3600 is that offset in seconds.
  Engine::Runtime local{std::make_unique<Engine::VirtualClock>(DateTime::FromParts(2024, 3, 5, 6, 7, 9), 3600)};
  // Local time is 07:07:09 at UTC+1, so UTC is 06:07:09 and the string shows 14:07:09.
  EXPECT_EQ(TimeUtil::GetNowDateTimeString(), "2024-03-05 14:07:09");
}

// ---------------------------------------------------------------- controllers and models

class Counting : public MVC::BaseControl<Counting> {
 public:
  int inits = 0;

 protected:
  // Counts its calls, so the tests can see that the base class runs it once however often
  // Instance() is used.
  void Init() override { ++inits; }
};

struct RecordingView : MVC::IView {
  // The codes received, in order. The remaining overrides are stubs that exist because the
  // interface demands them.
  std::vector<int> codes;
  bool fail = false;
  std::string Path() const override { return "UI/Test"; }
  MVC::EViewType ViewType() const override { return MVC::EViewType::Main; }
  bool NeedUpdate() const override { return false; }
  bool ShowBanner() const override { return false; }
  int order() const override { return 0; }
  Engine::GameObject* root() const override { return nullptr; }
  std::optional<std::type_index> BackFromView() const override { return {}; }
  void SetBackFromView(std::optional<std::type_index>) override {}
  std::optional<std::type_index> OpenFromView() const override { return {}; }
  void SetOpenFromView(std::optional<std::type_index>) override {}
  void Init() override {}
  void OnShow() override {}
  void OnLanguage() override {}
  void UpdateData(int code) override {
    // Throws before recording, so a failing view leaves no code behind.
    if (fail) throw std::runtime_error("view broke");
    codes.push_back(code);
  }
  void FrameUpdate() override {}
  void OnBack() override {}
  void OnClose() override {}
  void OnDispose() override {}
  void Open() override {}
  void Show() override {}
  void Hide() override {}
  void Close() override {}
  void Back() override {}
  void Destroy() override {}
};

// Passing the class itself as the template argument lets the base provide an Instance() of this
// very type.
class Model : public MVC::BaseModel<Model> {};

using Controllers = Framework;

TEST_F(Controllers, InitRunsOnceAndWaitsRunOnTheLongLivedHost) {
  EXPECT_EQ(Counting::Instance().inits, 1);
  EXPECT_EQ(Counting::Instance().inits, 1);
  int frameCalls = 0, secondCalls = 0;
  Counting::Instance().WaitForFrame([&] { ++frameCalls; });
  Counting::Instance().WaitForSeconds(2, [&] { ++secondCalls; });
  // A scene change does not stop controller routines.
  runtime.scenes().Register("Other", [] { Engine::CreateGameObject("x"); });
  // Changes the scene while both waits are pending; they survive only if their host does not
  // belong to the scene.
  runtime.scenes().LoadScene("Other");
  runtime.Frame();
  EXPECT_EQ(frameCalls, 1);
  runtime.RunFor(2.0);
  EXPECT_EQ(secondCalls, 1);
  // The same span again, to show that the wait fires once and does not repeat.
  runtime.RunFor(2.0);
  EXPECT_EQ(secondCalls, 1);
}

TEST_F(Controllers, ModelNotifiesViewsInOrderAndSkipsAFailingOne) {
  RecordingView a, b, broken;
  broken.fail = true;
  auto& m = Model::Instance();
  // The receipts are kept in variables because a view stays registered only while its receipt
  // lives, unless it is detached.
  Subscription ra = m.RegisterDataUpdate(&a);
  // Registered between the other two, so that b receiving its code proves the model went on after
  // the failure.
  Subscription rbroken = m.RegisterDataUpdate(&broken);
  Subscription rb = m.RegisterDataUpdate(&b);
  // A second registration yields an inactive receipt and leaves the first in force; letting that
  // receipt go does not unregister the view, as the count of three below shows.
  EXPECT_FALSE(m.RegisterDataUpdate(&a).Active()) << "a view is registered once";
  EXPECT_FALSE(m.RegisterDataUpdate(nullptr).Active());
  EXPECT_EQ(m.DataUpdateViews().size(), 3u);
  Engine::LogCapture capture;
  m.DataUpdate(4);
  EXPECT_EQ(a.codes, std::vector<int>{4});
  EXPECT_EQ(b.codes, std::vector<int>{4});
  // The model logs a view's exception and carries on, unlike the notice center, where a throwing
  // listener ends the dispatch and the sender gets the exception.
  EXPECT_TRUE(capture.Contains("view broke", Engine::LogLevel::Error));
  m.UnRegisterDataUpdate(&a);
  m.DataUpdate(5);
  EXPECT_EQ(a.codes.size(), 1u);
}

TEST_F(Controllers, AModelNeverCallsAViewThatIsGoneOrWhoseReceiptEnded) {
  auto& m = Model::Instance();
  RecordingView kept;
  Subscription rk = m.RegisterDataUpdate(&kept);
  {
    // Registered and deleted without unregistering: the model finds the view gone, not a dangling
    // pointer (AddressSanitizer would stop here if it called it).
    auto gone = std::make_unique<RecordingView>();
    // Detached so that no receipt ends the registration; the deletion of the view alone has to be
    // noticed.
    m.RegisterDataUpdate(gone.get()).Detach();
  }
  RecordingView ended;
  {
    // The opposite case: the view lives on, but its receipt ends with the block, and that alone
    // must stop the calls.
    Subscription re = m.RegisterDataUpdate(&ended);
  }
  m.DataUpdate(6);
  EXPECT_EQ(kept.codes, std::vector<int>{6});
  EXPECT_TRUE(ended.codes.empty());
  // Only kept is left: neither the deleted view nor the one with the ended receipt is still
  // listed.
  EXPECT_EQ(m.DataUpdateViews().size(), 1u);
}

}  // namespace
