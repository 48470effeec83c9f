#pragma once
// A balance model of the board: it reads the plain tables (assets-src/tables) and plays a greedy
// player second by second. Numbers are long double: pacing needs magnitudes, not exact digits, and
// the range covers every level.
//
// What it models: production every 2 s (doubled while double likes run), free production every
// 10 s (taps on its button add 2 s; gift boxes by the level's rate), the shop's price rule with its
// per-purchase growth, merges with their coins, first-merge and repeated-merge rewards and the seat
// counter, the online bonus, the fly box, the boosts, the welcome-back reward between sessions.
// What it leaves out: animations (a dialog costs a few idle seconds instead), the gift module.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Sim {

struct Level {
  long double earn = 0;  // likes per 2-second cycle
  long double cost = 0;  // base price
  int gem = 0;           // first-merge diamonds
  int gold = 0;          // first-merge coins
  int offlineLimit = 0;
  double giftRate = 0;
  int giftMin = 1;
  int giftMax = 1;
};

struct GemStage {
  double stage = 0;
  std::vector<int> first, repeat, online, times;
  double merge = 0, online_ = 0, flying = 0;
};

struct GoldStage {
  double stage = 0;
  std::vector<int> times;
  double merge = 0, online_ = 0, flying = 0;
};

struct Tables {
  std::vector<Level> levels;     // [1] ... [50]; [0] unused
  std::vector<int> seatMerges;   // [1] ... [25]; [0] unused
  std::map<int, double> system;  // SystemCfg values as numbers
  std::vector<GemStage> gems;
  std::vector<GoldStage> golds;
  std::vector<double> times;     // RewardTimesValue in key order

  double Sys(int key) const;
};

// Reads AnimalTypeCfg, SeatCfg, SystemCfg, GemStageCfg, GoldStageCfg and RewardTimesValue from
// `dir`; nullopt with a reason in `error`.
std::optional<Tables> LoadTables(const std::string& dir, std::string& error);

enum class BuyRule {
  Quick,  // the main screen's quick purchase: the cheapest of the last few buildable levels
  Value,  // the shop: the most level-1 animals per like among the levels for sale
};

struct Profile {
  double actionsPerSecond = 1.0;  // drags, taps and purchases a player manages
  bool videos = false;            // watches every rewarded video offered
  bool boosts = true;             // spends coins and diamonds on the boosts
  bool release = true;            // releases the lowest animal when the board is stuck
  BuyRule buy = BuyRule::Quick;
  int sessionSeconds = 0;         // 0: one endless session
  int sessionsPerDay = 4;
  uint64_t seed = 1;
};

struct Snapshot {
  int64_t wallSeconds = 0;
  int64_t activeSeconds = 0;
  int level = 1;
  int grounds = 0;
  long double likes = 0;
  long double speed = 0;  // likes per second, boosts included
  int64_t coins = 0;
  double diamonds = 0;
  int64_t merges = 0;
  int64_t purchases = 0;
  int64_t releases = 0;
  int64_t videos = 0;
  int64_t doubleBought = 0;  // double likes bought with diamonds
  int64_t autoBought = 0;    // automatic merging bought with coins
};

struct Report {
  // First time (active seconds and wall seconds) each player level / ground count was reached.
  std::map<int, Snapshot> levels;
  std::map<int, Snapshot> grounds;
  std::vector<Snapshot> marks;  // at the requested active-time marks, in order
  Snapshot end;
};

// Plays until `activeSeconds` of play (sessions included) or level 50; `marks` are active seconds.
Report Run(const Tables& tables, const Profile& profile, int64_t activeSeconds, const std::vector<int64_t>& marks);

// The shop price of one animal: base x trunc(growth^n x 10) / 10, the factor capped at 2^31 - 1.
long double Price(const Tables& tables, int level, int purchases);

}  // namespace Sim
