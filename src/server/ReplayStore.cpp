/*
 * Tells new request signatures from replayed ones, in process memory, in one Redis or across
 * several. MakeReplayStore turns the setting into one of these stores, and Remember then tests and
 * records a signature in one step, so two threads bringing the same one cannot both get New. The
 * memory store does this under its mutex, Redis through a single SET NX, and the sharded store by
 * passing the call to the shard its hash picks.
 */
#include "server/ReplayStore.hpp"

#include <hiredis/hiredis.h>

#include <algorithm>

#include <charconv>
#include <limits>

namespace Pasture::Server {

ReplayStore::Verdict MemoryReplayStore::Remember(const std::string& signature, int64_t stamp, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // Expired entries go first, so they neither fill the capacity nor make a signature look
  // replayed. The comparison is strict: stamp 1000 with window 300 is still live at 1300 and
  // dropped at 1301.
  while (!byExpiry_.empty() && byExpiry_.top().first < nowMs) {
    live_.erase(byExpiry_.top().second);
    byExpiry_.pop();
  }
  // Tested before the capacity, so a known signature is reported as Replayed even when the store
  // is full.
  if (live_.count(signature)) return Verdict::Replayed;
  if (live_.size() >= capacity_) return Verdict::Full;
  // Saturates instead of overflowing a signed integer, for a stamp close to the largest value.
  const int64_t expiry =
      stamp > std::numeric_limits<int64_t>::max() - windowMs_ ? std::numeric_limits<int64_t>::max() : stamp + windowMs_;
  // Set and heap change together: a duplicate has already returned, so each live signature has
  // exactly one heap entry and its expiry erases the right one.
  live_.insert(signature);
  byExpiry_.emplace(expiry, signature);
  return Verdict::New;
}

size_t MemoryReplayStore::Size() const {
  std::lock_guard lock(mutex_);
  return live_.size();
}

// ------------------------------------------------------------------------------------------- Redis

struct RedisReplayStore::Pool {
  std::string host;
  int port = 0;
  timeval timeout{};
  std::mutex mutex;
  std::vector<redisContext*> idle;

  ~Pool() {
    for (redisContext* c : idle) redisFree(c);
  }
  redisContext* Take() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        redisContext* c = idle.back();
        idle.pop_back();
        return c;
      }
    }
    // Connecting happens outside the lock, so a slow or dead host does not hold up threads that
    // only want an idle connection.
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, timeout);
    // hiredis may return a context that carries an error; it still has to be freed.
    if (!c || c->err) {
      if (c) redisFree(c);
      return nullptr;
    }
    redisSetTimeout(c, timeout);
    return c;
  }
  void Give(redisContext* c) {
    std::lock_guard lock(mutex);
    idle.push_back(c);
  }
};

RedisReplayStore::RedisReplayStore(std::string host, int port, int64_t windowMs, int timeoutMs, std::string prefix)
    : pool_(std::make_unique<Pool>()), windowMs_(windowMs), prefix_(std::move(prefix)) {
  pool_->host = std::move(host);
  pool_->port = port;
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
  pool_->timeout = timeval{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
}

RedisReplayStore::~RedisReplayStore() = default;

ReplayStore::Verdict RedisReplayStore::Remember(const std::string& signature, int64_t stamp, int64_t nowMs) {
  // Kept until the stamp leaves the window; at least a millisecond, since Redis refuses PX 0.
  const int64_t left = stamp > std::numeric_limits<int64_t>::max() - windowMs_ ? windowMs_ * 2 : stamp + windowMs_ - nowMs;
  const std::string ttl = std::to_string(std::max<int64_t>(1, left));
  const std::string key = prefix_ + signature;
  redisContext* c = pool_->Take();
  if (!c) return Verdict::Unavailable;
  // %b takes a pointer and a length, so spaces or zero bytes in the signature cannot split the
  // command or cut the key.
  auto* reply = static_cast<redisReply*>(
      redisCommand(c, "SET %b 1 NX PX %b", key.data(), key.size(), ttl.data(), ttl.size()));
  if (!reply) {  // the connection broke or timed out: dropped, a new one next time
    redisFree(c);
    return Verdict::Unavailable;
  }
  // NX makes Redis answer OK when it stored the key and nil when the key was there already. Any
  // other reply, such as an error, stays Unavailable.
  Verdict v = Verdict::Unavailable;
  if (reply->type == REDIS_REPLY_STATUS && std::string_view(reply->str, reply->len) == "OK") v = Verdict::New;
  else if (reply->type == REDIS_REPLY_NIL) v = Verdict::Replayed;
  freeReplyObject(reply);
  // The reply was read in full, so the connection is in step and can be reused, even after an
  // error reply.
  pool_->Give(c);
  return v;
}

bool RedisReplayStore::Reachable() {
  redisContext* c = pool_->Take();
  if (!c) return false;
  auto* reply = static_cast<redisReply*>(redisCommand(c, "PING"));
  if (!reply) {
    redisFree(c);
    return false;
  }
  // An error reply to PING counts as unreachable, though its connection goes back to the pool.
  const bool ok = reply->type == REDIS_REPLY_STATUS;
  freeReplyObject(reply);
  pool_->Give(c);
  return ok;
}

size_t ShardedReplayStore::ShardOf(std::string_view signature, size_t count) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : signature) {
    // The cast keeps bytes above 0x7F from being sign-extended, which would change the hash where
    // char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return count == 0 ? 0 : static_cast<size_t>(h % count);
}

ReplayStore::Verdict ShardedReplayStore::Remember(const std::string& signature, int64_t stamp, int64_t nowMs) {
  if (shards_.empty()) return Verdict::Unavailable;
  return shards_[ShardOf(signature, shards_.size())]->Remember(signature, stamp, nowMs);
}

namespace {

// One "redis://HOST:PORT"; nullptr when it is not one.
std::unique_ptr<ReplayStore> RedisAt(std::string_view url, int64_t windowMs) {
  constexpr std::string_view kScheme = "redis://";
  if (!url.starts_with(kScheme)) return nullptr;
  const std::string_view rest = url.substr(kScheme.size());
  const size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return nullptr;
  // A host name or an IPv4 address; anything else is a slip in the setting (a wrong separator).
  const std::string_view host = rest.substr(0, colon);
  if (!std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
      })) {
    return nullptr;
  }
  const std::string_view digits = rest.substr(colon + 1);
  int port = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The end pointer must reach the last character, which refuses "6379x"; an empty port fails in
  // from_chars, and "-1" or "70000" fails the range.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || port <= 0 || port > 65535) return nullptr;
  return std::make_unique<RedisReplayStore>(std::string(rest.substr(0, colon)), port, windowMs);
}

}  // namespace

std::unique_ptr<ReplayStore> MakeReplayStore(const std::string& url, size_t capacity, int64_t windowMs,
                                             std::string& error) {
  if (url.empty() || url == "memory") return std::make_unique<MemoryReplayStore>(capacity, windowMs);
  std::vector<std::unique_ptr<ReplayStore>> shards;
  // These views point into `url`, which outlives the loop.
  std::vector<std::string_view> seen;
  std::string_view rest = url;
  while (true) {
    const size_t comma = rest.find(',');
    // Without a comma the count is npos and the whole remainder is taken. A trailing comma leaves
    // an empty last piece, which RedisAt refuses.
    const std::string_view one = rest.substr(0, comma);
    std::unique_ptr<ReplayStore> shard = RedisAt(one, windowMs);
    // The same address twice would give one Redis two shares of the hash: still correct, but a slip
    // in the setting that should be seen rather than run.
    if (!shard || std::find(seen.begin(), seen.end(), one) != seen.end() || shards.size() == kMaxReplayShards) {
      error = "replay store must be \"memory\", redis://HOST:PORT, or up to " + std::to_string(kMaxReplayShards) +
              " different ones joined by commas";
      return nullptr;
    }
    seen.push_back(one);
    shards.push_back(std::move(shard));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  // A single address needs no hashing and is returned as the plain Redis store.
  if (shards.size() == 1) return std::move(shards.front());
  return std::make_unique<ShardedReplayStore>(std::move(shards));
}

}  // namespace Pasture::Server
