#pragma once
// The process-wide store the game keeps its progress in: "<data folder>/prefs.db" (Device::DataPath),
// opened on first use. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.hpp"

namespace Engine::PlayerStore {

// The store, opened lazily. When the file cannot be opened this is still a store (one that logs and
// ignores its accesses), never a crash.
KeyValueStore& Instance();

// Closes the store (committed writes are already on disk); the next Instance() opens the file again,
// at the data folder current at that time. Relaunching within one process (automation "restart",
// tests) goes through here. A store given to UseForTests is dropped as well.
void Close();

// Where the file found at this opening was moved aside because it could not be read (a damaged
// database, a folder in its place, ...); empty when nothing was. Opens the store when it is not open.
std::string MovedAsideAtOpen();

// What the opening found, for the player to be told: a damaged file moved aside (MovedAsideAtOpen),
// the last good copy put in its place and how much older it is, a file that can only be read.
struct OpenReport {
  std::string movedAsideTo;
  std::string restoredFrom;
  int64_t copyLacksSeconds = 0;
  bool readOnly = false;
  // Counts the openings of the process-wide store (1 for the first): tells one opening from the next.
  uint64_t opening = 0;
};
OpenReport Report();
// The file of the process-wide store ("<data folder>/prefs.db").
std::string Path();

// Opens the store and says why it could not be opened ("database is locked": another process has
// it); nullopt when it is open (or is not the file store).
std::optional<std::string> OpenProblem();

// Takes the last good copy of the store beside it ("prefs.db.bak"). False when the store has no
// copies (not the file store, not open, read-only) or the copy failed (logged).
bool KeepCopy();

// The entry under `key` in the store's last good copy (nullopt: no copy, no entry, not the file
// store): for a value the store holds but that cannot be read.
std::optional<std::string> CopyValue(std::string_view key);

// Makes `store` the process-wide store until Close (nullptr: back to the file on next use).
void UseForTests(std::unique_ptr<KeyValueStore> store);

}  // namespace Engine::PlayerStore
