/*
 * Runs the transform and fade shortcuts, and tweens bound to a game object, against a live Runtime
 * rather than a bare tween manager. A test starts tweens on the fixture's objects, advances them
 * with Step and compares the transform, the fader or the events log that Record callbacks fill.
 * Step updates the tween manager alone, so an object passed to Destroy stays in memory and can
 * still be read until a frame runs. The early tests cover values and rotations, the later ones
 * destruction, killing by target and whole frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Shortcuts.hpp"

using namespace Engine;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same orientation: both turn a few probe vectors alike (q and -q are one rotation).
void ExpectSameRotation(Quat a, Quat b) {
  for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) ExpectNear(a.Rotate(v), b.Rotate(v), 1e-3f);
}

// A real world: a parent at (10, 0, 0) and a child at local (1, 2, 3), so world and local differ.
class TweenShortcuts : public ::testing::Test {
 protected:
  // Relies on runtime being constructed already, which holds because members are initialised
  // before the constructor body. The child ends up at world (11, 2, 3), the start behind the
  // world-space numbers in the tests.
  TweenShortcuts() {
    parent = CreateGameObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    child = CreateGameObject("child", parent);
    child->transform().SetLocalPosition({1, 2, 3});
  }
  // Game time and real time get the same dt, so the time scale plays no part in tests that step
  // this way.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.tweens().Update(dt, dt);
  }
  TweenCallback Record(std::string name) {
    return [this, name] { events.push_back(std::move(name)); };
  }

  // Recorded callbacks capture this and append here. It is declared before runtime and so
  // destroyed after it, which keeps the log alive for as long as the tweens that may write to it.
  std::vector<std::string> events;
  Runtime runtime{std::make_unique<VirtualClock>()};
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

TEST_F(TweenShortcuts, EndValues) {
  using Make = std::function<TweenHandle(Transform&)>;
  using Read = std::function<Vec3(Transform&)>;
  const Read world = [](Transform& t) { return t.position(); };
  const Read local = [](Transform& t) { return t.localPosition(); };
  const Read scale = [](Transform& t) { return t.localScale(); };
  // half is expected after 0.5 s and end after 1 s; the midpoint catches a tween that merely jumps
  // to its end. read picks the space the shortcut works in: DOMoveX to 15 passes world x 13 on its
  // way from 11, while DOLocalMoveX to -1 passes local x 0 on its way from 1. DOPath starts at
  // (11, 2, 3) and has two legs of length 4, so half time falls on its first waypoint. The punch
  // rows are at rest at both moments.
  struct Case {
    const char* name;
    Make make;
    Read read;
    Vec3 half, end;
  } cases[] = {
      {"DOMove", [](Transform& t) { return DOMove(t, {13, 6, 3}, 1); }, world, {12, 4, 3}, {13, 6, 3}},
      {"DOMoveX", [](Transform& t) { return DOMoveX(t, 15, 1); }, world, {13, 2, 3}, {15, 2, 3}},
      {"DOMoveY", [](Transform& t) { return DOMoveY(t, 6, 1); }, world, {11, 4, 3}, {11, 6, 3}},
      {"DOLocalMove", [](Transform& t) { return DOLocalMove(t, {3, 2, 1}, 1); }, local, {2, 2, 2}, {3, 2, 1}},
      {"DOLocalMoveX", [](Transform& t) { return DOLocalMoveX(t, -1, 1); }, local, {0, 2, 3}, {-1, 2, 3}},
      {"DOLocalMoveY", [](Transform& t) { return DOLocalMoveY(t, 0, 1); }, local, {1, 1, 3}, {1, 0, 3}},
      {"DOScale", [](Transform& t) { return DOScale(t, Vec3{3, 1, 2}, 1); }, scale, {2, 1, 1.5f}, {3, 1, 2}},
      {"DOScale uniform", [](Transform& t) { return DOScale(t, 0.0f, 1); }, scale, {0.5f, 0.5f, 0.5f}, {}},
      {"DOPath", [](Transform& t) { return DOPath(t, {{11, 6, 3}, {15, 6, 3}}, 1); }, world, {11, 6, 3},
       {15, 6, 3}},
      {"DOLocalPath", [](Transform& t) { return DOLocalPath(t, {{1, 0, 3}}, 1, PathType::CatmullRom); }, local,
       {1, 1, 3}, {1, 0, 3}},
      {"DOPunchScale", [](Transform& t) { return DOPunchScale(t, {1, 1, 1}, 1, 4); }, scale, {1, 1, 1}, {1, 1, 1}},
      {"DOPunchPosition", [](Transform& t) { return DOPunchPosition(t, {0, 1, 0}, 1, 4); }, local, {1, 2, 3},
       {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object per case, because a finished tween leaves its result on the transform and the
    // table assumes local (1, 2, 3) and scale 1.
    GameObject* go = CreateGameObject(c.name, parent);
    go->transform().SetLocalPosition({1, 2, 3});
    // The midpoints in the table hold only for a linear ease, so it is set explicitly.
    auto h = c.make(go->transform()).SetEase(Ease::Linear);
    Step(0.5f);
    ExpectNear(c.read(go->transform()), c.half);
    Step(0.5f);
    ExpectNear(c.read(go->transform()), c.end);
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(TweenShortcuts, PunchSwingsAndDecays) {
  Transform& t = child->transform();
  float highest = 1, lowest = 1;
  // The extremes are sampled on updates because a punch ends where it began, so the final scale
  // says nothing about the swing. With a punch of 0.5 on scale 1, forward swings can approach 1.5,
  // while back swings reach at most 0.25 below rest, hence the bound of 0.75.
  DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 1, 6, 0.5f).OnUpdate([&] {
    highest = std::max(highest, t.localScale().x);
    lowest = std::min(lowest, t.localScale().x);
  });
  // Small steps keep the samples dense enough to catch the peaks.
  Step(0.01f, 100);
  EXPECT_GT(highest, 1.3f);
  EXPECT_LT(lowest, 0.95f);
  EXPECT_GT(lowest, 0.75f);  // elasticity 0.5: the back swings are half as deep
  ExpectNear(t.localScale(), {1, 1, 1});
}

TEST_F(TweenShortcuts, FastRotationTakesTheShortWayRound) {
  Transform& t = child->transform();
  DOLocalRotate(t, {0, 0, 350}, 1).SetEase(Ease::Linear);
  Step(0.5f);
  // 350 and -10 degrees are the same orientation, so the short way passes -5 at half time.
  // Interpolating the angle itself would give 175.
  ExpectSameRotation(t.localRotation(), Quat::Euler(0, 0, -5));
  Step(0.5f);
  ExpectSameRotation(t.localRotation(), Quat::Euler(0, 0, 350));
}

TEST_F(TweenShortcuts, Beyond360RotationTurnsTheEulerAngles) {
  Transform& t = child->transform();
  DOLocalRotate(t, {0, 0, 360}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Step(0.5f);
  // As an orientation, 360 degrees equals the start, so a shortest-way turn would not move at all.
  // Interpolating the angle passes 180 and comes back to identity.
  ExpectSameRotation(t.localRotation(), Quat::Euler(0, 0, 180));
  Step(0.5f);
  ExpectSameRotation(t.localRotation(), Quat::Identity());
}

TEST_F(TweenShortcuts, WorldRotationAccountsForTheParent) {
  // With the parent turned, writing the target angles as a local rotation would leave the child 90
  // degrees off in world space.
  parent->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
  DORotate(child->transform(), {20, 30, 10}, 0.3f);
  Step(0.3f);
  ExpectSameRotation(child->transform().rotation(), Quat::Euler(20, 30, 10));
}

TEST_F(TweenShortcuts, FadeDrivesTheFader) {
  auto& fader = child->AddComponent<GroupFader>();
  DOFade(fader, 0, 0.5f).SetEase(Ease::Linear);
  Step(0.25f);
  EXPECT_FLOAT_EQ(fader.alpha(), 0.5f);
  Step(0.25f);
  EXPECT_EQ(fader.alpha(), 0);
}

TEST_F(TweenShortcuts, DestroyingTheTargetKillsItsTweensWithoutCompleting) {
  Transform& t = child->transform();
  auto move = DOMoveX(t, 20, 1).SetEase(Ease::Linear).OnComplete(Record("complete")).OnKill(Record("kill"));
  // A hand-made tween bound to the same object, whose setter does not check anything itself.
  int writes = 0;
  // The counter shows whether the manager still calls the setter after the destroy; only the first
  // step may do so.
  Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1).SetTarget(child);
  Step(0.5f);
  Destroy(child);  // marked now, freed at the end of the frame
  Step(0.25f);
  // World x runs from 11 to 20, so half time gives 15.5. Reading t is valid here because the
  // object is only marked.
  EXPECT_FLOAT_EQ(t.position().x, 15.5f);  // untouched since the destroy
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
  // Ends the frame, which frees the marked child; t must not be used beyond this point.
  runtime.Frame();
}

TEST_F(TweenShortcuts, ATargetDestroyedByACallbackIsNeverTouchedAgain) {
  Transform& t = child->transform();
  int writesAfter = 0;
  bool gone = false;
  Tweens::To([&] { return t.localPosition().x; },
             [&](float x) {
               // Counted before the guard, so a late call is noticed even though the guard keeps
               // it away from the transform.
               writesAfter += gone;
               if (!gone) t.SetLocalPosition({x, 0, 0});
             },
             5.0f, 1)
      .SetTarget(child)
      .SetLoops(3, LoopType::Yoyo)
      .OnStepComplete([&] {
        Destroy(child);
        gone = true;
      })
      .OnComplete(Record("complete"));
  // One update long enough for the three passes. The first ends at x = 5 and its callback destroys
  // the child, so the remaining passes must not write and OnComplete must not fire.
  Step(10);
  EXPECT_EQ(writesAfter, 0);
  EXPECT_EQ(t.localPosition().x, 5);
  EXPECT_TRUE(events.empty());
}

TEST_F(TweenShortcuts, ANestedTweenOfADestroyedObjectIsSkipped) {
  GameObject* other = CreateGameObject("other");
  int writes = 0;
  auto seq = Tweens::Sequence();
  // The three tweens run side by side from 0 to 1 s, and the appended callback sits at 1 s, after
  // them.
  seq.Append(DOMoveX(child->transform(), 20, 1).OnComplete(Record("child done")).OnKill(Record("child kill")))
      .Join(Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1).SetTarget(child))
      .Join(DOMoveX(other->transform(), 5, 1).OnComplete(Record("other done")))
      .AppendCallback(Record("callback"))
      .OnComplete(Record("sequence done"));
  Step(0.5f);
  Destroy(child);
  Step(1);
  // The second step takes the sequence from 0.5 s past its end. The destroyed child's tween is
  // killed without its completion callback, while the rest of the sequence finishes as usual.
  EXPECT_EQ(events, (std::vector<std::string>{"child kill", "other done", "callback", "sequence done"}));
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(other->transform().position().x, 5);
}

TEST_F(TweenShortcuts, ASequenceBoundToADestroyedObjectDies) {
  float v = 0;
  // The target belongs to the sequence and the nested tween has none of its own, so v can stop
  // only because the sequence dies.
  auto seq = Tweens::Sequence().SetTarget(child);
  seq.Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1)).OnComplete(Record("complete"));
  seq.OnKill(Record("kill"));
  Step(0.5f);
  const float reached = v;
  Destroy(child);
  Step(1);
  EXPECT_EQ(v, reached);
  EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
}

TEST_F(TweenShortcuts, KillByTarget) {
  GameObject* other = CreateGameObject("other");
  DOMoveX(child->transform(), 20, 1).SetEase(Ease::Linear).OnComplete(Record("child x"));
  DOScale(child->transform(), 2.0f, 1).SetEase(Ease::Linear);
  DOMoveX(other->transform(), 5, 1).SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_TRUE(Tweens::IsTweening(*child));
  // Passing true completes the tweens before removing them and the result is how many were killed:
  // x jumps from 15.5 to 20, the scale from 1.5 to 2, and the completion callback fires.
  EXPECT_EQ(Tweens::Kill(*child, true), 2);
  EXPECT_FALSE(Tweens::IsTweening(*child));
  EXPECT_EQ(child->transform().position().x, 20);
  EXPECT_EQ(child->transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(events, (std::vector<std::string>{"child x"}));
  EXPECT_TRUE(Tweens::IsTweening(*other));
  EXPECT_EQ(DOKill(other->transform()), 1);
  // DOKill without a completion flag leaves the value where it was, halfway from 0 to 5.
  EXPECT_FLOAT_EQ(other->transform().position().x, 2.5f);
  EXPECT_EQ(runtime.tweens().ActiveCount(), 0u);
}

TEST_F(TweenShortcuts, RuntimeFramesDriveTweensInGameAndRealTime) {
  Transform& t = child->transform();
  DOLocalMoveX(t, 2, 1).SetEase(Ease::Linear);
  auto& fader = child->AddComponent<GroupFader>();
  DOFade(fader, 0, 1).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0);
  // With the time scale at 0, the move must stay exactly at its start while the fade, switched to
  // real time by SetUpdate(true), gets halfway.
  runtime.RunFor(0.5);
  EXPECT_EQ(t.localPosition().x, 1);
  EXPECT_NEAR(fader.alpha(), 0.5f, 0.02f);
  Time::SetTimeScale(1);
  runtime.RunFor(0.5);
  // No game time passed during the freeze, so the move has covered just half of its way from 1 to
  // 2. The tolerance allows for a run that does not land exactly on the half second.
  EXPECT_NEAR(t.localPosition().x, 1.5f, 0.02f);
}

}  // namespace
