#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"

using namespace Engine;

namespace {

using TweenRegistry = TweenTest;

// Three tweens updated in creation order; the one at `killer` kills the one at `victim` from its
// first OnUpdate.
TEST_F(TweenRegistry, KillingFromACallbackDuringTheUpdatePass) {
  struct Case {
    const char* name;
    int killer, victim;
    // A later victim is killed before its turn in the frame, so it has 0 updates. An earlier one
    // has already run, and a tween killing itself has counted its update before the call, so both
    // have 1.
    int victimUpdatesInThatFrame;
  } cases[] = {
      {"a later tween", 0, 2, 0},
      {"an earlier tween", 2, 0, 1},
      {"itself", 1, 1, 1},
  };
  for (const auto& c : cases) {
    float values[3] = {};
    int updates[3] = {}, kills[3] = {}, completes[3] = {};
    // Filled completely before the first Step, so a callback can reach a tween created after its
    // own.
    TweenHandle handles[3];
    for (int i = 0; i < 3; ++i) {
      handles[i] = TweenValue(values[i], 1, 1)
                       .OnUpdate([&, i] {
                         ++updates[i];
                         if (i == c.killer && updates[i] == 1) handles[c.victim].Kill();
                       })
                       .OnKill([&, i] { ++kills[i]; })
                       .OnComplete([&, i] { ++completes[i]; });
    }
    Step(0.5f);
    EXPECT_EQ(updates[c.victim], c.victimUpdatesInThatFrame) << c.name;
    // The first of these frames completes the survivors at 1.0 s, their second update. The other
    // two show that nothing runs or fires again afterwards.
    Step(0.5f, 3);
    for (int i = 0; i < 3; ++i) {
      const bool victim = i == c.victim;
      // Survivors get their OnKill as well, because completing removes them from the manager.
      EXPECT_EQ(kills[i], 1) << c.name << " tween " << i;
      EXPECT_EQ(completes[i], victim ? 0 : 1) << c.name << " tween " << i;
      EXPECT_EQ(updates[i], victim ? c.victimUpdatesInThatFrame : 2) << c.name << " tween " << i;
    }
    EXPECT_EQ(manager.ActiveCount(), 0u) << c.name;
  }
}

TEST_F(TweenRegistry, TweensCreatedDuringTheUpdateStartOnTheNextOne) {
  float a = 0, b = 0;
  TweenHandle created;
  TweenValue(a, 1, 1).SetEase(Ease::Linear).OnStart([&] { created = TweenValue(b, 1, 1).SetEase(Ease::Linear); });
  Step(0.25f);
  EXPECT_TRUE(created.IsActive());
  // Had the new tween taken part in the frame that created it, b would be 0.25 here and 0.5 after
  // the next step.
  EXPECT_EQ(b, 0);
  Step(0.25f);
  EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenRegistry, KillAllFromACallbackStopsTheRestOfThePass) {
  std::vector<int> updates(4), kills(4);
  float values[4] = {};
  for (int i = 0; i < 4; ++i) {
    TweenValue(values[i], 1, 1)
        .OnUpdate([&, i] {
          ++updates[i];
          if (i == 1) manager.KillAll();
        })
        .OnKill([&, i] { ++kills[i]; });
  }
  Step(0.5f, 2);
  // Tween 1 kills all four in the first frame, after tweens 0 and 1 have run. Tweens 2 and 3 never
  // update but still get their OnKill, and the second frame adds nothing.
  EXPECT_EQ(updates, (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(kills, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(TweenRegistry, CompletingItselfFromOnUpdateCompletesOnce) {
  float v = 0;
  // Declared before the tween is built because the callback captures it by reference; it is
  // assigned by the time Step runs the callback.
  TweenHandle h;
  h = TweenValue(v, 5, 1).OnUpdate([&] { h.Complete(); }).OnComplete(Record("complete")).OnKill(Record("kill"));
  Step(0.1f, 3);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenRegistry, UpdateFromInsideATweenIsRefused) {
  float v = 0;
  int updates = 0;
  TweenValue(v, 1, 1).SetEase(Ease::Linear).OnUpdate([&] {
    ++updates;
    manager.Update(0.5f, 0.5f);
  });
  LogCapture log;
  Step(0.25f);
  EXPECT_EQ(updates, 1);
  // The inner call must not advance anything: had its 0.5 s counted, v would be 0.75.
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_TRUE(log.Contains("inside tween code", LogLevel::Error));
}

// Callbacks that kill, complete and create tweens at random, frame after frame. Whatever happens, a
// tween never runs after its OnKill, and every callback that can fire once fires at most once.
TEST_F(TweenRegistry, SurvivesRandomChurnFromCallbacks) {
  struct Probe {
    float value = 0;
    int updates = 0, completes = 0, kills = 0;
    bool ranAfterKill = false;
    TweenHandle handle;
  };
  std::vector<std::unique_ptr<Probe>> probes;
  std::mt19937 rng(1234);
  std::function<void()> spawn;
  spawn = [&] {
    probes.push_back(std::make_unique<Probe>());
    Probe* p = probes.back().get();
    const float duration = Random::FloatIn(rng, 0.05f, 0.5f);
    p->handle = TweenValue(p->value, 1, duration)
                    .SetLoops(static_cast<int>(Random::IntIn(rng, 1, 4)))
                    .OnUpdate([&, p] {
                      ++p->updates;
                      if (p->kills) p->ranAfterKill = true;
                      const int64_t roll = Random::IntIn(rng, 0, 10);
                      Probe& other = *probes[Random::Below(rng, probes.size())];
                      if (roll == 0) other.handle.Kill();
                      if (roll == 1) other.handle.Kill(true);
                      if (roll == 2) other.handle.Complete();
                      if (roll == 3 && probes.size() < 400) spawn();
                    })
                    .OnComplete([p] { ++p->completes; })
                    .OnKill([p] { ++p->kills; });
  };
  for (int i = 0; i < 100; ++i) spawn();
  for (int frame = 0; frame < 120; ++frame) Step(1.0f / 60);
  manager.KillAll();
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_FALSE(probes[i]->ranAfterKill) << i;
    EXPECT_EQ(probes[i]->kills, 1) << i;
    EXPECT_LE(probes[i]->completes, 1) << i;
  }
  EXPECT_GT(probes.size(), 100u);
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenRegistry, ThrowingCallbacksAreLoggedAndContained) {
  float a = 0, b = 0, c = 0;
  int sequenceCalls = 0;
  LogCapture log;
  TweenValue(a, 1, 1)
      .OnUpdate([] { throw std::runtime_error("update broke"); })
      .OnComplete([] { throw std::runtime_error("complete broke"); })
      .OnKill(Record("a kill"));
  TweenValue(b, 1, 1).OnComplete(Record("b complete"));
  Tweens::Sequence()
      .AppendCallback([] { throw 42; })
      .AppendCallback([&] { ++sequenceCalls; })
      .Append(TweenValue(c, 1, 1));
  Step(0.5f, 3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(sequenceCalls, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"a kill", "b complete"}));
  // A throwing OnUpdate does not end its tween: it throws at 0.5 s and again at 1.0 s, and the
  // tween still reaches its end value and its OnKill.
  EXPECT_EQ(log.Count("update broke", LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("complete broke", LogLevel::Error));
  // The thrown 42 is not a std::exception and has no message to log.
  EXPECT_TRUE(log.Contains("unknown exception", LogLevel::Error));
}

TEST_F(TweenRegistry, AThrowingSetterKillsOnlyItsTween) {
  float b = 0;
  LogCapture log;
  Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("no such property"); }, 1.0f, 1)
      .OnKill(Record("broken kill"))
      .OnComplete(Record("broken complete"));
  TweenValue(b, 1, 1);
  Step(0.5f, 3);
  // Unlike an exception from a callback, one from the setter ends the tween, and it does so
  // without completing it.
  EXPECT_EQ(events, (std::vector<std::string>{"broken kill"}));
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(log.Contains("no such property", LogLevel::Error));
}

TEST_F(TweenRegistry, KillAndCompleteById) {
  float v[5] = {};
  TweenValue(v[0], 1, 1).SetId(7);
  TweenValue(v[1], 1, 1).SetId(7);
  TweenValue(v[2], 1, 1).SetId("fade");
  // The text "7" and the number 7 are different ids, so Kill(7) leaves this one running.
  TweenValue(v[3], 1, 1).SetId("7");
  TweenValue(v[4], 1, 1);
  Step(0.5f);
  EXPECT_EQ(manager.Kill(7), 2);
  EXPECT_EQ(manager.Complete(std::string("fade")), 1);
  EXPECT_EQ(manager.Kill(TweenId{}), 0);  // tweens without an id are not a group
  EXPECT_EQ(v[2], 1);
  // Left are the tween with the id "7" and the one without an id.
  EXPECT_EQ(manager.ActiveCount(), 2u);
  Step(0.1f);
  // The default ease is already at 0.75 at half time, as OutQuad is.
  EXPECT_FLOAT_EQ(v[0], 0.75f);  // stopped where they were
  EXPECT_GT(v[3], 0.75f);
  EXPECT_EQ(Tweens::Kill(std::string("7")), 1);
}

TEST_F(TweenRegistry, DestroyingTheManagerDropsTweensSilently) {
  auto own = std::make_unique<TweenManager>();
  // New tweens register with the current manager, so this must come before they are created.
  TweenManager::SetCurrent(own.get());
  float v = 0;
  auto h = TweenValue(v, 1, 1).OnKill(Record("kill")).OnComplete(Record("complete"));
  auto seq = Tweens::Sequence().Append(TweenValue(v, 2, 1).OnKill(Record("nested kill")));
  own->Update(0.5f, 0.5f);
  own.reset();
  EXPECT_EQ(TweenManager::CurrentOrNull(), nullptr);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(seq.IsActive());
  // Kill(true) on a handle whose manager is gone must do nothing, not even fire OnComplete.
  h.Kill(true);
  EXPECT_TRUE(events.empty());
}

}  // namespace
