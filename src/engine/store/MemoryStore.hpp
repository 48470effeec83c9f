#pragma once
// A store that lives in memory only (tests, tools).

#include <functional>
#include <map>

#include "engine/store/KeyValueStore.hpp"

namespace Engine {

class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> Get(std::string_view key) override;
  bool Set(std::string_view key, std::string_view value) override;
  bool Has(std::string_view key) override;
  bool Delete(std::string_view key) override;
  bool DeleteAll() override;
  bool Commit(std::span<const StoreChange> changes) override;
  bool Save() override;
  std::vector<std::string> Keys() override;

  // How often Save was asked for.
  int SaveCount() const { return saveCount_; }
  // How many commits were applied.
  int CommitCount() const { return commitCount_; }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
  int saveCount_ = 0;
  int commitCount_ = 0;
};

}  // namespace Engine
