// Frame cost of the routine scheduler with many routines waiting on game time, and of routines that
// wake every frame.

#include <benchmark/benchmark.h>

#include "engine/Runtime.hpp"
#include "engine/core/Behaviour.hpp"

namespace {

struct Host : Engine::Behaviour {};

Engine::Routine Sleeper(double seconds) {
  for (;;) co_await Engine::WaitForSeconds(seconds);
}

Engine::Routine Ticker() {
  for (;;) co_await Engine::NextFrame{};
}

// 10 000 routines each waiting 5 s of game time: most frames wake only a few of them.
void BM_SchedulerWaitingOnGameTime(benchmark::State& state) {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  auto& host = Engine::CreateGameObject("host")->AddComponent<Host>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) host.StartRoutine(Sleeper(1.0 + (i % 300) / 60.0));
  for (auto _ : state) runtime.Frame();
  state.counters["routines"] = static_cast<double>(runtime.routines().Count());
}
BENCHMARK(BM_SchedulerWaitingOnGameTime)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Only the scheduler's pass, without the rest of the frame.
void BM_SchedulerPassOnly(benchmark::State& state) {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  auto& host = Engine::CreateGameObject("host")->AddComponent<Host>();
  for (int i = 0; i < 10000; ++i) host.StartRoutine(Sleeper(1.0 + (i % 300) / 60.0));
  runtime.Frame();
  for (auto _ : state) runtime.routines().RunDue();
}
BENCHMARK(BM_SchedulerPassOnly)->Unit(benchmark::kMicrosecond);

// Every routine resumes every frame: the worst case.
void BM_SchedulerAllWakeEachFrame(benchmark::State& state) {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  auto& host = Engine::CreateGameObject("host")->AddComponent<Host>();
  for (int i = 0; i < 10000; ++i) host.StartRoutine(Ticker());
  for (auto _ : state) runtime.Frame();
}
BENCHMARK(BM_SchedulerAllWakeEachFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
