// Loading a large table: descramble + parse + map + index, through the table manager's own path,
// next to a baseline that builds nlohmann's JSON tree first and maps from it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/config/TableCodec.hpp"

namespace {

// Times the load of one generated 5000-row table through the table manager, against a hand-written
// descramble, parse and map of the same text, and against the descrambling alone. The text is
// built and scrambled once per process, on the first call that asks for it, and every benchmark
// fetches it before its timed loop. This key scrambles the text, is merged into the settings for
// the manager's load, and is passed directly by the other two benchmarks, so all of them must
// agree on it.
constexpr const char* kKey = "benchkey";

// A shop-like row: ints, a 64-bit price, strings (some non-ASCII), integer arrays, a bool, a float.
struct GoodsCfg : Common::GameCore::AbstractConfig {
  // A new field has to be added here, in MakeTable and in the baseline's mapping, or the two loads
  // no longer do the same work.
  PASTURE_CONFIG_ROW(GoodsCfg, "Bench.GoodsCfg", key, name, desc, icon, price, weight, levels, rewards, enabled,
                     rate)
  int Key() const override { return key; }
  int key = 0;
  std::string name;
  std::string desc;
  std::string icon;
  std::int64_t price = 0;
  int weight = 0;
  std::vector<int> levels;
  std::vector<int> rewards;
  bool enabled = false;
  float rate = 0;
};

std::string MakeTable(int rows) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // The unsigned arithmetic wraps modulo 2^32, so each run generates the same rows. The shift
    // drops the low bits, the least random ones in such a generator, and leaves values from 0 to
    // 16777215.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  nlohmann::ordered_json table = nlohmann::ordered_json::array();
  for (int i = 1; i <= rows; ++i) {
    nlohmann::ordered_json row;
    row["key"] = i;
    row["name"] = "goods_" + std::to_string(next() % 100000);
    row["desc"] = "合成奖励 reward pack " + std::to_string(i) + " ภาษาไทย";
    row["icon"] = "Icon/goods_" + std::to_string(next() % 500);
    // Widened before multiplying: the largest draw gives 16777215 * 1000 = 16777215000, which does
    // not fit in 32 bits.
    row["price"] = static_cast<std::int64_t>(next()) * 1000;
    row["weight"] = static_cast<int>(next() % 1000);
    row["levels"] = {next() % 50, next() % 50, next() % 50, next() % 50};
    row["rewards"] = {next() % 10000, next() % 10000, next() % 10000};
    row["enabled"] = next() % 2 == 0;
    row["rate"] = (next() % 1000) / 100.0;
    table.push_back(std::move(row));
  }
  return table.dump();
}

const std::string& Plain() {
  // The row count is repeated in BM_LoadConfig's check; change both together.
  static const std::string text = MakeTable(5000);
  return text;
}

const std::string& Scrambled() {
  static const std::string text = [] {
    std::string s = Plain();
    if (!Common::GameCore::TableCodec::ScrambleInPlace(s, kKey)) std::abort();  // the bench's own table is UTF-8
    return s;
  }();
  return text;
}

void Setup() {
  Engine::Log::SetLevel(Engine::LogLevel::Off);
  Engine::Assets::SetRoot("/nonexistent-bench-assets");
  Engine::Settings::Instance().Merge({{"tables", {{"scrambleKey", kKey}}}});
}

// The whole public load: copy, descramble, map, OnComplete, index, register.
void BM_LoadConfig(benchmark::State& state) {
  Setup();
  const std::string& text = Scrambled();
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh manager each time: replaced tables are kept alive for the run, which is not what is
    // measured here.
    Engine::SingletonRegistry::ResetAll();
    // Fetched while timing is paused, so creating the manager is not counted.
    auto& mgr = Common::GameCore::ConfigMgr::Instance();
    state.ResumeTiming();
    const Common::GameCore::ConfigTable* table = mgr.LoadConfig<GoodsCfg>("GoodsCfg", text);
    if (!table || table->Size() != 5000) state.SkipWithError("the table did not load");
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["table_MB"] = static_cast<double>(text.size()) / 1e6;
  Engine::SingletonRegistry::ResetAll();
}
BENCHMARK(BM_LoadConfig)->Unit(benchmark::kMillisecond);

// Baseline: descramble, build the JSON tree, map the rows from it.
void BM_DomBaseline(benchmark::State& state) {
  Setup();
  const std::string& text = Scrambled();
  for (auto _ : state) {
    std::string plain = text;
    if (!Common::GameCore::TableCodec::ScrambleInPlace(plain, kKey)) state.SkipWithError("the table is not UTF-8");
    nlohmann::json doc = nlohmann::json::parse(plain);
    std::vector<GoodsCfg> rows;
    rows.reserve(doc.size());
    for (const nlohmann::json& j : doc) {
      GoodsCfg& r = rows.emplace_back();
      r.key = j.at("key").get<int>();
      r.name = j.at("name").get<std::string>();
      r.desc = j.at("desc").get<std::string>();
      r.icon = j.at("icon").get<std::string>();
      r.price = j.at("price").get<std::int64_t>();
      r.weight = j.at("weight").get<int>();
      r.levels = j.at("levels").get<std::vector<int>>();
      r.rewards = j.at("rewards").get<std::vector<int>>();
      r.enabled = j.at("enabled").get<bool>();
      r.rate = j.at("rate").get<float>();
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DomBaseline)->Unit(benchmark::kMillisecond);

// The descrambling alone.
void BM_Descramble(benchmark::State& state) {
  std::string text = Scrambled();
  for (auto _ : state) {
    if (!Common::GameCore::TableCodec::ScrambleInPlace(text, kKey)) state.SkipWithError("the table is not UTF-8");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Descramble)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
