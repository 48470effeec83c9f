/*
 * Keeps one lazily created store in a function-local static and reports on its opening. The
 * queries reach it through Instance(), so merely asking opens the file; what only the file store
 * knows comes through a downcast, and any other store yields empty or false.
 */
#include "engine/store/PlayerStore.hpp"

#include "engine/device/Device.hpp"
#include "engine/store/SqliteStore.hpp"

namespace Engine::PlayerStore {
namespace {

std::unique_ptr<KeyValueStore>& Current() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

uint64_t& Openings() {
  static uint64_t openings = 0;
  return openings;
}

}  // namespace

std::string Path() { return Device::DataPath() + "/prefs.db"; }

KeyValueStore& Instance() {
  auto& store = Current();
  if (!store) {
    // A failed open still leaves an object here, so opening is not retried until Close() or
    // UseForTests() drops it.
    store = std::make_unique<SqliteStore>(Path());
    ++Openings();
  }
  return *store;
}

namespace {
// The process-wide store as the file store (opened when not open); nullptr when tests put another in.
SqliteStore* FileStore() { return dynamic_cast<SqliteStore*>(&Instance()); }
}  // namespace

std::string MovedAsideAtOpen() {
  if (const SqliteStore* sqlite = FileStore()) return sqlite->MovedAsideTo();
  return {};
}

OpenReport Report() {
  OpenReport report;
  if (const SqliteStore* sqlite = FileStore()) {
    report.movedAsideTo = sqlite->MovedAsideTo();
    report.restoredFrom = sqlite->RestoredFrom();
    report.copyLacksSeconds = sqlite->RestoredCopyLacksSeconds();
    report.readOnly = sqlite->ReadOnly();
  }
  // Read after FileStore(), which may itself open the store: a first call reports 1, not 0.
  report.opening = Openings();
  return report;
}

std::optional<std::string> OpenProblem() {
  if (const SqliteStore* sqlite = FileStore(); sqlite && !sqlite->IsOpen()) {
    return sqlite->OpenError();
  }
  return std::nullopt;
}

std::optional<std::string> CopyValue(std::string_view key) {
  if (const SqliteStore* sqlite = FileStore()) return sqlite->CopyValue(key);
  return std::nullopt;
}

bool KeepCopy() {
  if (SqliteStore* sqlite = FileStore()) return sqlite->KeepCopy();
  return false;
}

void Close() { Current().reset(); }

void UseForTests(std::unique_ptr<KeyValueStore> store) {
  Current() = std::move(store);
  // Counts for nullptr too: 1 becomes 2 here, then 3 when Instance() opens the file.
  ++Openings();
}

}  // namespace Engine::PlayerStore
