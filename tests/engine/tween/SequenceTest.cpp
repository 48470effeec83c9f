#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/log/Log.hpp"

using namespace Engine;

namespace {

class TweenSequence : public TweenTest {
 protected:
  // A linear float tween, the building block of these timelines.
  TweenHandle Linear(float& value, float to, float duration) {
    // Set explicitly because the default ease is not linear. A tween from 0 to 1 over one second
    // then shows its own elapsed time as its value.
    return TweenValue(value, to, duration).SetEase(Ease::Linear);
  }
};

TEST_F(TweenSequence, LaysItemsOutOnTheTimeline) {
  float a = 0, b = 0, c = 0, d = 0;
  auto seq = Tweens::Sequence();
  // Join starts together with the item appended before it and does not move the end here, so the
  // interval begins where a ends, not b. Before the prepend c lies at [1.5, 2.5] and d at [0.25,
  // 0.75]; the prepend shifts everything by 0.5.
  seq.Append(Linear(a, 1, 1))           // [0.5, 1.5] once the interval below is prepended
      .Join(Linear(b, 1, 0.5f))         // [0.5, 1.0]
      .AppendInterval(0.5f)             // to 2.0
      .Append(Linear(c, 1, 1))          // [2.0, 3.0]
      .Insert(0.25f, Linear(d, 1, 0.5f))  // [0.75, 1.25]
      .PrependInterval(0.5f);
  EXPECT_FLOAT_EQ(seq.Duration(), 3);
  Step(0.5f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(d, 0);
  Step(0.5f);  // 1.0
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 1);
  EXPECT_FLOAT_EQ(d, 0.5f);
  EXPECT_EQ(c, 0);
  Step(1.5f);  // 2.5
  EXPECT_EQ(a, 1);
  EXPECT_EQ(d, 1);
  EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(TweenSequence, NestedTweensReadTheirStartWhenTheTimelineReachesThem) {
  float x = 0, y = 0;
  auto seq = Tweens::Sequence();
  seq.Append(Linear(x, 2, 1)).Append(Linear(x, 1, 1).SetRelative()).Join(Linear(y, 10, 1));
  // The first tween therefore runs from 1 to 2 and stands at 1.5 halfway, instead of at 1.
  x = 1;  // after building, before the start
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 1.5f);
  y = 6;  // while the first tween runs
  Step(1);
  EXPECT_FLOAT_EQ(x, 2.5f);  // the relative tween started from 2, where the first one ended
  // y runs from the 6 it had when its tween began, so halfway to 10 is 8.
  EXPECT_FLOAT_EQ(y, 8);
  Step(1);
  EXPECT_EQ(x, 3);
}

TEST_F(TweenSequence, OneLargeStepFiresEveryItemOnceInOrder) {
  float a = 0, b = 0;
  auto seq = Tweens::Sequence();
  // On the timeline: a at [0, 0.5], the callback at 0.5, b at [0.75, 1.25] after its delay, and
  // the last callback at 2. The inserted one fires first because time decides, not the order of
  // the calls.
  seq.Append(Linear(a, 1, 0.5f).OnComplete(Record("a done")))
      .AppendCallback(Record("callback"))
      .Append(Linear(b, 1, 0.5f).SetDelay(0.25f).OnStart(Record("b start")).OnComplete(Record("b done")))
      .InsertCallback(0.1f, Record("early"))
      .AppendInterval(0.75f)
      .AppendCallback(Record("last"))
      .OnComplete(Record("sequence done"));
  EXPECT_FLOAT_EQ(seq.Duration(), 2);
  Step(10);
  // A second large step shows that nothing fires again once the sequence has ended.
  Step(10);
  EXPECT_EQ(events,
            (std::vector<std::string>{"early", "a done", "callback", "b start", "b done", "last", "sequence done"}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequence, LoopsWithALargeStep) {
  struct Case {
    LoopType type;
    int loops;
    // A Yoyo pass backwards crosses the callback again but returns the nested tween to its start,
    // which does not count as completing. Hence 2 callbacks and 1 completion.
    int callbacks, nestedCompletes;
    float end;
  } cases[] = {
      {LoopType::Restart, 3, 3, 3, 1},
      {LoopType::Yoyo, 2, 2, 1, 0},  // forwards, then backwards to the start values
      {LoopType::Incremental, 2, 2, 2, 1},  // played as Restart
  };
  for (const auto& c : cases) {
    events.clear();
    float a = 0, b = 0;
    auto seq = Tweens::Sequence();
    seq.Append(Linear(a, 1, 0.5f).OnComplete(Record("a done")))
        .AppendCallback(Record("callback"))
        .Append(Linear(b, 1, 0.5f))
        .SetLoops(c.loops, c.type)
        .OnStepComplete(Record("pass"))
        .OnComplete(Record("complete"));
    Step(10);
    const int type = static_cast<int>(c.type);
    EXPECT_EQ(Count("callback"), c.callbacks) << type;
    EXPECT_EQ(Count("a done"), c.nestedCompletes) << type;
    EXPECT_EQ(Count("pass"), c.loops) << type;
    EXPECT_EQ(Count("complete"), 1) << type;
    EXPECT_EQ(a, c.end) << type;
    EXPECT_EQ(b, c.end) << type;
  }
}

TEST_F(TweenSequence, RestartLoopsReplayFromTheStartValues) {
  // Two tweens drive one value after a pause; a new pass puts back the first one's start value.
  float x = 0;
  auto seq = Tweens::Sequence();
  seq.AppendInterval(0.5f).Append(Linear(x, 1, 0.5f)).Append(Linear(x, 3, 0.5f)).SetLoops(2);
  // The second tween covers [1.0, 1.5], so x is halfway from 1 to 3.
  Step(1.25f);
  EXPECT_FLOAT_EQ(x, 2);
  Step(0.5f);  // 1.75: inside the second pass's pause
  // The start value must be back as soon as the pass begins. If it were restored only when the
  // first tween is reached, x would still be 3 during the pause.
  EXPECT_EQ(x, 0);
  Step(0.5f);  // 2.25
  EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenSequence, YoyoFiresEdgeCallbacksOncePerCrossing) {
  float a = 0;
  auto seq = Tweens::Sequence();
  seq.AppendCallback(Record("start")).Append(Linear(a, 1, 1)).AppendCallback(Record("end"));
  seq.SetLoops(2, LoopType::Yoyo);
  // The end is reached at 1.0 and time turns back there, so its callback fires once for the turn,
  // not once for each direction.
  Step(0.25f, 6);  // 1.5: halfway back
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
  Step(0.25f, 2);  // back at the start
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end", "start"}));
  EXPECT_EQ(a, 0);
}

TEST_F(TweenSequence, InfiniteLoopsFireTheCallbackAtZeroEveryPass) {
  int calls = 0;
  float a = 0;
  auto seq = Tweens::Sequence();
  seq.AppendCallback([&] { ++calls; }).Append(Linear(a, 1, 1)).SetLoops(-1);
  Step(0.25f, 10);  // 2.5 s: passes starting at 0, 1 and 2
  EXPECT_EQ(calls, 3);
  Step(10);
  // From 2.5 to 12.5 s ten more passes begin, at 3 through 12, all within a single step.
  EXPECT_EQ(calls, 13);
  EXPECT_TRUE(seq.IsPlaying());
}

TEST_F(TweenSequence, LocksAtItsFirstUpdate) {
  float a = 0, late = 0;
  auto seq = Tweens::Sequence().SetDelay(1);
  seq.Append(Linear(a, 1, 1));
  Step(0.1f);  // still in its delay, but updated
  LogCapture log;
  auto extra = Linear(late, 1, 1);
  // Three additions are refused and the loop count is ignored, which makes the 3 and 1 counted
  // below. Otherwise the duration would grow from 1 to 5.
  seq.Append(extra).AppendInterval(3).AppendCallback([] {}).SetLoops(2);
  EXPECT_EQ(log.Count("refused", LogLevel::Error), 3);
  EXPECT_EQ(log.Count("ignored", LogLevel::Error), 1);
  EXPECT_FLOAT_EQ(seq.Duration(), 1);
  Step(0.5f);
  EXPECT_FLOAT_EQ(late, 0.5f);  // the refused tween runs on its own
}

TEST_F(TweenSequence, NestedTweensBelongToTheSequence) {
  float a = 0, b = 0;
  auto nested = Linear(a, 1, 1);
  auto seq = Tweens::Sequence().Append(nested).Append(Linear(b, 1, 1));
  // Only the outermost sequence counts as active; the two tweens inside it are no longer separate
  // entries.
  EXPECT_EQ(manager.ActiveCount(), 1u);
  Step(0.5f);
  LogCapture log;
  // Neither call has an effect beyond the log. Pausing the sequence, further down, is what holds a
  // at 0.5.
  nested.Kill();
  nested.Pause();
  EXPECT_EQ(log.Count("controlled through its sequence", LogLevel::Error), 2);
  EXPECT_TRUE(nested.IsActive());
  seq.Pause();
  Step(1);
  EXPECT_FLOAT_EQ(a, 0.5f);
  seq.Play();
  Step(1);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenSequence, KillAndCompleteReachTheNestedItems) {
  struct Case {
    bool complete;
    std::vector<std::string> events;
    float a, b;
  } cases[] = {
      {false, {"a kill", "b kill", "kill"}, 0.5f, 0},
      {true, {"a done", "callback", "b done", "complete", "a kill", "b kill", "kill"}, 1, 1},
  };
  for (const auto& c : cases) {
    events.clear();
    float a = 0, b = 0;
    auto seq = Tweens::Sequence();
    seq.Append(Linear(a, 1, 1).OnComplete(Record("a done")).OnKill(Record("a kill")))
        .AppendCallback(Record("callback"))
        .Append(Linear(b, 1, 1).OnComplete(Record("b done")).OnKill(Record("b kill")))
        .OnComplete(Record("complete"))
        .OnKill(Record("kill"));
    Step(0.5f);
    seq.Kill(c.complete);
    Step(5);
    EXPECT_EQ(events, c.events) << c.complete;
    EXPECT_FLOAT_EQ(a, c.a) << c.complete;
    EXPECT_FLOAT_EQ(b, c.b) << c.complete;
  }
}

TEST_F(TweenSequence, EaseShapesTheWholeTimeline) {
  float a = 0;
  Tweens::Sequence().Append(Linear(a, 1, 1)).SetEase(Ease::InQuad);
  Step(0.5f);
  // InQuad turns half time into 0.25, and the linear tween inside is placed at that point of the
  // timeline.
  EXPECT_FLOAT_EQ(a, 0.25f);
}

TEST_F(TweenSequence, OvershootingEasesStillFireEachCallbackOnce) {
  // These curves run past an end or turn back, so the timeline position can cross the same
  // callback several times.
  for (Ease ease : {Ease::OutBack, Ease::InBack, Ease::OutBounce, Ease::OutElastic}) {
    events.clear();
    float a = 0;
    Tweens::Sequence()
        .InsertCallback(0.5f, Record("half"))
        .Append(Linear(a, 1, 1).OnComplete(Record("a done")))
        .AppendCallback(Record("end"))
        .SetEase(ease);
    // Small steps make those turns visible; one large step would jump over them.
    Step(0.02f, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"half", "a done", "end"})) << Easing::Name(ease);
    EXPECT_EQ(a, 1) << Easing::Name(ease);
  }
}

TEST_F(TweenSequence, EmptyAndInstantSequencesCompleteOnTheFirstUpdate) {
  auto empty = Tweens::Sequence().OnComplete(Record("empty done"));
  auto instant = Tweens::Sequence().AppendCallback(Record("callback")).OnComplete(Record("instant done"));
  // Building fires nothing, not even a callback at time 0. That waits for the first update.
  EXPECT_TRUE(events.empty());
  Step(0.01f);
  EXPECT_EQ(events, (std::vector<std::string>{"empty done", "callback", "instant done"}));
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FALSE(instant.IsActive());
}

TEST_F(TweenSequence, PrependGoesInFront) {
  float a = 0, b = 0;
  auto seq = Tweens::Sequence();
  seq.Append(Linear(a, 1, 1).OnStart(Record("a start")))
      .Prepend(Linear(b, 1, 0.5f).OnComplete(Record("b done")))
      .PrependCallback(Record("first"));
  // b takes [0, 0.5] and pushes a to [0.5, 1.5]. The callback prepended last goes in front of b,
  // also at 0.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "b done", "a start"}));
  EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenSequence, NestedDelaysAreOffsetsInTheTimeline) {
  // Two moves joined at 0, the second held back by its delay.
  float spread = 0, fly = 0;
  auto seq = Tweens::Sequence();
  seq.Join(Linear(spread, 1, 0.5f).SetDelay(0.01f)).Join(Linear(fly, 1, 0.5f).SetDelay(0.5f));
  EXPECT_FLOAT_EQ(seq.Duration(), 1);
  Step(0.5f);
  // spread covers [0.01, 0.51], so at 0.5 it has run 0.49 of its 0.5 s, which is 0.98.
  EXPECT_FLOAT_EQ(spread, 0.98f);
  EXPECT_EQ(fly, 0);
  Step(0.25f);
  EXPECT_EQ(spread, 1);
  EXPECT_FLOAT_EQ(fly, 0.5f);
}

TEST_F(TweenSequence, SequencesNest) {
  float a = 0, b = 0;
  auto inner = Tweens::Sequence();
  inner.Append(Linear(a, 1, 1)).AppendCallback(Record("inner")).SetLoops(2);
  auto outer = Tweens::Sequence();
  outer.AppendInterval(0.5f).Append(inner).Append(Linear(b, 1, 1)).OnComplete(Record("outer"));
  // The pause of 0.5, two inner passes of 1 and the last tween of 1. Loops of a nested sequence
  // count towards the outer duration.
  EXPECT_FLOAT_EQ(outer.Duration(), 3.5f);
  Step(1.75f);  // inner: a quarter into its second pass
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_EQ(Count("inner"), 1);
  Step(10);
  EXPECT_EQ(events, (std::vector<std::string>{"inner", "inner", "outer"}));
  EXPECT_EQ(b, 1);
}

TEST_F(TweenSequence, RefusesWhatCannotBeNested) {
  float a = 0, b = 0, c = 0;
  auto started = Linear(a, 1, 1);
  Step(0.1f);
  auto shared = Linear(b, 1, 1);
  // Takes ownership of the tween. The sequence lives on although its handle is dropped, so shared
  // cannot join another.
  Tweens::Sequence().Append(shared);
  auto second = Tweens::Sequence();
  LogCapture log;
  // Refused in turn: a tween that has already been updated, one owned by another sequence, the
  // sequence itself and an empty handle.
  second.Append(started).Append(shared).Append(second).Append(TweenHandle{});
  EXPECT_EQ(log.Count("refused", LogLevel::Error), 4);
  EXPECT_FLOAT_EQ(second.Duration(), 0);
  second.Append(Linear(c, 1, 0.5f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("infinite loops"));
  // An endless tween is accepted, but it takes up the length of a single pass.
  EXPECT_FLOAT_EQ(second.Duration(), 0.5f);
}

TEST_F(TweenSequence, ACallbackThatKillsItsSequenceEndsIt) {
  float a = 0;
  auto seq = Tweens::Sequence();
  seq.Append(Linear(a, 1, 1).OnKill(Record("a kill")))
      .InsertCallback(0.5f, [&] {
        events.push_back("killer");
        seq.Kill();
      })
      .InsertCallback(0.5f, Record("same time"))
      .InsertCallback(0.75f, Record("later"))
      .OnComplete(Record("complete"));
  // A single step runs far past the end, yet everything stops at the callback's time: a stays at
  // 0.5, and the callback due at the same moment is dropped.
  Step(10);
  EXPECT_EQ(events, (std::vector<std::string>{"killer", "a kill"}));
  EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenSequence, ACallbackThatCompletesItsSequenceFiresTheRestOnce) {
  float a = 0;
  auto seq = Tweens::Sequence();
  seq.InsertCallback(0.5f, Record("before"))
      .InsertCallback(0.5f,
                      [&] {
                        events.push_back("completer");
                        seq.Complete();
                      })
      .InsertCallback(0.5f, Record("same time"))
      .Append(Linear(a, 1, 1).OnComplete(Record("a done")))
      .AppendCallback(Record("end"))
      .OnComplete(Record("complete"));
  // The second frame reaches 0.5, where Complete() fires what is left, including the callback due
  // at the same time. The third shows that the interrupted pass does not fire it again.
  Step(0.25f, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "completer", "same time", "a done", "end", "complete"}));
  EXPECT_EQ(a, 1);
}

TEST_F(TweenSequence, RestartReplaysEverything) {
  float a = 0;
  auto seq = Tweens::Sequence();
  // Without this the sequence would be removed when it completes, and Restart() would have nothing
  // to replay.
  seq.AppendCallback(Record("callback")).Append(Linear(a, 1, 1).OnComplete(Record("a done"))).SetAutoKill(false);
  Step(2);
  seq.Restart();
  // Restart() puts the start value back at once, before any update.
  EXPECT_EQ(a, 0);
  Step(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "a done", "callback", "a done"}));
}

TEST_F(TweenSequence, GotoPlacesNestedItemsSilently) {
  float a = 0, b = 0;
  auto seq = Tweens::Sequence();
  seq.Append(Linear(a, 1, 1).OnComplete(Record("a done"))).AppendCallback(Record("callback")).Append(Linear(b, 1, 1));
  seq.Goto(1.5f);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // Going backwards also takes b, which had already begun, back to its start value.
  seq.Goto(0.25f);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(events.empty());
  seq.Play();
  // From 0.25 the step passes the end at 2. Items that Goto had skipped over earlier now fire
  // normally, once each.
  Step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"a done", "callback"}));
}

// The short items end long before the first, long one: a forward walk that stops looking at finished
// items must still see them again once the timeline goes back over them.
TEST_F(TweenSequence, ItemsFinishedEarlyReplayAfterASeekBackOrARestart) {
  float slow = 0, quick = 0, late = 0;
  auto seq = Tweens::Sequence();
  seq.Append(Linear(slow, 1, 2))
      .Join(Linear(quick, 1, 0.5f).OnComplete(Record("quick done")))
      .InsertCallback(0.25f, Record("callback"))
      .Insert(1, Linear(late, 1, 0.5f).OnComplete(Record("late done")))
      .SetAutoKill(false);
  for (int i = 0; i < 8; ++i) Step(0.25f);  // to the end in small steps
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "quick done", "late done"}));
  EXPECT_EQ(slow, 1);
  EXPECT_EQ(quick, 1);
  EXPECT_EQ(late, 1);

  seq.Goto(0.25f);  // back over every item, silently
  EXPECT_FLOAT_EQ(slow, 0.125f);
  EXPECT_FLOAT_EQ(quick, 0.5f);
  EXPECT_EQ(late, 0);
  seq.Play();
  events.clear();
  for (int i = 0; i < 3; ++i) Step(0.25f);  // 1.0
  EXPECT_FLOAT_EQ(slow, 0.5f);
  EXPECT_EQ(quick, 1);
  EXPECT_EQ(late, 0);
  Step(0.25f);  // 1.25
  EXPECT_FLOAT_EQ(late, 0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"quick done"}));

  seq.Restart();
  events.clear();
  for (int i = 0; i < 8; ++i) Step(0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "quick done", "late done"}));
  EXPECT_EQ(late, 1);
}

}  // namespace
