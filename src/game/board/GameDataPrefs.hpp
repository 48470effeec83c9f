#pragma once
// The game's whole stored progress. Every value lives under a fixed key in the preference store and
// is read and written through on every access, so there is no copy here to fall out of step: a value
// written is what the next reader sees. Getters carry the property's name, setters "Set" + name.
//
// Making the instance (first Instance() of a run) also settles the run's start: the first-install
// version, the flags of a player who updated from an older version, the open grounds of a new
// player, the online time stamp, and the boost time that ran out while the game was closed.
//
// Stored data written by an older or broken build (or edited by hand) is read defensively, into its
// valid range, with one log line per bad key and run, and without writing the corrected value back:
// the player level and the open-ground count within their limits; likes, coins and diamonds that are
// negative, do not parse, or (diamonds) are NaN or infinite read as 0; counters as 0 ... INT32_MAX;
// time stamps within the calendar's range (the offline stamp's "never" marker aside) and durations
// within its span. Ground levels and unit types come back as the plain stored ints; judging them is
// the board's business.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/Singleton.hpp"
#include "engine/math/BigInt.hpp"
#include "framework/store/PrefsPassThrough.hpp"

namespace Pasture::Manage {

class GameDataPrefs : public Engine::Singleton<GameDataPrefs>, public Common::GameCore::PrefsPassThrough {
 public:
  // Highest animal level and highest number of grounds.
  static constexpr int32_t MaxLevel = 50;
  static constexpr int32_t MaxCount = 25;
  // What "Time_RecordOffline" reads before the first quit: far in the future, so the first run
  // has no time away.
  static constexpr int64_t kNeverOffline = 100000000000000;

  // Called after every refreshing like write; the main screen installs its counter refresh here.
  // Survives the instance (it is not part of the stored state). An empty hook does nothing.
  static void SetLikeRefreshHook(std::function<void()> hook);

  // The typed get/set calls come from PrefsPassThrough.
  // Wipes the whole preference store (CleanRecord by the game's name).
  void DeleteAll() { CleanRecord(); }

  // ---- currencies ----
  // Likes as stored text ("0" when absent).
  std::string LikeCount();
  // Likes as a number; stored text that is not an integer reads as 0 (logged).
  Engine::BigInt LikeCountBig();
  // The same without a copy, for the readers of every pop-up; valid until the next call of any
  // member of this class.
  const Engine::BigInt& LikeCountNow();
  // Stores the likes and refreshes the main screen's counter.
  void SetLikeCountBig(const Engine::BigInt& value);
  Engine::BigInt LikeCountBig_NoRefresh();
  // Stores the likes without a refresh (rewards that fly into the counter refresh it on arrival).
  void SetLikeCountBig_NoRefresh(const Engine::BigInt& value);
  int64_t CoinCountBig();
  void SetCoinCountBig(int64_t value);
  int64_t CoinCount();
  float DiamondCount();
  void SetDiamondCount(float value);

  // ---- board ----
  // The player level, 1 ... MaxLevel; the setter keeps at most MaxLevel.
  int32_t PassLevel();
  void SetPassLevel(int32_t value);
  // Open grounds, 0 ... MaxCount; the setter keeps at most MaxCount.
  int32_t PassGroundCount();
  void SetPassGroundCount(int32_t value);
  bool PD_GroundIsMax();
  bool IsInit();
  void SetIsInit(bool value);
  // Keyed operations: with `isSave` they write first; they always return what is stored.
  int32_t Ground_AnimlLevel(int32_t index, bool isSave, int32_t level = 0);
  int32_t Ground_UnitType(int32_t index, bool isSave, int32_t unitType = 0);
  // Writing stores true: a merge into `level` has happened.
  bool IsFirstMerge(int32_t level, bool isSave);
  int32_t Merge_AnimlMergeCount();
  void SetMerge_AnimlMergeCount(int32_t value);
  int32_t Chip_BuildCount();
  void SetChip_BuildCount(int32_t value);
  // Writing counts one more purchase of `level`.
  int32_t Shop_AnimlBuyCount(int32_t level, bool isSave);

  // ---- time (whole seconds since 1970-01-01 00:00:00 of the game clock) ----
  int64_t Time_RecordOnline();
  void SetTime_RecordOnline(int64_t value);
  int64_t Time_RecordOffline();
  void SetTime_RecordOffline(int64_t value);
  // The last moment the running game was seen alive, kept current while it runs: after a crash (no
  // pause or quit stamped the offline time) the next start counts the time away from here.
  int64_t Time_RecordAlive();
  void SetTime_RecordAlive(int64_t value);
  int64_t Time_OfflineAdd();
  void SetTime_OfflineAdd(int64_t value);
  // Remaining boost seconds; the setters keep at least 0.
  int64_t Time_AutoMerge();
  void SetTime_AutoMerge(int64_t value);
  int64_t Time_LikeOutputSpeed();
  void SetTime_LikeOutputSpeed(int64_t value);
  // Time_RecordOnline - Time_RecordOffline.
  int64_t GetOffline();
  // Today in universal time of the game clock, "yyyy-MM-dd".
  std::string GetNowDateTimeString();

  // ---- counters ----
  int32_t Offline_RewardCount();
  void SetOffline_RewardCount(int32_t value);
  int32_t Online_RewardCount();
  void SetOnline_RewardCount(int32_t value);
  int32_t NewAnimalUIOpenCount();
  void SetNewAnimalUIOpenCount(int32_t value);
  int32_t GoodChanceUIOpenCount();
  void SetGoodChanceUIOpenCount(int32_t value);
  int32_t LuckyBounsUIGetRewardCount();
  void SetLuckyBounsUIGetRewardCount(int32_t value);
  // Number of today's next fly-box bonus, from 1; a new (universal) day starts again at 1.
  int32_t Day_FlyBoxGetRwardCount();
  void SetDay_FlyBoxGetRwardCount(int32_t value);
  int32_t WatchVideoSucceedTimes();
  void SetWatchVideoSucceedTimes(int32_t value);
  int32_t WatchVideoFailedTimes();
  void SetWatchVideoFailedTimes(int32_t value);
  int32_t PlayAdsSucceedTimes();
  void SetPlayAdsSucceedTimes(int32_t value);
  int32_t PlayAdsFailedTimes();
  void SetPlayAdsFailedTimes(int32_t value);

  // ---- flags ----
  bool IsGetNoviceGiftPack();
  void SetIsGetNoviceGiftPack(bool value);
  bool Guide_GameGift();
  void SetGuide_GameGift(bool value);
  bool Guide_PlayerGame();
  void SetGuide_PlayerGame(bool value);
  int32_t Guide_PlayerGame_Num();
  void SetGuide_PlayerGame_Num(int32_t value);
  int32_t Init_Version();
  void SetInit_Version(int32_t value);
  bool PD_IsNewPlayer();
  void SetPD_IsNewPlayer(bool value);
  bool Init_LoadingText();
  void SetInit_LoadingText(bool value);

  // ---- notices ----
  // Where an unreadable store file was kept when this store was started in its place; empty once
  // the player has been told (taking it clears it). Kept in the store, so a run that ends before
  // the notice shows tells at the next start.
  std::string TakeStore_MovedAside();
  // When the damaged store was replaced by its last good copy: the copy's path and how many seconds
  // of play it lacks; taken (and cleared) with the notice above.
  struct StoreRestore {
    std::string copy;
    int64_t lacksSeconds = 0;
  };
  std::optional<StoreRestore> TakeStore_Restored();

 private:
  friend class Engine::Singleton<GameDataPrefs>;
  GameDataPrefs();

  // PassGroundCount as last read, and CommonPrefsMgr::ChangeCount then (0: never read).
  int32_t passGroundCount_ = 0;
  uint64_t passGroundReadAt_ = 0;

  void SettleVersion();
  void OpenStartGrounds();
  void StampOnline();
  void NoteStoreMovedAside();
  // An int clamped into [low, high]; a stored value outside is reported once per run and key.
  int32_t ClampedInt(std::string_view key, int32_t defaultValue, int32_t low, int32_t high);
  // The same for an int64; the default itself is returned as it is.
  int64_t ClampedLong(std::string_view key, int64_t defaultValue, int64_t low, int64_t high);
  // Logs `message` the first time in this run that `key` reads wrong (an error when the stored text
  // is no number at all, else a warning).
  void Report(std::string_view key, const std::string& message, bool unreadable = false);
  Engine::BigInt ReadLikes();
  void WriteLikes(const Engine::BigInt& value);
  // The likes as last read or written, with the stored text they stand for: likes change with every
  // pop-up, and a read of the same text is not parsed again.
  std::string likesText_;
  Engine::BigInt likesValue_;
  bool likesKnown_ = false;
  // CommonPrefsMgr::ChangeCount when the pair above was last found to match the store's text.
  uint64_t likesReadAt_ = 0;
  Engine::BigInt likesRead_;  // what LikeCountNow returns when the pair above does not stand

  std::unordered_set<std::string> reported_;
};

}  // namespace Pasture::Manage
