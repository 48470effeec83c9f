// Runs the built `tablepack` (it lands beside this test program) and reads what it writes back through
// the runtime's table manager.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/AudioCfg.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "support/TempDir.hpp"
#include "support/ToolRun.hpp"

namespace fs = std::filesystem;
using Common::GameCore::ConfigMgr;
using Common::GameCore::Config::Data::AudioCfg;

namespace {

using ToolRun = ToolTest::Run;
fs::path ToolPath() { return ToolTest::Beside("tablepack"); }
ToolRun RunTool(const std::vector<std::string>& args) { return ToolTest::Start("tablepack", args); }
using ToolTest::Read;

// The tests count on exactly two rows here ("ok, 2 rows", a size of 2). The second name mixes
// three-byte and four-byte UTF-8 characters, so the round trip also covers text outside ASCII.
const char* kAudio = R"([
  {"key": 1, "name": "click", "type": 1, "volume": 100},
  {"key": 2, "name": "合成🐑", "type": 2, "volume": 80}
])";

}  // namespace

// Gives each test its own temporary folder and a settings file holding the key the tool is to use.
// The asset root, settings and singletons belong to the whole test process, so SetUp saves or
// clears them and TearDown puts them back for the tests that follow.
class Tablepack : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so a missing tool gives one clear message
  // instead of a run of failed launches.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ToolPath())) << "tablepack is built beside the tests: " << ToolPath();
    settings_ = dir_.File("settings.json");
    PastureTest::WriteFile(settings_, R"({"tables": {"scrambleKey": "testkeyz"}, "prefs": {}})");
    Engine::SingletonRegistry::ResetAll();
    // RuntimeRows points the asset root at the temporary folder, so the old value has to be kept
    // for TearDown.
    previousRoot_ = Engine::Assets::Root();
  }
  void TearDown() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::Settings::Instance().Reset();
    Engine::Assets::SetRoot(previousRoot_);
  }

  // Reads AudioCfg from `assets`/Data through the runtime with the test key.
  std::vector<const AudioCfg*> RuntimeRows(const fs::path& assets) {
    // The singletons are dropped before the root and key change, so a table loaded by an earlier
    // call cannot stand in for the files under `assets`. The returned pointers are not owned by
    // the caller, and the tests use them before the next reset.
    Engine::SingletonRegistry::ResetAll();
    Engine::Assets::SetRoot(assets.string());
    Engine::Settings::Instance().Reset();
    // The key must equal the one SetUp writes to settings_: the tool takes it from that file, the
    // runtime from these merged settings.
    Engine::Settings::Instance().Merge({{"tables", {{"scrambleKey", "testkeyz"}}}});
    return ConfigMgr::Instance().GetAllConfig<AudioCfg>();
  }

  PastureTest::TempDir dir_;
  std::string settings_;
  std::string previousRoot_;
};

TEST_F(Tablepack, ScrambledFilesAreWhatTheRuntimeReadsAndUnscrambleGivesTheSourceBack) {
  const std::string source = "\xEF\xBB\xBF" + std::string(kAudio);  // a BOM, as some editors write
  PastureTest::WriteFile(dir_.File("AudioCfg.json"), source);
  const fs::path scrambled = dir_.Path() / "assets" / "Data" / "AudioCfg.json";
  ToolRun run = RunTool({"scramble", "--settings", settings_, dir_.File("AudioCfg.json"), scrambled.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string bytes = Read(scrambled);
  // The source is kAudio plus the three BOM bytes. An output of exactly kAudio's size shows that
  // the BOM went and that scrambling added no header or padding.
  EXPECT_EQ(bytes.size(), std::string(kAudio).size()) << "same length, BOM dropped";
  EXPECT_EQ(bytes.find("click"), std::string::npos);

  auto rows = RuntimeRows(dir_.Path() / "assets");
  ASSERT_EQ(rows.size(), 2u);
  // Rows come back in file order, so index 1 is the row with key 2. Its "name" member is what
  // Path() returns.
  EXPECT_EQ(rows[1]->Path(), "合成🐑");

  run = RunTool({"unscramble", "--settings", settings_, scrambled.string(), dir_.File("plain.json")});
  ASSERT_EQ(run.status, 0) << run.output;
  // The comparison is with kAudio and not with `source`: the BOM was dropped when scrambling and
  // does not come back.
  EXPECT_EQ(Read(dir_.File("plain.json")), kAudio);
}

TEST_F(Tablepack, RefusesToScrambleTwiceOrToUnscrambleWithAnotherKey) {
  PastureTest::WriteFile(dir_.File("AudioCfg.json"), kAudio);
  ASSERT_EQ(RunTool({"scramble", "--settings", settings_, dir_.File("AudioCfg.json"), dir_.File("s.json")}).status, 0);

  ToolRun twice = RunTool({"scramble", "--settings", settings_, dir_.File("s.json"), dir_.File("s2.json")});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.output.find("scrambled already"), std::string::npos) << twice.output;
  // A refused run must not leave an output file that a later step could pick up.
  EXPECT_FALSE(fs::exists(dir_.File("s2.json")));

  // "otherkey" has eight characters like the right key, so it passes the format check and the
  // refusal has to come from the unscrambled bytes not being JSON.
  PastureTest::WriteFile(dir_.File("other.json"), R"({"tables": {"scrambleKey": "otherkey"}})");
  ToolRun wrongKey = RunTool({"unscramble", "--settings", dir_.File("other.json"), dir_.File("s.json"), dir_.File("p.json")});
  EXPECT_EQ(wrongKey.status, 1);
  EXPECT_NE(wrongKey.output.find("does not descramble to JSON"), std::string::npos) << wrongKey.output;

  // 0xC3 opens a two-byte UTF-8 sequence and "(" cannot continue it. The bytes are [ at 0, the
  // quote at 1 and 0xC3 at 2, which is the zero-based offset in the expected message.
  PastureTest::WriteFile(dir_.File("bad.json"), "[\"\xC3(\"]");
  ToolRun invalid = RunTool({"scramble", "--settings", settings_, dir_.File("bad.json"), dir_.File("b.json")});
  EXPECT_EQ(invalid.status, 1);
  EXPECT_NE(invalid.output.find("not UTF-8 text: invalid UTF-8 at byte 2"), std::string::npos) << invalid.output;
}

TEST_F(Tablepack, CheckReportsEveryProblemWithItsFile) {
  // One table file and the expected result of `check`: the exit status and a piece of text its
  // output must contain.
  struct Case {
    const char* file;
    std::string content;
    bool scramble;
    int status;
    const char* says;
  };
  // Row numbers in the messages start at 1, so the keys 5, 3, 5 clash in rows 1 and 3. 2147483648
  // is one more than a signed 32-bit integer can hold. The file name matters as much as the
  // content: SeatCfg wants integer keys and MessageCfg wants strings.
  const Case cases[] = {
      {"AudioCfg.json", kAudio, false, 0, "AudioCfg.json: ok, 2 rows (plain)"},
      {"AudioCfg.json", kAudio, true, 0, "AudioCfg.json: ok, 2 rows (scrambled)"},
      {"SeatCfg.json", R"([{"key": 5}, {"key": 3}, {"key": 5}])", true, 1, "SeatCfg.json: duplicate key 5 in rows 1 and 3"},
      {"SeatCfg.json", R"([{"key": 1}, {"count": 2}])", false, 1, "SeatCfg.json: row 2 has no \"key\""},
      // Tables that key their rows by "id" or "nameId" are checked on that member.
      {"SeatCfg.json", R"([{"id": 4}, {"id": 4}])", false, 1, "SeatCfg.json: duplicate key 4 in rows 1 and 2"},
      {"AnimalTypeCfg.json", R"([{"nameId": 1}, {"id": 2}])", false, 1, "row 2 has no \"nameId\""},
      {"SeatCfg.json", R"([{"id": "x"}])", false, 1, "row 1: \"id\" must be a 32-bit integer"},
      {"SeatCfg.json", R"([{"key": "1"}])", false, 1, "row 1: \"key\" must be a 32-bit integer, not \"1\""},
      {"SeatCfg.json", R"([{"key": 2147483648}])", false, 1, "\"key\" must be a 32-bit integer, not 2147483648"},
      {"SeatCfg.json", R"([{"key": 1.5}])", false, 1, "\"key\" must be a 32-bit integer, not 1.5"},
      {"SeatCfg.json", R"({"key": 1})", false, 1, "SeatCfg.json: the table is not a JSON array"},
      {"SeatCfg.json", R"([{"key": 1}, 7])", false, 1, "row 2 is not an object"},
      {"SeatCfg.json", "[\xFF]", false, 1, "SeatCfg.json: not UTF-8 text"},
      {"SeatCfg.json", "not a table", false, 1, "SeatCfg.json: neither plain JSON"},
      {"MessageCfg.json", R"([{"key": "a"}, {"key": "a"}])", true, 1, "MessageCfg.json: duplicate key a in rows 1 and 2"},
      {"MessageCfg.json", R"([{"key": 3}])", false, 1, "\"key\" must be a non-empty string"},
      {"AudioCfg.json", R"([{"key": 1, "volume": "loud"}])", false, 1,
       "does not fit the AudioCfg rows: row 1, member \"volume\": expected a 32-bit integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string plainFile = dir_.File("plain-" + std::string(c.file));
    PastureTest::WriteFile(plainFile, c.content);
    // The table is recognised by its file name, so the checked file keeps the bare name in a
    // folder of its own and the source gets the "plain-" prefix.
    const std::string file = (dir_.Path() / "t" / c.file).string();
    if (c.scramble) {
      fs::create_directories(dir_.Path() / "t");
      // `scramble` does not check keys: the rows with duplicate keys pass here with status 0, and
      // the later `check` is what reports them.
      ASSERT_EQ(RunTool({"scramble", "--settings", settings_, plainFile, file}).status, 0);
    } else {
      PastureTest::WriteFile(file, c.content);
    }
    ToolRun run = RunTool({"check", "--settings", settings_, file});
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(Tablepack, CheckGoesOnAfterABadFile) {
  PastureTest::WriteFile(dir_.File("SeatCfg.json"), R"([{"key": 1}, {"key": 1}])");
  PastureTest::WriteFile(dir_.File("AudioCfg.json"), kAudio);
  // The bad table is named first, so the "ok" line of the second one proves that the run went on.
  // One bad file is enough for status 1.
  ToolRun run = RunTool({"check", "--settings", settings_, dir_.File("SeatCfg.json"), dir_.File("AudioCfg.json")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("duplicate key 1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("AudioCfg.json: ok, 2 rows"), std::string::npos) << run.output;
}

TEST_F(Tablepack, TheKeyComesOnlyFromTheSettingsAndIsNeverPrinted) {
  PastureTest::WriteFile(dir_.File("AudioCfg.json"), kAudio);
  struct Case {
    const char* settings;
    const char* says;
  };
  // The number 12345678 has eight digits but is no string. "sekritkey" has nine characters and
  // "sekrit" six, one case on each side of the required eight.
  const Case cases[] = {
      {R"({"prefs": {}})", "no string \"tables.scrambleKey\""},
      {R"({"tables": {"scrambleKey": 12345678}})", "no string \"tables.scrambleKey\""},
      {R"({"tables": {"scrambleKey": "sekritkey"}})", "must be 8 ASCII characters"},
      {R"({"tables": {"scrambleKey": "sekrit"}})", "must be 8 ASCII characters"},
      {"[1, 2]", "not a JSON object"},
      {"{", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    PastureTest::WriteFile(dir_.File("bad-settings.json"), c.settings);
    for (const char* command : {"scramble", "unscramble", "check", "build"}) {
      std::vector<std::string> args{command, "--settings", dir_.File("bad-settings.json")};
      // `build` takes an output folder and an input folder. The others take an input file, and
      // `scramble` and `unscramble` need an output file as well; with complete arguments the
      // failure must come from the settings and not from usage.
      if (std::string(command) == "build") {
        args.insert(args.end(), {"--out", dir_.File("out"), dir_.Path().string()});
      } else {
        args.push_back(dir_.File("AudioCfg.json"));
        if (std::string(command) != "check") args.push_back(dir_.File("x.json"));
      }
      ToolRun run = RunTool(args);
      EXPECT_EQ(run.status, 1) << command << ": " << run.output;
      EXPECT_NE(run.output.find(c.says), std::string::npos) << command << ": " << run.output;
      // Both wrong-length keys start with "sekrit", so this one search catches either of them in
      // the output.
      EXPECT_EQ(run.output.find("sekrit"), std::string::npos) << command << ": " << run.output;
    }
  }
  // Status 2 stands for a usage error, while bad input or settings give 1.
  ToolRun run = RunTool({"check", "--key", "testkeyz", dir_.File("AudioCfg.json")});
  EXPECT_EQ(run.status, 2) << "there is no way to give the key on the command line";
}

TEST_F(Tablepack, BuildWritesEveryTableScrambledOrNothingAtAll) {
  const fs::path in = dir_.Path() / "tables";
  const fs::path out = dir_.Path() / "assets" / "Data";
  PastureTest::WriteFile(in / "AudioCfg.json", kAudio);
  PastureTest::WriteFile(in / "SeatCfg.json", R"([{"key": 1, "count": 3}])");
  // A file without the .json extension must be passed over, neither copied nor reported as a bad
  // table.
  PastureTest::WriteFile(in / "README.txt", "not a table");
  ToolRun run = RunTool({"build", "--settings", settings_, "--out", out.string(), in.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(out / "SeatCfg.json"));
  EXPECT_FALSE(fs::exists(out / "README.txt"));
  ASSERT_EQ(RuntimeRows(dir_.Path() / "assets").size(), 2u);

  // One bad table: the build fails and writes nothing.
  fs::remove_all(out);
  PastureTest::WriteFile(in / "SeatCfg.json", R"([{"key": 1}, {"key": 1}])");
  run = RunTool({"build", "--settings", settings_, "--out", out.string(), in.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("SeatCfg.json: duplicate key 1 in rows 1 and 2"), std::string::npos) << run.output;
  // AudioCfg is a good table, so its absence shows that nothing is written until the whole folder
  // has passed.
  EXPECT_FALSE(fs::exists(out / "AudioCfg.json"));

  // Sources must be plain: a scrambled source would come out unscrambled.
  ASSERT_EQ(RunTool({"scramble", "--settings", settings_, (in / "AudioCfg.json").string(),
                       (in / "SeatCfg.json").string()})
                .status,
            0);
  // The scrambled audio table has just replaced the SeatCfg source with the duplicate keys, so the
  // scrambling is now what `build` objects to.
  run = RunTool({"build", "--settings", settings_, "--out", out.string(), in.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("SeatCfg.json: is scrambled"), std::string::npos) << run.output;
}

TEST_F(Tablepack, HelpDocumentsEveryCommandAndUsageErrorsFail) {
  ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"scramble", "unscramble", "check", "build", "tables.scrambleKey", "--settings"}) {
    EXPECT_NE(help.output.find(word), std::string::npos) << word;
  }
  ToolRun buildHelp = RunTool({"build", "--help"});
  EXPECT_NE(buildHelp.output.find("--out"), std::string::npos) << buildHelp.output;
  // No command at all and a command without its files both count as usage errors.
  EXPECT_EQ(RunTool({}).status, 2);
  EXPECT_EQ(RunTool({"check", "--settings", settings_}).status, 2);
}
