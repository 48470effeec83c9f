/*
 * Copies the live player store, key by key, into a new SQLite file and returns its path; the live
 * store is only read here, so a caller may empty it only once a path has come back.
 */
#include "framework/store/StoreAside.hpp"

#include <filesystem>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/store/SqliteStore.hpp"
#include "engine/time/Time.hpp"

namespace Common::GameCore {

std::string StoreAside::Folder() { return Engine::Device::DataPath() + "/moved-aside"; }

std::optional<std::string> StoreAside::MoveAside(const std::string& reason) {
  std::error_code ec;
  std::filesystem::create_directories(Folder(), ec);
  const int64_t stamp = Engine::Time::UtcNow().ToUnixMilliseconds();
  std::string file = Folder() + "/prefs-" + std::to_string(stamp) + ".db";
  // Two calls in the same millisecond get different names: with stamp 5, prefs-5.db is followed by
  // prefs-5-1.db.
  for (int n = 1; std::filesystem::exists(file, ec); ++n) {
    file = Folder() + "/prefs-" + std::to_string(stamp) + "-" + std::to_string(n) + ".db";
  }
  Engine::KeyValueStore& live = Engine::PlayerStore::Instance();
  size_t copied = 0;
  {
    Engine::SqliteStore aside(file);
    for (const std::string& key : live.Keys()) {
      std::optional<std::string> value = live.Get(key);
      // A key that yields no value is skipped and not counted in the log.
      if (!value) continue;
      if (!aside.Set(key, *value)) {
        Engine::Log::Error("store: cannot keep the old progress in {}; the store is left as it is ({})", file, reason);
        return std::nullopt;
      }
      ++copied;
    }
    aside.Save();
  }
  Engine::Log::Warn("store: {} entries moved aside to {} ({})", copied, file, reason);
  return file;
}

}  // namespace Common::GameCore
