/*
 * Draws row keys by weight, calling Pick once per draw with a fresh random value. Without
 * repetition, each drawn key joins the exclusions, so its weight leaves the total for the next
 * pick.
 */
#include "framework/lucky/RandomMgr.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"

namespace Common::TableRandom {

namespace {

bool Contains(const std::vector<int>& keys, int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

}  // namespace

std::vector<int> RandomMgr::Draw(std::vector<RandomCandidate> rows, int group, int times, bool canRepeat,
                                 const std::vector<int>& excludeArray) {
  std::vector<int> keys;
  if (times <= 0) {
    Engine::Log::Error("抽奖次数不能为0");
    return keys;
  }
  // With repetition allowed, `excludeArray` has no effect.
  std::vector<int> excluded = canRepeat ? std::vector<int>{} : excludeArray;
  // The cap keeps a huge `times` from reserving memory up front.
  keys.reserve(static_cast<std::size_t>(std::min(times, 1024)));
  for (int i = 0; i < times; ++i) {
    const int key = Pick(rows, excluded, Engine::Random::Value());
    if (key < 0) {
      Engine::Log::Error("已经没有物品可抽: group = {0}, times = {1}", group, times);
      // Keys drawn before the rows ran out are still returned.
      return keys;
    }
    keys.push_back(key);
    if (!canRepeat) excluded.push_back(key);
  }
  return keys;
}

int RandomMgr::Pick(const std::vector<RandomCandidate>& rows, const std::vector<int>& excluded, double r) {
  int64_t total = 0;
  for (const RandomCandidate& row : rows)
    if (row.weight > 0 && !Contains(excluded, row.key)) total += row.weight;
  if (total <= 0) return -1;
  // r of exactly 1 would land past the last row: it takes the last one.
  const int64_t b = std::clamp<int64_t>(static_cast<int64_t>(std::floor(r * static_cast<double>(total))), 0, total - 1);
  int64_t sum = 0;
  int last = -1;
  // Weights 2, 3 and 5 with r = 0.45 give b = 4; the running sums 2 and 5 pick the second row. The
  // filter must match the one used for the total.
  for (const RandomCandidate& row : rows) {
    if (row.weight <= 0 || Contains(excluded, row.key)) continue;
    sum += row.weight;
    last = row.key;
    if (b < sum) return row.key;
  }
  return last;
}

}  // namespace Common::TableRandom
