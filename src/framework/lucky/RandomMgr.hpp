#pragma once
// Weighted draws of row keys from a configuration table: within one group or any (a negative group),
// with or without special rows, several times with or without repetition, or among given keys only.
// Draws take the engine's random stream, so a seeded run repeats them.
//
// Rows whose weight is 0 or negative can never be drawn. A draw that cannot be made (no draws asked
// for, no row left) is logged and gives an empty list (the single-draw forms give -1).

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/lucky/RandomCfg.hpp"

namespace Common::TableRandom {

struct RandomCandidate {
  int key = 0;
  int weight = 0;
};

class RandomMgr : public Engine::Singleton<RandomMgr> {
 public:
  template <class T>
  std::vector<int> Range(int group, int times, bool canRepeat, bool includeSpecial, std::string_view tableName = {}) {
    return RangeInternal<T>(group, times, canRepeat, includeSpecial, {}, tableName);
  }

  // One draw that avoids the keys of `excludeArray`; -1 when nothing is left.
  template <class T>
  int Range(int group, const std::vector<int>& excludeArray, bool includeSpecial, std::string_view tableName = {}) {
    return First(RangeInternal<T>(group, 1, false, includeSpecial, excludeArray, tableName));
  }

  // One draw among the keys of `includeArray`, in any group; -1 when none of them can be drawn.
  template <class T>
  int Range(const std::vector<int>& includeArray, bool includeSpecial, std::string_view tableName = {}) {
    std::vector<int> exclude;
    for (const T* row : Rows<T>(tableName)) {
      const IRandomCfg& cfg = *row;
      if (std::find(includeArray.begin(), includeArray.end(), cfg.Key()) == includeArray.end())
        exclude.push_back(cfg.Key());
    }
    return First(RangeInternal<T>(-1, 1, false, includeSpecial, exclude, tableName));
  }

  template <class T>
  std::vector<int> RangeInternal(int group, int times, bool canRepeat, bool includeSpecial,
                                 const std::vector<int>& excludeArray, std::string_view tableName = {}) {
    std::vector<RandomCandidate> rows;
    for (const T* row : Rows<T>(tableName)) {
      const IRandomCfg& cfg = *row;
      rows.push_back(Candidate(cfg, group, includeSpecial));
    }
    return Draw(std::move(rows), group, times, canRepeat, excludeArray);
  }

  // The draw itself over rows already reduced to key and weight (weight < 0 marks a row outside the
  // group or a special row left out). Exposed for the tests of the weighting.
  static std::vector<int> Draw(std::vector<RandomCandidate> rows, int group, int times, bool canRepeat,
                               const std::vector<int>& excludeArray);
  // The key that a random number r in [0, 1] picks among the drawable rows not in `excluded`, or -1.
  static int Pick(const std::vector<RandomCandidate>& rows, const std::vector<int>& excluded, double r);

 private:
  friend class Engine::Singleton<RandomMgr>;
  RandomMgr() = default;

  static RandomCandidate Candidate(const IRandomCfg& cfg, int group, bool includeSpecial) {
    const bool inGroup = group < 0 || cfg.Group() == group;
    const bool allowed = includeSpecial || !cfg.IsSpecial();
    return {cfg.Key(), inGroup && allowed ? cfg.Weight() : -1};
  }
  template <class T>
  static std::vector<const T*> Rows(std::string_view tableName) {
    return Common::GameCore::ConfigMgr::Instance().GetAllConfig<T>(tableName);
  }
  static int First(const std::vector<int>& keys) { return keys.empty() ? -1 : keys.front(); }
};

}  // namespace Common::TableRandom
