#pragma once
// The time the rewards that count time (offline earnings, the boosts' countdown while away, the
// fly box's day) are reckoned in: the game clock (TimeMgr.NowTime: the server's time once known,
// the device's before), but never earlier than the latest time the game has seen, carried forward
// by the real time that has passed since. A clock wound back therefore pays nothing: the game goes
// on from where it was, and a later run at the true time finds only the real time between the runs.
// A clock set forward is taken as it is (catching that is the time server's job).
//
// The latest time seen is kept in the store ("Time_LatestSeen", seconds like the other stamps,
// written at the bounded rate and at every pause and quit); a store from before it was kept starts
// from the latest of its own stamps. Main thread only.

#include <cstdint>

#include "engine/core/Singleton.hpp"
#include "engine/time/DateTime.hpp"

namespace Pasture::Mgr {

class RewardClock : public Engine::Singleton<RewardClock> {
 public:
  Engine::DateTime Now();
  // Now() in whole seconds since 1970 (Utils::ToSecond).
  int64_t NowSeconds();
  // How far the game clock was found behind the latest time seen, at its worst in this run (s).
  double LargestSetBack() const { return largestSetBack_; }

 private:
  friend class Engine::Singleton<RewardClock>;
  RewardClock() = default;

  void Start(Engine::DateTime clock);

  bool started_ = false;
  Engine::DateTime latest_;
  double latestRealtime_ = 0;
  int64_t storedSeconds_ = 0;
  double largestSetBack_ = 0;
};

}  // namespace Pasture::Mgr
