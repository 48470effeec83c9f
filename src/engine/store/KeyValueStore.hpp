#pragma once
// The persistent key-value store the preferences sit on: a string map kept per app. Keys and values
// are opaque byte strings to the store. Main thread only.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One entry of a commit: a value to insert or replace, or (no value) the key to remove.
struct StoreChange {
  std::string key;
  std::optional<std::string> value;
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // The value under `key`, or nullopt when there is none (or the store is unusable).
  virtual std::optional<std::string> Get(std::string_view key) = 0;
  // Inserts or replaces. Returns true once the write is committed: a write that returned true
  // survives a crash of the process.
  virtual bool Set(std::string_view key, std::string_view value) = 0;
  virtual bool Has(std::string_view key) = 0;
  // True when the store is usable (whether or not the key existed).
  virtual bool Delete(std::string_view key) = 0;
  virtual bool DeleteAll() = 0;
  // Applies every change or none: after a crash at any moment the store holds either all of them or
  // its state before the call. True once committed (then it survives a kill of the process).
  virtual bool Commit(std::span<const StoreChange> changes) = 0;
  // Writes everything to its final place now (beyond what a crash needs: e.g. a WAL checkpoint).
  virtual bool Save() = 0;
  // Every key, sorted (tests and tools).
  virtual std::vector<std::string> Keys() = 0;
};

}  // namespace Engine
