#pragma once
// Which levels are special: from `left` on, levels repeat in cycles of `interval`, and positions in
// the cycle listed in the offsets are Cash or Point levels.

#include <cstdint>
#include <vector>

#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace Common::GameCore {

enum class ELevelType { Normal = 0, Point = 1, Cash = 2 };

class LevelTypeCfg : public AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(LevelTypeCfg, "Common.GameCore.LevelTypeCfg", key, left, interval, cashLevelOffset,
                     pointLevelOffset)

  int Key() const override { return key; }
  int Left() const { return left; }
  int Interval() const { return interval; }
  const std::vector<int>& CashLevelOffset() const { return cashLevelOffset; }
  const std::vector<int>& PointLevelOffset() const { return pointLevelOffset; }

  // The type of `level` by the first row (in table order) whose `left` is not above it; Normal when
  // there is none. The position is (level - left + 1) mod interval, or unreduced for interval 0.
  static ELevelType GetLevelType(int level);
  static bool isBelongTo(std::int64_t part, const std::vector<int>& nums);

  int key = 0;
  int left = 0;
  int interval = 0;
  std::vector<int> cashLevelOffset;
  std::vector<int> pointLevelOffset;
};

}  // namespace Common::GameCore
