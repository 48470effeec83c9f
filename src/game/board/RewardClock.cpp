#include "game/board/RewardClock.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Utils.hpp"

namespace Pasture::Mgr {
namespace {

using Common::GameCore::CommonPrefsMgr;

constexpr std::string_view kTimeLatestSeen = "Time_LatestSeen";
// Set-backs below this are the jitter of a clock being synchronised, not worth a log line.
constexpr double kReportedSetBackSeconds = 5.0;

Engine::DateTime FromSeconds(int64_t seconds) {
  return Engine::DateTime(Engine::DateTime::UnixEpochTicks + seconds * Engine::DateTime::TicksPerSecond);
}

// A stored stamp as seconds, or 0 when absent or not one. Peeked, not read: a read would make the
// store remember this default for the key, and the offline stamp's own default is another. (Nor
// through GameDataPrefs: this runs while it is made.)
int64_t StoredStamp(std::string_view key) {
  const std::optional<std::string> text = CommonPrefsMgr::Instance().PeekString(key);
  const std::optional<int64_t> value = text ? CommonPrefsMgr::ParseLong(*text) : std::nullopt;
  if (!value) return 0;
  return *value > Engine::DateTime::MinUnixSeconds && *value <= Engine::DateTime::MaxUnixSeconds ? *value : 0;
}

}  // namespace

void RewardClock::Start(Engine::DateTime clock) {
  started_ = true;
  latestRealtime_ = Engine::Time::realtimeSinceStartup();
  // The offline stamp's "never" lies far in the future and is no time that was seen: StoredStamp
  // drops it with every other value outside the calendar.
  storedSeconds_ = StoredStamp(kTimeLatestSeen);
  int64_t seen = storedSeconds_;
  for (std::string_view key : {"Time_RecordOnline", "Time_RecordOffline", "Time_RecordAlive"}) {
    seen = std::max(seen, StoredStamp(key));
  }
  latest_ = seen > Utils::ToSecond(clock) ? FromSeconds(seen) : clock;
}

Engine::DateTime RewardClock::Now() {
  const Engine::DateTime clock = Common::GameCore::TimeMgr::Instance().NowTime();
  if (!started_) Start(clock);
  const double realtime = Engine::Time::realtimeSinceStartup();
  const Engine::DateTime carried = latest_.AddSeconds(std::max(0.0, realtime - latestRealtime_));
  Engine::DateTime now = clock;
  if (carried > clock) {
    now = carried;
    const double setBack = carried.SecondsSince(clock);
    if (setBack >= kReportedSetBackSeconds && setBack > largestSetBack_ * 2) {
      Engine::Log::Warn("RewardClock: the clock is {:.0f} s behind the latest time seen; rewards count from the latest",
                        setBack);
    }
    largestSetBack_ = std::max(largestSetBack_, setBack);
  }
  latest_ = now;
  latestRealtime_ = realtime;
  if (const int64_t seconds = Utils::ToSecond(now); seconds > storedSeconds_) {
    storedSeconds_ = seconds;
    CommonPrefsMgr::Instance().SetLong(kTimeLatestSeen, seconds, Common::GameCore::WriteRate::Bounded);
  }
  return now;
}

int64_t RewardClock::NowSeconds() { return Utils::ToSecond(Now()); }

}  // namespace Pasture::Mgr
