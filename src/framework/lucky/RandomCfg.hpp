/*
 * Separates what a weighted draw reads from a row (key, group, weight, special flag) from how the
 * row is stored, so other row types can take part by implementing IRandomCfg.
 */
#pragma once
// Rows that RandomMgr can draw from by weight, and the framework's ready-made row type.

#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace Common::TableRandom {

class IRandomCfg {
 public:
  virtual ~IRandomCfg() = default;
  // Must not be negative: Draw takes a negative key from Pick as "nothing left" and stops.
  virtual int Key() const = 0;
  virtual int Group() const = 0;
  virtual int Weight() const = 0;
  virtual bool IsSpecial() const = 0;
};

class RandomCfg : public Common::GameCore::AbstractConfig, public IRandomCfg {
 public:
  PASTURE_CONFIG_ROW(RandomCfg, "Common.TableRandom.RandomCfg", key, group, goodsId, weight, bSpecial)

  int Key() const override { return key; }
  int Group() const override { return group; }
  int GoodsId() const { return goodsId; }
  int Weight() const override { return weight; }
  bool IsSpecial() const override { return bSpecial; }

  int key = 0;
  int group = 0;
  int goodsId = 0;
  int weight = 0;
  bool bSpecial = false;
};

}  // namespace Common::TableRandom
