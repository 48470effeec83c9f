/*
 * Owns the process-wide store in one static pointer; null means not open, and Instance then
 * creates the SQLite store.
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

}  // namespace

KeyValueStore& Instance() {
  auto& store = Current();
  if (!store) store = std::make_unique<SqliteStore>(Device::DataPath() + "/prefs.db");
  return *store;
}

std::string MovedAsideAtOpen() {
  // The cast gives null for a substituted store of another type, so the answer is empty.
  if (const auto* sqlite = dynamic_cast<const SqliteStore*>(&Instance())) return sqlite->MovedAsideTo();
  return {};
}

void Close() { Current().reset(); }

void UseForTests(std::unique_ptr<KeyValueStore> store) { Current() = std::move(store); }

}  // namespace Engine::PlayerStore
