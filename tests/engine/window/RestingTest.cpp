// The resting window: what the engine reports as due between frames, the pacer's choice of the
// next frame on a virtual timeline, and input ending a sleep on the window's events.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/input/Input.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/window/FramePacer.hpp"
#include "engine/window/Window.hpp"
#include "support/DummyWindow.hpp"

using namespace Engine;

namespace {

struct Host : Behaviour {};

// Members are built in declaration order, so the runtime exists before the object is created, and
// the object before the host is added to it. On the virtual clock, time moves on only as a test
// runs frames.
struct Due : ::testing::Test {
  Runtime runtime{std::make_unique<VirtualClock>()};
  GameObject* go = CreateGameObject("host");
  Host& host = go->AddComponent<Host>();
};

Routine Sleep(double gameSeconds) { co_await WaitForSeconds(gameSeconds); }
Routine SleepReal(double seconds) { co_await WaitForSecondsRealtime(seconds); }
// Never finishes, so the test that starts it has to stop it through its handle before checking
// that nothing is due.
Routine EveryFrame() {
  for (;;) co_await NextFrame{};
}
Routine AtEndOfFrame() { co_await EndOfFrame{}; }
// Both the routine and its lambda hold a reference to the caller's flag, so that variable must
// outlive the routine.
Routine Until(const bool& flag) {
  co_await WaitUntil([&flag] { return flag; });
}

TEST_F(Due, NothingIsDueWithoutRoutinesOrTweens) {
  FrameDue due = runtime.NextDue();
  EXPECT_FALSE(due.everyFrame);
  EXPECT_FALSE(due.seconds.has_value());
}

// Game-time waits are divided by the time scale, real-time waits are taken as they are, and the
// smallest result wins: 2.0 s at half speed gives 4.0, and with the game standing still a real
// wait of 1.5 still counts.
TEST_F(Due, TimedRoutinesGiveTheEarliestWakeInRealSeconds) {
  struct Case {
    const char* what;
    float timeScale;
    std::vector<double> game, real;
    int framesRun;
    std::optional<double> seconds;
  };
  const Case cases[] = {
      {"one game-time wait", 1, {2.0}, {}, 0, 2.0},
      {"the earliest of several", 1, {3.0, 1.25, 2.0}, {}, 0, 1.25},
      {"half speed doubles the real wait", 0.5f, {2.0}, {}, 0, 4.0},
      {"game time standing still never wakes", 0, {2.0}, {}, 0, std::nullopt},
      {"a real-time wait ignores the time scale", 0, {2.0}, {1.5}, 0, 1.5},
      {"real before game", 1, {3.0}, {1.5}, 0, 1.5},
      {"counts down as frames run", 1, {2.0}, {}, 60, 1.0},
      {"a zero wait is due at once", 1, {0.0}, {}, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime r{std::make_unique<VirtualClock>()};
    Host& h = CreateGameObject("h")->AddComponent<Host>();
    Time::SetTimeScale(c.timeScale);
    for (double s : c.game) h.StartRoutine(Sleep(s));
    for (double s : c.real) h.StartRoutine(SleepReal(s));
    for (int i = 0; i < c.framesRun; ++i) r.Frame();
    FrameDue due = r.NextDue();
    EXPECT_FALSE(due.everyFrame);
    ASSERT_EQ(due.seconds.has_value(), c.seconds.has_value());
    if (c.seconds) EXPECT_NEAR(*due.seconds, *c.seconds, 1e-6);
  }
}

TEST_F(Due, RoutinesThatLookEveryFrameAndPlayingTweensAreDueEveryFrame) {
  bool flag = false;
  {
    RoutineHandle h = host.StartRoutine(EveryFrame());
    EXPECT_TRUE(runtime.NextDue().everyFrame) << "next frame";
    // Without this the endless routine would keep the later checks in this test due every frame.
    runtime.routines().Stop(h);
    EXPECT_FALSE(runtime.NextDue().everyFrame) << "a stopped routine is not due";
  }
  {
    RoutineHandle h = host.StartRoutine(Until(flag));
    EXPECT_TRUE(runtime.NextDue().everyFrame) << "a condition";
    flag = true;
    runtime.Frame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(runtime.NextDue().everyFrame) << "the condition held and the routine ended";
  }
  host.StartRoutine(AtEndOfFrame());
  EXPECT_TRUE(runtime.NextDue().everyFrame) << "end of frame";
  runtime.Frame();
  EXPECT_FALSE(runtime.NextDue().everyFrame);

  float value = 0;
  // The getter and setter refer to the local value, so the tween has to finish within this test;
  // its half second fits in the one second run below.
  Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 10.0f, 0.5f);
  EXPECT_TRUE(runtime.NextDue().everyFrame) << "a playing tween";
  runtime.RunFor(1.0);
  EXPECT_FALSE(runtime.NextDue().everyFrame) << "the tween completed";
}

TEST_F(Due, ARoutineOfADeactivatedHostIsNotDue) {
  host.StartRoutine(Sleep(1.0));
  ASSERT_TRUE(runtime.NextDue().seconds.has_value());
  go->SetActive(false);
  EXPECT_FALSE(runtime.NextDue().seconds.has_value());
}

// ---- the pacer on a virtual timeline

constexpr int64_t kMs = 1'000'000;
// Whole nanoseconds, rounded down: 16,666,666 for the active interval and 33,333,333 for the
// ambient one. The tests compare plans exactly, so they rely on the same rounding.
constexpr int64_t kActive = 1'000'000'000LL / 60, kAmbient = 1'000'000'000LL / 30;

// Drives a pacer without sleeping: each frame reports a start and an end, and the clock jumps to
// the planned start even if that lies before the frame's end.
struct Timeline {
  FramePacer pacer;
  int64_t now = 0;
  FramePacer::Plan last;
  // One frame of `workMs` milliseconds (cheap enough for the full ambient rate) starting now; the clock then moves to the planned start.
  FramePacer::Plan Frame(bool changed, FrameDue due = {}, int64_t workMs = 1) {
    const int64_t start = now;
    last = pacer.AfterFrame(start, start + workMs * kMs, changed, due);
    now = last.nextFrameNanos;
    return last;
  }
};

TEST(Pacer, PicksThePaceFromInputThePictureAndWhatIsDue) {
  struct Case {
    const char* what;
    int64_t quietMs;       // time since the last input (the first frame counts as one)
    // The frame looked at comes on top of these, so 1 means two unchanged pictures in a row, still
    // ambient, and 5 means six, enough to rest once the input is old.
    int stillBefore;       // unchanged pictures just before the frame looked at
    bool changed;          // the frame looked at changed the picture
    FrameDue due;
    FramePacer::Pace pace;
    // Active and ambient intervals count from the frame's start, rests from its end, which is why
    // the resting rows add the 1 ms of work: a wake in 0.1 s gives 101 ms. A wake after 1 ms would
    // give 2 ms and is raised to one active interval.
    int64_t nextAfterStart;  // the planned next frame, from that frame's start
  };
  const int64_t rest = 1'000'000'000LL / 3;
  const Case cases[] = {
      {"touched moments ago, moving", 100, 0, true, {}, FramePacer::Pace::Active, kActive},
      {"touched moments ago, still", 100, 5, false, {}, FramePacer::Pace::Active, kActive},
      {"quiet, moving", 3000, 0, true, {}, FramePacer::Pace::Ambient, kAmbient},
      {"quiet, just stopped moving", 3000, 1, false, {}, FramePacer::Pace::Ambient, kAmbient},
      {"quiet and still: the longest rest", 3000, 5, false, {}, FramePacer::Pace::Resting, 1 * kMs + rest},
      {"quiet and still, a routine wakes in 0.1 s", 3000, 5, false, {false, 0.1}, FramePacer::Pace::Resting,
       1 * kMs + 100 * kMs},
      {"a wake far off is capped", 3000, 5, false, {false, 60.0}, FramePacer::Pace::Resting, 1 * kMs + rest},
      {"a wake sooner than a frame waits one frame", 3000, 5, false, {false, 0.001}, FramePacer::Pace::Resting, kActive},
      {"still while a tween plays: short rests", 3000, 5, false, {true, std::nullopt}, FramePacer::Pace::Resting,
       1 * kMs + 100 * kMs},
      {"moving while a tween plays", 3000, 0, true, {true, std::nullopt}, FramePacer::Pace::Ambient, kAmbient},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Timeline t;
    t.Frame(true);  // start-up: counts as touched
    // Frames of the quiet time before the one looked at, still for the last `stillBefore` of them.
    const int64_t quietEnd = c.quietMs * kMs;
    while (t.now < quietEnd) t.Frame(true, {true, std::nullopt});
    // Being due every frame keeps each rest down to 100 ms. In the row touched 100 ms ago, the
    // five still frames run at the active rate and add about 83 ms, well inside the input hold.
    for (int i = 0; i < c.stillBefore; ++i) t.Frame(false, {true, std::nullopt});
    const int64_t start = t.now;
    FramePacer::Plan p = t.Frame(c.changed, c.due);
    EXPECT_EQ(p.pace, c.pace);
    EXPECT_EQ(p.nextFrameNanos - start, c.nextAfterStart);
  }
}

TEST(Pacer, InputEndsARestAndHoldsTheFullRateThenEasesBackToAmbientAndRest) {
  Timeline t;
  t.Frame(true);
  while (t.now < 3000 * kMs) t.Frame(true);
  for (int i = 0; i < 3; ++i) t.Frame(false);
  ASSERT_EQ(t.last.pace, FramePacer::Pace::Resting);

  // A touch halfway through the rest: the window woke on it, so this frame starts early.
  t.now = t.now - 100 * kMs;
  t.pacer.NoteInput(t.now);
  EXPECT_EQ(t.Frame(false).pace, FramePacer::Pace::Active) << "the first frame after the touch";
  // Read after the frame, so it lies one active interval, about 17 ms, later than the touch. The
  // checks at 1900 and 2100 ms bracket the end of the hold with room for that.
  const int64_t touched = t.now;
  while (t.now - touched < 1900 * kMs) EXPECT_EQ(t.Frame(false).pace, FramePacer::Pace::Active);
  while (t.now - touched < 2100 * kMs) t.Frame(false);
  EXPECT_NE(t.last.pace, FramePacer::Pace::Active) << "the hold is over";
  // The picture moves again (an ambient pop-up): the lower rate, then rest once it is still.
  EXPECT_EQ(t.Frame(true).pace, FramePacer::Pace::Ambient);
  // The moving frame started the count of still pictures again, so two more are ambient and the
  // third rests.
  EXPECT_EQ(t.Frame(false).pace, FramePacer::Pace::Ambient);
  EXPECT_EQ(t.Frame(false).pace, FramePacer::Pace::Ambient);
  EXPECT_EQ(t.Frame(false).pace, FramePacer::Pace::Resting);
}

// The interval is the work divided by the share, kept between the ambient interval and the floor:
// 2.0 ms / 0.04 is 50 ms, 0.5 ms gives 12.5 and is raised to 33.3, 3.5 ms gives 87.5 and is cut to
// 66.7. A share of 0 turns the stretching off.
TEST(Pacer, AmbientFramesSlowDownToTheirShareOfACoreButNotBelowTheFloor) {
  struct Case {
    const char* what;
    double share;
    double workMs;
    int64_t interval;
  };
  const Case cases[] = {
      {"cheap frames: the ambient rate", 0.04, 0.5, kAmbient},
      {"dear frames stretch to their share", 0.04, 2.0, 50 * kMs},
      {"dearer still: the floor of 15 fps", 0.04, 3.5, 1'000'000'000LL / 15},
      {"no share: always the ambient rate", 0, 3.5, kAmbient},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaceSettings settings;
    settings.ambientShare = c.share;
    FramePacer pacer(settings);
    const int64_t work = static_cast<int64_t>(c.workMs * 1e6);
    int64_t now = 0;
    FramePacer::Plan p;
    // The first frame counts as input and holds the active rate for about two seconds. Two hundred
    // frames cover at least 3.3 s, so the frame measured after the loop is past the hold, and the
    // changing picture keeps it from resting.
    for (int i = 0; i < 200; ++i) {
      p = pacer.AfterFrame(now, now + work, true, {true, std::nullopt});
      if (i == 0) EXPECT_EQ(p.pace, FramePacer::Pace::Active) << "however dear, input keeps the full rate";
      if (i == 0) EXPECT_EQ(p.nextFrameNanos - now, kActive);
      now = p.nextFrameNanos;
    }
    const int64_t start = now;
    p = pacer.AfterFrame(start, start + work, true, {true, std::nullopt});
    EXPECT_EQ(p.pace, FramePacer::Pace::Ambient);
    EXPECT_EQ(p.nextFrameNanos - start, c.interval);
  }
}

TEST(Pacer, AFrameSlowerThanItsIntervalRunsTheNextAtOnce) {
  Timeline t;
  const int64_t start = t.now;
  FramePacer::Plan p = t.Frame(true, {}, 40);
  // The plan is still counted from the frame's start, 16.7 ms, and is not moved to its end at 40
  // ms.
  EXPECT_EQ(p.nextFrameNanos, start + kActive) << "already past: the caller does not wait";
  EXPECT_LT(p.nextFrameNanos, start + 40 * kMs);
}

TEST(Pacer, TheSettingsChooseThePaceAndUnusableValuesKeepTheDefaults) {
  struct Case {
    const char* json;
    int activeFps, ambientFps, minAmbientFps;
    double ambientShare;
  };
  const PaceSettings d;
  const Case cases[] = {
      {R"({})", d.activeFps, d.ambientFps, d.minAmbientFps, d.ambientShare},
      {R"({"window":{"ambientFps":24,"minAmbientFps":20,"ambientShare":0}})", d.activeFps, 24, 20, 0.0},
      {R"({"window":{"activeFps":120,"ambientShare":0.1}})", 120, d.ambientFps, d.minAmbientFps, 0.1},
      // Wrong types and values out of range are each refused alone.
      {R"({"window":{"ambientFps":"30","minAmbientFps":0,"ambientShare":1.5,"activeFps":-60}})", d.activeFps,
       d.ambientFps, d.minAmbientFps, d.ambientShare},
      {R"({"window":{"ambientFps":null,"ambientShare":-0.01,"minAmbientFps":12}})", d.activeFps, d.ambientFps, 12,
       d.ambientShare},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.Reset(nlohmann::json::parse(c.json));
    // A share of 0 is usable while 1.5 and -0.01 are not; a refused key leaves its neighbours in
    // force, as minAmbientFps 12 shows.
    const PaceSettings p = PaceFromSettings(settings);
    EXPECT_EQ(p.activeFps, c.activeFps) << c.json;
    EXPECT_EQ(p.ambientFps, c.ambientFps) << c.json;
    EXPECT_EQ(p.minAmbientFps, c.minAmbientFps) << c.json;
    EXPECT_DOUBLE_EQ(p.ambientShare, c.ambientShare) << c.json;
  }
}

// ---- input ends a sleep on the window's events

struct DummyWindow : PastureTest::DummyWindowFixture {
  void SetUp() override {
    DummyWindowFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the lines
    // below would use a window that may not exist.
    if (IsSkipped()) return;
    window->PumpEvents();
    window->TakeInput();
  }
};

TEST_F(DummyWindow, AQueuedEventEndsTheWaitAndStaysForThePumpWhichNotesTheInput) {
  EXPECT_FALSE(window->WaitForEvent(0)) << "nothing queued";
  EXPECT_FALSE(window->TakeInput());

  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.windowID = SDL_GetWindowID(window->native());
  press.button.x = 10;
  press.button.y = 20;
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  // A wait of a minute returns at once: the press is already there.
  EXPECT_TRUE(window->WaitForEvent(60'000));
  Input::BeginFrame();
  window->PumpEvents();
  EXPECT_TRUE(window->TakeInput());
  EXPECT_FALSE(window->TakeInput()) << "taken once";
  // The pump runs between two BeginFrame calls, and the press is read after the second.
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the event that ended the wait reached the input";
}

}  // namespace
