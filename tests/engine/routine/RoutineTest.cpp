/*
 * Runs coroutine routines on a host component under a virtual clock, so time moves when a test
 * calls Frame or RunFor and frame numbers can be compared exactly. The coroutines at the top of
 * each group write what they did into vectors or counters owned by the test, through references
 * that live on in the coroutine frame. A routine's first step runs inside StartRoutine and its
 * later steps run inside frames, which is why many expectations are checked once before the first
 * frame and again after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"

using namespace Engine;

namespace {

struct Host : Behaviour {};

// Members are built in this order: the runtime has to exist before CreateGameObject is called, and
// being first it is also destroyed last, after the log.
struct Routines : ::testing::Test {
  Runtime runtime{std::make_unique<VirtualClock>()};
  GameObject* go = CreateGameObject("host");
  Host& host = go->AddComponent<Host>();
  std::vector<std::string> log;

  VirtualClock& clock() { return *runtime.virtualClock(); }
};

Routine Steps(std::vector<std::string>& log) {
  log.push_back("first");
  co_await NextFrame{};
  // The frame number is read when the step runs, not when the wait begins, so it shows the frame
  // in which the routine was resumed.
  log.push_back("second@" + std::to_string(Time::frameCount()));
  co_await EndOfFrame{};
  log.push_back("eof@" + std::to_string(Time::frameCount()));
}

TEST_F(Routines, FirstStepRunsInsideStartThenOneStepPerWait) {
  RoutineHandle h = host.StartRoutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(h.IsRunning());
  runtime.Frame();
  // One Frame call holds both the next-frame resume and the end-of-frame pass, so both entries
  // carry frame 1 and the routine is finished when the call returns.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second@1", "eof@1"}));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(runtime.routines().Count(), 0u);
}

// End-of-frame waits begun after frames without any, and begun inside the end-of-frame pass itself.
Routine EndsOfFrames(std::vector<int64_t>& frames) {
  for (int i = 0; i < 2; ++i) {
    // At sixty frames a second 0.05 s is about three frames, which gives some frames without an
    // end-of-frame wait before the next one begins.
    co_await WaitForSeconds(0.05);
    co_await EndOfFrame{};
    frames.push_back(Time::frameCount());
    co_await EndOfFrame{};  // begun in the end-of-frame pass: the next frame's
    frames.push_back(Time::frameCount());
  }
}

TEST_F(Routines, EndOfFrameWaitsAfterQuietFramesAndFromTheEndOfFramePassAreKept) {
  std::vector<int64_t> frames;
  host.StartRoutine(EndsOfFrames(frames));
  // Half a second is thirty frames; two turns of about four frames fit well inside it, so all four
  // entries are there.
  runtime.RunFor(0.5);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_GT(frames[0], 1) << "the first comes after frames with no end-of-frame wait";
  EXPECT_EQ(frames[1], frames[0] + 1);
  // The gap is more than one frame because the second turn of the loop starts with its timed wait
  // again.
  EXPECT_GT(frames[2], frames[1] + 1);
  EXPECT_EQ(frames[3], frames[2] + 1);
  EXPECT_EQ(runtime.routines().Count(), 0u);
}

Routine WaitGame(double s, int& done) {
  co_await WaitForSeconds(s);
  ++done;
}

Routine WaitReal(double s, int& done) {
  co_await WaitForSecondsRealtime(s);
  ++done;
}

TEST_F(Routines, GameTimeFollowsTimeScaleRealTimeDoesNot) {
  int game = 0, real = 0;
  // At half speed one real second adds 0.5 s of game time, so the game wait of 1.0 s ends in the
  // second RunFor and the real-time wait in the first.
  Time::SetTimeScale(0.5f);
  host.StartRoutine(WaitGame(1.0, game));
  host.StartRoutine(WaitReal(1.0, real));
  runtime.RunFor(1.0);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  runtime.RunFor(1.0);
  EXPECT_EQ(game, 1);
}

TEST_F(Routines, OneSecondAtSixtyFramesTakesExactlySixtyFrames) {
  int done = 0;
  host.StartRoutine(WaitGame(1.0, done));
  // After 59 frames 59/60 s have passed and the wait is still open. The sixtieth frame has to end
  // it, so rounding in the summed frame times must not push it to a sixty-first.
  for (int i = 0; i < 59; ++i) runtime.Frame();
  EXPECT_EQ(done, 0);
  runtime.Frame();
  EXPECT_EQ(done, 1);
}

TEST_F(Routines, ZeroSecondWaitStillYieldsAFrame) {
  int done = 0;
  host.StartRoutine(WaitGame(0.0, done));
  // Still 0 here: even a wait of no length suspends the routine instead of running on inside
  // StartRoutine.
  EXPECT_EQ(done, 0);
  runtime.Frame();
  EXPECT_EQ(done, 1);
}

Routine Child(std::vector<std::string>& log, bool fail) {
  log.push_back("child-start");
  co_await NextFrame{};
  // Thrown after a wait, so the exception arises while a frame resumes the child, and it has to
  // travel through the co_await in Parent rather than out of StartRoutine.
  if (fail) throw std::runtime_error("child failed");
  log.push_back("child-end");
}

Routine Parent(std::vector<std::string>& log, bool fail) {
  log.push_back("parent-start");
  try {
    // The child takes its first step at once, and the parent goes on in the same frame in which
    // the child ends or throws.
    co_await Child(log, fail);
  } catch (const std::exception& e) {
    log.push_back(std::string("caught:") + e.what());
  }
  log.push_back("parent-end@" + std::to_string(Time::frameCount()));
}

TEST_F(Routines, NestedRoutineRunsInlineAndReturnsToItsParent) {
  host.StartRoutine(Parent(log, false));
  EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start"}));
  runtime.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end@1"}));
}

TEST_F(Routines, ExceptionInNestedRoutineReachesTheParent) {
  host.StartRoutine(Parent(log, true));
  runtime.Frame();
  // Entries 0 and 1 are the two start lines. "child-end" is missing because the throw came before
  // it.
  EXPECT_EQ(log.at(2), "caught:child failed");
  EXPECT_EQ(log.at(3), "parent-end@1");
}

Routine Throws() {
  co_await NextFrame{};
  throw std::runtime_error("kaput");
}

TEST_F(Routines, UncaughtExceptionEndsOnlyThatRoutine) {
  LogCapture capture;
  int done = 0;
  auto bad = host.StartRoutine(Throws());
  // 0.01 s is shorter than a frame of 1/60 s, so this wait ends in the very frame in which the
  // other routine throws and shows that the pass carries on.
  host.StartRoutine(WaitGame(0.01, done));
  runtime.Frame();
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(capture.Contains("kaput", LogLevel::Error));
}

// The first tick falls inside StartRoutine, so after n frames the count is n + 1.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST_F(Routines, StopWithTheirHost) {
  struct Case {
    const char* name;
    std::function<void(GameObject*, Host&)> act;
  };
  const std::vector<Case> cases = {
      {"destroy host object", [](GameObject* g, Host&) { Destroy(g); }},
      {"destroy host component", [](GameObject*, Host& h) { Destroy(&h); }},
      {"deactivate and reactivate in one frame", [](GameObject* g, Host&) {
         // The object is active again before the next frame, so a look at its state during that
         // frame would notice nothing; the routine has to end at the deactivation itself.
         g->SetActive(false);
         g->SetActive(true);
       }},
      {"deactivate the parent", [](GameObject* g, Host&) {
         GameObject* p = CreateGameObject("parent");
         // The object's own active flag is not touched here. The routine ends because an ancestor
         // went inactive.
         g->SetParent(p);
         p->SetActive(false);
       }},
      {"stop all", [](GameObject*, Host& h) { h.StopAllRoutines(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = CreateGameObject("h");
    Host& h = g->AddComponent<Host>();
    int ticks = 0;
    RoutineHandle r = h.StartRoutine(Forever(ticks));
    runtime.Frame();
    ASSERT_EQ(ticks, 2);
    c.act(g, h);
    EXPECT_FALSE(r.IsRunning()) << "at once, not only after the next pass";
    runtime.Frame();
    runtime.Frame();
    // Two more frames would have brought the count to 4 had the routine lived on.
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(r.IsRunning());
  }
}

TEST_F(Routines, StartOnInactiveHostIsRefused) {
  go->SetActive(false);
  int ticks = 0;
  LogCapture capture;
  RoutineHandle r = host.StartRoutine(Forever(ticks));
  EXPECT_FALSE(r.IsRunning());
  // Zero shows that not even the first step ran, since that step would have counted one inside
  // StartRoutine.
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(capture.Contains("routine not started"));
}

// The handle comes by reference because the first step runs before StartRoutine has returned it.
// By the second tick, one frame later, the test has assigned it.
Routine StopsItself(Host& host, RoutineHandle& self, int& ticks) {
  for (;;) {
    ++ticks;
    if (ticks == 2) {
      // Stopping does not leave the coroutine body: it runs on to the next co_await and stays
      // suspended there for good.
      host.StopRoutine(self);
      co_await NextFrame{};  // must never come back
      ADD_FAILURE() << "resumed after stopping itself";
    }
    co_await NextFrame{};
  }
}

TEST_F(Routines, RoutineThatStopsItselfNeverRunsAgain) {
  int ticks = 0;
  RoutineHandle self;
  self = host.StartRoutine(StopsItself(host, self, ticks));
  for (int i = 0; i < 5; ++i) runtime.Frame();
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(self.IsRunning());
}

// The counter s lives in the coroutine frame, so a routine that is stopped and started again goes
// on from its last value. From 3 the entries are 2, 1 and 0.
Routine Countdown(std::vector<int>& seen, int from) {
  for (int s = from; s > 0;) {
    co_await WaitForSeconds(1.0);
    seen.push_back(--s);
  }
}

TEST_F(Routines, StoppedRoutineKeptByCallerResumesWhereItStood) {
  std::vector<int> seen;
  // Keeping the Routine in a variable keeps the coroutine and its progress after the stop, which a
  // handle from a temporary is not used for here.
  Routine r = Countdown(seen, 3);
  host.StartRoutine(r);
  runtime.RunFor(1.0);
  EXPECT_EQ(seen, (std::vector<int>{2}));
  host.StopRoutine(r);
  runtime.RunFor(5.0);
  EXPECT_EQ(seen, (std::vector<int>{2})) << "a stopped routine does not tick";
  EXPECT_FALSE(r.IsRunning());
  // Resuming drops the pending wait: the next step runs at once.
  host.StartRoutine(r);
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
  runtime.RunFor(1.0);
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
  // The step that adds 0 also ends the loop, so the routine is done in that same frame.
  EXPECT_TRUE(r.IsDone());
}

TEST_F(Routines, AKeptRoutineEndedByItsHostRestartsOnTheRevivedHostWithinTheFrame) {
  std::vector<int> seen;
  Routine r = Countdown(seen, 3);
  host.StartRoutine(r);
  runtime.RunFor(1.0);
  go->SetActive(false);
  go->SetActive(true);
  // No frame has run since the deactivation. If the routine still counted as running here, the
  // restart below would be turned down as a second start.
  EXPECT_FALSE(r.IsRunning());
  LogCapture capture;
  EXPECT_TRUE(host.StartRoutine(r).IsRunning());
  EXPECT_FALSE(capture.Contains("already running")) << capture.Joined();
  EXPECT_EQ(seen, (std::vector<int>{2, 1})) << "continues where it stood";
  runtime.RunFor(1.0);
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

TEST_F(Routines, PredicatesWaitObjectsAndOtherRoutines) {
  struct Flag : WaitObjectBase {
    bool hold = true;
    bool keepWaiting() const override { return hold; }
  } flag;
  bool go_on = false;
  std::vector<std::string> order;
  int ticks = 0;
  RoutineHandle other = host.StartRoutine(WaitGame(0.5, ticks));
  // A lambda coroutine reaches its captures through the closure object, so the named lambda, and
  // the locals it refers to, must outlive the routine. Calling a temporary lambda would leave
  // dangling captures.
  auto waiter = [&]() -> Routine {
    co_await WaitUntil([&] { return go_on; });
    order.push_back("until");
    co_await flag;
    order.push_back("object");
    co_await WaitForRoutine(other);
    order.push_back("routine@" + std::to_string(ticks));
  };
  host.StartRoutine(waiter());
  runtime.Frame();
  EXPECT_TRUE(order.empty());
  go_on = true;
  runtime.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"until"}));
  // The predicate has passed but the flag still holds, so a frame more adds nothing.
  runtime.Frame();
  EXPECT_EQ(order.size(), 1u);
  flag.hold = false;
  runtime.Frame();
  EXPECT_EQ(order.size(), 2u);
  // Four frames are gone by now and thirty more follow, which takes the other routine past its 0.5
  // s. The tick count of 1 in the entry proves that the waiter resumed after it ended.
  runtime.RunFor(0.5);
  EXPECT_EQ(order.back(), "routine@1");
}

TEST_F(Routines, RoutinesStartedDuringAPassWaitForTheirTurn) {
  // A routine that starts another in its step: the new one runs its first step at once and its
  // next-frame wait is honoured (not resumed in the same pass).
  std::vector<std::string> order;
  auto inner = [&]() -> Routine {
    order.push_back("inner-1@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    order.push_back("inner-2@" + std::to_string(Time::frameCount()));
  };
  auto outer = [&]() -> Routine {
    co_await NextFrame{};
    // This runs in the pass of frame 1, so "inner-1" is logged there, and the wait begun in that
    // pass has to last until frame 2.
    host.StartRoutine(inner());
  };
  host.StartRoutine(outer());
  runtime.Frame();
  runtime.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"inner-1@1", "inner-2@2"}));
}

// The name is taken by value so that the coroutine frame owns it; a reference to the string made
// from the literal would dangle after the first wait.
Routine Every(double seconds, std::string name, std::vector<std::string>& log) {
  for (;;) {
    co_await WaitForSeconds(seconds);
    log.push_back(name + "@" + std::to_string(Time::frameCount()));
  }
}

Routine EveryRealtime(double seconds, int& ticks) {
  for (;;) {
    co_await WaitForSecondsRealtime(seconds);
    ++ticks;
  }
}

// With only timed waits, the frames in which none has come skip the look at the routines; what
// comes due, what is started meanwhile and which hosts went away must be seen as if every frame
// looked.
TEST_F(Routines, TimedWaitsAloneAreSeenOnTheirFrameInTheirOrder) {
  host.StartRoutine(Every(0.5, "a", log));
  host.StartRoutine(Every(0.25, "b", log));
  runtime.RunFor(0.5);
  // 0.25 s is 15 frames and 0.5 s is 30, so b comes at 15 and 30 and a at 30, ahead of b because
  // it was started first.
  EXPECT_EQ(log, (std::vector<std::string>{"b@15", "a@30", "b@30"})) << "both due in one frame: started order";
  // Started between frames with a wait shorter than any the last look saw.
  host.StartRoutine(Every(1.0 / 60, "c", log));
  log.clear();
  runtime.Frame();
  // The next turns of a and b are at frames 60 and 45, so c stands alone in frame 31.
  EXPECT_EQ(log, (std::vector<std::string>{"c@31"}));
  int real = 0;
  GameObject* other = CreateGameObject("realtime host");
  other->AddComponent<Host>().StartRoutine(EveryRealtime(0.1, real));
  runtime.RunFor(0.5);
  // 0.1 s is six frames, which gives ticks 6, 12, 18, 24 and 30 frames after the start.
  EXPECT_EQ(real, 5) << "real-time waits count too";
}

TEST_F(Routines, AHostGoneBetweenTimedWaitsEndsItsRoutineAtTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void(GameObject*, Host&)> act;
  };
  const std::vector<Case> cases = {
      {"destroy host object", [](GameObject* g, Host&) { Destroy(g); }},
      {"destroy host component", [](GameObject*, Host& h) { Destroy(&h); }},
      {"deactivate and reactivate in one frame", [](GameObject* g, Host&) {
         g->SetActive(false);
         g->SetActive(true);
       }},
      {"stop all", [](GameObject*, Host& h) { h.StopAllRoutines(); }},
  };
  std::vector<std::string> kept;
  // This wait outlasts the whole table: four cases of two frames and one second come to just over
  // 4 s, so it has not logged by then, and the last RunFor takes it past 10 s once.
  host.StartRoutine(Every(10.0, "kept", kept));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = CreateGameObject("h");
    Host& h = g->AddComponent<Host>();
    std::vector<std::string> gone;
    h.StartRoutine(Every(0.5, "gone", gone));
    runtime.Frame();
    // Counts the long-running routine and the one of this case, so it drops from 2 to 1.
    const size_t before = runtime.routines().Count();
    c.act(g, h);
    // No wait comes due in this frame; the routine of the host that went away is dropped in it.
    runtime.Frame();
    EXPECT_EQ(runtime.routines().Count(), before - 1);
    // Twice the length of the 0.5 s wait, so a routine still alive would have logged.
    runtime.RunFor(1.0);
    EXPECT_TRUE(gone.empty());
  }
  EXPECT_EQ(kept.size(), 0u);
  runtime.RunFor(10.0);
  EXPECT_EQ(kept.size(), 1u) << "the other host's routine still runs";
}

}  // namespace
