/*
 * Checks the configuration registry through its public lookups: tables are written as scrambled
 * JSON, read by key, by table name or by filter, and compared together with the lines that get
 * logged. The registry loads a table on its first lookup and then remembers both what it loaded
 * and what failed. The first suite covers tables from files and from scrambled text, the second
 * covers plain JSON that replaces a table. Both work on one singleton, which the fixture resets
 * around each test so that no table carries over.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ConfigFixture.hpp"
#include "engine/log/Log.hpp"
#include "framework/config/AudioCfg.hpp"
#include "framework/config/ConfigMgr.hpp"

using Common::GameCore::ConfigMgr;
using Common::GameCore::Config::Data::AudioCfg;
using Common::GameCore::Config::Data::EAudioType;
using ConfigTest::ConfigFixture;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// Derives a field in OnComplete and refuses key -1 there.
struct ProbeCfg : Common::GameCore::AbstractConfig {
  // Only key and base are named as columns; doubled and completions stay out of the list because
  // OnComplete alone sets them.
  PASTURE_CONFIG_ROW(ProbeCfg, "Test.ProbeCfg", key, base)
  int Key() const override { return key; }
  // Throws before touching any field, so a refused row is never counted as completed. The counter
  // lets a test tell one call from none or several.
  void OnComplete() override {
    if (key == -1) throw std::runtime_error("row -1 is refused");
    doubled = base * 2;
    ++completions;
  }
  int key = 0;
  int base = 0;
  int doubled = 0;
  int completions = 0;
};

// Another row type of the same simple table name as the framework's audio rows.
namespace other {
struct AudioCfg : Common::GameCore::AbstractConfig {
  PASTURE_CONFIG_ROW(AudioCfg, "Test.other.AudioCfg", key)
  int Key() const override { return key; }
  int key = 0;
};
}  // namespace other

// A game row type that extends the framework's rows of the shared table.
namespace game {
struct AudioCfg : Common::GameCore::Config::Data::AudioCfg {
  // Names only the added column; the columns of the base rows come from the base type given as the
  // second argument, so name and the rest are still filled.
  PASTURE_CONFIG_ROW_EXTENDS(AudioCfg, Common::GameCore::Config::Data::AudioCfg, "Test.game.AudioCfg", pitch)
  int pitch = 0;
};
}  // namespace game

// Rows 1 and 3 leave out members that row 2 sets, so each load of this table also shows that
// absent members are accepted.
const char* kAudioRows = R"([
  {"key": 1, "name": "click", "type": 1, "volume": 80, "loop": false},
  {"key": 2, "name": "bgm", "type": 0, "volume": 55, "loop": true, "source": 3, "skip": true},
  {"key": 3, "name": "merge", "type": 2, "volume": 100}
])";

// Keeps the order of the rows, so comparing the result checks the table order as well as its
// contents.
std::vector<int> Keys(const std::vector<const AudioCfg*>& rows) {
  std::vector<int> keys;
  for (const AudioCfg* row : rows) keys.push_back(row->Key());
  return keys;
}

// Asks for the instance on each call instead of holding a reference, because some tests reset the
// singletons halfway through.
ConfigMgr& Mgr() { return ConfigMgr::Instance(); }

}  // namespace

class ConfigMgrTables : public ConfigFixture {};

TEST_F(ConfigMgrTables, LoadsOnFirstLookupAndMapsTheAudioRow) {
  WriteTable("AudioCfg", kAudioRows);
  // FindTable only reports what is already loaded; it does not trigger the load, which the typed
  // lookup on the next line does.
  EXPECT_EQ(Mgr().FindTable("AudioCfg"), nullptr);
  const AudioCfg* bgm = Mgr().GetConfig<AudioCfg>(2);
  ASSERT_NE(bgm, nullptr);
  EXPECT_EQ(bgm->Path(), "bgm");
  EXPECT_EQ(bgm->Type(), EAudioType::BG);
  // The file holds whole percent and the accessor returns a fraction: 55 becomes 0.55.
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.55f);
  EXPECT_TRUE(bgm->Loop());
  EXPECT_EQ(bgm->SourceId(), 3);
  EXPECT_TRUE(bgm->Skip());
  ASSERT_NE(Mgr().FindTable("AudioCfg"), nullptr);

  // Cached: the file is not read again.
  RemoveTable("AudioCfg");
  // Compares pointers, not contents: the very same row object must come back with the file gone.
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(2), bgm);
  EXPECT_EQ(Keys(Mgr().GetAllConfig<AudioCfg>()), (std::vector<int>{1, 2, 3}));
}

TEST_F(ConfigMgrTables, DuplicateKeysKeepTheFirstRowAndTheFileOrder) {
  WriteTable("AudioCfg", R"([{"key": 5, "name": "first"}, {"key": 3, "name": "three"}, {"key": 5, "name": "again"}])");
  LogCapture log;
  auto rows = Mgr().GetAllConfig<AudioCfg>();
  // Keys 5, 3, 5 give two rows: the second 5 is dropped with one warning, and the first keeps its
  // place ahead of 3.
  EXPECT_EQ(Keys(rows), (std::vector<int>{5, 3}));
  EXPECT_EQ(rows[0]->Path(), "first");
  EXPECT_EQ(log.Count("AudioCfg.json中，id=5，有重复"), 1);
  EXPECT_EQ(log.Count("有重复"), 1);
}

TEST_F(ConfigMgrTables, MissingRowsAreLoggedWithTheTypeOrTableName) {
  WriteTable("AudioCfg", kAudioRows);
  LogCapture log;
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(99), nullptr);
  // A lookup by type logs the full type name, while a lookup by table name logs just that name.
  EXPECT_TRUE(log.Contains("表Common.GameCore.Config.Data.AudioCfg上没有此数据99", LogLevel::Error));
  EXPECT_EQ(Mgr().GetConfigByTable<AudioCfg>("AudioCfg", 42), nullptr);
  EXPECT_TRUE(log.Contains("表AudioCfg上没有此数据42", LogLevel::Error));
  EXPECT_NE(Mgr().GetConfigByTable<AudioCfg>("AudioCfg", 3), nullptr);
}

TEST_F(ConfigMgrTables, FiltersKeepTableOrderAndRejectingAllGivesAnEmptyList) {
  WriteTable("AudioCfg", kAudioRows);
  auto none = Mgr().GetAllConfig<AudioCfg>({}, [](const Common::GameCore::IConfig&) { return false; });
  EXPECT_TRUE(none.empty());
  // The remainder converts to bool, so a non-zero one keeps the row: keys 1 and 3 stay, 2 goes.
  auto odd = Mgr().GetAllConfig<AudioCfg>("AudioCfg", [](const Common::GameCore::IConfig& c) { return c.Key() % 2; });
  EXPECT_EQ(Keys(odd), (std::vector<int>{1, 3}));
  WriteTable("Empty", "[]");
  EXPECT_TRUE(Mgr().GetAllConfig<AudioCfg>("Empty").empty());
  EXPECT_NE(Mgr().FindTable("Empty"), nullptr) << "an empty table is a table";
}

TEST_F(ConfigMgrTables, NamedTablesAreSeparateFromTheTypesOwnTable) {
  WriteTable("AudioCfg", kAudioRows);
  WriteTable("AudioCfgB", R"([{"key": 1, "name": "other click"}])");
  // Tables are kept by name, not by row type, so key 1 can stand for two different rows of the
  // same type.
  EXPECT_EQ(Mgr().GetConfigByTable<AudioCfg>("AudioCfgB", 1)->Path(), "other click");
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1)->Path(), "click");
}

TEST_F(ConfigMgrTables, BadFilesAreLoggedOnceAndRememberedUntilTheFileChanges) {
  struct Bad {
    const char* label;
    std::string bytes;  // written as they are; empty label text below means "no file"
    bool write;
    const char* logged;
  };
  // The cases follow the stages a file goes through: finding it, decoding it to valid text,
  // parsing it, and mapping each row. The logged text tells at which stage the load stopped.
  const Bad cases[] = {
      {"missing file", "", false, "load json config file fail! path=Data/AudioCfg"},
      {"empty file", "", true, "table AudioCfg cannot be read: not valid JSON"},
      {"malformed", ConfigTest::Scrambled(R"([{"key": 1,)"), true, "not valid JSON"},
      {"not an array", ConfigTest::Scrambled(R"({"key": 1})"), true, "not a JSON array"},
      {"array of non-objects", ConfigTest::Scrambled(R"([1, 2])"), true, "row 1 is not an object"},
      {"wrong member type", ConfigTest::Scrambled(R"([{"key": 1, "volume": "loud"}])"), true,
       "member \"volume\": expected a 32-bit integer"},
      {"scrambled with another key", ConfigTest::Scrambled(kAudioRows, "otherkey"), true, "not valid JSON"},
      {"not scrambled at all", kAudioRows, true, "not valid JSON"},
      {"invalid UTF-8", "\xFF\xFE[]", true, "invalid UTF-8 at byte 0"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.label);
    // Drops the registry along with the table the previous case ended up loading. The key in the
    // settings outlives this, or the reload at the end of the case could not decode its file.
    Engine::SingletonRegistry::ResetAll();
    // Clears the good file left by the previous case; in the first round there is none, and
    // removing a file that does not exist is not an error.
    RemoveTable("AudioCfg");
    if (c.write) WriteRaw("AudioCfg", c.bytes);
    LogCapture log;
    // Nine lookups of three kinds share one remembered failure, so no kind may start a load of its
    // own.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
      EXPECT_EQ(Mgr().GetConfigByTable<AudioCfg>("AudioCfg", 2), nullptr);
      EXPECT_TRUE(Mgr().GetAllConfig<AudioCfg>().empty());
    }
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << log.Joined();
    // Counts every error naming the table, so it also shows that a failed table does not add a
    // missing-row line for each key asked for.
    EXPECT_EQ(log.Count("AudioCfg", LogLevel::Error), 1) << "one failure, one line: " << log.Joined();
    EXPECT_EQ(Mgr().FindTable("AudioCfg"), nullptr);

    // Lookups do not go back to the file; a reload request finds that it changed.
    WriteTable("AudioCfg", kAudioRows);
    EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr) << "remembered as failed";
    // LoadConfig is the explicit reload: unlike the lookups it compares the file with the failed
    // attempt and tries again when it differs.
    ASSERT_NE(Mgr().LoadConfig<AudioCfg>(), nullptr);
    EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1)->Path(), "click");
  }
}

TEST_F(ConfigMgrTables, AReloadOfAnUnchangedBrokenFileIsQuietAndAChangedOneIsTriedOnce) {
  // Decodes and parses well but fails in the mapping, so the failure belongs to the row type and
  // not to the scrambling.
  const std::string broken = ConfigTest::Scrambled(R"([{"key": 1, "volume": "loud"}])");
  WriteRaw("AudioCfg", broken);
  LogCapture log;
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_EQ(Mgr().LoadConfig<AudioCfg>(), nullptr);
  // A text handed in is compared with the one that failed, wherever that came from, so passing the
  // file's own bytes counts as unchanged.
  EXPECT_EQ(Mgr().LoadConfig<AudioCfg>("AudioCfg", broken), nullptr) << "the same text as the failed attempt";
  EXPECT_EQ(log.Count("cannot be read", LogLevel::Error), 1) << log.Joined();

  // Broken in another way: tried (and logged) once more, then remembered again.
  WriteRaw("AudioCfg", ConfigTest::Scrambled(R"([{"key": 1,)"));
  // Only the first of these three calls parses the new text and logs; the second reload and the
  // lookup both meet the remembered failure, which brings the total to 2.
  EXPECT_EQ(Mgr().LoadConfig<AudioCfg>(), nullptr);
  EXPECT_EQ(Mgr().LoadConfig<AudioCfg>(), nullptr);
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_EQ(log.Count("cannot be read", LogLevel::Error), 2) << log.Joined();

  // A file that went missing is a change too, and is logged once.
  RemoveTable("AudioCfg");
  EXPECT_EQ(Mgr().LoadConfig<AudioCfg>(), nullptr);
  EXPECT_EQ(Mgr().LoadConfig<AudioCfg>(), nullptr);
  // The missing file has a message of its own, so it is counted apart from the two parse failures
  // above.
  EXPECT_EQ(log.Count("load json config file fail! path=Data/AudioCfg", LogLevel::Error), 1) << log.Joined();
}

TEST_F(ConfigMgrTables, TheTextOverloadTriesItsOwnTextOnATableWhoseFileFailed) {
  WriteRaw("AudioCfg", "not scrambled");
  EXPECT_TRUE(Mgr().GetAllConfig<AudioCfg>().empty());
  // Starts after the file has failed, so the count below covers the texts alone.
  LogCapture log;
  const std::string bad = ConfigTest::Scrambled("[1]");
  EXPECT_TRUE(Mgr().GetAllConfig<AudioCfg>(bad, "AudioCfg", nullptr).empty());
  // The first call tried this text because it differs from the failed file; now it is the
  // remembered failure itself and passes without a second line.
  EXPECT_TRUE(Mgr().GetAllConfig<AudioCfg>(bad, "AudioCfg", nullptr).empty());
  EXPECT_EQ(log.Count("cannot be read", LogLevel::Error), 1) << log.Joined();
  const std::string good = ConfigTest::Scrambled(R"([{"key": 7}])");
  EXPECT_EQ(Keys(Mgr().GetAllConfig<AudioCfg>(good, "AudioCfg", nullptr)), std::vector<int>{7});
}

TEST_F(ConfigMgrTables, WithoutAKeySettingNoTableLoads) {
  WriteTable("AudioCfg", kAudioRows);
  // Takes away the scramble key that the fixture merged in; the next test gets it back from SetUp.
  Engine::Settings::Instance().Reset();
  LogCapture log;
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_TRUE(log.Contains("tables.scrambleKey", LogLevel::Error));
  EXPECT_EQ(Mgr().FindTable("AudioCfg"), nullptr);
}

TEST_F(ConfigMgrTables, OnCompleteRunsOncePerRowBeforeTheRowIsEntered) {
  // The third row repeats key 1 with another base, so the result also shows which row was kept: 4
  // * 2 = 8 from the first, where the last would give 12.
  WriteTable("ProbeCfg", R"([{"key": 1, "base": 4}, {"key": 2, "base": 5}, {"key": 1, "base": 6}])");
  const ProbeCfg* one = Mgr().GetConfig<ProbeCfg>(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->doubled, 8);
  EXPECT_EQ(one->completions, 1);
  EXPECT_EQ(Mgr().GetConfig<ProbeCfg>(2)->doubled, 10);
}

TEST_F(ConfigMgrTables, ARowFailingToCompleteFailsItsTable) {
  WriteTable("ProbeCfg", R"([{"key": 1, "base": 4}, {"key": -1}])");
  LogCapture log;
  // Row 1 is fine by itself and still cannot be found: a table is entered whole or not at all.
  EXPECT_EQ(Mgr().GetConfig<ProbeCfg>(1), nullptr);
  EXPECT_TRUE(log.Contains("row -1 is refused", LogLevel::Error));
  EXPECT_EQ(Mgr().FindTable("ProbeCfg"), nullptr);
}

TEST_F(ConfigMgrTables, DecryptingDoesNotCompleteOrRegister) {
  const std::string scrambled = ConfigTest::Scrambled(R"([{"key": 1, "base": 4}, {"key": 1, "base": 6}])");
  // Returns plain row objects by value that belong to the caller. OnComplete has not run on them,
  // so derived fields still hold their defaults.
  auto rows = Mgr().DecryptJsonToObject<ProbeCfg>(scrambled);
  ASSERT_EQ(rows.size(), 2u) << "duplicates are a table matter, not a mapping one";
  EXPECT_EQ(rows[0].completions, 0);
  EXPECT_EQ(rows[0].doubled, 0);
  EXPECT_EQ(Mgr().FindTable("ProbeCfg"), nullptr);
  EXPECT_EQ(Mgr().DecryptJson(scrambled), R"([{"key": 1, "base": 4}, {"key": 1, "base": 6}])");

  LogCapture log;
  // A row that cannot be mapped gives an empty list and a logged error, not an exception.
  EXPECT_TRUE(Mgr().DecryptJsonToObject<ProbeCfg>(ConfigTest::Scrambled("[{\"key\": \"x\"}]")).empty());
  EXPECT_TRUE(log.Contains("expected a 32-bit integer", LogLevel::Error));
}

TEST_F(ConfigMgrTables, TheTextOverloadBuildsOnlyATableNotLoadedYet) {
  const std::string text = ConfigTest::Scrambled(R"([{"key": 7, "name": "from text"}])");
  auto rows = Mgr().GetAllConfig<AudioCfg>(text, "AudioCfg", nullptr);
  EXPECT_EQ(Keys(rows), std::vector<int>{7});
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(7)->Path(), "from text");

  const std::string other = ConfigTest::Scrambled(R"([{"key": 8}])");
  // The table exists by now, so the second text is ignored and the row from the first one is
  // returned: key 7, not 8.
  EXPECT_EQ(Keys(Mgr().GetAllConfig<AudioCfg>(other, "AudioCfg", nullptr)), std::vector<int>{7});
}

TEST_F(ConfigMgrTables, ReplacingOrClearingKeepsHandedOutRowsReadable) {
  WriteTable("AudioCfg", kAudioRows);
  const AudioCfg* before = Mgr().GetConfig<AudioCfg>(1);
  ASSERT_NE(before, nullptr);
  // Unlike GetAllConfig with a text, LoadConfig with a text replaces a table that is already
  // loaded.
  const Common::GameCore::ConfigTable* table =
      Mgr().LoadConfig<AudioCfg>("AudioCfg", ConfigTest::Scrambled(R"([{"key": 9, "name": "nine"}])"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Size(), 1u);
  // The new table holds only key 9; rows of the old one are not carried over.
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_EQ(before->Path(), "click") << "a row handed out before the replacement must not dangle";

  const AudioCfg* nine = Mgr().GetConfig<AudioCfg>(9);
  ASSERT_NE(nine, nullptr);
  Mgr().Init();
  EXPECT_EQ(Mgr().FindTable("AudioCfg"), nullptr) << "Init empties the registry";
  // The pointer was taken before Init, so rows must outlive the registry entry they were found
  // through.
  EXPECT_EQ(nine->Path(), "nine");
}

// Lookups keep the table they found: a replacement, a cleared registry and a table loaded again
// from another file must each show in the next lookup.
TEST_F(ConfigMgrTables, LookupsFollowTheTableThatStandsNow) {
  WriteTable("AudioCfg", kAudioRows);
  ASSERT_NE(Mgr().GetConfig<AudioCfg>(3), nullptr);
  // The lookup before this has already found the table, so a stale shortcut would still return
  // "merge" below.
  ASSERT_NE(Mgr().LoadConfig<AudioCfg>("AudioCfg", ConfigTest::Scrambled(R"([{"key": 3, "name": "replaced"}])")), nullptr);
  ASSERT_NE(Mgr().GetConfig<AudioCfg>(3), nullptr);
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(3)->Path(), "replaced");
  // Without this the rewritten file would go unnoticed, since a loaded table answers lookups
  // without going back to disk.
  Mgr().Init();
  WriteTable("AudioCfg", R"([{"key": 3, "name": "reread"}])");
  ASSERT_NE(Mgr().GetConfig<AudioCfg>(3), nullptr);
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(3)->Path(), "reread");
  // Key 1 exists only in the first file, so finding it would mean that an old table still answers.
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
}

TEST_F(ConfigMgrTables, RowTypesSharingATableName) {
  WriteTable("AudioCfg", R"([{"key": 1, "name": "click", "pitch": 3}])");
  ASSERT_NE(Mgr().GetConfig<AudioCfg>(1), nullptr);
  LogCapture log;
  // Both types map to the table name AudioCfg but are unrelated classes, so the lookup refuses
  // with an error instead of handing out a row under the wrong type.
  EXPECT_EQ(Mgr().GetConfig<other::AudioCfg>(1), nullptr);
  EXPECT_TRUE(log.Contains("table AudioCfg holds rows of another type than Test.other.AudioCfg", LogLevel::Error));
  EXPECT_TRUE(Mgr().GetAllConfig<other::AudioCfg>().empty());

  // Rows built as the game's extended type also answer lookups through the framework's type.
  ASSERT_NE(Mgr().LoadConfig<game::AudioCfg>(), nullptr);
  EXPECT_EQ(Mgr().GetConfig<game::AudioCfg>(1)->pitch, 3);
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1)->Path(), "click");
}

TEST_F(ConfigMgrTables, AFailureAsOneRowTypeDoesNotHideTheTableFromAnother) {
  // The game's rows refuse a text pitch; the framework's rows have no pitch and read the file.
  WriteTable("AudioCfg", R"([{"key": 1, "name": "click", "pitch": "high"}])");
  LogCapture log;
  EXPECT_EQ(Mgr().GetConfig<game::AudioCfg>(1), nullptr);
  // The second lookup as the same row type is quiet, which keeps the count at one.
  EXPECT_EQ(Mgr().GetConfig<game::AudioCfg>(1), nullptr);
  EXPECT_EQ(log.Count("table AudioCfg cannot be read", LogLevel::Error), 1) << log.Joined();
  // Failures are remembered per row type, so this lookup makes its own attempt on the same file
  // and succeeds.
  ASSERT_NE(Mgr().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1)->Path(), "click");
}

class ConfigMgrOverride : public ConfigFixture {};

TEST_F(ConfigMgrOverride, ReplacesTheShippedTableWhole) {
  WriteTable("AudioCfg", kAudioRows);
  ASSERT_EQ(Mgr().GetAllConfig<AudioCfg>().size(), 3u);
  // InitCoinfig takes plain JSON, whereas LoadConfig and the text form of GetAllConfig expect
  // scrambled text.
  ASSERT_TRUE(Mgr().InitCoinfig<AudioCfg>(R"([{"key": 1, "name": "remote one"}, {"key": 2, "name": "remote two"}])"));
  auto rows = Mgr().GetAllConfig<AudioCfg>();
  ASSERT_EQ(Keys(rows), (std::vector<int>{1, 2}));
  EXPECT_EQ(rows[0]->Path(), "remote one");
  EXPECT_EQ(rows[1]->Path(), "remote two");
  // Key 3 was only in the shipped file. The override does not merge with it, so the row is gone.
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(3), nullptr);
}

TEST_F(ConfigMgrOverride, BeforeTheFirstLookupTheFileIsNeverRead) {
  WriteTable("AudioCfg", kAudioRows);
  ASSERT_TRUE(Mgr().InitCoinfig<AudioCfg>(R"([{"key": 4, "name": "remote"}])", "AudioCfg"));
  // Had the file been read as well, keys 1 to 3 would show up here.
  EXPECT_EQ(Keys(Mgr().GetAllConfig<AudioCfg>()), std::vector<int>{4});
}

TEST_F(ConfigMgrOverride, RepeatedKeysReplaceTheEarlierRowInItsPlace) {
  LogCapture log;
  ASSERT_TRUE(Mgr().InitCoinfig<AudioCfg>(
      R"([{"key": 1, "name": "old"}, {"key": 2, "name": "two"}, {"key": 1, "name": "new"}])"));
  auto rows = Mgr().GetAllConfig<AudioCfg>();
  // The reverse of the rule for files, where the first row wins: the last "key 1" takes over the
  // slot of the first, so the order stays 1, 2 and the name becomes "new".
  ASSERT_EQ(Keys(rows), (std::vector<int>{1, 2}));
  EXPECT_EQ(rows[0]->Path(), "new");
  EXPECT_EQ(log.Count("AudioCfg.json中，id=1，注入新数据"), 1);
}

TEST_F(ConfigMgrOverride, BadJsonLeavesTheTableAsItWas) {
  const char* bad[] = {
      R"([{"key": 1, "name": "cut)",
      R"({"key": 1})",
      R"([{"key": "one"}])",
      "",
  };
  WriteTable("AudioCfg", kAudioRows);
  for (const char* json : bad) {
    SCOPED_TRACE(json);
    // Each text is tried twice, first on an empty registry and then on a loaded table, so the
    // table loaded in the previous round has to go.
    Engine::SingletonRegistry::ResetAll();
    // Not loaded yet: the later lazy load must still find the shipped file.
    {
      LogCapture log;
      EXPECT_FALSE(Mgr().InitCoinfig<AudioCfg>(json));
      EXPECT_TRUE(log.Contains(std::string("AudioCfg注入数据源有误:\"") + json + "\"", LogLevel::Error));
    }
    // A refused override must not mark the table as failed, or this lookup would return nothing
    // instead of the three shipped rows.
    EXPECT_EQ(Mgr().GetAllConfig<AudioCfg>().size(), 3u);
    // Loaded: the shipped rows stay.
    EXPECT_FALSE(Mgr().InitCoinfig<AudioCfg>(json));
    EXPECT_EQ(Mgr().GetConfig<AudioCfg>(3)->Path(), "merge");
  }
}

TEST_F(ConfigMgrOverride, ReplacesATableWhoseFileFailedAndABadOneLeavesItFailed) {
  WriteRaw("AudioCfg", "not scrambled");
  LogCapture log;
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_FALSE(Mgr().InitCoinfig<AudioCfg>("[1]"));
  // The bad override neither clears the remembered failure nor causes another read of the file, so
  // the count stays at one.
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_EQ(log.Count("table AudioCfg cannot be read", LogLevel::Error), 1) << "still remembered: " << log.Joined();
  // A good override needs no reload first: it takes the place of the failed entry directly.
  ASSERT_TRUE(Mgr().InitCoinfig<AudioCfg>(R"([{"key": 1, "name": "remote"}])"));
  EXPECT_EQ(Mgr().GetConfig<AudioCfg>(1)->Path(), "remote");
}

TEST_F(ConfigMgrOverride, ARowFailingToCompleteLeavesTheTable) {
  WriteTable("ProbeCfg", R"([{"key": 1, "base": 4}])");
  ASSERT_NE(Mgr().GetConfig<ProbeCfg>(1), nullptr);
  LogCapture log;
  // Key 2 completes before -1 throws, yet neither is entered; the table is swapped only once all
  // its rows have completed.
  EXPECT_FALSE(Mgr().InitCoinfig<ProbeCfg>(R"([{"key": 2}, {"key": -1}])"));
  EXPECT_TRUE(log.Contains("ProbeCfg注入数据源有误:", LogLevel::Error));
  // Still the shipped row, 4 * 2 = 8, from before the refused override.
  EXPECT_EQ(Mgr().GetConfig<ProbeCfg>(1)->doubled, 8);
}
