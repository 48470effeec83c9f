/*
 * Runs a clock that adds the real seconds passed since the last synchronisation to the time
 * received then, and reads the device's local time otherwise.
 */
#include "framework/core/TimeMgr.hpp"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"

namespace Common::GameCore {

Engine::DateTime TimeMgr::NowTime() const {
  if (isUseNetTime && isSynced) {
    double elapsed = Engine::Time::realtimeSinceStartup() - m_LastSyncTime;
    // Rounded to whole milliseconds: 1.2346 s elapsed moves the clock on by 1235 ms.
    return m_NetTime.AddMilliseconds(std::round(elapsed * 1000.0));
  }
  return Engine::Time::LocalNow();
}

void TimeMgr::SyncTime(Engine::DateTime dt) {
  Engine::Log::Info("同步网络时间: {}", dt.ToIsoString());
  isSynced = true;
  m_NetTime = dt;
  m_LastSyncTime = Engine::Time::realtimeSinceStartup();
}

int64_t TimeUtil::ToTimeStamp(Engine::DateTime dateTime) { return dateTime.ToUnixMilliseconds(); }

Engine::DateTime TimeUtil::ToDateTime(int64_t milliseconds) { return Engine::DateTime::FromUnixMilliseconds(milliseconds); }

Engine::DateTime TimeUtil::ToDateTime(int32_t seconds) {
  // Widened before multiplying, since a 32-bit product would overflow past 2147483 seconds, less
  // than 25 days.
  return Engine::DateTime::FromUnixMilliseconds(static_cast<int64_t>(seconds) * 1000);
}

std::string TimeUtil::GetNowDateTimeString() {
  Engine::DateTime local = TimeMgr::Instance().NowTime();
  // At a local offset of +9 hours, 15:00 becomes 06:00 universal here and 14:00 after the 8 hours.
  Engine::DateTime utc = local.AddTicks(-Engine::Time::LocalOffsetSeconds() * Engine::DateTime::TicksPerSecond);
  Engine::DateTime t = utc.AddHours(8);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                     t.Second());
}

}  // namespace Common::GameCore
