#pragma once
// The game's clock: the server's time once it was synchronised, the device's before (or when the
// host switches network time off). TimeUtil converts between date-times and millisecond stamps.

#include <cstdint>
#include <string>

#include "engine/core/Singleton.hpp"
#include "engine/time/DateTime.hpp"

namespace Common::GameCore {

class TimeMgr : public Engine::Singleton<TimeMgr> {
 public:
  Engine::DateTime NowTime() const;
  void SyncTime(Engine::DateTime dt);

  bool isUseNetTime = true;
  bool isSynced = false;
  Engine::DateTime m_NetTime;
  // Real seconds since start at the synchronisation. Kept in double: a float loses whole
  // milliseconds after a few hours of play.
  double m_LastSyncTime = 0;
};

class TimeUtil {
 public:
  // Milliseconds since 1970-01-01 00:00:00 of the same clock, the fraction cut off towards zero.
  static int64_t ToTimeStamp(Engine::DateTime dateTime);
  static Engine::DateTime ToDateTime(int64_t milliseconds);
  static Engine::DateTime ToDateTime(int32_t seconds);
  // NowTime taken as local time, converted to universal time, plus 8 hours: "2024-03-05 14:07:09".
  static std::string GetNowDateTimeString();
};

}  // namespace Common::GameCore
