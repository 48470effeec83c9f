#pragma once
// The lucky-draw model: prizes by lottery type, their groups' draws counted today and ever in the
// framework's preferences, the next prize that the limits still allow, and the caller's own draw.
//
// The counts of today belong to the day (by TimeMgr::NowTime) on which they were written: on a later
// day they read as 0 again. The day is stored beside each group's count, so a day change needs no
// sweep over the groups.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/BaseControl.hpp"
#include "framework/lucky/LuckyDogCfg.hpp"

namespace LuckyDog {

class LuckyDogModel : public Common::GameCore::MVC::BaseModel<LuckyDogModel> {
 public:
  // `response(code)` reports the outcome of a draw that `handle(group, response)` started.
  using Response = std::function<void(int code)>;
  using Handle = std::function<void(int group, Response response)>;
  using Feedback = std::function<void(const LuckyDogCfg& cfg, int code)>;

  // Codes of a draw after which the group can never draw again.
  static bool IsUsedUpCode(int code);

  std::vector<const LuckyDogCfg*> GetLuckyDogTableByLotteryType(int lotteryType);
  std::vector<const LuckyDogCfg*> GetLuckyDogTableByLotteryTypeAndRewardType(int lotteryType,
                                                                             ELuckyDogRewardType rewardType);
  std::vector<const LuckyDogCfg*> GetAllLuckyDogTableWithRewardType(ELuckyDogRewardType rewardType);

  // Sums over the rows of that reward type; any unlimited (negative) limit gives the largest int.
  int GetTotalTimes(const std::vector<const LuckyDogCfg*>& cfgs, ELuckyDogRewardType rewardType, bool bToday);
  int GetRemainTimes(const std::vector<const LuckyDogCfg*>& cfgs, ELuckyDogRewardType rewardType, bool bToday);

  // Whether the row's group may still draw today and ever.
  bool IsAllowed(const LuckyDogCfg& cfg);
  // Up to `count` entries: each allowed row as often as its group may still draw today. True when
  // at least one entry was added.
  bool TryGetLuckyDogCfgsWithCount(const std::vector<const LuckyDogCfg*>& cfgs, int count,
                                   std::vector<const LuckyDogCfg*>& result);

  // Starts the caller's draw for the first allowed row and returns it; nullptr (nothing called) when
  // no row is allowed. The counts change when `response` comes.
  const LuckyDogCfg* RequestWithLuckyDogTable(const std::vector<const LuckyDogCfg*>& cfgs, const Handle& handle,
                                              Feedback feedback);
  const LuckyDogCfg* RequestWithLuckyDogId(int key, const Handle& handle, Feedback feedback);

  int GetUseTimes(int group);
  void SetUseTimes(int group, int times);
  int GetTodayUseTimes(int group);
  void SetTodayUseTimes(int group, int times);
  int GroupUseTimes(int group) { return GetUseTimes(group); }
  int GroupTodayUseTimes(int group) { return GetTodayUseTimes(group); }

  static std::string UseTimesKey(int group);
  static std::string TodayUseTimesKey(int group);
  static std::string TodayDayKey(int group);

 private:
  friend class Engine::Singleton<LuckyDogModel>;
  LuckyDogModel() = default;

  void OnResponse(const LuckyDogCfg& cfg, int code);
  static int ReadCount(const std::string& key);

  std::map<int, std::vector<const LuckyDogCfg*>> m_luckyDogCfgDict;
};

class LuckyDogControl : public Common::GameCore::MVC::BaseControl<LuckyDogControl> {
 protected:
  void Init() override {}

 private:
  friend class Engine::Singleton<LuckyDogControl>;
  LuckyDogControl() = default;
};

}  // namespace LuckyDog
