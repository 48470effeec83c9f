/*
 * One mutex covers a set of live signatures and a min-heap of their expiries, so purging, lookup
 * and insertion act as one step.
 */
#include "server/ReplayStore.hpp"

#include <limits>

namespace Pasture::Server {

ReplayStore::Verdict ReplayStore::Remember(const std::string& signature, int64_t stamp, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  while (!byExpiry_.empty() && byExpiry_.top().first < nowMs) {
    live_.erase(byExpiry_.top().second);
    byExpiry_.pop();
  }
  if (live_.count(signature)) return Verdict::Replayed;
  if (live_.size() >= capacity_) return Verdict::Full;
  // Clamped because signed overflow is undefined; a wrapped, negative expiry would be purged by
  // the next call.
  const int64_t expiry =
      stamp > std::numeric_limits<int64_t>::max() - windowMs_ ? std::numeric_limits<int64_t>::max() : stamp + windowMs_;
  live_.insert(signature);
  byExpiry_.emplace(expiry, signature);
  return Verdict::New;
}

size_t ReplayStore::Size() const {
  std::lock_guard lock(mutex_);
  return live_.size();
}

}  // namespace Pasture::Server
