#pragma once
// The signatures of accepted requests, each kept while its time stamp is still inside the window (so
// a replay of it would pass the time stamp check). Two kinds: one in this process's memory (the
// default), and one in Redis that several server instances share, so a request accepted by one is
// refused as a replay by all. Both fail closed: when the store cannot say "new" for sure, the
// request is not accepted. Safe to call from several threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Pasture::Server {

class ReplayStore {
 public:
  enum class Verdict {
    New,          // remembered until the stamp leaves the window
    Replayed,     // seen while live
    Full,         // the store is at its capacity (memory)
    Unavailable,  // the store cannot be asked (Redis down or answering nonsense)
  };
  virtual ~ReplayStore() = default;
  virtual Verdict Remember(const std::string& signature, int64_t stamp, int64_t nowMs) = 0;
};

// Full means full: at its capacity it refuses new requests until entries leave the window, and
// never forgets a live signature to make room.
class MemoryReplayStore : public ReplayStore {
 public:
  MemoryReplayStore(size_t capacity, int64_t windowMs) : capacity_(capacity), windowMs_(windowMs) {}

  Verdict Remember(const std::string& signature, int64_t stamp, int64_t nowMs) override;
  size_t Size() const;

 private:
  using Entry = std::pair<int64_t, std::string>;  // (last moment the stamp is inside the window, signature)

  size_t capacity_;
  int64_t windowMs_;
  mutable std::mutex mutex_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> byExpiry_;
  std::unordered_set<std::string> live_;
};

// One atomic "SET <prefix><signature> 1 NX PX <ms left in the window>" per request: Redis keeps the
// signature exactly as long as a replay could pass the time stamp check, across every instance that
// shares it. Connections are pooled (one per thread at most) and made again after a failure; every
// command is bounded by `timeoutMs`.
class RedisReplayStore : public ReplayStore {
 public:
  RedisReplayStore(std::string host, int port, int64_t windowMs, int timeoutMs = 250,
                   std::string prefix = "pasture:replay:");
  ~RedisReplayStore() override;

  Verdict Remember(const std::string& signature, int64_t stamp, int64_t nowMs) override;
  // True when Redis answers PING now.
  bool Reachable();

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
  int64_t windowMs_;
  std::string prefix_;
};

// Several Redis processes sharing the work: each signature belongs to one shard, chosen by a fixed
// hash of the signature (FNV-1a, the same in every build and process), so the one atomic SET NX per
// signature stays atomic and every instance asks the same shard about the same signature. Every
// instance must list the same shards in the same order. A shard that cannot be asked answers
// Unavailable for its signatures (fail closed); the others go on.
class ShardedReplayStore : public ReplayStore {
 public:
  explicit ShardedReplayStore(std::vector<std::unique_ptr<ReplayStore>> shards) : shards_(std::move(shards)) {}

  Verdict Remember(const std::string& signature, int64_t stamp, int64_t nowMs) override;
  // The shard of `signature` among `count`.
  static size_t ShardOf(std::string_view signature, size_t count);

 private:
  std::vector<std::unique_ptr<ReplayStore>> shards_;
};

// The store a setting names: "" or "memory" (this process), "redis://HOST:PORT" (shared), or several
// Redis addresses joined by commas (shards, at most kMaxReplayShards); nullptr with the reason in
// `error` for anything else.
inline constexpr size_t kMaxReplayShards = 64;
std::unique_ptr<ReplayStore> MakeReplayStore(const std::string& url, size_t capacity, int64_t windowMs,
                                             std::string& error);

}  // namespace Pasture::Server
