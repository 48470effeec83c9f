/*
 * Exercises the player's saved progress from two sides: Data() gives the typed properties with
 * their defaults, limits and start-up work, and Prefs() the store below them, so a value written
 * through one can be checked through the other. Relaunch() ends the run but keeps the store, and
 * the start-up work (settling the boosts' time, stamping the online time, opening a new player's
 * grounds) happens at the first Data() call after it. Stored values, tables, versions, clock
 * changes and log captures meant to affect a start must therefore be in place before that call.
 * Cases looped in one test share the store, so several loops clear it or delete their key between
 * cases.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/math/BigInt.hpp"
#include "engine/time/DateTime.hpp"
#include "game/DataFixture.hpp"

using DataTest::DataFixture;
using Engine::BigInt;
using Engine::LogCapture;
using Engine::LogLevel;
using Pasture::Manage::GameDataPrefs;

namespace {

class GameData : public DataFixture {};

TEST_F(GameData, FirstRunReadsTheDefaults) {
  GameDataPrefs& d = Data();
  // The default quit stamp lies far ahead of the clock, so the away time (online stamp less
  // offline stamp) is negative until a quit has been recorded. GetOffline() hands that negative
  // number out as it is; it is not floored at 0.
  EXPECT_EQ(d.Time_RecordOffline(), 100000000000000);
  EXPECT_EQ(d.Time_RecordOnline(), NowSeconds());
  EXPECT_LT(d.GetOffline(), 0);
  EXPECT_EQ(d.PassLevel(), 1);
  EXPECT_EQ(d.LikeCount(), "0");
  EXPECT_EQ(d.LikeCountBig(), BigInt(0));
  EXPECT_EQ(d.Day_FlyBoxGetRwardCount(), 1);
  EXPECT_EQ(d.Guide_PlayerGame_Num(), 5);
  EXPECT_EQ(d.CoinCount(), 0);
  EXPECT_EQ(d.DiamondCount(), 0.0f);
  EXPECT_EQ(d.Time_AutoMerge(), 0);
  EXPECT_EQ(d.Time_LikeOutputSpeed(), 0);
  EXPECT_FALSE(d.IsInit());
  EXPECT_FALSE(d.IsGetNoviceGiftPack());
  EXPECT_FALSE(d.Guide_GameGift());
  EXPECT_FALSE(d.Guide_PlayerGame());
  // The first start of a version marks the player and records the version.
  EXPECT_TRUE(d.PD_IsNewPlayer());
  // No SetVersion() call comes before this, so 12 is the version the fixture starts with.
  EXPECT_EQ(d.Init_Version(), 12);
  EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), 12);
}

// Each property reaches the store under its own key: a wrong key would lose progress on the next
// start, or mix two counters.
TEST_F(GameData, PropertiesWriteTheirStoreKeys) {
  using D = GameDataPrefs;
  // Member pointers let one loop drive the setters and a later one the getters. The key is written
  // out by hand, so a key changed in the class fails here instead of changing along with the test.
  struct IntCase {
    const char* key;
    void (D::*set)(int32_t);
    int32_t (D::*get)();
  } ints[] = {
      {"Merge_AnimlMergeCount", &D::SetMerge_AnimlMergeCount, &D::Merge_AnimlMergeCount},
      {"Chip_BuildCount", &D::SetChip_BuildCount, &D::Chip_BuildCount},
      {"Offline_RewardCount", &D::SetOffline_RewardCount, &D::Offline_RewardCount},
      {"Online_RewardCount", &D::SetOnline_RewardCount, &D::Online_RewardCount},
      {"NewAnimalUIOpenCount", &D::SetNewAnimalUIOpenCount, &D::NewAnimalUIOpenCount},
      {"GoodChanceUIOpenCount", &D::SetGoodChanceUIOpenCount, &D::GoodChanceUIOpenCount},
      {"LuckyBounsUIGetRewardCount", &D::SetLuckyBounsUIGetRewardCount, &D::LuckyBounsUIGetRewardCount},
      {"Guide_PlayerGame_Num", &D::SetGuide_PlayerGame_Num, &D::Guide_PlayerGame_Num},
      {"Watch_Video_Succeed_Times", &D::SetWatchVideoSucceedTimes, &D::WatchVideoSucceedTimes},
      {"Watch_Video_Fail_Times", &D::SetWatchVideoFailedTimes, &D::WatchVideoFailedTimes},
      {"Play_Ads_Succeed_Times", &D::SetPlayAdsSucceedTimes, &D::PlayAdsSucceedTimes},
      {"Play_Ads_Failed_Times", &D::SetPlayAdsFailedTimes, &D::PlayAdsFailedTimes},
      {"PassLevel", &D::SetPassLevel, &D::PassLevel},
      {"PassGroundCount", &D::SetPassGroundCount, &D::PassGroundCount},
  };
  struct LongCase {
    const char* key;
    void (D::*set)(int64_t);
    int64_t (D::*get)();
  } longs[] = {
      {"CoinCount", &D::SetCoinCountBig, &D::CoinCountBig},
      {"Time_RecordOnline", &D::SetTime_RecordOnline, &D::Time_RecordOnline},
      {"Time_RecordOffline", &D::SetTime_RecordOffline, &D::Time_RecordOffline},
      {"Time_OfflineAdd", &D::SetTime_OfflineAdd, &D::Time_OfflineAdd},
      {"Time_AutoMerge", &D::SetTime_AutoMerge, &D::Time_AutoMerge},
      {"Time_LikeOutputSpeed", &D::SetTime_LikeOutputSpeed, &D::Time_LikeOutputSpeed},
  };
  struct BoolCase {
    const char* key;
    void (D::*set)(bool);
    bool (D::*get)();
  } bools[] = {
      {"IsInit", &D::SetIsInit, &D::IsInit},
      {"IsGetNoviceGiftPack", &D::SetIsGetNoviceGiftPack, &D::IsGetNoviceGiftPack},
      {"Guide_GameGift", &D::SetGuide_GameGift, &D::Guide_GameGift},
      {"Guide_PlayerGame", &D::SetGuide_PlayerGame, &D::Guide_PlayerGame},
      {"Init_LoadingText", &D::SetInit_LoadingText, &D::Init_LoadingText},
  };
  GameDataPrefs& d = Data();
  // Counting up gives each row its own value, so two properties sharing a key would show. The 14
  // rows get 4 to 17, which keeps PassLevel (16) under its limit of 50 and PassGroundCount (17)
  // under 25; nine more rows ahead of the latter would make it 26, and the setter would clamp it.
  int32_t n = 3;
  for (const IntCase& c : ints) {
    (d.*c.set)(++n);
    EXPECT_EQ(Prefs().GetInt(c.key, -1), n) << c.key;
  }
  // 5,000,000,000 does not fit in 32 bits, so a value cut down to int32_t anywhere on the way
  // would not match. The count goes on from the rows above: CoinCount gets 5,000,000,018.
  for (const LongCase& c : longs) {
    (d.*c.set)(int64_t{5'000'000'000} + ++n);
    EXPECT_EQ(Prefs().GetLong(c.key, -1), 5'000'000'000 + n) << c.key;
  }
  for (const BoolCase& c : bools) (d.*c.set)(true);
  d.SetDiamondCount(12.5f);
  // The start has marked the player as new, so false is the value that shows the write. The check
  // at the end reads the store with true as fallback, so a missing key fails too, as would a
  // second start of the same version that set the mark again.
  d.SetPD_IsNewPlayer(false);

  Relaunch();
  // The expected values are not kept anywhere: counting again from 3 over the same rows in the
  // same order gives them back.
  n = 3;
  for (const IntCase& c : ints) EXPECT_EQ((Data().*c.get)(), ++n) << c.key;
  for (const LongCase& c : longs) {
    // Counted before the row may be skipped, since the skipped row used up a number when it was
    // written; otherwise the rows after it would expect one too few.
    ++n;
    // The start stamps the online time again (the offline stamp lies ahead, so no boost time goes).
    if (std::string(c.key) == "Time_RecordOnline") continue;
    EXPECT_EQ((Data().*c.get)(), 5'000'000'000 + n) << c.key;
  }
  for (const BoolCase& c : bools) EXPECT_TRUE((Data().*c.get)()) << c.key;
  // 12.5 has an exact binary form, so plain equality holds after the trip through the store.
  EXPECT_EQ(Prefs().GetFloat("DiamondCount", 0), 12.5f);
  EXPECT_EQ(Data().DiamondCount(), 12.5f);
  EXPECT_FALSE(Prefs().GetBool("PD_IsNewPlayer", true));
}

// What decides is the version recorded by an earlier run: a different one (10, now 12) marks the
// pack and both tutorials as done, while the same one or none leaves them open.
TEST_F(GameData, UpdatingPlayerSkipsNovicePackAndTutorialsFreshInstallDoesNot) {
  struct Case {
    int installedWith;  // 0: no earlier run
    int running;
    bool skips;
  } cases[] = {
      {10, 12, true},
      {0, 12, false},
      {12, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.installedWith << " -> " << c.running);
    // Without this the version recorded by the previous case would make the fresh install look
    // like an update.
    Data().DeleteAll();
    Relaunch();
    if (c.installedWith != 0) {
      SetVersion(c.installedWith);
      // The bare call is the earlier run itself: the first access starts the game under the old
      // version and records it.
      Data();
      Relaunch();
    }
    SetVersion(c.running);
    GameDataPrefs& d = Data();
    EXPECT_EQ(d.IsGetNoviceGiftPack(), c.skips);
    EXPECT_EQ(d.Guide_GameGift(), c.skips);
    EXPECT_EQ(d.Guide_PlayerGame(), c.skips);
    EXPECT_EQ(d.Init_Version(), c.running);
    EXPECT_TRUE(d.PD_IsNewPlayer());
    // The first-install version is written once and survives the update: for 10 -> 12 it stays 10
    // while Init_Version moves on to 12.
    EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), c.installedWith != 0 ? c.installedWith : c.running);
    Relaunch();
  }
}

// The number opened is the highest id whose mergeCount is 0, at least 1 and at most 25. With ids 1
// to 3 at 0 and id 4 at 5, three grounds open; with no such row, or no table, one does.
TEST_F(GameData, NewPlayerOpensTheGroundsWhoseSeatsNeedNoMerges) {
  struct Case {
    const char* seats;  // nullptr: no table file
    int open;
    int logged = 0;  // 0: the same as `open`
  } cases[] = {
      {R"([{"id":1,"mergeCount":0},{"id":2,"mergeCount":0},{"id":3,"mergeCount":0},{"id":4,"mergeCount":5}])", 3},
      {R"([{"id":1,"mergeCount":2},{"id":2,"mergeCount":5}])", 1},
      {R"([])", 1},
      {nullptr, 1},
      // The highest such number counts, wherever it stands in the table.
      {R"([{"id":6,"mergeCount":0},{"id":2,"mergeCount":0},{"id":3,"mergeCount":9}])", 6},
      // The count keeps to the board's limit (the log tells what the table said).
      {R"([{"id":30,"mergeCount":0}])", 25, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seats ? c.seats : "no table");
    Relaunch();
    // Grounds are opened only for a store without a count, so the count left by the previous case
    // has to go first.
    Prefs().CleanRecord();
    Relaunch();
    if (c.seats) {
      WriteTable("SeatCfg", c.seats);
    } else {
      // The previous case's table is still on disk. remove() just returns false when there is no
      // such file, so this case does not depend on the one before it.
      std::filesystem::remove(std::filesystem::path(Engine::Assets::Root()) / "Data" / "SeatCfg.json");
    }
    // Must exist before the first Data() call of the run, because the line is logged during that
    // start.
    LogCapture log;
    EXPECT_EQ(Data().PassGroundCount(), c.open);
    const int logged = c.logged != 0 ? c.logged : c.open;
    EXPECT_TRUE(log.Contains("Init maxGround " + std::to_string(logged), LogLevel::Info)) << log.Joined();
  }
}

// The table would open 2 grounds, so reading 7 after the relaunch shows that a stored count wins
// over it; the missing log line shows that the opening step did not run at all.
TEST_F(GameData, OpenGroundsOfAnExistingPlayerStay) {
  WriteTable("SeatCfg", R"([{"id":1,"mergeCount":0},{"id":2,"mergeCount":0}])");
  Data().SetPassGroundCount(7);
  Relaunch();
  LogCapture log;
  EXPECT_EQ(Data().PassGroundCount(), 7);
  EXPECT_FALSE(log.Contains("Init maxGround"));
}

// At a start each boost loses the seconds between the quit stamp and now, down to 0 at the least:
// 300 left and 120 away leaves 180, while 300 left and 500 away leaves 0.
TEST_F(GameData, BoostsLoseTheTimeSpentAway) {
  struct Case {
    int64_t left;
    double away;  // seconds the device clock moves while the game is closed
    int64_t expected;
  } cases[] = {
      {300, 500, 0},
      {300, 120, 180},
      {300, 300, 0},
      {0, 500, 0},
      // A clock that went backwards takes nothing away, and the game's time stays where it was.
      {300, -1000, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " s left, " << c.away << " s away");
    Data().SetTime_AutoMerge(c.left);
    Data().SetTime_LikeOutputSpeed(c.left);
    const int64_t offline = NowSeconds();
    // The test writes the quit stamp itself, since Relaunch() does not record one. The clock then
    // has to move before the next Data() call, which is where the away time is worked out.
    Data().SetTime_RecordOffline(offline);
    Relaunch();
    Clock().AdvanceDateTime(c.away);
    EXPECT_EQ(Data().Time_AutoMerge(), c.expected);
    EXPECT_EQ(Data().Time_LikeOutputSpeed(), c.expected);
    // For the case of -1000 s this gives 0: the online stamp is then expected to equal the quit
    // stamp, not to lie before it.
    const int64_t away = std::max<int64_t>(0, static_cast<int64_t>(c.away));
    EXPECT_EQ(Data().Time_RecordOnline(), offline + away);
    EXPECT_EQ(Data().GetOffline(), away);
  }
}

TEST_F(GameData, FirstRunTakesNoBoostTime) {
  // Boost time written before any quit was recorded (the far-future default) is left alone.
  Data().SetTime_AutoMerge(300);
  Relaunch();
  // 5000 s is far more than the 300 s left, so the boost would be gone if this span were charged.
  Clock().AdvanceDateTime(5000);
  EXPECT_EQ(Data().Time_AutoMerge(), 300);
}

// Values above, at and inside each upper limit are tried. The results are read from the store and
// not through the getters, because getters correct what they read: a Time_OfflineAdd of -7 is
// stored as -7, although its getter would answer 0.
TEST_F(GameData, SettersClampToTheLimits) {
  using D = GameDataPrefs;
  struct IntCase {
    void (D::*set)(int32_t);
    const char* key;
    int32_t value;
    int32_t stored;
  } ints[] = {
      {&D::SetPassLevel, "PassLevel", 60, 50},
      {&D::SetPassLevel, "PassLevel", 50, 50},
      {&D::SetPassLevel, "PassLevel", 17, 17},
      {&D::SetPassGroundCount, "PassGroundCount", 30, 25},
      {&D::SetPassGroundCount, "PassGroundCount", 25, 25},
      {&D::SetPassGroundCount, "PassGroundCount", 9, 9},
  };
  for (const IntCase& c : ints) {
    (Data().*c.set)(c.value);
    EXPECT_EQ(Prefs().GetInt(c.key, -1), c.stored) << c.key << " " << c.value;
  }
  struct LongCase {
    void (D::*set)(int64_t);
    const char* key;
    int64_t value;
    int64_t stored;
  } longs[] = {
      {&D::SetTime_AutoMerge, "Time_AutoMerge", -5, 0},
      {&D::SetTime_LikeOutputSpeed, "Time_LikeOutputSpeed", -1, 0},
      {&D::SetTime_AutoMerge, "Time_AutoMerge", 42, 42},
      // Only the boosts floor at 0.
      {&D::SetTime_OfflineAdd, "Time_OfflineAdd", -7, -7},
  };
  for (const LongCase& c : longs) {
    (Data().*c.set)(c.value);
    // The fallback -99 is none of the expected values, so a key that was never written cannot pass
    // for a correct one.
    EXPECT_EQ(Prefs().GetLong(c.key, -99), c.stored) << c.key << " " << c.value;
  }
  Data().SetPassGroundCount(24);
  EXPECT_FALSE(Data().PD_GroundIsMax());
  Data().SetPassGroundCount(25);
  EXPECT_TRUE(Data().PD_GroundIsMax());
}

TEST_F(GameData, KeyedOperationsWriteThenReadBack) {
  GameDataPrefs& d = Data();
  // The flag chooses between writing and reading: true adds one purchase and returns the new
  // count, false returns the count unchanged. The number is part of the key, so animals 7 and 8
  // are counted apart.
  EXPECT_EQ(d.Shop_AnimlBuyCount(7, true), 1);
  EXPECT_EQ(d.Shop_AnimlBuyCount(7, true), 2);
  EXPECT_EQ(d.Shop_AnimlBuyCount(7, false), 2);
  EXPECT_EQ(d.Shop_AnimlBuyCount(8, false), 0);
  EXPECT_EQ(Prefs().GetInt("Shop_AnimlBuyCount7", -1), 2);

  // Despite the name, true means that a merge into this level has already been recorded. Passing
  // true records it and returns the new state.
  EXPECT_FALSE(d.IsFirstMerge(3, false));
  EXPECT_TRUE(d.IsFirstMerge(3, true));
  EXPECT_FALSE(d.IsFirstMerge(4, false));

  EXPECT_EQ(d.Ground_AnimlLevel(2, true, 5), 5);
  EXPECT_EQ(d.Ground_AnimlLevel(2, false), 5);
  // The value argument counts only when writing; on a read the 9 is ignored and the stored 5 comes
  // back.
  EXPECT_EQ(d.Ground_AnimlLevel(2, false, 9), 5);
  EXPECT_EQ(d.Ground_UnitType(2, true, 1), 1);
  EXPECT_EQ(d.Ground_UnitType(3, false), 0);
  EXPECT_EQ(Prefs().GetInt("Ground_AnimlLevel2", -1), 5);
  EXPECT_EQ(Prefs().GetInt("Ground_UnitType2", -1), 1);

  Relaunch();
  EXPECT_EQ(Data().Shop_AnimlBuyCount(7, false), 2);
  EXPECT_TRUE(Data().IsFirstMerge(3, false));
  EXPECT_EQ(Data().Ground_AnimlLevel(2, false), 5);
}

TEST_F(GameData, BadStoredDataIsReadWithoutHarm) {
  // Values an older build or a damaged store may hold, written past the setters.
  Prefs().SetInt("PassLevel", 70);
  Prefs().SetInt("PassGroundCount", 40);
  Prefs().SetInt("Ground_AnimlLevel0", 99);
  Prefs().SetInt("Ground_AnimlLevel1", -3);
  Prefs().SetInt("Ground_UnitType0", 7);
  Prefs().SetString("LikeCount", "12abc");
  Relaunch();
  LogCapture log;
  GameDataPrefs& d = Data();
  EXPECT_EQ(d.PassLevel(), 50);
  EXPECT_EQ(d.PassLevel(), 50);
  EXPECT_EQ(d.PassGroundCount(), 25);
  // Judged on the corrected count: the stored 40 reads as 25, which is the limit.
  EXPECT_TRUE(d.PD_GroundIsMax());
  // Reported once per run, not on every read.
  EXPECT_EQ(log.Count("PassLevel 70", LogLevel::Warn), 1) << log.Joined();
  EXPECT_EQ(log.Count("PassGroundCount 40", LogLevel::Warn), 1) << log.Joined();
  // Ground contents come back as stored: judging them is the board's business.
  EXPECT_EQ(d.Ground_AnimlLevel(0, false), 99);
  EXPECT_EQ(d.Ground_AnimlLevel(1, false), -3);
  EXPECT_EQ(d.Ground_UnitType(0, false), 7);
  EXPECT_EQ(d.LikeCountBig(), BigInt(0));
  EXPECT_EQ(d.LikeCountBig_NoRefresh(), BigInt(0));
  // The text getter returns the stored characters unchecked, while the numeric getters answer 0.
  // The unreadable text stays in the store until likes are written again.
  EXPECT_EQ(d.LikeCount(), "12abc");
  EXPECT_TRUE(log.Contains("stored likes \"12abc\"", LogLevel::Error)) << log.Joined();

  Prefs().SetInt("PassLevel", 0);
  Prefs().SetInt("PassGroundCount", -2);
  Relaunch();
  // A negative count reads as none open, so the start opens the new player's grounds again.
  EXPECT_EQ(Data().PassLevel(), 1);
  EXPECT_EQ(Data().PassGroundCount(), 1);
}

// Values are put in as text, past the typed setters. Below the range the nearest limit is read (-5
// coins give 0), but a number too long for int64_t, such as the coin value of twenty nines, counts
// as unreadable and gives 0, not the largest amount. A boost's upper limit is the longest span
// between two stamps, kMaxStamp - kMinStamp.
TEST_F(GameData, ExtremeStoredNumbersReadIntoTheirRangeWithOneLineAndNoWrite) {
  constexpr int64_t kMinStamp = Engine::DateTime::MinUnixSeconds, kMaxStamp = Engine::DateTime::MaxUnixSeconds;
  struct Case {
    const char* key;
    const char* stored;
    const char* logged;
    std::function<std::string(GameDataPrefs&)> read;
    std::string expected;
  } cases[] = {
      {"LikeCount", "-12", "stored likes -12", [](GameDataPrefs& d) { return d.LikeCountBig().ToString(); }, "0"},
      {"CoinCount", "-5", "stored coins -5", [](GameDataPrefs& d) { return std::to_string(d.CoinCount()); }, "0"},
      {"CoinCount", "lots", "stored coins \"lots\"", [](GameDataPrefs& d) { return std::to_string(d.CoinCount()); }, "0"},
      {"CoinCount", "99999999999999999999", "stored coins \"9999", [](GameDataPrefs& d) { return std::to_string(d.CoinCount()); }, "0"},
      {"DiamondCount", "-1.5", "stored diamonds -1.5", [](GameDataPrefs& d) { return std::to_string(d.DiamondCount()); }, std::to_string(0.0f)},
      {"DiamondCount", "NaN", "stored diamonds nan", [](GameDataPrefs& d) { return std::to_string(d.DiamondCount()); }, std::to_string(0.0f)},
      {"DiamondCount", "Infinity", "stored diamonds inf", [](GameDataPrefs& d) { return std::to_string(d.DiamondCount()); }, std::to_string(0.0f)},
      {"Merge_AnimlMergeCount", "-3", "Merge_AnimlMergeCount -3", [](GameDataPrefs& d) { return std::to_string(d.Merge_AnimlMergeCount()); }, "0"},
      {"Chip_BuildCount", "-1", "Chip_BuildCount -1", [](GameDataPrefs& d) { return std::to_string(d.Chip_BuildCount()); }, "0"},
      {"Shop_AnimlBuyCount4", "-7", "Shop_AnimlBuyCount4 -7", [](GameDataPrefs& d) { return std::to_string(d.Shop_AnimlBuyCount(4, false)); }, "0"},
      {"Time_RecordOffline", "-9223372036854775808", "Time_RecordOffline -9223372036854775808", [](GameDataPrefs& d) { return std::to_string(d.Time_RecordOffline()); },
       std::to_string(kMinStamp)},
      {"Time_RecordAlive", "9223372036854775807", "Time_RecordAlive 9223372036854775807", [](GameDataPrefs& d) { return std::to_string(d.Time_RecordAlive()); },
       std::to_string(kMaxStamp)},
      {"Time_AutoMerge", "9223372036854775807", "Time_AutoMerge 9223372036854775807", [](GameDataPrefs& d) { return std::to_string(d.Time_AutoMerge()); },
       std::to_string(kMaxStamp - kMinStamp)},
      {"Time_OfflineAdd", "-60", "Time_OfflineAdd -60", [](GameDataPrefs& d) { return std::to_string(d.Time_OfflineAdd()); }, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    Prefs().SetString(c.key, c.stored);
    Prefs().Commit();
    Relaunch();
    LogCapture log;
    GameDataPrefs& d = Data();
    // The first Data() call makes start-up writes of its own. Committing them before taking the
    // count leaves the two reads below as the only thing that could change it.
    Prefs().Commit();
    const size_t pendingBefore = Prefs().PendingCount();
    EXPECT_EQ(c.read(d), c.expected);
    EXPECT_EQ(c.read(d), c.expected);
    // The capture covers the start as well, so a value the start has already read must not be
    // reported again by these reads.
    EXPECT_EQ(log.Count(c.logged), 1) << log.Joined();
    // Reading corrects nothing in the store: no write per read.
    EXPECT_EQ(Prefs().PendingCount(), pendingBefore);
    // A bad time stamp or boost left behind would be read, and could be logged, in the starts of
    // the cases that follow.
    Prefs().DeleteKey(c.key);
    Prefs().Commit();
    Relaunch();
  }
}

// Subtracting these raw stamps would give 2^64 - 1, which int64_t cannot hold, and signed overflow
// is undefined. Once both are read into the clock's range, the difference is at most
// MaxUnixSeconds - MinUnixSeconds.
TEST_F(GameData, AStartAfterAStoredOfflineStampAtTheInt64LimitChargesNoBoostAndDoesNotOverflow) {
  Data().SetTime_AutoMerge(600);
  Prefs().SetString("Time_RecordOffline", "-9223372036854775808");
  Prefs().SetString("Time_RecordAlive", "9223372036854775807");
  Prefs().Commit();
  Relaunch();
  // The start settles the away time from both stamps, each read into the clock's range.
  GameDataPrefs& d = Data();
  EXPECT_GE(d.Time_AutoMerge(), 0);
  EXPECT_LE(d.GetOffline(), Engine::DateTime::MaxUnixSeconds - Engine::DateTime::MinUnixSeconds);
}

TEST_F(GameData, LikesKeepTheirDigitsAndOnlyTheRefreshingSetterRefreshes) {
  int refreshes = 0;
  // The hook is static and holds a reference to this test's local counter, so it has to be cleared
  // before the test returns; the empty hook set further down does that.
  GameDataPrefs::SetLikeRefreshHook([&] { ++refreshes; });
  // 10^40 + 7 is beyond 64-bit integers, and a double would lose the final 7, so the digits
  // survive only if the value stays a BigInt or text throughout.
  const BigInt huge = BigInt::Pow10(40) + 7;
  Data().SetLikeCountBig(huge);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(Data().LikeCount(), "10000000000000000000000000000000000000007");
  // The setter stores a negative amount as given; the floor at 0 is applied when likes are read,
  // as the -5 at the end shows.
  Data().SetLikeCountBig_NoRefresh(BigInt(-25));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(Prefs().GetString("LikeCount", ""), "-25");
  Data().SetLikeCountBig_NoRefresh(huge);
  Relaunch();
  EXPECT_EQ(Data().LikeCountNow(), huge);  // nothing read yet in this run
  EXPECT_EQ(Data().LikeCountBig(), huge);
  // Without a hook a refreshing write is just a write.
  GameDataPrefs::SetLikeRefreshHook({});
  Data().SetLikeCountBig(BigInt(3));
  EXPECT_EQ(Data().LikeCountBig_NoRefresh(), BigInt(3));
  // The likes last written are not parsed again, but the store's text decides: one written there
  // directly is read, and a negative one still reads as none.
  EXPECT_EQ(Data().LikeCountNow(), BigInt(3));
  // Changes the text behind the setter's back: an answer still taken from the remembered 3 would
  // be stale.
  Prefs().SetString("LikeCount", "42");
  EXPECT_EQ(Data().LikeCountNow(), BigInt(42));
  EXPECT_EQ(Data().LikeCountBig(), BigInt(42));
  Data().SetLikeCountBig_NoRefresh(BigInt(-5));
  Engine::LogCapture log;
  EXPECT_EQ(Data().LikeCountNow(), BigInt(0));
  EXPECT_EQ(Data().LikeCountBig(), BigInt(0));
  EXPECT_EQ(Data().LikeCountBig_NoRefresh(), BigInt(0));
}

TEST_F(GameData, TheGroundCountReadEveryFrameFollowsEveryWrite) {
  Data().SetPassGroundCount(6);
  EXPECT_EQ(Data().PassGroundCount(), 6);
  EXPECT_EQ(Data().PassGroundCount(), 6);
  // Written past the game's own setter, directly in the preferences: the next read sees it.
  Prefs().SetInt("PassGroundCount", 9);
  EXPECT_EQ(Data().PassGroundCount(), 9);
  // The bad count is read twice in one run and must be reported once, although this property is
  // checked again on each read.
  Engine::LogCapture log;
  Prefs().SetInt("PassGroundCount", 40);
  EXPECT_EQ(Data().PassGroundCount(), 25);
  EXPECT_EQ(Data().PassGroundCount(), 25);
  EXPECT_EQ(log.Count("PassGroundCount 40", LogLevel::Warn), 1) << log.Joined();
  Data().SetPassGroundCount(11);
  Relaunch();
  EXPECT_EQ(Data().PassGroundCount(), 11);
  // The likes are written between two reads all the time: such a write keeps the count read before
  // it, and a write of the count just before a likes write is still seen.
  Data().SetLikeCountBig(BigInt(5));
  EXPECT_EQ(Data().PassGroundCount(), 11);
  // The count changes first and the likes right after it, so treating the likes write as the only
  // change since the last read would still answer 11.
  Prefs().SetInt("PassGroundCount", 12);
  Data().SetLikeCountBig(BigInt(6));
  EXPECT_EQ(Data().PassGroundCount(), 12);
  Data().SetLikeCountBig(BigInt(7));
  Prefs().SetInt("PassGroundCount", 13);
  EXPECT_EQ(Data().PassGroundCount(), 13);
}

// The day comes from UTC, not from local time. At UTC+9 the first moment is already 08:59:59 on 8
// March locally, yet the key is still 2026-03-07.
TEST_F(GameData, DayKeyTurnsAtUniversalMidnightInEveryZone) {
  for (int64_t offsetHours : {0, 9, -5, 14, -12}) {
    SCOPED_TRACE(testing::Message() << "UTC" << (offsetHours >= 0 ? "+" : "") << offsetHours);
    Clock().SetLocalOffsetSeconds(offsetHours * 3600);
    Clock().SetUtc(Engine::DateTime::FromParts(2026, 3, 7, 23, 59, 59));
    EXPECT_EQ(Data().GetNowDateTimeString(), "2026-03-07");
    EXPECT_EQ(Data().Day_FlyBoxGetRwardCount(), 1);
    Data().SetDay_FlyBoxGetRwardCount(4);
    EXPECT_EQ(Data().Day_FlyBoxGetRwardCount(), 4);
    // The date is part of the key, so a new day needs no reset: it has no entry yet and reads the
    // default of 1.
    EXPECT_EQ(Prefs().GetInt("Day_FlyBoxGetRwardCount2026-03-07", -1), 4);

    Clock().AdvanceDateTime(1);
    EXPECT_EQ(Data().GetNowDateTimeString(), "2026-03-08");
    EXPECT_EQ(Data().Day_FlyBoxGetRwardCount(), 1);
    // The next zone starts on 7 March again and expects 1 there; without the cleaning it would
    // find the 4 stored by this one.
    Prefs().CleanRecord();
    Relaunch();
  }
}

TEST_F(GameData, StoreOperationsReachTheStore) {
  Data().SetInt("custom", 4);
  // Written as text and read back below as the number 9: the store converts between the two, which
  // the tests with damaged values depend on.
  Data().SetString("PassLevel", "9");
  EXPECT_EQ(Data().GetInt("custom", 0), 4);
  EXPECT_EQ(Data().PassLevel(), 9);
  Data().DeleteKey("custom");
  Data().SaveRecord();
  EXPECT_FALSE(Prefs().HasKey("custom"));
  EXPECT_TRUE(Prefs().HasKey("PassLevel"));
  Data().DeleteAll();
  EXPECT_FALSE(Prefs().HasKey("PassLevel"));
  // A new run shows that the deletion reached the store itself: the custom key falls back to the
  // caller's -1 and the level to its own default of 1.
  Relaunch();
  EXPECT_EQ(Data().GetInt("custom", -1), -1);
  EXPECT_EQ(Data().PassLevel(), 1);
}

}  // namespace
