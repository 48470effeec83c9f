#pragma once
// Keeps a player's progress when the start-up has to begin with an empty store: every entry of the
// store (of every module, still encrypted as stored) is copied into a store file of its own in
// "<data>/moved-aside/" before the store is emptied. Copying the entry back (or putting the file in
// place of "prefs.db") restores the progress.

#include <optional>
#include <string>

namespace Common::GameCore {

struct StoreAside {
  // The file the entries went to, or nullopt (logged) when they could not all be kept; the store is
  // then left as it is.
  static std::optional<std::string> MoveAside(const std::string& reason);
  static std::string Folder();
};

}  // namespace Common::GameCore
