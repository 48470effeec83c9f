/*
 * Plays the economy one second at a time with a greedy player and records when levels and grounds
 * are reached. LoadTables turns six JSON tables into lookups, and Run hands them to a Game, whose
 * Play loop alternates seconds of play with absences. Each Tick first advances production, boosts
 * and timed rewards, then lets the player act, unless a video or dialog still holds them up.
 * Merges drive progress: they pay coins, raise the level, give rewards and open grounds. All
 * random draws come from one seeded generator, so the order of the draws is part of the result.
 */
#include "Sim.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Random.hpp"

namespace Sim {

namespace {

using json = nlohmann::json;

// A file that cannot be opened, cannot be parsed or is not an array gives nullopt, with the path
// in `error`.
std::optional<json> ReadTable(const std::string& dir, const std::string& name, std::string& error) {
  const std::string path = dir + "/" + name + ".json";
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    json doc = json::parse(text.str());
    if (!doc.is_array()) {
      error = path + ": not a JSON array";
      return std::nullopt;
    }
    return doc;
  } catch (const json::exception& e) {
    error = path + ": " + e.what();
    return std::nullopt;
  }
}

// The tables may hold a number as text, which is read at long double precision. Text that is not a
// number, and other JSON types, count as 0.
long double Number(const json& v) {
  if (v.is_string()) return std::strtold(v.get_ref<const std::string&>().c_str(), nullptr);
  if (v.is_number()) return v.get<long double>();
  return 0;
}

// A missing member gives an empty list, which Pick treats as index 0. A text element throws, and
// LoadTables turns that into an error.
std::vector<int> Ints(const json& row, const char* member) {
  std::vector<int> out;
  if (auto it = row.find(member); it != row.end() && it->is_array()) {
    for (const json& v : *it) out.push_back(v.get<int>());
  }
  return out;
}

double Real(const json& row, const char* member) {
  auto it = row.find(member);
  return it == row.end() ? 0.0 : static_cast<double>(Number(*it));
}

// Strict about the type: a number written as text or as 5.0 yields the fallback, not 5.
int Int(const json& row, const char* member, int fallback = 0) {
  auto it = row.find(member);
  return it == row.end() || !it->is_number_integer() ? fallback : it->get<int>();
}

constexpr int kMaxLevel = 50;
constexpr int kMaxCount = 25;
constexpr int kCycle = 2;          // seconds per production cycle
constexpr int kOutputSeconds = 10;  // seconds per free animal
constexpr int kVideoSeconds = 30;   // a rewarded video, start to reward
// Seconds for which a merge that makes a level for the first time holds up the player;
// kDialogSeconds is the same for the smaller rewards.
constexpr int kFirstMergeSeconds = 6;
constexpr int kDialogSeconds = 2;

// Holds the state of one run. Tables and profile are kept by reference and must outlive the
// object.
class Game {
 public:
  Game(const Tables& t, const Profile& p) : t_(t), p_(p), rng_(p.seed) {
    // The board starts with the highest ground that needs 0 merges: if grounds 1 to 4 need none,
    // four are open. Grounds without a table row hold INT_MAX and so stay closed.
    open_ = 1;
    for (int key = 1; key < static_cast<int>(t_.seatMerges.size()); ++key) {
      if (t_.seatMerges[key] == 0 && key > open_) open_ = key;
    }
    open_ = std::min(open_, kMaxCount);
    board_.assign(open_, 0);
    board_[0] = 1;
    // Two level-1 animals, if there is room, give the player a first merge at once.
    if (open_ > 1) board_[1] = 1;
    buys_.assign(kMaxLevel + 1, 0);
    first_.assign(kMaxLevel + 2, false);
    Mark(report_.levels, 1);
    Mark(report_.grounds, open_);
  }

  Report Play(int64_t activeLimit, const std::vector<int64_t>& marks) {
    size_t nextMark = 0;
    while (active_ < activeLimit && level_ < kMaxLevel) {
      // Time away does not advance active_, so the same session boundary would match again on the
      // next pass; justReturned_ forces a Tick in between, without which the loop would never end.
      // With 600-second sessions, 4 a day, the gap is 86400 / 4 - 600 = 21000 seconds.
      if (p_.sessionSeconds > 0 && active_ > 0 && active_ % p_.sessionSeconds == 0 && !justReturned_) {
        GoOffline(86400 / std::max(1, p_.sessionsPerDay) - p_.sessionSeconds);
        justReturned_ = true;
      } else {
        justReturned_ = false;
        Tick();
      }
      // A loop rather than a single test, since several marks can fall due in the same second. A
      // mark of 0 is taken after the first second.
      while (nextMark < marks.size() && active_ >= marks[nextMark]) {
        report_.marks.push_back(Snap());
        ++nextMark;
      }
    }
    report_.end = Snap();
    return report_;
  }

 private:
  // ---- lookups ----
  const Level& L(int level) const { return t_.levels[std::clamp(level, 1, kMaxLevel)]; }
  int SysInt(int key) const { return static_cast<int>(t_.Sys(key)); }

  // Picks the last row whose stage is not above the ratio of diamonds to system key 109, so the
  // table must be in ascending order of stage. With a divisor of 100, 250 diamonds give 2.5. Null
  // if even the lowest stage is out of reach, which callers have to check. The division is in
  // float here but in double in Gold; changing either can move a value across a threshold.
  const GemStage* Gem() const {
    const double div = t_.Sys(109);
    const double r = div > 0 ? static_cast<float>(diamonds_) / static_cast<float>(div) : 0.0;
    for (auto it = t_.gems.rbegin(); it != t_.gems.rend(); ++it) {
      if (r >= it->stage) return &*it;
    }
    return nullptr;
  }
  const GoldStage* Gold() const {
    const double div = t_.Sys(110);
    const double r = div > 0 ? static_cast<double>(coins_) / div : 0.0;
    for (auto it = t_.golds.rbegin(); it != t_.golds.rend(); ++it) {
      if (r >= it->stage) return &*it;
    }
    return nullptr;
  }

  // Draws an index in proportion to its weight. With weights 1 and 3, a draw of 0.2 gives 0.8,
  // below 1, so index 0; a draw of 0.5 gives 2, so index 1. An empty list returns 0 without using
  // up a random number.
  int Pick(const std::vector<int>& weights) {
    if (weights.empty()) return 0;
    long long total = 0;
    for (int w : weights) total += w;
    const float v = Engine::Random::Unit(rng_);
    long long running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      running += weights[i];
      if (v * static_cast<float>(total) < static_cast<float>(running)) return static_cast<int>(i);
    }
    // Reached when no running sum exceeds the scaled draw, as with weights that are all zero.
    return static_cast<int>(weights.size() - 1);
  }
  double Chance() { return Engine::Random::UnitHalfOpen(rng_); }
  double Times(int index) const {
    if (t_.times.empty()) return 1.0;
    return t_.times[std::clamp(index, 0, static_cast<int>(t_.times.size()) - 1)];
  }

  // An animal's earnings are per production cycle, so the sum is divided by the cycle length: two
  // animals earning 5 each make 5 likes a second, or 10 while doubled.
  long double Speed() const {
    long double cycle = 0;
    for (int level : board_) {
      if (level > 0) cycle += L(level).earn;
    }
    return cycle * (doubleLeft_ > 0 ? 2 : 1) / kCycle;
  }

  // ---- bookkeeping ----
  Snapshot Snap() const {
    Snapshot s;
    s.wallSeconds = wall_;
    s.activeSeconds = active_;
    s.level = level_;
    s.grounds = open_;
    s.likes = likes_;
    s.speed = Speed();
    s.coins = coins_;
    s.diamonds = diamonds_;
    s.merges = merges_;
    s.purchases = purchases_;
    s.releases = releases_;
    s.videos = videos_;
    s.doubleBought = doubleBought_;
    s.autoBought = autoBought_;
    return s;
  }
  // Only the first time counts; later calls with the same key change nothing.
  void Mark(std::map<int, Snapshot>& into, int key) {
    if (!into.count(key)) into[key] = Snap();
  }

  // ---- one second of play ----
  void Tick() {
    ++active_;
    ++wall_;
    NewDayCheck();
    // Likes arrive in one lump every second second, so the doubling that counts is the one active
    // at that moment. It is counted down only afterwards.
    if (active_ % kCycle == 0) {
      long double cycle = 0;
      for (int level : board_) {
        if (level > 0) cycle += L(level).earn;
      }
      likes_ += cycle * (doubleLeft_ > 0 ? 2 : 1);
    }
    if (doubleLeft_ > 0) --doubleLeft_;
    // Automatic merging stands still while the player is held up, and its remaining time with it,
    // unlike the doubling above. It makes at most one merge per second.
    if (autoLeft_ > 0 && busy_ == 0) {
      --autoLeft_;
      MergeLowestPair();
    }
    // Free production: a full timer waits for a free ground.
    if (output_ >= kOutputSeconds && PlaceFree()) output_ = 0;
    // Capped, so a full board stores up just one free animal. After a placement the timer goes
    // from 0 to 1 in the same second, which keeps placements 10 seconds apart when nobody speeds
    // them up.
    output_ = std::min(output_ + 1, kOutputSeconds);
    OnlineStep();
    FlyBoxStep();

    // Everything above runs on during a video or dialog; only the player's own actions wait.
    if (busy_ > 0) {
      --busy_;
      return;
    }
    // Rates below one action a second add up over time: at 0.4 the budget goes 0.4, 0.8, 1.0 and
    // the player acts in the third second. The cap prevents a long saved-up burst.
    budget_ = std::min(budget_ + p_.actionsPerSecond, std::max(1.0, p_.actionsPerSecond));
    while (budget_ >= 1.0 && busy_ == 0) {
      if (!Act()) {
        // With nothing left to do, the unused actions are lost instead of being saved.
        budget_ = 0;
        break;
      }
      budget_ -= 1.0;
    }
  }

  void NewDayCheck() {
    const int64_t day = wall_ / 86400;
    // Tests for a different day rather than the next one, because an absence can skip several.
    if (day != day_) {
      day_ = day;
      flyToday_ = 1;
    }
  }

  // Takes the first useful action in a fixed order: merge, boost, open a ground by video, release,
  // buy, speed up production. False means that nothing was possible. By the time an offer is
  // weighed, no two animals below the top level match.
  bool Act() {
    if (MergeLowestPair()) return true;
    if (p_.boosts && Boosts()) return true;
    const int offer = Offer();
    const long double price = Price(t_, offer, buys_[offer]);
    int freeGround = FreeGround();
    if (freeGround < 0 && p_.videos && open_ < kMaxCount) {
      Video();
      AddGround();
      return true;
    }
    const int low = LowestAnimal();
    if (freeGround < 0 && p_.release && low >= 0) {
      // Release and buy in one go, so free production cannot take the ground in between.
      if (board_[low] < offer && likes_ + L(board_[low]).cost >= price) {
        Release(low);
        freeGround = low;
      } else if (output_ >= kOutputSeconds && board_[low] < L(level_).giftMin) {
        // The lowest animal is worth less than what free production brings now.
        Release(low);
        return true;
      }
    }
    if (freeGround >= 0 && likes_ >= price) {
      likes_ -= price;
      // Each purchase raises the price of that level alone, so the count must go up after the
      // price has been paid.
      ++buys_[offer];
      ++purchases_;
      board_[freeGround] = offer;
      return true;
    }
    if (output_ < kOutputSeconds) {
      // An action moves the production timer on by 2 seconds, up to the full mark. Once it is
      // full, more tapping gains nothing and Act reports false.
      output_ = std::min(output_ + 2, kOutputSeconds);
      return true;
    }
    return false;
  }

  // Starts a boost only when the previous one of its kind has run out, doubling before automatic
  // merging. A player who watches videos never pays, so the bought counters stay at zero for them.
  bool Boosts() {
    if (level_ >= SysInt(3) && doubleLeft_ == 0) {
      if (p_.videos) {
        Video();
        // The doubling also runs during the video itself, so its first 30 seconds pass while the
        // player is held up.
        doubleLeft_ += SysInt(116);
        return true;
      }
      if (diamonds_ >= t_.Sys(117)) {
        diamonds_ -= t_.Sys(117);
        doubleLeft_ += SysInt(116);
        ++doubleBought_;
        return true;
      }
    }
    if (level_ >= SysInt(2) && autoLeft_ == 0) {
      if (p_.videos) {
        Video();
        autoLeft_ += SysInt(114);
        return true;
      }
      if (coins_ >= SysInt(115)) {
        coins_ -= SysInt(115);
        autoLeft_ += SysInt(114);
        ++autoBought_;
        return true;
      }
    }
    return false;
  }

  void Video() {
    ++videos_;
    // Added, not set, so waits pile up: a video during a first merge holds the player for 30 + 6
    // seconds.
    busy_ += kVideoSeconds;
  }

  // The level the player buys next.
  int Offer() const {
    // Quick purchase looks at a window of levels ending two below the player's. At level 10 with a
    // window of 3 these are 6, 7 and 8, and the cheapest wins, the lower level on a tie.
    const int p = std::max(level_ - 2, 1);
    const int first = std::max(p - SysInt(103) + 1, 1);
    int best = first;
    for (int level = first; level <= p; ++level) {
      if (Price(t_, level, buys_[level]) < Price(t_, best, buys_[best])) best = level;
    }
    if (p_.buy == BuyRule::Quick) return best;
    // The shop: most level-1 animals per like, among the levels for sale.
    long double bestValue = std::ldexp(1.0L, best - 1) / Price(t_, best, buys_[best]);
    for (int level = 1; level <= level_ - SysInt(102) && level < level_; ++level) {
      const long double value = std::ldexp(1.0L, level - 1) / Price(t_, level, buys_[level]);
      if (value > bestValue) {
        bestValue = value;
        best = level;
      }
    }
    return best;
  }

  void Release(int ground) {
    // Pays back the base cost, not the price reached after repeated purchases.
    likes_ += L(board_[ground]).cost;
    board_[ground] = 0;
    ++releases_;
  }

  int FreeGround() const {
    for (size_t i = 0; i < board_.size(); ++i) {
      if (board_[i] == 0) return static_cast<int>(i);
    }
    return -1;
  }
  int LowestAnimal() const {
    int low = -1;
    for (size_t i = 0; i < board_.size(); ++i) {
      if (board_[i] > 0 && (low < 0 || board_[i] < board_[low])) low = static_cast<int>(i);
    }
    return low;
  }

  bool PlaceFree() {
    const int ground = FreeGround();
    // Leaves before any random draw, so waiting on a full board does not shift the sequence of
    // later draws.
    if (ground < 0) return false;
    int level = 1;
    const Level& row = L(level_);
    if (Chance() < row.giftRate) {
      // Both ends of the range can come up: with 2 to 4, a draw of 0.5 gives 2 + int(1.5) = 3. The
      // clamp below makes a maximum under the minimum count as the minimum.
      level = row.giftMin + static_cast<int>(Chance() * (row.giftMax - row.giftMin + 1));
      level = std::clamp(level, row.giftMin, std::max(row.giftMin, row.giftMax));
      if (p_.videos && Chance() < t_.Sys(121)) {
        Video();
        level += SysInt(122);
      }
    }
    board_[ground] = std::clamp(level, 1, kMaxLevel);
    return true;
  }

  // Searches from level 1 upwards and merges the first two equal animals; the one on the lower
  // ground stays. Animals of the top level are not tried.
  bool MergeLowestPair() {
    for (int level = 1; level < kMaxLevel; ++level) {
      int a = -1;
      for (size_t i = 0; i < board_.size(); ++i) {
        if (board_[i] != level) continue;
        if (a < 0) {
          a = static_cast<int>(i);
        } else {
          Merge(a, static_cast<int>(i));
          return true;
        }
      }
    }
    return false;
  }

  void Merge(int stay, int gone) {
    const int level = board_[stay] + 1;
    board_[stay] = level;
    board_[gone] = 0;
    ++merges_;
    coins_ += static_cast<int64_t>(level) * SysInt(106);
    bool dialog = false;
    // Tracks levels made by merging, not ones bought or given. The player level can therefore
    // jump: two animals of level 7 lift a level-4 player straight to 8, and only 8 is recorded.
    if (!first_[level]) {
      first_[level] = true;
      if (level_ < level) {
        level_ = level;
        Mark(report_.levels, level_);
      }
      NewAnimalReward(level);
      dialog = true;
      busy_ += kFirstMergeSeconds;
    } else if (const GemStage* gem = Gem()) {
      // Index 0 pays diamonds, 1 pays coins, and a higher index pays nothing and opens no dialog.
      const int index = Pick(gem->repeat);
      if (index == 0) {
        diamonds_ += gem->merge * SysInt(107) * Times(0);
        dialog = true;
      } else if (index == 1) {
        if (const GoldStage* gold = Gold()) {
          coins_ += static_cast<int64_t>(gold->merge * SysInt(108) * Times(0));
          dialog = true;
        }
      }
      if (dialog) busy_ += kDialogSeconds;
    }
    // Has to come last, since an open dialog postpones a new ground.
    SeatCount(dialog);
  }

  void NewAnimalReward(int level) {
    const GemStage* gem = Gem();
    if (!gem) return;
    ++newAnimalOpens_;
    const int choice = Pick(gem->first);
    const GoldStage* gold = Gold();
    // The multiplier weights come from the stage of the currency being paid, falling back on the
    // diamond stage if there is no coin stage.
    const std::vector<int>& weights = choice != 0 && gold ? gold->times : gem->times;
    // The wheel: free for the first openings, then behind a video.
    double times = Times(0);
    if (newAnimalOpens_ <= 3 || p_.videos) {
      if (newAnimalOpens_ > 3) Video();
      // Without a spin the multiplier stays at the first entry. From the fourth opening on, only a
      // player who watches videos gets to spin.
      times = Times(Pick(weights));
    }
    if (choice != 0) {
      if (gold) coins_ += static_cast<int64_t>(gold->merge * L(level).gold * times);
    } else {
      diamonds_ += gem->merge * L(level).gem * times;
    }
  }

  void SeatCount(bool dialog) {
    if (open_ + 1 > kMaxCount) return;
    // The count before this merge is compared, so a need of 5 opens the ground on the sixth merge.
    // During a dialog the merge still counts, and the ground opens at a later merge without one.
    const int old = seatMerges_;
    seatMerges_ = old + 1;
    const int need = open_ + 1 < static_cast<int>(t_.seatMerges.size()) ? t_.seatMerges[open_ + 1] : INT_MAX;
    if (old < need || dialog) return;
    AddGround();
    // Reset here and not in AddGround, so a ground opened by video leaves the merges counted so
    // far in place.
    seatMerges_ = 0;
    busy_ += kDialogSeconds;
  }

  void AddGround() {
    if (open_ >= kMaxCount) return;
    ++open_;
    // Keeps the board exactly as long as the number of open grounds, which the searches over it
    // rely on.
    board_.push_back(0);
    Mark(report_.grounds, open_);
  }

  void OnlineStep() {
    online_ = std::min(online_ + 1, SysInt(111));
    // A full timer waits for the player to be free instead of being lost, and likewise if no
    // diamond stage applies yet.
    if (online_ < SysInt(111) || busy_ > 0) return;
    const GemStage* gem = Gem();
    if (!gem) return;
    if (Pick(gem->online) != 0) {
      if (const GoldStage* gold = Gold()) coins_ += static_cast<int64_t>(gold->online_ * SysInt(113));
    } else {
      diamonds_ += gem->online_ * SysInt(112);
    }
    online_ = 0;
    busy_ += kDialogSeconds;
  }

  // The wait grows in steps as more boxes are taken in a day, because the integer division comes
  // first. With 60, 30 and 5 under keys 125, 126 and 127, a count of 12 gives 60 + 2 * 30 = 120
  // seconds.
  int FlyWait() const { return SysInt(125) + flyToday_ / std::max(1, SysInt(127)) * SysInt(126); }

  void FlyBoxStep() {
    if (level_ < SysInt(6)) return;
    // -1 means that no wait is running. The length is fixed when the wait starts, so a later
    // change of the counter affects only the next one.
    if (flyWait_ < 0) flyWait_ = FlyWait();
    if (--flyWait_ > 0) return;
    flyWait_ = -1;
    // Just the first box of the run is free; later ones cost a video.
    const bool free = lucky_ == 0;
    if (!free && !p_.videos) return;  // the box flies away; the next wait starts
    const GemStage* gem = Gem();
    if (!gem) return;
    if (!free) Video();
    if (Pick(gem->online) != 0) {
      if (const GoldStage* gold = Gold()) coins_ += static_cast<int64_t>(gold->flying * SysInt(124));
    } else {
      diamonds_ += gem->flying * SysInt(123);
    }
    ++lucky_;
    ++flyToday_;
    // Taking a box also restarts the timer of the online reward.
    online_ = 0;
  }

  void GoOffline(int64_t gap) {
    if (gap <= 0) return;
    wall_ += gap;
    NewDayCheck();
    // Boosts run down during the absence. This has to happen before the reward is worked out,
    // since Speed counts the doubling only if it outlasted the gap.
    doubleLeft_ = std::max<int64_t>(0, doubleLeft_ - gap);
    autoLeft_ = std::max<int64_t>(0, autoLeft_ - gap);
    // Time away adds up over several absences until it reaches the threshold, and is cleared once
    // paid.
    if (level_ >= SysInt(4)) offline_ += gap;
    // Back in the game: the welcome-back reward, fresh screen timers.
    if (level_ >= SysInt(4) && offline_ >= SysInt(118)) {
      // The share becomes a whole percentage, and the paid time is capped by level. At 10 likes a
      // second, 3600 seconds and a share of 0.5, the reward is 10 * 3600 * 50 / 100 = 18000.
      const int factor = static_cast<int>(static_cast<float>(t_.Sys(119)) * 100);
      const int64_t paid = std::min<int64_t>(offline_, L(level_).offlineLimit);
      long double reward = Speed() * paid * factor / 100;
      if (p_.videos) {
        Video();
        reward *= 2;
      }
      likes_ += reward;
      offline_ = 0;
    }
    output_ = 0;
    online_ = 0;
    flyWait_ = -1;
  }

  const Tables& t_;
  const Profile& p_;
  std::mt19937_64 rng_;
  Report report_;

  // The animal level on each ground, 0 for a free one.
  std::vector<int> board_;
  std::vector<int> buys_;
  std::vector<bool> first_;
  int open_ = 1;
  int level_ = 1;
  long double likes_ = 0;
  int64_t coins_ = 0;
  double diamonds_ = 0;
  int seatMerges_ = 0;
  int64_t doubleLeft_ = 0;
  int64_t autoLeft_ = 0;
  int output_ = 0;
  int online_ = 0;
  int flyWait_ = -1;
  int flyToday_ = 1;
  int lucky_ = 0;
  int newAnimalOpens_ = 0;
  int64_t offline_ = 0;
  // Seconds for which the player still cannot act.
  int busy_ = 0;
  double budget_ = 0;
  int64_t day_ = 0;
  int64_t active_ = 0;
  int64_t wall_ = 0;
  bool justReturned_ = false;
  int64_t merges_ = 0;
  int64_t purchases_ = 0;
  int64_t releases_ = 0;
  int64_t videos_ = 0;
  int64_t doubleBought_ = 0;
  int64_t autoBought_ = 0;
};

}  // namespace

// A missing key reads as 0, so code that divides by a setting has to guard against it.
double Tables::Sys(int key) const {
  auto it = system.find(key);
  return it == system.end() ? 0.0 : it->second;
}

std::optional<Tables> LoadTables(const std::string& dir, std::string& error) {
  Tables t;
  // Each table is read only if the one before succeeded, so `error` keeps the first failure and
  // testing the last result covers them all.
  auto animals = ReadTable(dir, "AnimalTypeCfg", error);
  auto seats = animals ? ReadTable(dir, "SeatCfg", error) : std::nullopt;
  auto system = seats ? ReadTable(dir, "SystemCfg", error) : std::nullopt;
  auto gems = system ? ReadTable(dir, "GemStageCfg", error) : std::nullopt;
  auto golds = gems ? ReadTable(dir, "GoldStageCfg", error) : std::nullopt;
  auto times = golds ? ReadTable(dir, "RewardTimesValue", error) : std::nullopt;
  if (!times) return std::nullopt;
  try {
    // Indexed by level, with slot 0 unused. Levels without a row keep default values, and rows
    // outside 1 to 50 are ignored.
    t.levels.assign(kMaxLevel + 1, Level{});
    for (const json& row : *animals) {
      const int level = Int(row, "nameId");
      if (level < 1 || level > kMaxLevel) continue;
      Level& l = t.levels[level];
      l.earn = Number(row.at("earnSpeed"));
      l.cost = Number(row.at("baseCost"));
      l.gem = Int(row, "firstBaseGemReward");
      l.gold = Int(row, "firstBaseGoldReward");
      l.offlineLimit = Int(row, "offlineTimeLimit");
      l.giftRate = Real(row, "giftboxRate");
      l.giftMin = Int(row, "giftboxLvMin", 1);
      l.giftMax = Int(row, "giftboxLvMax", 1);
    }
    // INT_MAX marks a ground that merging cannot open because the table has no row for it.
    t.seatMerges.assign(kMaxCount + 1, INT_MAX);
    for (const json& row : *seats) {
      const int id = Int(row, "id");
      if (id >= 1 && id <= kMaxCount) t.seatMerges[id] = Int(row, "mergeCount");
    }
    for (const json& row : *system) t.system[Int(row, "id")] = static_cast<double>(Number(row.at("value")));
    for (const json& row : *gems) {
      GemStage s;
      s.stage = Real(row, "stage");
      s.first = Ints(row, "firstRewardWeight");
      s.repeat = Ints(row, "repeatRewardWeight");
      s.online = Ints(row, "onlineRewardWeight");
      s.times = Ints(row, "timesWeight");
      s.merge = Real(row, "mergeCoefficient");
      s.online_ = Real(row, "onlineRewardCoefficient");
      s.flying = Real(row, "flyingRewardCoefficient");
      t.gems.push_back(std::move(s));
    }
    for (const json& row : *golds) {
      GoldStage s;
      s.stage = Real(row, "stage");
      s.times = Ints(row, "timesWeight");
      s.merge = Real(row, "mergeCoefficient");
      s.online_ = Real(row, "onlineRewardCoefficient");
      s.flying = Real(row, "flyingRewardCoefficient");
      t.golds.push_back(std::move(s));
    }
    // Goes through a map so that the multipliers end up in order of id, whatever the order in the
    // file. Times looks them up by position, not by id.
    std::map<int, double> byKey;
    for (const json& row : *times) byKey[Int(row, "id")] = Real(row, "times");
    for (const auto& [key, value] : byKey) t.times.push_back(value);
  } catch (const json::exception& e) {
    error = std::string("bad table row: ") + e.what();
    return std::nullopt;
  }
  return t;
}

// The growth factor is cut to one decimal before it multiplies the base cost. With growth 1.07, 2
// purchases and cost 100: 1.1449 * 10 is cut to 11, and 100 * 11 / 10 = 110. With no purchases the
// price is the base cost.
long double Price(const Tables& tables, int level, int purchases) {
  const float growth = static_cast<float>(tables.Sys(101));
  const double factor10 = static_cast<double>(std::pow(growth, static_cast<float>(purchases)) * 10.0f);
  // Caps the factor at INT_MAX, so after very many purchases the price stops rising instead of
  // running to infinity.
  const long double factor = factor10 >= static_cast<double>(INT_MAX) ? INT_MAX : std::floor(factor10);
  return std::floor(tables.levels[std::clamp(level, 1, kMaxLevel)].cost * factor / 10);
}

// Starts from a fresh Game each time, so runs do not influence one another.
Report Run(const Tables& tables, const Profile& profile, int64_t activeSeconds, const std::vector<int64_t>& marks) {
  Game game(tables, profile);
  return game.Play(activeSeconds, marks);
}

}  // namespace Sim
