#pragma once
// A store that dies like a killed process: it passes everything to the real store until the write
// it was armed for (counting every row a Set, a Delete or a Commit would write), and from that write
// on nothing more reaches the disk. A commit that holds the fatal write is lost whole, as
// an SQLite transaction is when the process dies before its COMMIT. Reads keep working, so the dying
// run can go on in memory until the test relaunches it on the real file.

#include <cstdint>
#include <memory>

#include "engine/store/KeyValueStore.hpp"

namespace PastureTest {

class CrashingStore : public Engine::KeyValueStore {
 public:
  explicit CrashingStore(std::unique_ptr<Engine::KeyValueStore> inner) : inner_(std::move(inner)) {}

  // Dies at the n-th write from now (n >= 1); 0 disarms.
  void Arm(int64_t n) { killAt_ = n > 0 ? writes_ + n : 0; }
  // Rows written (or attempted, up to the fatal one) so far.
  int64_t Writes() const { return writes_; }
  bool Dead() const { return dead_; }

  std::optional<std::string> Get(std::string_view key) override { return inner_->Get(key); }
  bool Has(std::string_view key) override { return inner_->Has(key); }
  std::vector<std::string> Keys() override { return inner_->Keys(); }
  bool Set(std::string_view key, std::string_view value) override { return Survives(1) && inner_->Set(key, value); }
  bool Delete(std::string_view key) override { return Survives(1) && inner_->Delete(key); }
  bool DeleteAll() override { return Survives(1) && inner_->DeleteAll(); }
  bool Commit(std::span<const Engine::StoreChange> changes) override {
    return Survives(static_cast<int64_t>(changes.size())) && inner_->Commit(changes);
  }
  bool Save() override { return !dead_ && inner_->Save(); }

 private:
  bool Survives(int64_t rows) {
    if (dead_) return false;
    if (killAt_ > 0 && writes_ + rows >= killAt_) {
      writes_ = killAt_;
      dead_ = true;
      return false;
    }
    writes_ += rows;
    return true;
  }

  std::unique_ptr<Engine::KeyValueStore> inner_;
  int64_t killAt_ = 0;
  int64_t writes_ = 0;
  bool dead_ = false;
};

}  // namespace PastureTest
