/*
 * Implements the store interface on a sorted map, with Commit built from Set and Delete. Save
 * writes nothing and only counts its calls.
 */
#include "engine/store/MemoryStore.hpp"

namespace Engine {

std::optional<std::string> MemoryStore::Get(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::Set(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), std::string(value));
  } else {
    it->second.assign(value);
  }
  return true;
}

bool MemoryStore::Has(std::string_view key) { return entries_.find(key) != entries_.end(); }

bool MemoryStore::Delete(std::string_view key) {
  if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
  // An absent key also counts as success.
  return true;
}

bool MemoryStore::DeleteAll() {
  entries_.clear();
  return true;
}

// Applies changes in order, so the last one for a repeated key wins: a set followed by a delete
// leaves it absent. Set and Delete report no failure, hence no rollback.
bool MemoryStore::Commit(std::span<const StoreChange> changes) {
  for (const StoreChange& change : changes) {
    if (change.value) {
      Set(change.key, *change.value);
    } else {
      Delete(change.key);
    }
  }
  ++commitCount_;
  return true;
}

bool MemoryStore::Save() {
  ++saveCount_;
  return true;
}

std::vector<std::string> MemoryStore::Keys() {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  // The map's order makes the result sorted.
  for (const auto& [key, value] : entries_) keys.push_back(key);
  return keys;
}

}  // namespace Engine
