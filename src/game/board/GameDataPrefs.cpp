/*
 * Reads and writes the game's progress as typed values in the shared preference store, one key per
 * value or per numbered ground or level. Making the instance brings the store up to date for this
 * start; after that, numeric reads mostly pass through ClampedInt or ClampedLong, which limit the
 * value and let Report log a bad key once. Setters mostly store what they are given and leave the
 * limits to the next read. Likes and the open-ground count are also held in memory, each with the
 * store's change count at the time, so any later preference write makes the next read check the
 * store again.
 */
#include "game/board/GameDataPrefs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/log/Log.hpp"
#include "engine/math/Saturate.hpp"
#include "engine/time/DateTime.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/time/Time.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/RewardClock.hpp"
#include "game/board/Tables.hpp"
#include "game/board/Utils.hpp"

namespace Pasture::Manage {

namespace {

using Common::GameCore::CommonPrefsMgr;

// These texts are the names under which existing progress is stored, so their spelling is part of
// the data: a changed letter makes the old value unreachable and the getter falls back to its
// default. Some are prefixes that get a ground number, a level or a day appended.
constexpr std::string_view kLikeCount = "LikeCount";
constexpr std::string_view kCoinCount = "CoinCount";
constexpr std::string_view kDiamondCount = "DiamondCount";
constexpr std::string_view kPassLevel = "PassLevel";
constexpr std::string_view kPassGroundCount = "PassGroundCount";
constexpr std::string_view kIsInit = "IsInit";
constexpr std::string_view kGroundAnimlLevel = "Ground_AnimlLevel";
constexpr std::string_view kGroundUnitType = "Ground_UnitType";
constexpr std::string_view kIsFirstMerge = "IsFirstMerge";
constexpr std::string_view kMergeAnimlMergeCount = "Merge_AnimlMergeCount";
constexpr std::string_view kChipBuildCount = "Chip_BuildCount";
constexpr std::string_view kShopAnimlBuyCount = "Shop_AnimlBuyCount";
constexpr std::string_view kTimeRecordOnline = "Time_RecordOnline";
constexpr std::string_view kTimeRecordOffline = "Time_RecordOffline";
constexpr std::string_view kTimeOfflineAdd = "Time_OfflineAdd";
constexpr std::string_view kTimeRecordAlive = "Time_RecordAlive";
constexpr std::string_view kTimeAutoMerge = "Time_AutoMerge";
constexpr std::string_view kTimeLikeOutputSpeed = "Time_LikeOutputSpeed";
constexpr std::string_view kOfflineRewardCount = "Offline_RewardCount";
constexpr std::string_view kOnlineRewardCount = "Online_RewardCount";
constexpr std::string_view kNewAnimalUIOpenCount = "NewAnimalUIOpenCount";
constexpr std::string_view kGoodChanceUIOpenCount = "GoodChanceUIOpenCount";
constexpr std::string_view kLuckyBounsUIGetRewardCount = "LuckyBounsUIGetRewardCount";
constexpr std::string_view kDayFlyBoxGetRwardCount = "Day_FlyBoxGetRwardCount";
constexpr std::string_view kIsGetNoviceGiftPack = "IsGetNoviceGiftPack";
constexpr std::string_view kGuideGameGift = "Guide_GameGift";
constexpr std::string_view kGuidePlayerGame = "Guide_PlayerGame";
constexpr std::string_view kGuidePlayerGameNum = "Guide_PlayerGame_Num";
constexpr std::string_view kInitVersion = "Init_Version";
constexpr std::string_view kPDIsNewPlayer = "PD_IsNewPlayer";
constexpr std::string_view kInitLoadingText = "Init_LoadingText";
constexpr std::string_view kWatchVideoSucceedTimes = "Watch_Video_Succeed_Times";
constexpr std::string_view kWatchVideoFailTimes = "Watch_Video_Fail_Times";
constexpr std::string_view kPlayAdsSucceedTimes = "Play_Ads_Succeed_Times";
constexpr std::string_view kPlayAdsFailedTimes = "Play_Ads_Failed_Times";
constexpr std::string_view kStoreMovedAside = "Store_MovedAside";
constexpr std::string_view kStoreRestoredFrom = "Store_RestoredFrom";
constexpr std::string_view kStoreRestoredLack = "Store_RestoredLack";

// Counters stop at the int32 limit; time stamps stay within what the calendar can show; durations
// within its whole span.
constexpr int32_t kMaxCounter = std::numeric_limits<int32_t>::max();
constexpr int64_t kMinStamp = Engine::DateTime::MinUnixSeconds;
constexpr int64_t kMaxStamp = Engine::DateTime::MaxUnixSeconds;
constexpr int64_t kMaxSpan = kMaxStamp - kMinStamp;

CommonPrefsMgr& Prefs() { return CommonPrefsMgr::Instance(); }

// Stored text as it is shown in a log line.
std::string Shortened(const std::string& text) {
  // A damaged value can be of any length, so the log line gets a bounded piece: 48 bytes or fewer
  // stay whole, 60 become the first 48 plus three dots. The cut counts bytes, so it may split a
  // multi-byte character.
  constexpr size_t kShown = 48;
  return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
}

// Joins without a separator: "Ground_AnimlLevel" and 7 give "Ground_AnimlLevel7". A new key must
// not equal an existing prefix followed by digits. Callers keep the returned string in a local
// because the clamped readers take a view of it.
std::string Keyed(std::string_view prefix, int32_t number) { return fmt::format("{}{}", prefix, number); }

// A function-local static is built on first use, so the hook can be installed before any instance
// exists and does not depend on the order in which globals are initialised.
std::function<void()>& LikeRefreshHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

// There is room for one hook: a second call replaces the first, and passing an empty function
// removes it.
void GameDataPrefs::SetLikeRefreshHook(std::function<void()> hook) { LikeRefreshHook() = std::move(hook); }

// Making the instance needs the app version, the reward clock and, while no ground is open, the
// seat table. It can also write to the store, so the first use of this class is more than a read.
GameDataPrefs::GameDataPrefs() {
  NoteStoreMovedAside();
  SettleVersion();
  OpenStartGrounds();
  StampOnline();
}

// Copies the store's opening report into the preferences, where it waits until the two Take
// methods hand it out.
void GameDataPrefs::NoteStoreMovedAside() {
  // The store outlives this instance within one opening (a scene loaded again): note each move once.
  static uint64_t noted = 0;
  const Engine::PlayerStore::OpenReport report = Engine::PlayerStore::Report();
  const std::string& where = report.movedAsideTo;
  // Without the second test, another instance made during the same opening would store the notice
  // again after it had been taken and cleared.
  if (where.empty() || report.opening == noted) return;
  noted = report.opening;
  Prefs().SetString(kStoreMovedAside, where);
  // Written even when it is empty: a path left from an earlier move would otherwise be paired with
  // this one and announce a restore that did not happen this time.
  Prefs().SetString(kStoreRestoredFrom, report.restoredFrom);
  Prefs().SetLong(kStoreRestoredLack, report.copyLacksSeconds);
}

// The path doubles as the sign that a notice is waiting, so clearing it is enough: the seconds
// stay stored but are not read until a new path is written. A second call returns nothing, and a
// negative number of seconds comes back as 0.
std::optional<GameDataPrefs::StoreRestore> GameDataPrefs::TakeStore_Restored() {
  std::string copy = Prefs().GetString(kStoreRestoredFrom, "");
  if (copy.empty()) return std::nullopt;
  Prefs().SetString(kStoreRestoredFrom, "");
  return StoreRestore{std::move(copy), std::max<int64_t>(0, Prefs().GetLong(kStoreRestoredLack, 0))};
}

// Clears its own key and leaves the restore notice alone, so the two can be taken in either order.
// With nothing waiting it does not write.
std::string GameDataPrefs::TakeStore_MovedAside() {
  std::string where = Prefs().GetString(kStoreMovedAside, "");
  if (!where.empty()) Prefs().SetString(kStoreMovedAside, "");
  return where;
}

// Compares three numbers: the first-install version, the running version and the one of the
// previous start. With a first install of 12 and a running version of 15, the flags below are set
// at every start, since the first-install number stays 12.
void GameDataPrefs::SettleVersion() {
  const int32_t version = Common::AppFace::Instance().GetVersionCode();
  CommonPrefsMgr& prefs = Prefs();
  // -1 means that no first install is recorded yet. Filling it in before the comparison makes both
  // numbers equal on a new store, so a new player keeps the novice pack and the tutorials.
  if (prefs.VersionCodeForFirstInstall() == -1) prefs.SetVersionCodeForFirstInstall(version);
  const int32_t firstInstall = prefs.VersionCodeForFirstInstall();
  if (firstInstall < version) {
    // Someone who played an older version has seen the start of the game already: no novice pack
    // and no tutorials for them.
    Engine::Log::Info("GameDataPrefs: installed with version {}, now {}: skipping the novice pack and tutorials",
                      firstInstall, version);
    SetIsGetNoviceGiftPack(true);
    SetGuide_GameGift(true);
    SetGuide_PlayerGame(true);
  } else if (firstInstall == version) {
    Engine::Log::Info("GameDataPrefs: running the first-install version {}", version);
  }
  // Init_Version still holds the version of the previous start here, or 0 on a new store, so it
  // must be overwritten last. The flag goes up at the first start of each different version, a
  // lower one included; this method does not lower it.
  if (version != Init_Version()) {
    if (!PD_IsNewPlayer()) SetPD_IsNewPlayer(true);
    SetInit_Version(version);
  }
}

// A count of 0 means the grounds were not set up yet. Since at least one ground is opened here,
// later starts return at once unless the store was wiped or the stored count reads as 0 again.
void GameDataPrefs::OpenStartGrounds() {
  if (PassGroundCount() != 0) return;
  // The grounds whose seats need no merges are open from the start; the highest such number counts.
  int32_t open = 1;
  // The result is a ground number, not a tally of rows: if seats 1, 2 and 5 need no merges, five
  // grounds open. The order of the rows does not matter, and without such a row ground 1 still
  // opens.
  for (const Cfg::SeatCfg* seat : Common::GameCore::ConfigMgr::Instance().GetAllConfig<Cfg::SeatCfg>()) {
    if (seat->MergeCount() == 0 && seat->Key() > open) open = seat->Key();
  }
  Engine::Log::Info("Init maxGround {}", open);
  SetPassGroundCount(open);
}

// The order counts: the online stamp and the corrected offline stamp must both be stored before
// the time away is taken from them. On a first run the offline stamp is the far-future marker, so
// the difference is negative and becomes 0.
void GameDataPrefs::StampOnline() {
  SetTime_RecordOnline(Mgr::RewardClock::Instance().NowSeconds());
  // A run that ended without a pause or quit (a crash, a kill) left only its last sign of life: the
  // time away starts there, so the time it was played is neither charged to the boosts nor paid as
  // offline time.
  if (const int64_t alive = Time_RecordAlive(); alive > 0) {
    const int64_t offline = Time_RecordOffline();
    // Example: online 1000, offline 400, last seen alive at 900. The offline stamp moves to 900,
    // so 100 seconds are charged instead of 600, and a boost with 250 left keeps 150. After a
    // normal quit the alive stamp is not later and nothing changes. The marker needs its own test
    // because it is larger than any real stamp.
    if (alive > offline || offline == kNeverOffline) {
      Engine::Log::Warn("GameDataPrefs: the last run ended without a quit (last seen at {}, offline stamp {}); "
                        "counting the time away from its last sign of life",
                        alive, offline);
      SetTime_RecordOffline(alive);
    }
  }
  // Boosts run on the wall clock: what elapsed while the game was closed is used up.
  const int64_t away = std::max<int64_t>(0, Time_RecordOnline() - Time_RecordOffline());
  // The test spares a write when no boost is running; the setter takes care of a result below 0.
  if (const int64_t left = Time_AutoMerge(); left > 0) SetTime_AutoMerge(left - away);
  if (const int64_t left = Time_LikeOutputSpeed(); left > 0) SetTime_LikeOutputSpeed(left - away);
}

// The default is clamped like a stored value, so it has to lie within the range, or an absent key
// would be reported as wrong. A player level stored as 70 reads as 50, and the store keeps 70
// until the next set.
int32_t GameDataPrefs::ClampedInt(std::string_view key, int32_t defaultValue, int32_t low, int32_t high) {
  const int32_t stored = Prefs().GetInt(key, defaultValue);
  const int32_t value = std::clamp(stored, low, high);
  if (value != stored) Report(key, fmt::format("stored {} {} is outside {}..{}; read as {}", key, stored, low, high, value));
  return value;
}

// Returning the default untouched matters for the offline stamp: clamped, the marker would turn
// into the latest calendar second, log a warning on a new store and no longer equal kNeverOffline
// in StampOnline.
int64_t GameDataPrefs::ClampedLong(std::string_view key, int64_t defaultValue, int64_t low, int64_t high) {
  const int64_t stored = Prefs().GetLong(key, defaultValue);
  // The default may be a marker outside the range (the offline stamp's "never").
  if (stored == defaultValue) return stored;
  const int64_t value = std::clamp(stored, low, high);
  if (value != stored) Report(key, fmt::format("stored {} {} is outside {}..{}; read as {}", key, stored, low, high, value));
  return value;
}

// Reading happens on every access and the value is not written back (that would turn every read into
// a write): what is wrong is told once per key and run.
void GameDataPrefs::Report(std::string_view key, const std::string& message, bool unreadable) {
  // Inserting is both the test and the mark: emplace reports false when the key is already there.
  // Numbered keys count separately, so a bad "Shop_AnimlBuyCount3" does not silence
  // "Shop_AnimlBuyCount4".
  if (!reported_.emplace(key).second) return;
  if (unreadable) {
    Engine::Log::Error("GameDataPrefs: {}", message);
  } else {
    Engine::Log::Warn("GameDataPrefs: {}", message);
  }
}

// ---- currencies ----

std::string GameDataPrefs::LikeCount() { return Prefs().GetString(kLikeCount, "0"); }

// Tries the cheapest proof first: an unchanged change count, then unchanged text, and parses the
// number when both fail.
Engine::BigInt GameDataPrefs::ReadLikes() {
  // No preference written since the likes were last read or written: they are what they were.
  const uint64_t changes = Common::GameCore::CommonPrefsMgr::ChangeCount();
  // Both parts are needed: likesReadAt_ starts at 0 and could equal the change count before
  // anything was read.
  if (likesKnown_ && likesReadAt_ == changes) return likesValue_;
  std::string text = LikeCount();
  if (likesKnown_ && text == likesText_) {
    // Some other preference was written, but the likes text is the same. Moving the stamp forward
    // lets the next read stop at the first test again.
    likesReadAt_ = changes;
    return likesValue_;
  }
  // Negative or unreadable text leaves the remembered text and value as they were. They still
  // belong together and do not match the bad text, so further reads come back here and give 0
  // until a good value is stored.
  if (auto value = Engine::BigInt::Parse(text)) {
    if (!value->IsNegative()) {
      likesText_ = std::move(text);
      // Copied, not moved: the same number is still needed for the return below.
      likesValue_ = *value;
      likesKnown_ = true;
      likesReadAt_ = Common::GameCore::CommonPrefsMgr::ChangeCount();
      return std::move(*value);
    }
    Report(kLikeCount, fmt::format("stored likes {} are negative; read as 0", Shortened(text)));
    return Engine::BigInt();
  }
  Report(kLikeCount, fmt::format("stored likes \"{}\" are not an integer; read as 0", Shortened(text)), true);
  return Engine::BigInt();
}

// Likes change with every production cycle: they reach the disk at a bounded rate, or with the next
// action (a purchase or a release pays in the same commit as its board change).
void GameDataPrefs::WriteLikes(const Engine::BigInt& value) {
  std::string text = value.ToString();
  // The likes are written at every pop-up: a ground count read before this write is still the stored
  // one when the write was the only change since (the count moves by one per write).
  const uint64_t before = Common::GameCore::CommonPrefsMgr::ChangeCount();
  // Has to be worked out before the likes are written, because that write moves the change count.
  // A stamp of 0 means the ground count was never read and must not pass as fresh.
  const bool groundFresh = passGroundReadAt_ != 0 && passGroundReadAt_ == before;
  Prefs().SetString(kLikeCount, text, Common::GameCore::WriteRate::Bounded);
  // Example: the ground count was read at change 41 and this write makes it 42, so its stamp moves
  // to 42 and it is not parsed again. Had the count reached 43, something else was written as
  // well; the stamp stays at 41 and the next read goes to the store.
  if (groundFresh && Common::GameCore::CommonPrefsMgr::ChangeCount() == before + 1) {
    passGroundReadAt_ = Common::GameCore::CommonPrefsMgr::ChangeCount();
  }
  // A read compares the stored text with this one, so the pair is right whatever the store kept; a
  // negative value is left to the read's report.
  likesKnown_ = !value.IsNegative();
  likesText_ = std::move(text);
  likesValue_ = value;
  // Taken after the write, so the next read finds the counts equal and returns the value without
  // fetching the text.
  likesReadAt_ = Common::GameCore::CommonPrefsMgr::ChangeCount();
}

Engine::BigInt GameDataPrefs::LikeCountBig() { return ReadLikes(); }

// The reference points at one of two members. likesRead_ is needed because bad text yields 0
// without a remembered value to point at. Both can be overwritten later, so a caller comparing
// likes before and after a write must copy the first value.
const Engine::BigInt& GameDataPrefs::LikeCountNow() {
  if (likesKnown_ && likesReadAt_ == Common::GameCore::CommonPrefsMgr::ChangeCount()) return likesValue_;
  likesRead_ = ReadLikes();
  return likesRead_;
}

void GameDataPrefs::SetLikeCountBig(const Engine::BigInt& value) {
  WriteLikes(value);
  // Runs after the write, so a hook that reads the likes sees the new amount. The test is
  // required: calling an empty std::function throws.
  if (const auto& hook = LikeRefreshHook()) hook();
}

// Gives the same result as LikeCountBig; the difference between the two pairs lies in the setters.
Engine::BigInt GameDataPrefs::LikeCountBig_NoRefresh() { return ReadLikes(); }
void GameDataPrefs::SetLikeCountBig_NoRefresh(const Engine::BigInt& value) { WriteLikes(value); }

int64_t GameDataPrefs::CoinCountBig() {
  const std::string text = Prefs().GetString(kCoinCount, "0");
  // Parsed here from the text so that unreadable text can be told from a real 0 and logged as an
  // error. An absent key reads as "0" and is not reported.
  const std::optional<int64_t> coins = CommonPrefsMgr::ParseLong(text);
  if (!coins) {
    Report(kCoinCount, fmt::format("stored coins \"{}\" are not an integer; read as 0", Shortened(text)), true);
    return 0;
  }
  if (*coins < 0) {
    Report(kCoinCount, fmt::format("stored coins {} are negative; read as 0", *coins));
    return 0;
  }
  return *coins;
}
// Stores the value unchecked; a negative amount would read back as 0 with a warning, so callers
// check the balance before they subtract.
void GameDataPrefs::SetCoinCountBig(int64_t value) { Prefs().SetLong(kCoinCount, value); }
int64_t GameDataPrefs::CoinCount() { return CoinCountBig(); }
float GameDataPrefs::DiamondCount() {
  const float diamonds = Prefs().GetFloat(kDiamondCount, 0.0f);
  // The finite test is needed for positive infinity, which would pass the comparison with 0.
  if (std::isfinite(diamonds) && diamonds >= 0) return diamonds;
  Report(kDiamondCount, fmt::format("stored diamonds {} are not a count; read as 0", diamonds));
  return 0.0f;
}
void GameDataPrefs::SetDiamondCount(float value) { Prefs().SetFloat(kDiamondCount, value); }

// ---- board ----

int32_t GameDataPrefs::PassLevel() { return ClampedInt(kPassLevel, 1, 1, MaxLevel); }
// Caps the top end; a value below 1 is stored as it is and raised to 1 when read.
void GameDataPrefs::SetPassLevel(int32_t value) { Prefs().SetInt(kPassLevel, std::min(value, MaxLevel)); }
int32_t GameDataPrefs::PassGroundCount() {
  // The board and its overlays ask every frame: parsed again only after a preference write.
  const uint64_t changes = Common::GameCore::CommonPrefsMgr::ChangeCount();
  if (passGroundReadAt_ != 0 && passGroundReadAt_ == changes) return passGroundCount_;
  const int32_t value = ClampedInt(kPassGroundCount, 0, 0, MaxCount);
  passGroundCount_ = value;
  passGroundReadAt_ = Common::GameCore::CommonPrefsMgr::ChangeCount();
  return value;
}
// Leaves the remembered count alone: the write moves the change count, which makes the next
// PassGroundCount read the store.
void GameDataPrefs::SetPassGroundCount(int32_t value) { Prefs().SetInt(kPassGroundCount, std::min(value, MaxCount)); }
bool GameDataPrefs::PD_GroundIsMax() { return PassGroundCount() >= MaxCount; }
bool GameDataPrefs::IsInit() { return Prefs().GetBool(kIsInit, false); }
void GameDataPrefs::SetIsInit(bool value) { Prefs().SetBool(kIsInit, value); }

// The level argument matters just when saving. The result is read back after the write, and a
// ground without a stored entry gives 0.
int32_t GameDataPrefs::Ground_AnimlLevel(int32_t index, bool isSave, int32_t level) {
  const std::string key = Keyed(kGroundAnimlLevel, index);
  if (isSave) Prefs().SetInt(key, level);
  return Prefs().GetInt(key, 0);
}

// Kept under a key separate from the level, so recording a ground completely takes both calls.
int32_t GameDataPrefs::Ground_UnitType(int32_t index, bool isSave, int32_t unitType) {
  const std::string key = Keyed(kGroundUnitType, index);
  if (isSave) Prefs().SetInt(key, unitType);
  return Prefs().GetInt(key, 0);
}

// Returns true once a merge into the level is recorded, so a first merge is the case where it
// returns false; GameControl::Merge negates it for that reason. Ask before saving, because a
// saving call stores true and then reads it back.
bool GameDataPrefs::IsFirstMerge(int32_t level, bool isSave) {
  const std::string key = Keyed(kIsFirstMerge, level);
  if (isSave) Prefs().SetBool(key, true);
  return Prefs().GetBool(key, false);
}

int32_t GameDataPrefs::Merge_AnimlMergeCount() { return ClampedInt(kMergeAnimlMergeCount, 0, 0, kMaxCounter); }
// Does not guard against overflow; whoever adds to the count must saturate, as
// MergeCountIsOpenSeat does.
void GameDataPrefs::SetMerge_AnimlMergeCount(int32_t value) { Prefs().SetInt(kMergeAnimlMergeCount, value); }
int32_t GameDataPrefs::Chip_BuildCount() { return ClampedInt(kChipBuildCount, 0, 0, kMaxCounter); }
void GameDataPrefs::SetChip_BuildCount(int32_t value) { Prefs().SetInt(kChipBuildCount, value); }

int32_t GameDataPrefs::Shop_AnimlBuyCount(int32_t level, bool isSave) {
  const std::string key = Keyed(kShopAnimlBuyCount, level);
  // The old count is limited before adding, so a stored -3 becomes 1, and INT32_MAX stays where it
  // is. With isSave the result already includes the new purchase: 4 becomes 5 and 5 is returned.
  if (isSave) Prefs().SetInt(key, Engine::SaturatingAdd(ClampedInt(key, 0, 0, kMaxCounter), 1));
  return ClampedInt(key, 0, 0, kMaxCounter);
}

// ---- time ----

int64_t GameDataPrefs::Time_RecordOnline() { return ClampedLong(kTimeRecordOnline, 0, kMinStamp, kMaxStamp); }
void GameDataPrefs::SetTime_RecordOnline(int64_t value) { Prefs().SetLong(kTimeRecordOnline, value); }
int64_t GameDataPrefs::Time_RecordOffline() {
  return ClampedLong(kTimeRecordOffline, kNeverOffline, kMinStamp, kMaxStamp);
}
void GameDataPrefs::SetTime_RecordOffline(int64_t value) { Prefs().SetLong(kTimeRecordOffline, value); }
int64_t GameDataPrefs::Time_RecordAlive() { return ClampedLong(kTimeRecordAlive, 0, kMinStamp, kMaxStamp); }
void GameDataPrefs::SetTime_RecordAlive(int64_t value) {
  // Refreshed while the game runs, hence the bounded rate. After a kill the stamp on disk can
  // trail the last moment played, and the time away then starts that much earlier.
  Prefs().SetLong(kTimeRecordAlive, value, Common::GameCore::WriteRate::Bounded);
}
int64_t GameDataPrefs::Time_OfflineAdd() { return ClampedLong(kTimeOfflineAdd, 0, 0, kMaxSpan); }
void GameDataPrefs::SetTime_OfflineAdd(int64_t value) { Prefs().SetLong(kTimeOfflineAdd, value); }
int64_t GameDataPrefs::Time_AutoMerge() { return ClampedLong(kTimeAutoMerge, 0, 0, kMaxSpan); }
// The boost countdowns tick every second: bounded-rate writes, like the likes.
void GameDataPrefs::SetTime_AutoMerge(int64_t value) {
  // The floor lets StampOnline subtract without checking: 60 seconds left minus 100 away is stored
  // as 0.
  Prefs().SetLong(kTimeAutoMerge, std::max<int64_t>(value, 0), Common::GameCore::WriteRate::Bounded);
}
int64_t GameDataPrefs::Time_LikeOutputSpeed() { return ClampedLong(kTimeLikeOutputSpeed, 0, 0, kMaxSpan); }
void GameDataPrefs::SetTime_LikeOutputSpeed(int64_t value) {
  Prefs().SetLong(kTimeLikeOutputSpeed, std::max<int64_t>(value, 0), Common::GameCore::WriteRate::Bounded);
}

// Can be negative, and hugely so before the first quit, when the offline stamp reads as
// kNeverOffline. Callers must treat a result below 0 as no time away.
int64_t GameDataPrefs::GetOffline() { return Time_RecordOnline() - Time_RecordOffline(); }

std::string GameDataPrefs::GetNowDateTimeString() {
  // The day of the latest time seen: a clock wound back does not bring back a day already played.
  const Engine::DateTime local = Mgr::RewardClock::Instance().Now();
  // Taking off the zone offset makes the day independent of the device's time zone. At an offset
  // of 7200 seconds, 00:30 local time becomes 22:30 of the day before, and that day is returned.
  const Engine::DateTime utc =
      local.AddTicks(-Engine::Time::LocalOffsetSeconds() * Engine::DateTime::TicksPerSecond);
  return fmt::format("{:04}-{:02}-{:02}", utc.Year(), utc.Month(), utc.Day());
}

// ---- counters ----

int32_t GameDataPrefs::Offline_RewardCount() { return ClampedInt(kOfflineRewardCount, 0, 0, kMaxCounter); }
// Like the other counter setters in this section it stores the number unchecked; the getter
// applies the lower limit.
void GameDataPrefs::SetOffline_RewardCount(int32_t value) { Prefs().SetInt(kOfflineRewardCount, value); }
int32_t GameDataPrefs::Online_RewardCount() { return ClampedInt(kOnlineRewardCount, 0, 0, kMaxCounter); }
void GameDataPrefs::SetOnline_RewardCount(int32_t value) { Prefs().SetInt(kOnlineRewardCount, value); }
int32_t GameDataPrefs::NewAnimalUIOpenCount() { return ClampedInt(kNewAnimalUIOpenCount, 0, 0, kMaxCounter); }
void GameDataPrefs::SetNewAnimalUIOpenCount(int32_t value) { Prefs().SetInt(kNewAnimalUIOpenCount, value); }
int32_t GameDataPrefs::GoodChanceUIOpenCount() { return ClampedInt(kGoodChanceUIOpenCount, 0, 0, kMaxCounter); }
void GameDataPrefs::SetGoodChanceUIOpenCount(int32_t value) { Prefs().SetInt(kGoodChanceUIOpenCount, value); }
int32_t GameDataPrefs::LuckyBounsUIGetRewardCount() { return ClampedInt(kLuckyBounsUIGetRewardCount, 0, 0, kMaxCounter); }
void GameDataPrefs::SetLuckyBounsUIGetRewardCount(int32_t value) {
  Prefs().SetInt(kLuckyBounsUIGetRewardCount, value);
}
int32_t GameDataPrefs::Day_FlyBoxGetRwardCount() {
  // Each day has its own key, so nothing has to be reset: on a new day the key is absent and the
  // default of 1 applies.
  return ClampedInt(fmt::format("{}{}", kDayFlyBoxGetRwardCount, GetNowDateTimeString()), 1, 1, kMaxCounter);
}
void GameDataPrefs::SetDay_FlyBoxGetRwardCount(int32_t value) {
  // The day is worked out at the moment of the call, as in the getter, so the number goes to the
  // day on which it is written.
  Prefs().SetInt(fmt::format("{}{}", kDayFlyBoxGetRwardCount, GetNowDateTimeString()), value);
}
int32_t GameDataPrefs::WatchVideoSucceedTimes() { return ClampedInt(kWatchVideoSucceedTimes, 0, 0, kMaxCounter); }
void GameDataPrefs::SetWatchVideoSucceedTimes(int32_t value) { Prefs().SetInt(kWatchVideoSucceedTimes, value); }
// The stored key says "Fail" where the method says "Failed", while the play-ads key below says
// "Failed". Go by the constant when looking up a stored value.
int32_t GameDataPrefs::WatchVideoFailedTimes() { return ClampedInt(kWatchVideoFailTimes, 0, 0, kMaxCounter); }
void GameDataPrefs::SetWatchVideoFailedTimes(int32_t value) { Prefs().SetInt(kWatchVideoFailTimes, value); }
int32_t GameDataPrefs::PlayAdsSucceedTimes() { return ClampedInt(kPlayAdsSucceedTimes, 0, 0, kMaxCounter); }
void GameDataPrefs::SetPlayAdsSucceedTimes(int32_t value) { Prefs().SetInt(kPlayAdsSucceedTimes, value); }
int32_t GameDataPrefs::PlayAdsFailedTimes() { return ClampedInt(kPlayAdsFailedTimes, 0, 0, kMaxCounter); }
void GameDataPrefs::SetPlayAdsFailedTimes(int32_t value) { Prefs().SetInt(kPlayAdsFailedTimes, value); }

// ---- flags ----

bool GameDataPrefs::IsGetNoviceGiftPack() { return Prefs().GetBool(kIsGetNoviceGiftPack, false); }
void GameDataPrefs::SetIsGetNoviceGiftPack(bool value) { Prefs().SetBool(kIsGetNoviceGiftPack, value); }
bool GameDataPrefs::Guide_GameGift() { return Prefs().GetBool(kGuideGameGift, false); }
void GameDataPrefs::SetGuide_GameGift(bool value) { Prefs().SetBool(kGuideGameGift, value); }
bool GameDataPrefs::Guide_PlayerGame() { return Prefs().GetBool(kGuidePlayerGame, false); }
void GameDataPrefs::SetGuide_PlayerGame(bool value) { Prefs().SetBool(kGuidePlayerGame, value); }
// Reads 5 until something is stored and has no limits applied, so a caller using it as an index or
// step must check the range.
int32_t GameDataPrefs::Guide_PlayerGame_Num() { return Prefs().GetInt(kGuidePlayerGameNum, 5); }
void GameDataPrefs::SetGuide_PlayerGame_Num(int32_t value) { Prefs().SetInt(kGuidePlayerGameNum, value); }
// The default of 0 differs from any nonzero version code, which is how SettleVersion notices the
// first start on a new store.
int32_t GameDataPrefs::Init_Version() { return Prefs().GetInt(kInitVersion, 0); }
void GameDataPrefs::SetInit_Version(int32_t value) { Prefs().SetInt(kInitVersion, value); }
bool GameDataPrefs::PD_IsNewPlayer() { return Prefs().GetBool(kPDIsNewPlayer, false); }
void GameDataPrefs::SetPD_IsNewPlayer(bool value) { Prefs().SetBool(kPDIsNewPlayer, value); }
bool GameDataPrefs::Init_LoadingText() { return Prefs().GetBool(kInitLoadingText, false); }
void GameDataPrefs::SetInit_LoadingText(bool value) { Prefs().SetBool(kInitLoadingText, value); }

}  // namespace Pasture::Manage
