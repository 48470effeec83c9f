#pragma once
// The signatures of accepted requests, each kept while its time stamp is still inside the window (so
// a replay of it would pass the time stamp check). Full means full: a store at its capacity refuses
// new requests until entries leave the window, and never forgets a live signature to make room.
// Safe to call from several threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Pasture::Server {

class ReplayStore {
 public:
  enum class Verdict { New, Replayed, Full };

  ReplayStore(size_t capacity, int64_t windowMs) : capacity_(capacity), windowMs_(windowMs) {}

  // New (and remembered until `stamp` leaves the window), Replayed (seen while live) or Full.
  Verdict Remember(const std::string& signature, int64_t stamp, int64_t nowMs);
  size_t Size() const;

 private:
  using Entry = std::pair<int64_t, std::string>;  // (last moment the stamp is inside the window, signature)

  size_t capacity_;
  int64_t windowMs_;
  mutable std::mutex mutex_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> byExpiry_;
  std::unordered_set<std::string> live_;
};

}  // namespace Pasture::Server
