#pragma once
// The process-wide store the game keeps its progress in: "<data folder>/prefs.db" (Device::DataPath),
// opened on first use. Main thread only.

#include <memory>
#include <string>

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

// Makes `store` the process-wide store until Close (nullptr: back to the file on next use).
void UseForTests(std::unique_ptr<KeyValueStore> store);

}  // namespace Engine::PlayerStore
