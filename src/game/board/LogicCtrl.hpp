#pragma once
// Reward stages and the weighted draw the bonus dialogs share. The stage of a balance is the last
// row, in table order, whose `stage` the balance (divided by its setting) has reached; with the
// stages rising through the file that is the highest one reached.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Singleton.hpp"

namespace Pasture {

namespace Cfg {
class GemStageCfg;
class GoldStageCfg;
}  // namespace Cfg

class LogicCtrl : public Engine::Singleton<LogicCtrl> {
 public:
  // The stored balances.
  float gemCount() const;
  int64_t gameGold() const;

  // Key of the current diamond stage (1 when no row applies); logs the inputs and the result.
  int32_t GetGemStageKey() const;
  // `stage` of the current diamond stage, 0 when no row applies.
  double GetGemStage() const;
  int32_t GetGoldStageKey() const;
  double GetGoldStage() const;

  // The rows themselves, nullptr when none applies.
  const Cfg::GemStageCfg* CurrentGemStage() const;
  const Cfg::GoldStageCfg* CurrentGoldStage() const;

  // An index drawn in proportion to the weights from the engine's random stream. A weight of 0 is
  // never drawn unless it is the last entry and the draw lands exactly on the total; an empty list
  // gives 0 (logged).
  static int32_t RandomByWeight(std::span<const int> weights);
  static int32_t RandomByWeight(const std::vector<int>& weights) {
    return RandomByWeight(std::span<const int>(weights));
  }
  // The same walk for a given draw v in [0, 1].
  static int32_t PickByWeight(std::span<const int> weights, float v);

 private:
  friend class Engine::Singleton<LogicCtrl>;
  LogicCtrl() = default;
};

}  // namespace Pasture
