// Cost of the like counter: the compact text of 30-digit values (from a BigInt and from stored text),
// one production cycle (25 animals paying into 40-digit likes, then the counter text), and for scale
// the plain formatting paths (a full decimal conversion, a diamond text through Format).
//
// BM_KMBT_SideBySide formats the same batch through the cached-power division and through a full
// decimal conversion followed by slicing, interleaved in one loop, and reports "naive_over_fast".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine/math/BigInt.hpp"
#include "framework/text/DotNetFormat.hpp"
#include "framework/text/UnitsFormat.hpp"
#include "game/board/Utils.hpp"

using Engine::BigInt;
using Pasture::Utils;

namespace {

constexpr int kBatch = 64;

// Random values with exactly `digits` digits, fixed seed so runs compare.
std::vector<BigInt> Values(int digits, int count) {
  std::mt19937_64 gen(1234);
  std::vector<BigInt> out;
  for (int i = 0; i < count; ++i) {
    std::string text(1, static_cast<char>('1' + gen() % 9));
    while (static_cast<int>(text.size()) < digits) text.push_back(static_cast<char>('0' + gen() % 10));
    out.push_back(*BigInt::Parse(text));
  }
  return out;
}

void BM_ToKMBTShow_BigInt30(benchmark::State& state) {
  const std::vector<BigInt> values = Values(30, kBatch);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utils::ToKMBTShow(values[i++ % kBatch]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToKMBTShow_BigInt30);

void BM_ToKMBTShow_Text30(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const BigInt& v : Values(30, kBatch)) texts.push_back(v.ToString());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utils::ToKMBTShow(texts[i++ % kBatch]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToKMBTShow_Text30);

// 25 animals of mixed levels pay their cycle into a 40-digit balance, then the counter is redrawn.
void BM_ProductionCycle25(benchmark::State& state) {
  std::vector<BigInt> pay;
  for (int level = 1; level <= 25; ++level) pay.push_back(BigInt::Pow10(level) * (level * 7 + 3));
  BigInt likes = Values(40, 1)[0];
  for (auto _ : state) {
    for (const BigInt& p : pay) likes += p;
    benchmark::DoNotOptimize(Utils::ToKMBTShow(likes));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProductionCycle25);

void BM_BigIntAdd40(benchmark::State& state) {
  BigInt likes = Values(40, 1)[0];
  const BigInt pay = Values(20, 1)[0];
  for (auto _ : state) {
    likes += pay;
    benchmark::DoNotOptimize(likes);
  }
}
BENCHMARK(BM_BigIntAdd40);

void BM_BigIntToString30(benchmark::State& state) {
  const std::vector<BigInt> values = Values(30, kBatch);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(values[i++ % kBatch].ToString());
}
BENCHMARK(BM_BigIntToString30);

void BM_FormatDiamond(benchmark::State& state) {
  float v = 1234.567f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Common::Text::Format("{0:#,0.##}", v));
    v += 0.01f;
  }
}
BENCHMARK(BM_FormatDiamond);

void BM_KMBT_SideBySide(benchmark::State& state) {
  const std::vector<BigInt> values = Values(30, kBatch);
  using Clock = std::chrono::steady_clock;
  Clock::duration fast{}, naive{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const BigInt& v : values) benchmark::DoNotOptimize(Utils::ToKMBTShow(v));
    const auto t1 = Clock::now();
    for (const BigInt& v : values) benchmark::DoNotOptimize(Utils::ToKMBTShow(v.ToString()));
    const auto t2 = Clock::now();
    fast += t1 - t0;
    naive += t2 - t1;
  }
  const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1)) * kBatch;
  state.counters["fast_ns"] = std::chrono::duration<double, std::nano>(fast).count() / n;
  state.counters["naive_ns"] = std::chrono::duration<double, std::nano>(naive).count() / n;
  state.counters["naive_over_fast"] = fast.count() > 0 ? static_cast<double>(naive.count()) / fast.count() : 0;
}
BENCHMARK(BM_KMBT_SideBySide);

}  // namespace

BENCHMARK_MAIN();
