// Cost of a preference write (hash, encrypt, committed SQLite transaction), of a merge's commit (its
// eight writes collected and committed in one transaction) and of a cached read, and
// side by side the naive alternative many engines ship: rewrite the whole preferences file (300
// entries) and rename it over the old one on every write.
//
// Read the medians (Repetitions + aggregates). BM_SetInt_SideBySide interleaves both stores in one
// loop and reports their ratio in the counter "naive_over_sqlite".

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/store/SqliteStore.hpp"
#include "framework/store/CommonPrefsMgr.hpp"

namespace fs = std::filesystem;
using Common::GameCore::CommonPrefsMgr;

namespace {

constexpr int kKeys = 300;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "pasture-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string File(const char* name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

// Every write serialises all entries as JSON to a temporary file and renames it over the old one.
class RewriteWholeFileStore : public Engine::KeyValueStore {
 public:
  explicit RewriteWholeFileStore(std::string file) : file_(std::move(file)) {}
  std::optional<std::string> Get(std::string_view key) override {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool Set(std::string_view key, std::string_view value) override {
    entries_[std::string(key)] = std::string(value);
    return Flush();
  }
  bool Has(std::string_view key) override { return entries_.count(key) > 0; }
  bool Delete(std::string_view key) override {
    if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
    return Flush();
  }
  bool DeleteAll() override {
    entries_.clear();
    return Flush();
  }
  bool Commit(std::span<const Engine::StoreChange> changes) override {
    for (const auto& c : changes) {
      if (c.value) {
        entries_[c.key] = *c.value;
      } else {
        entries_.erase(c.key);
      }
    }
    return Flush();
  }
  bool Save() override { return true; }
  std::vector<std::string> Keys() override {
    std::vector<std::string> keys;
    for (const auto& e : entries_) keys.push_back(e.first);
    return keys;
  }

 private:
  bool Flush() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : entries_) doc[k] = v;
    std::string tmp = file_ + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << doc.dump();
      if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file_, ec);
    return !ec;
  }
  std::string file_;
  std::map<std::string, std::string, std::less<>> entries_;
};

// Lets one CommonPrefsMgr write to either of two stores without reinstalling the process store.
class SwitchStore : public Engine::KeyValueStore {
 public:
  SwitchStore(std::unique_ptr<KeyValueStore> a, std::unique_ptr<KeyValueStore> b)
      : a_(std::move(a)), b_(std::move(b)) {}
  void UseSecond(bool second) { current_ = second ? b_.get() : a_.get(); }
  std::optional<std::string> Get(std::string_view k) override { return current_->Get(k); }
  bool Set(std::string_view k, std::string_view v) override { return current_->Set(k, v); }
  bool Has(std::string_view k) override { return current_->Has(k); }
  bool Delete(std::string_view k) override { return current_->Delete(k); }
  bool DeleteAll() override { return current_->DeleteAll(); }
  bool Commit(std::span<const Engine::StoreChange> c) override { return current_->Commit(c); }
  bool Save() override { return current_->Save(); }
  std::vector<std::string> Keys() override { return current_->Keys(); }

 private:
  std::unique_ptr<KeyValueStore> a_, b_;
  KeyValueStore* current_ = a_.get();
};

const std::vector<std::string>& LogicalKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int i = 0; i < kKeys; ++i) k.push_back("Ground_AnimlLevel" + std::to_string(i));
    return k;
  }();
  return keys;
}

// A fresh manager over `store`, with benchmark-only key material and all 300 keys written once.
CommonPrefsMgr& FreshPrefs(std::unique_ptr<Engine::KeyValueStore> store) {
  Engine::SingletonRegistry::ResetAll();
  Engine::Settings::Instance().Merge(
      {{"prefs",
        {{"aesKey", Engine::Crypto::Md5Hex("bench key")},
         {"aesIv", Engine::Crypto::Base64Encode(Engine::Crypto::Md5Hex("bench iv").substr(0, 16))}}}});
  Engine::PlayerStore::UseForTests(std::move(store));
  CommonPrefsMgr& prefs = CommonPrefsMgr::Instance();
  for (int i = 0; i < kKeys; ++i) prefs.SetInt(LogicalKeys()[i], i);
  return prefs;
}

void TearDown() {
  Engine::SingletonRegistry::ResetAll();
  Engine::PlayerStore::Close();
}

void BM_SetInt_Sqlite(benchmark::State& state) {
  ScratchDir dir;
  CommonPrefsMgr& prefs = FreshPrefs(std::make_unique<Engine::SqliteStore>(dir.File("prefs.db")));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.SetInt(LogicalKeys()[i % kKeys], i));
    ++i;
  }
  TearDown();
}
BENCHMARK(BM_SetInt_Sqlite)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// What one merge writes (both grounds' type and level, coins, the merge count, the first-merge flag
// and the player level), collected in a frame's write set and committed in one transaction.
void BM_MergeCommit_Sqlite(benchmark::State& state) {
  ScratchDir dir;
  CommonPrefsMgr& prefs = FreshPrefs(std::make_unique<Engine::SqliteStore>(dir.File("prefs.db")));
  // Inside a running engine the manager collects writes until a commit point.
  Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
  int i = 0;
  for (auto _ : state) {
    const int a = (2 * i) % 25, b = (2 * i + 1) % 25;
    prefs.SetInt("Ground_UnitType" + std::to_string(a), 1);
    prefs.SetInt("Ground_AnimlLevel" + std::to_string(a), i % 50 + 1);
    prefs.SetInt("Ground_UnitType" + std::to_string(b), 0);
    prefs.SetInt("Ground_AnimlLevel" + std::to_string(b), 0);
    prefs.SetLong("CoinCount", i);
    prefs.SetInt("Merge_AnimlMergeCount", i);
    prefs.SetBool("IsFirstMerge" + std::to_string(i % 50 + 1), true);
    prefs.SetInt("PassLevel", i % 50 + 1);
    benchmark::DoNotOptimize(prefs.Commit());
    ++i;
  }
  state.counters["writes_per_commit"] = 8;
  TearDown();
}
BENCHMARK(BM_MergeCommit_Sqlite)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SetInt_RewriteWholeFile(benchmark::State& state) {
  ScratchDir dir;
  CommonPrefsMgr& prefs = FreshPrefs(std::make_unique<RewriteWholeFileStore>(dir.File("prefs.json")));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.SetInt(LogicalKeys()[i % kKeys], i));
    ++i;
  }
  TearDown();
}
BENCHMARK(BM_SetInt_RewriteWholeFile)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_GetInt_Cached(benchmark::State& state) {
  ScratchDir dir;
  CommonPrefsMgr& prefs = FreshPrefs(std::make_unique<Engine::SqliteStore>(dir.File("prefs.db")));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.GetInt(LogicalKeys()[i % kKeys], -1));
    ++i;
  }
  TearDown();
}
BENCHMARK(BM_GetInt_Cached)->Unit(benchmark::kNanosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The last good copy of a store of 300 keys (about a long-played game's): one online backup to
// "prefs.db.bak", built beside it and renamed into place. Reports the copy's size.
void BM_KeepCopy_Sqlite(benchmark::State& state) {
  ScratchDir dir;
  auto owned = std::make_unique<Engine::SqliteStore>(dir.File("prefs.db"));
  Engine::SqliteStore* store = owned.get();
  FreshPrefs(std::move(owned));
  CommonPrefsMgr::Instance().Commit();
  for (auto _ : state) {
    if (!store->KeepCopy()) state.SkipWithError("the copy failed");
  }
  state.counters["copy_KB"] = static_cast<double>(std::filesystem::file_size(store->CopyPath())) / 1024.0;
  TearDown();
}
BENCHMARK(BM_KeepCopy_Sqlite)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Both stores in one loop, alternating write by write, so machine noise hits them alike.
void BM_SetInt_SideBySide(benchmark::State& state) {
  ScratchDir dir;
  auto owned = std::make_unique<SwitchStore>(std::make_unique<Engine::SqliteStore>(dir.File("prefs.db")),
                                             std::make_unique<RewriteWholeFileStore>(dir.File("prefs.json")));
  SwitchStore* both = owned.get();
  CommonPrefsMgr& prefs = FreshPrefs(std::move(owned));
  both->UseSecond(true);
  for (int k = 0; k < kKeys; ++k) prefs.SetInt(LogicalKeys()[k], k);
  using Clock = std::chrono::steady_clock;
  Clock::duration sqlite{}, naive{};
  int i = 0;
  for (auto _ : state) {
    const std::string& key = LogicalKeys()[i % kKeys];
    auto t0 = Clock::now();
    both->UseSecond(false);
    benchmark::DoNotOptimize(prefs.SetInt(key, i));
    auto t1 = Clock::now();
    both->UseSecond(true);
    benchmark::DoNotOptimize(prefs.SetInt(key, i));
    auto t2 = Clock::now();
    sqlite += t1 - t0;
    naive += t2 - t1;
    ++i;
  }
  auto us = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / std::max(i, 1); };
  state.counters["sqlite_us"] = us(sqlite);
  state.counters["naive_us"] = us(naive);
  state.counters["naive_over_sqlite"] = sqlite.count() > 0 ? static_cast<double>(naive.count()) / sqlite.count() : 0;
  TearDown();
}
BENCHMARK(BM_SetInt_SideBySide)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
