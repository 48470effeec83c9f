/*
 * Pins down how a single tween behaves over its life: start value, easing, delay, loops,
 * callbacks, manual control and end. A test makes a tween on a local variable, configures it
 * through its handle, advances the manager by hand and checks the variable and the event log.
 * Setters capture those locals by reference, so a tween that could still write has to be finished
 * or killed before its variable goes away. Step sizes are chosen to land on, just before or beyond
 * a boundary, as that is where the order of events matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/log/Log.hpp"

using namespace Engine;

namespace {

using Tweener = TweenTest;

TEST_F(Tweener, FollowsItsEaseAndEndsExactlyOnTheEndValue) {
  float linear = 0, standard = 0;
  TweenValue(linear, 8, 1).SetEase(Ease::Linear);
  TweenValue(standard, 8, 1);  // the default ease is OutQuad
  Step(0.25f);
  EXPECT_FLOAT_EQ(linear, 2);
  Step(0.25f);
  EXPECT_FLOAT_EQ(linear, 4);
  // OutQuad gives 1 - (1 - t)^2, so at t = 0.5 the value is 0.75 * 8 = 6, ahead of the linear 4.
  EXPECT_FLOAT_EQ(standard, 6);
  // Brings the total to 1.1 s. The overshoot must be cut off, so the comparisons that follow are
  // exact.
  Step(0.3f, 2);
  EXPECT_EQ(linear, 8);
  EXPECT_EQ(standard, 8);
}

TEST_F(Tweener, SixtyFramesOfASixtiethCompleteAOneSecondTween) {
  float v = 0;
  bool done = false;
  TweenValue(v, 1, 1).OnComplete([&] { done = true; });
  // Sixty float additions of 1/60 need not sum to exactly 1, yet the tween must not need a 61st
  // frame.
  Step(1.0f / 60, 60);
  EXPECT_TRUE(done);
  EXPECT_EQ(v, 1);
}

TEST_F(Tweener, ReadsItsStartValueWhenItStartsNotWhenCreated) {
  float immediate = 0, delayed = 0;
  TweenValue(immediate, 10, 1).SetEase(Ease::Linear);
  TweenValue(delayed, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  immediate = 6;  // changed after creation, before the first update
  Step(0.25f);
  // Starting from 6, a quarter of the way to 10 is 7; a start value read at creation would give
  // 2.5.
  EXPECT_FLOAT_EQ(immediate, 7);
  delayed = 4;  // changed during the delay
  Step(0.75f);
  // The tween started at 0.5 s and has run for 0.5 s, so it is halfway from 4 to 10.
  EXPECT_FLOAT_EQ(delayed, 7);
}

TEST_F(Tweener, DelayHoldsEverythingBack) {
  float v = 3;
  TweenValue(v, 10, 1).SetDelay(1).OnStart(Record("start")).OnUpdate(Record("update"));
  Step(0.5f);
  // The total is 0.99 s, still inside the delay, so neither a write nor OnStart may happen. The
  // next step crosses 1 s and uses only the remainder for the tween.
  Step(0.49f);
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(events.empty());
  Step(0.02f);
  EXPECT_GT(v, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update"}));
}

TEST_F(Tweener, CallbacksFireInLifecycleOrder) {
  float v = 0;
  TweenValue(v, 1, 1)
      .SetLoops(2)
      .OnStart(Record("start"))
      .OnPlay(Record("play"))
      .OnUpdate(Record("update"))
      .OnStepComplete(Record("step"))
      .OnComplete(Record("complete"))
      .OnKill(Record("kill"));
  // Four steps cover both passes. The first gives start, play and update, the second step and
  // update, the third update, and the last update, step, complete and kill.
  Step(0.5f, 4);
  Step(0.5f);  // already gone
  // Landing exactly on the end of the first pass reports it, then shows the second pass's start.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "play", "update", "step", "update", "update", "update", "step",
                                              "complete", "kill"}));
}

TEST_F(Tweener, OneHugeStepStillReportsEveryPass) {
  float v = 0;
  TweenValue(v, 1, 0.5f).SetLoops(3).OnStepComplete(Record("step")).OnComplete(Record("complete"));
  // Far beyond the 1.5 s total, yet each pass is reported once and completion comes once, after
  // the last of them.
  Step(100);
  EXPECT_EQ(events, (std::vector<std::string>{"step", "step", "step", "complete"}));
  EXPECT_EQ(v, 1);
}

TEST_F(Tweener, ControlFromACallbackStopsAHugeStepThere) {
  // Killed or paused at the end of the first pass, a yoyo tween must not show any later pass.
  for (bool kill : {true, false}) {
    float v = 0;
    int writesAfter = 0, steps = 0;
    bool stopped = false;
    // Declared before the assignment so that the callback can capture it by reference and control
    // its own tween.
    TweenHandle h;
    h = Tweens::To([&] { return v; },
                   [&](float x) {
                     v = x;
                     // Adds 1 for a write made after the callback has stopped the tween, and 0
                     // before that.
                     writesAfter += stopped;
                   },
                   1.0f, 1)
            .SetLoops(3, LoopType::Yoyo)
            .OnStepComplete([&] {
              ++steps;
              stopped = true;
              kill ? h.Kill() : h.Pause();
            })
            .OnComplete(Record("complete"));
    Step(10);
    EXPECT_EQ(steps, 1) << kill;
    EXPECT_EQ(writesAfter, 0) << kill;
    // The first pass ends at 1. Had the yoyo continued to the end of the second pass, the value
    // would be back at 0.
    EXPECT_EQ(v, 1) << kill;
    EXPECT_EQ(Count("complete"), 0) << kill;
    EXPECT_EQ(h.IsActive(), !kill);
    // The paused variant is still active and its setter refers to locals of this iteration, so it
    // must be gone before they are. For the killed one this call does nothing.
    h.Kill();
  }
}

TEST_F(Tweener, LoopTypes) {
  // At 1.25 s the second pass is a quarter done: Restart counts up from 0 again to 0.25, Yoyo
  // comes back from 1 to 0.75, and Incremental adds the quarter to the 1 already reached.
  struct Case {
    LoopType type;
    float at1_25, atEnd;
  } cases[] = {
      {LoopType::Restart, 0.25f, 1},
      {LoopType::Yoyo, 0.75f, 0},
      {LoopType::Incremental, 1.25f, 2},
  };
  for (const auto& c : cases) {
    float v = 0;
    TweenValue(v, 1, 1).SetEase(Ease::Linear).SetLoops(2, c.type);
    Step(1.25f);
    EXPECT_FLOAT_EQ(v, c.at1_25) << static_cast<int>(c.type);
    Step(1);
    EXPECT_FLOAT_EQ(v, c.atEnd) << static_cast<int>(c.type);
  }
}

TEST_F(Tweener, InfiniteLoopsNeverComplete) {
  float v = 0;
  auto h = TweenValue(v, 1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  h.OnStepComplete(Record("step")).OnComplete(Record("complete")).OnKill(Record("kill"));
  Step(0.5f, 7);  // 3.5 s: passes 0, 1, 2 done, halfway back in pass 3
  EXPECT_EQ(Count("step"), 3);
  // Pass 3 is an odd one and runs backwards from 1 to 0, so its middle is 0.5.
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_TRUE(h.IsPlaying());
  h.Complete();  // has no end to jump to
  EXPECT_TRUE(h.IsActive());
  // Asking for completion makes no difference to an endless tween: it dies where it stands, and
  // only OnKill fires.
  h.Kill(true);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Count("complete"), 0);
  EXPECT_EQ(Count("kill"), 1);
  EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(Tweener, RelativeAndFrom) {
  // The variable holds 2 and the tween is given 10. SetRelative adds the start value, making the
  // other end 12, and From swaps the ends so that the value runs back to 2. From(true) writes the
  // new start at once instead of waiting for the delay to pass.
  struct Case {
    const char* name;
    bool relative, from, applyNow;
    float before, atStart, atEnd;  // at creation (after applyNow), after the first update, at the end
  } cases[] = {
      {"to", false, false, false, 2, 2, 10},
      {"relative", true, false, false, 2, 2, 12},
      {"from", false, true, false, 2, 10, 2},
      {"from now", false, true, true, 10, 10, 2},
      {"relative from", true, true, false, 2, 12, 2},
  };
  for (const auto& c : cases) {
    float v = 2;
    auto h = TweenValue(v, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    if (c.relative) h.SetRelative();
    if (c.from) h.From(c.applyNow);
    EXPECT_FLOAT_EQ(v, c.before) << c.name;
    // The step is exactly as long as the delay, so the start value is applied with no progress
    // made yet.
    Step(0.5f);  // through the delay: starts, at position 0
    EXPECT_FLOAT_EQ(v, c.atStart) << c.name;
    Step(1);
    EXPECT_FLOAT_EQ(v, c.atEnd) << c.name;
  }
}

TEST_F(Tweener, ValueTypes) {
  int count = 0;
  Vec2 v2{0, 0};
  Vec3 v3{1, 1, 1};
  Color color{1, 1, 1, 1};
  Tweens::To([&] { return count; }, [&](int c) { count = c; }, 3, 1).SetEase(Ease::Linear);
  Tweens::To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{4, -2}, 1).SetEase(Ease::Linear);
  Tweens::To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{3, 1, -1}, 1).SetEase(Ease::Linear);
  Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color{0, 0.5f, 1, 0}, 1).SetEase(Ease::Linear);
  Step(0.5f);
  // Truncation would give 1 here and 2 at the later check, so both results show that integers are
  // rounded.
  EXPECT_EQ(count, 2);  // 1.5 rounds to 2
  EXPECT_EQ(v2, (Vec2{2, -1}));
  EXPECT_EQ(v3, (Vec3{2, 1, 0}));
  EXPECT_EQ(color, (Color{0.5f, 0.75f, 1, 0.5f}));
  Step(0.4f);
  EXPECT_EQ(count, 3);  // 2.7 rounds to 3
}

// What each way of ending a running tween does.
TEST_F(Tweener, KillAndCompleteSemantics) {
  // value, completes, kills and active describe the state right after end has run on a tween that
  // is halfway from 0 to 10. The lambdas capture nothing, which is what lets them convert to a
  // plain function pointer.
  struct Case {
    const char* name;
    bool autoKill;
    void (*end)(const TweenHandle&);
    float value;
    int completes, kills;
    bool active;
  } cases[] = {
      {"Kill()", true, [](const TweenHandle& h) { h.Kill(); }, 5, 0, 1, false},
      {"Kill(true)", true, [](const TweenHandle& h) { h.Kill(true); }, 10, 1, 1, false},
      {"Complete()", true, [](const TweenHandle& h) { h.Complete(); }, 10, 1, 1, false},
      {"Complete() without auto-kill", false, [](const TweenHandle& h) { h.Complete(); }, 10, 1, 0, true},
      {"Kill(true) without auto-kill", false, [](const TweenHandle& h) { h.Kill(true); }, 10, 1, 1, false},
      {"Complete() then Kill(true)", false,
       [](const TweenHandle& h) {
         // Without auto-kill the completed tween stays alive, so Kill(true) still has something to
         // kill but must not report completion a second time.
         h.Complete();
         h.Kill(true);
       },
       10, 1, 1, false},
      {"Pause() then Complete()", true,
       [](const TweenHandle& h) {
         h.Pause();
         h.Complete();
       },
       10, 1, 1, false},
  };
  for (const auto& c : cases) {
    // The log is shared by the cases, so the counts have to start from zero for each.
    events.clear();
    float v = 0;
    auto h = TweenValue(v, 10, 1).SetEase(Ease::Linear).SetAutoKill(c.autoKill);
    h.OnComplete(Record("complete")).OnKill(Record("kill"));
    Step(0.5f);
    c.end(h);
    EXPECT_FLOAT_EQ(v, c.value) << c.name;
    EXPECT_EQ(Count("complete"), c.completes) << c.name;
    EXPECT_EQ(Count("kill"), c.kills) << c.name;
    EXPECT_EQ(h.IsActive(), c.active) << c.name;
    // Enough time to finish the tween if it were still running, so a plain Kill() that had only
    // paused it would show up.
    Step(1, 2);  // nothing more happens afterwards
    EXPECT_FLOAT_EQ(v, c.value) << c.name;
    EXPECT_EQ(Count("complete"), c.completes) << c.name;
  }
}

TEST_F(Tweener, CompletingBeforeTheStartStillReadsTheStartValue) {
  float v = 0;
  auto h = TweenValue(v, 4, 1).SetRelative().SetDelay(2).OnStart(Record("start")).OnComplete(Record("complete"));
  Step(0.5f);
  v = 6;
  // Only 0.5 s of the 2 s delay has passed. Completing forces the start first: it reads 6, adds
  // the relative 4 to get 10, and reports start before complete.
  h.Complete();
  EXPECT_EQ(v, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(Tweener, DeadHandlesAreHarmless) {
  float a = 0, b = 0;
  auto first = TweenValue(a, 1, 1);
  first.Kill();
  // Even when storage is reused, the old handle must not compare equal to the new one or reach its
  // tween.
  auto second = TweenValue(b, 1, 1).SetEase(Ease::Linear);  // may reuse the first one's slot
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(first == TweenHandle(second));
  first.Kill();
  first.Complete();
  // The setters on a dead handle can still be chained but have no effect. Had SetDelay(5) reached
  // the second tween, b would still be 0 after the half-second step.
  first.SetDelay(5).SetLoops(3).OnComplete([] { FAIL() << "a dead handle reached a live tween"; });
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_EQ(first.Duration(), 0);
  Step(0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_TRUE(second.IsPlaying());
  // A default-constructed handle refers to no tween and must behave like a dead one.
  TweenHandle never;
  never.Kill();
  EXPECT_FALSE(never.IsActive());
}

TEST_F(Tweener, PausePlayAndTogglePause) {
  float v = 0;
  auto h = TweenValue(v, 1, 1).SetEase(Ease::Linear).OnPlay(Record("play")).OnPause(Record("pause"));
  Step(0.25f);
  h.Pause();
  // A full second would finish the tween, so the unchanged 0.25 proves that paused time is not
  // counted or caught up later.
  Step(1);
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_FALSE(h.IsPlaying());
  h.TogglePause();
  EXPECT_TRUE(h.IsPlaying());
  Step(0.25f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  // OnPlay fires on the first start and again on resuming, not just once.
  EXPECT_EQ(events, (std::vector<std::string>{"play", "pause", "play"}));
}

TEST_F(Tweener, RestartRewindsToTheCapturedStart) {
  float v = 2;
  // Auto-kill is off because the tween has to outlive its completion to be restarted.
  auto h = TweenValue(v, 4, 1).SetEase(Ease::Linear).SetAutoKill(false).OnStart(Record("start"))
               .OnComplete(Record("complete"));
  Step(2);
  EXPECT_TRUE(h.IsComplete());
  v = 100;  // not re-read: the start value is captured once
  h.Restart();
  // Restart writes the captured start at once, without waiting for an update. Halfway from 2 to 4
  // is then 3.
  EXPECT_FLOAT_EQ(v, 2);
  Step(0.5f);
  EXPECT_FLOAT_EQ(v, 3);
  Step(1);
  // OnStart belongs to the first start alone, whereas completion is reported for each run.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete", "complete"}));
}

TEST_F(Tweener, RestartWithOrWithoutTheDelay) {
  for (bool includeDelay : {true, false}) {
    float v = 0;
    auto h = TweenValue(v, 1, 1).SetEase(Ease::Linear).SetDelay(1);
    Step(1.5f);
    h.Restart(includeDelay);
    Step(0.5f);
    // With the delay included, 0.5 s later the tween is still waiting out its 1 s; without it, it
    // is halfway.
    EXPECT_FLOAT_EQ(v, includeDelay ? 0 : 0.5f) << includeDelay;
    // The tween is unfinished and its setter refers to v, which ends with this iteration.
    h.Kill();
  }
}

TEST_F(Tweener, GotoPlacesSilently) {
  float v = 0;
  auto h = TweenValue(v, 10, 2).SetEase(Ease::Linear).SetDelay(1).OnStart(Record("start"))
               .OnUpdate(Record("update")).OnComplete(Record("complete"));
  // The position leaves out the delay: 0.5 s of a 2 s tween is a quarter, hence 2.5. The jump also
  // leaves the tween paused, so the following step moves nothing.
  h.Goto(0.5f);
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_FALSE(h.IsPlaying());
  Step(1);
  EXPECT_FLOAT_EQ(v, 2.5f);
  // Beyond the 2 s length, so the position is held at the end.
  h.Goto(5);
  EXPECT_EQ(v, 10);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_TRUE(h.IsActive());  // a jump completes but does not kill
  EXPECT_TRUE(events.empty());
  // Passing true lets it play on from 1 s. Half a second later it is at 1.5 of 2 s, giving 7.5,
  // and this first real update is what finally fires OnStart.
  h.Goto(1, true);
  Step(0.5f);
  EXPECT_FLOAT_EQ(v, 7.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update"}));
}

TEST_F(Tweener, TimelineIsFixedOnceUpdated) {
  float v = 0;
  auto h = TweenValue(v, 1, 1).SetEase(Ease::Linear);
  Step(0.5f);
  LogCapture log;
  // After the first update each of the three setters logs an error and changes nothing, so the
  // tween still lasts 1 s and ends on 1.
  h.SetDelay(3).SetLoops(4).SetRelative();
  EXPECT_EQ(log.Count("ignored", LogLevel::Error), 3);
  EXPECT_EQ(h.Duration(), 1);
  Step(0.5f);
  EXPECT_EQ(v, 1);
}

TEST_F(Tweener, QueriesReportTheTimeline) {
  float v = 0;
  auto h = TweenValue(v, 1, 0.5f).SetLoops(3).SetDelay(1);
  // The length is three passes of 0.5 s and excludes the delay; passing false asks for a single
  // pass.
  EXPECT_FLOAT_EQ(h.Duration(), 1.5f);
  EXPECT_FLOAT_EQ(h.Duration(false), 0.5f);
  Step(1.7f);
  // 1.7 s minus the 1 s delay leaves 0.7 s: one pass done and 0.2 s into the second, which is what
  // the false variant reports.
  EXPECT_FLOAT_EQ(h.Elapsed(), 0.7f);
  EXPECT_NEAR(h.Elapsed(false), 0.2f, 1e-6f);
  EXPECT_EQ(h.CompletedLoops(), 1);
  EXPECT_EQ(manager.ActiveCount(), 1u);
  Step(1);
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(Tweener, UnscaledTweensIgnoreAFrozenTimeScale) {
  float game = 0, real = 0;
  TweenValue(game, 1, 1).SetEase(Ease::Linear);
  TweenValue(real, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  // The first argument is game time and the second real time; SetUpdate(true) makes a tween follow
  // the second.
  manager.Update(0, 0.5f);  // time scale 0
  EXPECT_EQ(game, 0);
  EXPECT_FLOAT_EQ(real, 0.5f);
  manager.Update(0.25f, 0.5f);  // time scale 0.5
  EXPECT_FLOAT_EQ(game, 0.25f);
  EXPECT_EQ(real, 1);
}

TEST_F(Tweener, DelayedCalls) {
  int realTime = 0, gameTime = 0, ticks = 0;
  Tweens::Virtual::DelayedCall(1, [&] { ++realTime; });
  // The final false ties this call to game time; the other two follow real time by default.
  Tweens::Virtual::DelayedCall(1, [&] { ++gameTime; }, false);
  Tweens::Virtual::DelayedCall(0.5f, [&] { ++ticks; }).SetLoops(-1);
  manager.Update(0, 0.6f);
  manager.Update(0, 0.6f);
  EXPECT_EQ(realTime, 1);
  EXPECT_EQ(gameTime, 0);
  // Real time stands at 1.2 s, which completes two passes of 0.5 s. The endless loop turns a
  // delayed call into a repeating tick, and 1.8 s brings the third.
  EXPECT_EQ(ticks, 2);
  manager.Update(1, 0.6f);
  EXPECT_EQ(realTime, 1);
  EXPECT_EQ(gameTime, 1);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Tweener, VirtualFloatReportsTheValue) {
  std::vector<float> seen;
  Tweens::Virtual::Float(10, 20, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Step(0.25f, 5);
  // The first value seen is that of the first update, so the start value 10 is not reported. The
  // fifth step comes after the end and adds nothing.
  EXPECT_EQ(seen, (std::vector<float>{12.5f, 15, 17.5f, 20}));
}

TEST_F(Tweener, ZeroDurationCompletesOnTheFirstUpdate) {
  float v = 0;
  TweenValue(v, 3, 0).OnComplete(Record("complete"));
  // Even with no duration, creating a tween writes nothing; the end value and the completion both
  // wait for an update.
  EXPECT_EQ(v, 0);
  Step(0.01f);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(Count("complete"), 1);
}

}  // namespace
