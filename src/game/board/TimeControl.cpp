/*
 * Stamps the moments of leaving and returning in GameDataPrefs and works out the time away from
 * them. Pausing or quitting writes the offline stamp; resuming writes the online stamp, then
 * shortens the running boosts by the difference. The welcome-back check adds that same difference
 * to a stored total, which the award calculation turns into likes, so the check has to run before
 * the award is read.
 */
#include "game/board/TimeControl.hpp"

#include <algorithm>
#include <limits>

#include "engine/log/Log.hpp"
#include "engine/math/Saturate.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/TimeMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/RewardClock.hpp"
#include "game/board/Tables.hpp"
#include "game/board/Utils.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::Mgr {
namespace {
Engine::Handle<TimeControl>& Current() {
  // Built on first use, so it does not depend on the order in which other files' statics are set
  // up.
  static Engine::Handle<TimeControl> h;
  return h;
}
using Manage::GameDataPrefs;
}  // namespace

TimeControl* TimeControl::Instance() { return Current().Get(); }

int64_t TimeControl::NowSeconds() { return RewardClock::Instance().NowSeconds(); }

void TimeControl::Awake() {
  // The first live component keeps the slot; a later one leaves before it can replace the handle.
  if (TimeControl* first = Current().Get(); first && first != this) {
    Engine::Destroy(gameObject());
    return;
  }
  Current() = Engine::Handle<TimeControl>(this);
  Engine::DontDestroyOnLoad(&gameObject());
}

void TimeControl::Start() { StartRoutine(KeepAliveIE()); }

Engine::Routine TimeControl::KeepAliveIE() {
  while (true) {
    GameDataPrefs::Instance().SetTime_RecordAlive(NowSeconds());
    // The wait hands control back each round; without it the loop would never return.
    co_await Engine::WaitForSecondsRealtime(1);
  }
}

void TimeControl::OnApplicationPause(bool paused) {
  if (paused) {
    GameQuit();
  } else {
    Resume();
  }
}

void TimeControl::OnApplicationQuit() { GameQuit(); }

void TimeControl::GameQuit() { GameDataPrefs::Instance().SetTime_RecordOffline(NowSeconds()); }

void TimeControl::Resume() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Must come before GetOffline, which reads this stamp back; otherwise the previous return would
  // be measured.
  prefs.SetTime_RecordOnline(NowSeconds());
  // Boosts run on the wall clock: the time away is used up (a clock set back takes nothing away).
  const int64_t away = std::max<int64_t>(0, GetOffline());
  // With 100 left and 30 away, 70 is stored. A boost at zero or below is not touched.
  if (const int64_t left = prefs.Time_AutoMerge(); left > 0) prefs.SetTime_AutoMerge(left - away);
  if (const int64_t left = prefs.Time_LikeOutputSpeed(); left > 0) prefs.SetTime_LikeOutputSpeed(left - away);
}

int64_t TimeControl::GetOffline() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int64_t online = prefs.Time_RecordOnline();
  const int64_t offline = prefs.Time_RecordOffline();
  Engine::Log::Info("TimeControl: online {} offline {}", online, offline);
  return online - offline;
}

bool TimeControl::IsOpenWelcomeBackAward() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int32_t passLevel = prefs.PassLevel();
  if (passLevel < Cfg::SystemCfg::GetInt(Cfg::SystemType::_4)) return false;
  // Every call adds the gap again, since the stamps stay as they are. A gap of zero or less adds
  // nothing.
  if (const int64_t gap = GetOffline(); gap > 0) prefs.SetTime_OfflineAdd(Engine::SaturatingAdd(prefs.Time_OfflineAdd(), gap));
  // Short absences add up: with a threshold of 600, two gaps of 400 qualify together.
  return prefs.Time_OfflineAdd() >= Cfg::SystemCfg::GetInt(Cfg::SystemType::_118) && passLevel > 0;
}

TimeControl::WelcomeBackAward TimeControl::GetWelcomeBackAward() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  WelcomeBackAward award;
  UI::MainUI* main = UI::MainUI::Instance();
  const Engine::BigInt speed = main ? main->GetLikeSpeed() : Engine::BigInt();
  const auto* row = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(prefs.PassLevel());
  award.limit = row ? row->OfflineTimeLimit() : 0;
  // The collected time is read as a 32-bit count; more than that is a broken store.
  const int64_t collected = prefs.Time_OfflineAdd();
  award.collected = static_cast<int32_t>(
      std::clamp<int64_t>(collected, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  // In double: 0.29f * 100.0f rounds up to exactly 29 in float, while the percentage is cut to 28.
  const auto factor = static_cast<int64_t>(static_cast<double>(Cfg::SystemCfg::GetFloat(Cfg::SystemType::_119)) * 100.0);
  // A level without a row has limit 0, so nothing is paid.
  const int32_t paid = std::min(award.collected, award.limit);
  // Dividing last keeps the fraction: 3 * 1 * 50 / 100 gives 1, while 50 / 100 first would give 0.
  award.value = speed * Engine::BigInt(paid) * Engine::BigInt(factor) / Engine::BigInt(100);
  award.atLimit = award.collected >= award.limit;
  return award;
}

}  // namespace Pasture::Mgr
