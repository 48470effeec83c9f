// Per-frame cost of the tween manager: one Update over many running tweens. The budget is 2 ms per
// frame for 10 000 tweens.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/Tweens.hpp"

namespace {

using namespace Engine;

constexpr float kFrame = 1.0f / 60;

// Runs `state` over frames of a manager filled by `fill`, and reports the per-frame time.
template <typename Fill>
void RunFrames(benchmark::State& state, Fill&& fill) {
  TweenManager manager;
  TweenManager::SetCurrent(&manager);
  fill();
  manager.Update(kFrame, kFrame);  // the first update reads every start value
  for (auto _ : state) {
    manager.Update(kFrame, kFrame);
  }
  state.counters["tweens"] = static_cast<double>(manager.ActiveCount());
  state.counters["per_tween_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * manager.ActiveCount(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  TweenManager::SetCurrent(nullptr);
}

void FloatTweens(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<float> values(n);
  RunFrames(state, [&] {
    for (size_t i = 0; i < n; ++i) {
      float* v = &values[i];
      Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + (i % 7) * 0.1f)
          .SetLoops(-1, LoopType::Yoyo)
          .SetEase(i % 2 ? Ease::OutQuad : Ease::InOutSine);
    }
  });
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The shape of DOMove: a Vec3 position on a plain struct, read and written through accessors.
struct Body {
  Vec3 position;
  Vec3 scale{1, 1, 1};
  Vec3 Position() const { return position; }
  void SetPosition(Vec3 p) { position = p; }
};

void MoveTweens(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Body> bodies(n);
  RunFrames(state, [&] {
    for (size_t i = 0; i < n; ++i) {
      Body* b = &bodies[i];
      Tweens::To([b] { return b->Position(); }, [b](Vec3 p) { b->SetPosition(p); },
                 Vec3{static_cast<float>(i % 100), 5, 0}, 0.3f + (i % 5) * 0.1f)
          .SetLoops(-1, LoopType::Restart)
          .SetEase(Ease::OutBack);
    }
  });
  benchmark::DoNotOptimize(bodies.data());
}
BENCHMARK(MoveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Dialog-like timelines: 2 500 looping sequences of two scale steps and a callback (10 000 items).
void Sequences(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Body> bodies(n);
  int callbacks = 0;
  RunFrames(state, [&] {
    for (size_t i = 0; i < n; ++i) {
      Body* b = &bodies[i];
      auto scale = [b](float to, float d) {
        return Tweens::To([b] { return b->scale; }, [b](Vec3 s) { b->scale = s; }, Vec3{to, to, to}, d);
      };
      Tweens::Sequence()
          .Append(scale(1.1f, 0.2f))
          .Append(scale(1.0f, 0.05f))
          .AppendCallback([&callbacks] { ++callbacks; })
          .AppendInterval(0.1f)
          .SetEase(Ease::OutQuad)
          .SetLoops(-1);
    }
  });
  benchmark::DoNotOptimize(callbacks);
}
BENCHMARK(Sequences)->Arg(2500)->Unit(benchmark::kMicrosecond);

// Churn: every frame 200 short tweens are created and as many complete and are compacted away.
void Churn(benchmark::State& state) {
  TweenManager manager;
  TweenManager::SetCurrent(&manager);
  std::vector<float> values(200);
  for (auto _ : state) {
    for (float& v : values) {
      float* p = &v;
      Tweens::To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, kFrame * 3);
    }
    manager.Update(kFrame, kFrame);
  }
  state.counters["live"] = static_cast<double>(manager.ActiveCount());
  TweenManager::SetCurrent(nullptr);
}
BENCHMARK(Churn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
