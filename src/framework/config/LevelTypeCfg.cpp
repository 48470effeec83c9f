/*
 * Classifies a level by its position in the cycle of the first row, in table order, that starts at
 * or below it; later rows are not consulted.
 */
#include "framework/config/LevelTypeCfg.hpp"

#include <algorithm>

#include "framework/config/ConfigMgr.hpp"

namespace Common::GameCore {

ELevelType LevelTypeCfg::GetLevelType(int level) {
  for (const LevelTypeCfg* row : ConfigMgr::Instance().GetAllConfig<LevelTypeCfg>()) {
    if (row->left > level) continue;
    // 64-bit so that extreme rows cannot overflow.
    std::int64_t part = static_cast<std::int64_t>(level) - row->left + 1;
    // The last position of a cycle becomes 0, not `interval`: with left 10 and interval 5, level
    // 14 gives 5 % 5 = 0.
    if (row->interval != 0) part %= row->interval;
    if (isBelongTo(part, row->cashLevelOffset)) return ELevelType::Cash;
    if (isBelongTo(part, row->pointLevelOffset)) return ELevelType::Point;
    return ELevelType::Normal;
  }
  return ELevelType::Normal;
}

bool LevelTypeCfg::isBelongTo(std::int64_t part, const std::vector<int>& nums) {
  return std::any_of(nums.begin(), nums.end(), [part](int n) { return n == part; });
}

}  // namespace Common::GameCore
