/*
 * Turns configured prize limits and stored draw counts into decisions about who may still draw.
 * Rows come from ConfigMgr, and counts live in the preferences per group, so rows sharing a group
 * share their counts. A request hands the first allowed row's group to the caller's handle; once
 * the response arrives, OnResponse updates the counts and the feedback runs. Today's count is
 * valid only together with its stored day number, which must be written with it.
 */
#include "framework/lucky/LuckyDogModel.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "framework/config/ConfigMgr.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"

namespace LuckyDog {

namespace {

// Stands for "no limit" in the summed results; in the rows themselves a negative limit means that.
constexpr int kUnlimited = std::numeric_limits<int>::max();

Common::GameCore::CommonPrefsMgr& Prefs() { return Common::GameCore::CommonPrefsMgr::Instance(); }

// Days since 0001-01-01 of the framework's clock.
int64_t Today() { return Common::GameCore::TimeMgr::Instance().NowTime().Ticks() / Engine::DateTime::TicksPerDay; }

// Sums are built in 64 bits and capped here, so adding several large limits cannot overflow int.
int64_t ClampedSum(int64_t sum) { return std::min<int64_t>(sum, kUnlimited); }

}  // namespace

// A cash value of 1250 reads 12.50元, and 500 reads 5.00元.
std::string LuckyDogCfg::RewardMsg() const {
  if (rewardType == 1) return fmt::format("{:.2f}元", CashValue());
  return fmt::format("{}现金豆", PointAmount());
}

// A nonzero code that is not listed here leaves the counts untouched, so the group stays drawable
// after it.
bool LuckyDogModel::IsUsedUpCode(int code) {
  switch (code) {
    case 10001:
    case 10002:
    case 10012:
    case 10013:
    case 10014:
    case -10001:
      return true;
    default:
      return false;
  }
}

std::vector<const LuckyDogCfg*> LuckyDogModel::GetLuckyDogTableByLotteryType(int lotteryType) {
  auto it = m_luckyDogCfgDict.find(lotteryType);
  // The caller gets a copy of the list, so filtering it, as the reward-type variant does, leaves
  // the cached one whole.
  if (it != m_luckyDogCfgDict.end()) return it->second;
  std::vector<const LuckyDogCfg*> rows = Common::GameCore::ConfigMgr::Instance().GetAllConfig<LuckyDogCfg>(
      {}, [lotteryType](const Common::GameCore::IConfig& row) {
        return static_cast<const LuckyDogCfg&>(row).lotteryType == lotteryType;
      });
  // An unreadable table is not remembered, so a later call may still find it.
  if (!rows.empty()) m_luckyDogCfgDict.emplace(lotteryType, rows);
  return rows;
}

std::vector<const LuckyDogCfg*> LuckyDogModel::GetLuckyDogTableByLotteryTypeAndRewardType(
    int lotteryType, ELuckyDogRewardType rewardType) {
  std::vector<const LuckyDogCfg*> rows = GetLuckyDogTableByLotteryType(lotteryType);
  std::erase_if(rows, [rewardType](const LuckyDogCfg* cfg) { return cfg->RewardType() != rewardType; });
  return rows;
}

// Covers all lottery types and asks ConfigMgr on each call, without using the cache.
std::vector<const LuckyDogCfg*> LuckyDogModel::GetAllLuckyDogTableWithRewardType(ELuckyDogRewardType rewardType) {
  return Common::GameCore::ConfigMgr::Instance().GetAllConfig<LuckyDogCfg>(
      {}, [rewardType](const Common::GameCore::IConfig& row) {
        return static_cast<const LuckyDogCfg&>(row).RewardType() == rewardType;
      });
}

int LuckyDogModel::GetTotalTimes(const std::vector<const LuckyDogCfg*>& cfgs, ELuckyDogRewardType rewardType,
                                 bool bToday) {
  int64_t sum = 0;
  for (const LuckyDogCfg* cfg : cfgs) {
    if (cfg->RewardType() != rewardType) continue;
    const int limit = bToday ? cfg->limitInDay : cfg->limitInLife;
    if (limit < 0) return kUnlimited;
    sum += limit;
  }
  return static_cast<int>(ClampedSum(sum));
}

int LuckyDogModel::GetRemainTimes(const std::vector<const LuckyDogCfg*>& cfgs, ELuckyDogRewardType rewardType,
                                  bool bToday) {
  int64_t sum = 0;
  for (const LuckyDogCfg* cfg : cfgs) {
    if (cfg->RewardType() != rewardType) continue;
    const int limit = bToday ? cfg->limitInDay : cfg->limitInLife;
    if (limit < 0) return kUnlimited;
    const int used = bToday ? GetTodayUseTimes(cfg->group) : GetUseTimes(cfg->group);
    sum += static_cast<int64_t>(limit) - used;
  }
  return static_cast<int>(ClampedSum(sum));
}

// Both limits must hold. A limit of 0 blocks the group, since counts are read as 0 or more and
// never fall below it.
bool LuckyDogModel::IsAllowed(const LuckyDogCfg& cfg) {
  const bool today = cfg.limitInDay < 0 || GetTodayUseTimes(cfg.group) < cfg.limitInDay;
  const bool life = cfg.limitInLife < 0 || GetUseTimes(cfg.group) < cfg.limitInLife;
  return today && life;
}

bool LuckyDogModel::TryGetLuckyDogCfgsWithCount(const std::vector<const LuckyDogCfg*>& cfgs, int count,
                                                std::vector<const LuckyDogCfg*>& result) {
  // Entries already in `result` are kept and do not count towards `count`; a negative `count` is
  // treated as 0.
  const std::size_t before = result.size();
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  for (const LuckyDogCfg* cfg : cfgs) {
    if (result.size() - before >= wanted) break;
    if (!IsAllowed(*cfg)) continue;
    // With a count of 5, a daily limit of 3 and 1 draw used today, the row is added twice and
    // later rows fill the rest. A row without a daily limit takes all remaining places.
    int64_t copies = cfg->limitInDay < 0 ? static_cast<int64_t>(wanted)
                                         : static_cast<int64_t>(cfg->limitInDay) - GetTodayUseTimes(cfg->group);
    while (copies-- > 0 && result.size() - before < wanted) result.push_back(cfg);
  }
  return result.size() > before;
}

const LuckyDogCfg* LuckyDogModel::RequestWithLuckyDogTable(const std::vector<const LuckyDogCfg*>& cfgs,
                                                           const Handle& handle, Feedback feedback) {
  // Table order decides which row is drawn; nothing is random here.
  auto it = std::find_if(cfgs.begin(), cfgs.end(), [this](const LuckyDogCfg* cfg) { return cfg && IsAllowed(*cfg); });
  if (it == cfgs.end() || !handle) return nullptr;
  const LuckyDogCfg* cfg = *it;
  // The callback keeps `this` and the row pointer, so both must stay valid until the response. The
  // handle may also respond at once, in which case the feedback runs before this method returns.
  handle(cfg->group, [this, cfg, feedback = std::move(feedback)](int code) {
    // Counting comes first, so the feedback already sees the updated counts.
    OnResponse(*cfg, code);
    if (feedback) feedback(*cfg, code);
  });
  return cfg;
}

const LuckyDogCfg* LuckyDogModel::RequestWithLuckyDogId(int key, const Handle& handle, Feedback feedback) {
  const LuckyDogCfg* cfg = Common::GameCore::ConfigMgr::Instance().GetConfig<LuckyDogCfg>(key);
  if (!cfg) return nullptr;
  // The temporary list may go away after the call, because the callback holds the row pointer and
  // not the list.
  return RequestWithLuckyDogTable({cfg}, handle, std::move(feedback));
}

void LuckyDogModel::OnResponse(const LuckyDogCfg& cfg, int code) {
  if (code == 0) {
    // A count from an earlier day reads as 0, so the first success of a new day stores 1.
    SetTodayUseTimes(cfg.group, GetTodayUseTimes(cfg.group) + 1);
    SetUseTimes(cfg.group, GetUseTimes(cfg.group) + 1);
  } else if (IsUsedUpCode(code)) {
    // With a lifetime limit of 5 and 2 draws used, this stores 5, and IsAllowed then refuses the
    // group.
    SetUseTimes(cfg.group, std::max(cfg.limitInLife, 0));
  }
}

// These key texts locate counts that are already saved; changing one makes its counts read as 0.
std::string LuckyDogModel::UseTimesKey(int group) { return fmt::format("get_luckydog_group_use_times_{}", group); }
std::string LuckyDogModel::TodayUseTimesKey(int group) {
  return fmt::format("get_luckydog_group_today_use_times_{}", group);
}
std::string LuckyDogModel::TodayDayKey(int group) { return fmt::format("get_luckydog_group_today_day_{}", group); }

int LuckyDogModel::ReadCount(const std::string& key) {
  const std::string text = Prefs().GetString(key, "0");
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number in int range: "12x", a negative or an overflowing value all
  // count as 0.
  if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return 0;
  return value;
}

int LuckyDogModel::GetUseTimes(int group) { return ReadCount(UseTimesKey(group)); }
void LuckyDogModel::SetUseTimes(int group, int times) { Prefs().SetString(UseTimesKey(group), std::to_string(times)); }

int LuckyDogModel::GetTodayUseTimes(int group) {
  // The default -1 matches no day number, so a group never drawn reads 0. Any other day does too,
  // even a later one after the clock was set back.
  if (Prefs().GetLong(TodayDayKey(group), -1) != Today()) return 0;
  return ReadCount(TodayUseTimesKey(group));
}

void LuckyDogModel::SetTodayUseTimes(int group, int times) {
  // Without the new day number, the count written next would be read as 0.
  Prefs().SetLong(TodayDayKey(group), Today());
  Prefs().SetString(TodayUseTimesKey(group), std::to_string(times));
}

}  // namespace LuckyDog
