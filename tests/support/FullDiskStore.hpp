#pragma once
// A store on a disk that can fill up: it passes everything to the real store until it is made
// full, and from then on refuses every write (as SQLite does with SQLITE_FULL) while reads go on,
// until room is made again.

#include <cstdint>
#include <memory>

#include "engine/store/KeyValueStore.hpp"

namespace PastureTest {

class FullDiskStore : public Engine::KeyValueStore {
 public:
  explicit FullDiskStore(std::unique_ptr<Engine::KeyValueStore> inner) : inner_(std::move(inner)) {}

  void SetFull(bool full) { full_ = full; }
  // Writes refused so far.
  int64_t Refused() const { return refused_; }
  Engine::KeyValueStore& Inner() { return *inner_; }

  std::optional<std::string> Get(std::string_view key) override { return inner_->Get(key); }
  bool Has(std::string_view key) override { return inner_->Has(key); }
  std::vector<std::string> Keys() override { return inner_->Keys(); }
  bool Set(std::string_view key, std::string_view value) override { return Room() && inner_->Set(key, value); }
  bool Delete(std::string_view key) override { return Room() && inner_->Delete(key); }
  bool DeleteAll() override { return Room() && inner_->DeleteAll(); }
  bool Commit(std::span<const Engine::StoreChange> changes) override { return Room() && inner_->Commit(changes); }
  bool Save() override { return Room() && inner_->Save(); }

 private:
  bool Room() {
    if (full_) ++refused_;
    return !full_;
  }

  std::unique_ptr<Engine::KeyValueStore> inner_;
  bool full_ = false;
  int64_t refused_ = 0;
};

}  // namespace PastureTest
