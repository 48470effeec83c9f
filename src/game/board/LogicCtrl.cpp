/*
 * Turns a stored balance into a reward stage and draws weighted indices. A balance is read from
 * the preferences, divided by its setting from SystemCfg, and the ratio is matched against the
 * stage table; nothing is cached, so each call sees the current balance and tables. The draw is
 * split in two, so that the walk over the weights can be run with a given number instead of a
 * random one.
 */
#include "game/board/LogicCtrl.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"

namespace Pasture {

namespace {

using Common::GameCore::ConfigMgr;

// The last row, in table order, whose stage r has reached.
template <class Row>
const Row* Walk(double r) {
  // Searching from the back makes the first match the last row reached: with stages 0, 10 and 50 a
  // ratio of 12 fails at 50 and stops at 10. A ratio below every stage, or an empty table, gives
  // nullptr.
  const std::vector<const Row*> rows = ConfigMgr::Instance().GetAllConfig<Row>();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (r >= (*it)->stage) return *it;
  }
  return nullptr;
}

// A zero or negative divisor would turn every balance into infinity or NaN; such a table is
// broken, so the balance counts as nothing and the first stage applies.
bool UsableDivisor(double divisor, Cfg::SystemType type) {
  // NaN fails the first comparison, so it is refused along with zero and negatives.
  if (divisor > 0 && std::isfinite(divisor)) return true;
  Engine::Log::Error("LogicCtrl: stage divisor (SystemCfg {}) is {}; the balance counts as 0",
                     static_cast<int>(type), divisor);
  return false;
}

float GemRatio(float diamonds, float divisor) {
  if (!UsableDivisor(divisor, Cfg::SystemType::_109)) return 0.0f;
  return diamonds / divisor;
}

double GoldRatio(int64_t coins, int64_t divisor) {
  if (!UsableDivisor(static_cast<double>(divisor), Cfg::SystemType::_110)) return 0.0;
  return static_cast<double>(coins) / static_cast<double>(divisor);
}

}  // namespace

float LogicCtrl::gemCount() const { return Manage::GameDataPrefs::Instance().DiamondCount(); }

int64_t LogicCtrl::gameGold() const { return Manage::GameDataPrefs::Instance().CoinCount(); }

const Cfg::GemStageCfg* LogicCtrl::CurrentGemStage() const {
  return Walk<Cfg::GemStageCfg>(GemRatio(gemCount(), Cfg::SystemCfg::GetFloat(Cfg::SystemType::_109)));
}

const Cfg::GoldStageCfg* LogicCtrl::CurrentGoldStage() const {
  return Walk<Cfg::GoldStageCfg>(GoldRatio(gameGold(), Cfg::SystemCfg::GetLong(Cfg::SystemType::_110)));
}

int32_t LogicCtrl::GetGemStageKey() const {
  // The inputs are kept in locals so that the logged numbers are the very ones the key was derived
  // from.
  const float diamonds = gemCount();
  const float divisor = Cfg::SystemCfg::GetFloat(Cfg::SystemType::_109);
  const float r = GemRatio(diamonds, divisor);
  const Cfg::GemStageCfg* row = Walk<Cfg::GemStageCfg>(r);
  const int32_t key = row ? row->Key() : 1;
  Engine::Log::Info("GetGemStageKey  {} {} {} {}", diamonds, divisor, r, key);
  return key;
}

double LogicCtrl::GetGemStage() const {
  const Cfg::GemStageCfg* row = CurrentGemStage();
  return row ? row->stage : 0.0;
}

int32_t LogicCtrl::GetGoldStageKey() const {
  const int64_t coins = gameGold();
  const int64_t divisor = Cfg::SystemCfg::GetLong(Cfg::SystemType::_110);
  const double r = GoldRatio(coins, divisor);
  const Cfg::GoldStageCfg* row = Walk<Cfg::GoldStageCfg>(r);
  const int32_t key = row ? row->Key() : 1;
  Engine::Log::Info("GetGoldStageKey  {} {} {} {}", coins, divisor, r, key);
  return key;
}

double LogicCtrl::GetGoldStage() const {
  const Cfg::GoldStageCfg* row = CurrentGoldStage();
  return row ? row->stage : 0.0;
}

int32_t LogicCtrl::RandomByWeight(std::span<const int> weights) {
  if (weights.empty()) {
    Engine::Log::Error("LogicCtrl.RandomByWeight: no weights; index 0");
    return 0;
  }
  return PickByWeight(weights, Engine::Random::Value());
}

int32_t LogicCtrl::PickByWeight(std::span<const int> weights, float v) {
  if (weights.empty()) return 0;
  // 64-bit sums: a table of large weights must not wrap around.
  int64_t total = 0;
  for (int w : weights) total += w;
  const float target = v * static_cast<float>(total);
  int64_t running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    running += weights[i];
    // With weights 1, 0, 3 the total is 4: a draw of 0.2 gives target 0.8 and index 0, while 0.25
    // gives exactly 1, which passes both index 0 and the zero weight and ends at index 2.
    if (target < static_cast<float>(running)) return static_cast<int32_t>(i);
  }
  // Reached when the target is not below the full sum, as with a draw of exactly 1.
  return static_cast<int32_t>(weights.size() - 1);
}

}  // namespace Pasture
