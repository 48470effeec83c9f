/*
 * Tests the key-value stores: a contract run against both the memory and the SQLite store, then
 * what SQLite adds on disk, such as the WAL, recovery from damage, the last good copy in ".bak",
 * read-only files and failing writes. A typical test fills a store, closes it by leaving a block,
 * changes the files and opens a new store on the same path, since recovery happens while the store
 * is constructed. The closing matters because an open store locks its file against other openers.
 * A LogCapture is set up before the step whose messages it should hold. The last test covers the
 * process-wide list of commit hooks.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>

#include <unistd.h>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/store/CommitPoints.hpp"
#include "engine/store/MemoryStore.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/store/SqliteStore.hpp"
#include "support/StoreDamage.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using Engine::KeyValueStore;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::SqliteStore;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What is at `path`: a file's bytes, or a folder's file names and their bytes.
std::string Contents(const fs::path& path) {
  // Links are looked at first because is_directory follows them and would report the target
  // instead.
  if (fs::is_symlink(path)) return "link:" + fs::read_symlink(path).string();
  if (!fs::is_directory(path)) return ReadAll(path);
  std::string out = "folder:";
  for (const auto& e : fs::directory_iterator(path)) out += e.path().filename().string() + "=" + ReadAll(e.path()) + ";";
  return out;
}

// Replaces `file` with a database made by `sql` (no WAL left beside it).
void MakeDatabase(const std::string& file, const char* sql) {
  fs::remove(file);
  // SQLite finds a WAL by the database's name, so one left from the old file would be taken as
  // belonging to the new one.
  fs::remove(file + "-wal");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Files in `dir` whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // With a start position of 0, rfind can match at the very beginning or not at all, which makes
    // this a prefix test.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  // Directory order is unspecified, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// A second, independent connection to look at the file as SQLite sees it.
std::string Pragma(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string answer;
  // Opening read-only keeps the look from creating a missing file. If the open or the query fails,
  // the answer stays empty.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The callback runs once per row and overwrites the answer with the first column, so with
    // several rows the last one wins; NULL becomes an empty string.
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &answer, nullptr);
  }
  // SQLite may hand out a handle even when opening failed, so it is closed in both cases; closing
  // a null handle does nothing.
  sqlite3_close(db);
  return answer;
}

// ---- The contract both implementations keep ----

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<KeyValueStore>(const PastureTest::TempDir&)> make;
};

// GoogleTest finds this by overload and prints the parameter's name in place of its raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

class StoreContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  // Declared before the store so that it is there when the store is made and outlives it: the
  // database is closed before its folder goes.
  PastureTest::TempDir dir_;
  std::unique_ptr<KeyValueStore> store_ = GetParam().make(dir_);
};

TEST_P(StoreContract, SetGetOverwriteDelete) {
  KeyValueStore& s = *store_;
  EXPECT_FALSE(s.Get("a"));
  EXPECT_FALSE(s.Has("a"));
  EXPECT_TRUE(s.Set("a", "1"));
  EXPECT_TRUE(s.Set("b", "2"));
  EXPECT_TRUE(s.Set("a", "one"));
  EXPECT_EQ(s.Get("a"), "one");
  EXPECT_TRUE(s.Has("b"));
  // Three writes but two keys, as the second write to "a" replaced the first.
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"a", "b"}));

  EXPECT_TRUE(s.Delete("a"));
  // Deleting a key that is not there counts as success.
  EXPECT_TRUE(s.Delete("never-there"));
  EXPECT_FALSE(s.Has("a"));
  EXPECT_FALSE(s.Get("a"));
  EXPECT_EQ(s.Get("b"), "2");

  EXPECT_TRUE(s.DeleteAll());
  EXPECT_TRUE(s.Keys().empty());
  EXPECT_TRUE(s.Save());
}

TEST_P(StoreContract, ValuesAreKeptByteForByte) {
  KeyValueStore& s = *store_;
  // Values that suffer when handled as C strings or pasted into SQL. The length 3 keeps the zero
  // byte and the "b" after it, and the empty value has to come back as a value, not as a missing
  // key.
  const std::string values[] = {"", std::string("a\0b", 3), "\xE4\xBD\xA0\xE5\xA5\xBD", std::string(100000, 'x'),
                                "'; DROP TABLE prefs; --"};
  // All values are written before the first is read back, so a write that spoils an earlier entry
  // shows up.
  for (size_t i = 0; i < std::size(values); ++i) ASSERT_TRUE(s.Set("k" + std::to_string(i), values[i]));
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(s.Get("k" + std::to_string(i)), values[i]) << i;
  // An empty key is an ordinary key.
  EXPECT_TRUE(s.Set("", "empty key"));
  EXPECT_EQ(s.Get(""), "empty key");
}

// The last argument names the test instances; GoogleTest accepts letters, digits and underscores
// there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreContract,
    ::testing::Values(StoreKind{"Memory", [](const auto&) { return std::make_unique<Engine::MemoryStore>(); }},
                      StoreKind{"Sqlite",
                                [](const PastureTest::TempDir& d) {
                                  return std::make_unique<SqliteStore>(d.File("prefs.db"));
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- SQLite only ----

TEST(SqliteStore, ReopenedFileHoldsCommittedWritesInWalMode) {
  PastureTest::TempDir dir;
  std::string file = dir.File("prefs.db");
  {
    SqliteStore store(file);
    ASSERT_TRUE(store.IsOpen());
    ASSERT_TRUE(store.Set("kept", "yes"));
    ASSERT_TRUE(store.Set("gone", "soon"));
    ASSERT_TRUE(store.Delete("gone"));
    // Committed, not yet checkpointed: the writes sit in the WAL; exclusive locking needs no -shm.
    EXPECT_GT(fs::file_size(file + "-wal"), 0u);
    EXPECT_FALSE(fs::exists(file + "-shm"));
  }
  // WAL mode is recorded in the database file, so an independent connection sees it after the
  // store has closed.
  EXPECT_EQ(Pragma(file, "PRAGMA journal_mode"), "wal");
  SqliteStore again(file);
  EXPECT_EQ(again.Get("kept"), "yes");
  EXPECT_FALSE(again.Has("gone"));
}

TEST(SqliteStore, SecondOpenerOfAnOpenFileFailsSoftlyAndTheFirstKeepsWorking) {
  PastureTest::TempDir dir;
  std::string file = dir.File("prefs.db");
  auto first = std::make_unique<SqliteStore>(file);
  ASSERT_TRUE(first->Set("a", "1"));
  {
    LogCapture log;
    SqliteStore second(file);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(log.Contains("cannot open", LogLevel::Error));
    // A locked file must not be mistaken for a damaged one, or the second opener would move the
    // file aside while the first still writes to it.
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_FALSE(second.Set("a", "2"));
  }
  EXPECT_TRUE(first->Set("b", "2"));
  // Gives up the lock, without which the third store would be refused like the second.
  first.reset();
  SqliteStore third(file);
  EXPECT_EQ(third.Get("a"), "1");
  EXPECT_EQ(third.Get("b"), "2");
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.corrupt").empty());
}

TEST(SqliteStore, SaveCheckpointsTheWalIntoTheFile) {
  PastureTest::TempDir dir;
  std::string file = dir.File("prefs.db");
  SqliteStore store(file);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(store.Set("key" + std::to_string(i), std::string(200, 'v')));
  ASSERT_GT(fs::file_size(file + "-wal"), 0u);
  EXPECT_TRUE(store.Save());
  // Size zero means that Save also truncates the WAL, not just copies its pages into the main
  // file.
  EXPECT_EQ(fs::file_size(file + "-wal"), 0u);
  // Everything is now in the main file alone.
  PastureTest::TempDir copyDir;
  // The WAL is deliberately not copied, so the 50 keys found in the copy must all have come from
  // the main file.
  fs::copy_file(file, copyDir.File("copy.db"));
  EXPECT_EQ(SqliteStore(copyDir.File("copy.db")).Keys().size(), 50u);
}

TEST(SqliteStore, ACommitOfOneSmallRowWritesOneSmallPageToTheWal) {
  PastureTest::TempDir dir;
  std::string file = dir.File("prefs.db");
  SqliteStore store(file);
  // A store of a full board's size: rows spread over many pages.
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(store.Set("key" + std::to_string(i), std::string(44, 'v')));
  // Commits are appended to the WAL, so the growth from here on is what the one commit wrote.
  const auto before = fs::file_size(file + "-wal");
  // The new value is as long as the old one, so the row stays on its page and no page has to be
  // split.
  const Engine::StoreChange change{"key7", std::string(44, 'w')};
  ASSERT_TRUE(store.Commit(std::span(&change, 1)));
  // One WAL frame: its 24-byte header and the one 512-byte page the row is on.
  EXPECT_EQ(fs::file_size(file + "-wal") - before, 24u + 512u);
}

// Files made before the store chose its page size, or by other tools, open as they are.
TEST(SqliteStore, FilesWithOtherPageSizesAndJournalsOpenKeepTheirValuesAndTakeWrites) {
  struct Case {
    const char* name;
    // Runs ahead of CREATE TABLE: SQLite takes a new page size while the database is still empty,
    // and not any more once it is in WAL mode.
    const char* setup;
    const char* pageSize;
  };
  const Case cases[] = {
      {"1 KiB pages, WAL", "PRAGMA page_size=1024; PRAGMA journal_mode=WAL;", "1024"},
      {"4 KiB pages, WAL", "PRAGMA page_size=4096; PRAGMA journal_mode=WAL;", "4096"},
      {"4 KiB pages, rollback journal", "PRAGMA page_size=4096; PRAGMA journal_mode=DELETE;", "4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PastureTest::TempDir dir;
    std::string file = dir.File("prefs.db");
    std::string sql = std::string(c.setup) +
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                      "INSERT INTO prefs VALUES('coins', '1200'), ('likes', '" + std::string(300, '9') + "');";
    MakeDatabase(file, sql.c_str());
    {
      LogCapture log;
      SqliteStore store(file);
      ASSERT_TRUE(store.IsOpen());
      EXPECT_FALSE(log.Contains("damaged")) << log.Joined();
      EXPECT_EQ(store.Get("coins"), "1200");
      EXPECT_EQ(store.Get("likes"), std::string(300, '9'));
      // One commit that both overwrites a row and adds one.
      const Engine::StoreChange changes[] = {{"coins", "1300"}, {"ground0", "7"}};
      ASSERT_TRUE(store.Commit(changes));
    }
    // Still the old page size, so opening and writing did not rebuild the file.
    EXPECT_EQ(Pragma(file, "PRAGMA page_size"), c.pageSize);
    SqliteStore again(file);
    EXPECT_EQ(again.Keys(), (std::vector<std::string>{"coins", "ground0", "likes"}));
    EXPECT_EQ(again.Get("coins"), "1300");
    EXPECT_EQ(again.Get("ground0"), "7");
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.corrupt").empty());
  }
}

struct Damage {
  const char* name;
  // Damages the database file at `file` (a valid one with many entries is there when called).
  std::function<void(const std::string& file)> apply;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

// Takes a way of damaging a file as its parameter. Without a last good copy beside the file, each
// of them has to end in an empty store that works.
class SqliteDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(SqliteDamage, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  PastureTest::TempDir dir;
  std::string file = dir.File("prefs.db");
  {
    SqliteStore store(file);
    // 300 values of 100 bytes fill more than 30,000 bytes, so the file reaches well beyond the
    // place that BrokenPage overwrites.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(store.Set("key" + std::to_string(i), std::string(100, 'a' + i % 26)));
    // Brings everything into the main file, so that the damage hits the stored data itself and no
    // WAL holds intact pages.
    ASSERT_TRUE(store.Save());
  }
  GetParam().apply(file);
  // Read after the damage, since it is the damaged bytes that must turn up again in the file moved
  // aside.
  std::string damaged = Contents(file);

  LogCapture log;
  auto store = std::make_unique<SqliteStore>(file);
  ASSERT_TRUE(store->IsOpen());
  EXPECT_TRUE(log.Contains("is damaged", LogLevel::Error)) << log.Joined();
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_TRUE(store->Set("new", "1"));

  auto aside = FilesStartingWith(dir.Path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  // The name ends in eight digits, a dash and six digits.
  EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})"))) << aside[0];
  EXPECT_EQ(fs::path(store->MovedAsideTo()).filename(), aside[0]);
  EXPECT_EQ(Contents(dir.Path() / aside[0]), damaged);
  EXPECT_TRUE(log.Contains(aside[0]));
  // The file has to be released before it can be opened again below.
  store.reset();

  // The fresh store is a normal one from now on.
  LogCapture later;
  // A second capture is needed because the first one already holds the message about the damage.
  SqliteStore reopened(file);
  EXPECT_EQ(reopened.Get("new"), "1");
  EXPECT_FALSE(later.Contains("damaged"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SqliteDamage,
                         ::testing::Values(Damage{"NotADatabase",
                                                  [](const std::string& file) {
                                                    std::ofstream(file, std::ios::binary | std::ios::trunc)
                                                        << std::string(8192, 'Z');
                                                  }},
                                           Damage{"BrokenPage",
                                                  [](const std::string& file) {
                                                    // Keep the header (page 1) intact so only the page check can tell.
                                                    std::fstream f(file,
                                                                   std::ios::binary | std::ios::in | std::ios::out);
                                                    // Byte 12288 onward, 4096 bytes long: eight whole
                                                    // pages of 512 bytes in the middle of the file.
                                                    f.seekp(4096 * 3);
                                                    std::string junk(4096, '\xA5');
                                                    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
                                                  }},
                                           Damage{"EmptyFile",
                                                  [](const std::string& file) {
                                                    // SQLite by itself takes a file of zero bytes for a
                                                    // new database, so the store has to notice this case
                                                    // on its own.
                                                    std::ofstream(file, std::ios::binary | std::ios::trunc);
                                                  }},
                                           Damage{"Folder",
                                                  [](const std::string& file) {
                                                    // A folder can be neither opened nor overwritten as
                                                    // a database. The file inside shows that its
                                                    // contents move along with it.
                                                    fs::remove(file);
                                                    fs::create_directory(file);
                                                    PastureTest::WriteFile(fs::path(file) / "inside", "kept");
                                                  }},
                                           Damage{"NoPrefsTable",
                                                  [](const std::string& file) {
                                                    // A sound SQLite file, so an integrity check alone
                                                    // would let it pass.
                                                    MakeDatabase(file, "CREATE TABLE other(x); INSERT INTO other VALUES(1);");
                                                  }},
                                           Damage{"PrefsTableOfAnotherShape",
                                                  [](const std::string& file) {
                                                    // Here the table has the right name but other
                                                    // columns, so a check for the name would not be
                                                    // enough.
                                                    MakeDatabase(file,
                                                                 "CREATE TABLE prefs(id INTEGER PRIMARY KEY, k, v);"
                                                                 "INSERT INTO prefs VALUES(1, 'a', 'b');");
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, UnopenableFileIsReportedAndEveryAccessFailsSoftly) {
  PastureTest::TempDir dir;
  // An ordinary file stands where the path below needs a folder, so the database can be neither
  // opened nor created.
  PastureTest::WriteFile(dir.Path() / "plain-file", "x");
  LogCapture log;
  SqliteStore store(dir.File("plain-file/prefs.db"));
  EXPECT_FALSE(store.IsOpen());
  // Reported as unopenable, not as damaged; nothing is moved aside, as the end of the test shows.
  EXPECT_EQ(log.Count("cannot open", LogLevel::Error), 1);
  EXPECT_FALSE(store.Set("a", "1"));
  EXPECT_FALSE(store.Get("a"));
  EXPECT_FALSE(store.Has("a"));
  EXPECT_FALSE(store.Delete("a"));
  EXPECT_FALSE(store.DeleteAll());
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.Keys().empty());
  // One line says the store is unusable; the following accesses do not repeat it.
  EXPECT_EQ(log.Count("is not open", LogLevel::Error), 1);
  EXPECT_TRUE(store.MovedAsideTo().empty());
  EXPECT_EQ(ReadAll(dir.Path() / "plain-file"), "x");
}

// ---- The process-wide store ----

class PlayerStoreTest : public ::testing::Test {
 protected:
  // Must come before the first use of Instance, which opens its file in the data folder.
  void SetUp() override { Engine::Device::SetDataPath(dir_.Path().string()); }
  void TearDown() override {
    // Drops the process-wide store, so the next test opens its own file in its own folder instead
    // of sharing this one.
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
  }
  PastureTest::TempDir dir_;
};

TEST_F(PlayerStoreTest, OpensPrefsDbInTheDataFolderAndReopensAfterClose) {
  ASSERT_TRUE(Engine::PlayerStore::Instance().Set("k", "v"));
  EXPECT_EQ(&Engine::PlayerStore::Instance(), &Engine::PlayerStore::Instance());
  EXPECT_TRUE(fs::exists(dir_.Path() / "prefs.db"));
  Engine::PlayerStore::Close();
  // After Close the next Instance call opens the file again, and the value is read from disk.
  EXPECT_EQ(Engine::PlayerStore::Instance().Get("k"), "v");
}

TEST_F(PlayerStoreTest, TestStoreReplacesTheFileUntilClose) {
  auto memory = std::make_unique<Engine::MemoryStore>();
  // Taken before the move, after which the unique_ptr is null and the address could no longer be
  // compared.
  Engine::MemoryStore* raw = memory.get();
  Engine::PlayerStore::UseForTests(std::move(memory));
  EXPECT_EQ(&Engine::PlayerStore::Instance(), raw);
  Engine::PlayerStore::Instance().Set("k", "v");
  EXPECT_FALSE(fs::exists(dir_.Path() / "prefs.db"));
  Engine::PlayerStore::Close();
  // The value went with the memory store. This call opens the file store, which is why prefs.db
  // exists on the next line.
  EXPECT_FALSE(Engine::PlayerStore::Instance().Get("k"));
  EXPECT_TRUE(fs::exists(dir_.Path() / "prefs.db"));
}

}  // namespace

// ---- The last good copy ----

// A store file with `n` entries whose last good copy was taken, then one more write that the copy
// lacks.
void StoreWithCopy(const std::string& file, int n) {
  // A failed ASSERT leaves this helper, not the calling test, which then runs on with a half-made
  // store.
  SqliteStore store(file);
  // The letter follows the index modulo 26, so key3 holds 60 times 'd' and key7 60 times 'h', as
  // the tests below expect.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(store.Set("key" + std::to_string(i), std::string(60, 'a' + i % 26)));
  ASSERT_TRUE(store.KeepCopy());
  ASSERT_TRUE(store.Set("after-copy", "1"));
}

using PastureTest::FlipByte;

TEST(SqliteStoreCopy, ADamagedStoreIsReplacedByItsLastGoodCopyAndTheDamagedFileIsKept) {
  for (const PastureTest::StoreDamage& damage : PastureTest::StoreDamages()) {
    SCOPED_TRACE(damage.name);
    PastureTest::TempDir dir;
    const std::string file = dir.File("prefs.db");
    StoreWithCopy(file, 200);
    damage.apply(file);
    const std::string damaged = Contents(file);

    LogCapture log;
    SqliteStore store(file);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_EQ(store.RestoredFrom(), file + ".bak");
    EXPECT_TRUE(log.Contains("put its last good copy", LogLevel::Error)) << log.Joined();
    // 200 and not 201: the entry written after the copy is lost with the damaged file.
    EXPECT_EQ(store.Keys().size(), 200u);
    EXPECT_EQ(store.Get("key7"), std::string(60, 'h'));
    EXPECT_FALSE(store.Has("after-copy"));
    // The file moved aside has the bytes it had when damaged, so nothing was repaired or rewritten
    // on the way.
    EXPECT_EQ(Contents(store.MovedAsideTo()), damaged);
    // The copy stays as it was, the only file beside it.
    EXPECT_EQ(FilesStartingWith(dir.Path(), "prefs.db.bak"), std::vector<std::string>{"prefs.db.bak"});
    EXPECT_TRUE(store.Set("new", "2"));
  }
}

TEST(SqliteStoreCopy, TheCopyLacksTheTimeBetweenItAndTheDamagedFilesLastChange) {
  PastureTest::TempDir dir;
  const std::string file = dir.File("prefs.db");
  StoreWithCopy(file, 10);
  FlipByte(file, 512);
  const auto now = fs::file_time_type::clock::now();
  // The times are set after the damage, because writing to a file renews its modification time,
  // and before the store opens and reads them.
  fs::last_write_time(file + ".bak", now - std::chrono::seconds(1000));
  fs::last_write_time(file, now - std::chrono::seconds(100));
  SqliteStore store(file);
  // The copy is 1000 s old and the damaged file was last changed 100 s ago, so 1000 - 100 = 900 s
  // of changes are missing.
  EXPECT_EQ(store.RestoredCopyLacksSeconds(), 900);
}

TEST(SqliteStoreCopy, ACopyThatIsDamagedTooGivesAnEmptyStoreAndKeepsBothFiles) {
  PastureTest::TempDir dir;
  const std::string file = dir.File("prefs.db");
  StoreWithCopy(file, 50);
  FlipByte(file, 512);
  FlipByte(file + ".bak", 512);
  // Read after the damage, as the unusable copy is expected to stay exactly like this.
  const std::string copy = Contents(file + ".bak");
  LogCapture log;
  SqliteStore store(file);
  ASSERT_TRUE(store.IsOpen());
  EXPECT_TRUE(store.RestoredFrom().empty());
  EXPECT_TRUE(store.Keys().empty());
  EXPECT_TRUE(log.Contains("cannot be used either", LogLevel::Error)) << log.Joined();
  // Opening leaves the unusable copy where it is. It is moved aside later, when the new store
  // takes its first copy.
  EXPECT_EQ(Contents(file + ".bak"), copy);
  EXPECT_EQ(FilesStartingWith(dir.Path(), "prefs.db.corrupt-").size(), 1u);
}

// Nothing in the store's place while its last good copy is there: the file was lost (deleted, or a
// kill fell between moving a damaged file aside and putting the copy in its place). A fresh store
// would have its own copy taken over the only remaining progress at the first pause or quit.
TEST(SqliteStoreCopy, AStoreThatIsGoneComesBackFromItsLastGoodCopy) {
  const Damage kGone[] = {
      {"Deleted",
       [](const std::string& file) {
         fs::remove(file);
         // Without the WAL, nothing of the last write after the copy can find its way back.
         // Removing a file that is not there is no error.
         fs::remove(file + "-wal");
       }},
      {"KilledWhileRestoring",
       [](const std::string& file) {
         // The state after the damaged file was moved away and before the copy took its place.
         fs::rename(file, file + ".corrupt-20270101-000000");
         fs::remove(file + "-wal");
         // A replacement cut short: a few bytes that begin like a database. It must be neither
         // opened as the store nor get in the way of the restore.
         std::ofstream(file + ".new", std::ios::binary) << "SQLite format 3";
       }},
  };
  for (const Damage& gone : kGone) {
    SCOPED_TRACE(gone.name);
    PastureTest::TempDir dir;
    const std::string file = dir.File("prefs.db");
    StoreWithCopy(file, 20);
    gone.apply(file);
    {
      SqliteStore store(file);
      ASSERT_TRUE(store.IsOpen());
      EXPECT_EQ(store.RestoredFrom(), file + ".bak");
      EXPECT_EQ(store.Keys().size(), 20u);
      EXPECT_EQ(store.Get("key3"), std::string(60, 'd'));
      ASSERT_TRUE(store.KeepCopy());
    }
    // The new copy still has the 20 entries, so it was taken from the restored store and not from
    // an empty one.
    EXPECT_EQ(Pragma(file + ".bak", "SELECT count(*) FROM prefs"), "20");
  }
}

// A copy that could not be used stays untouched at the start, but the first copy of the new store
// must not take its place unseen: it is all that is left of the old progress (a page or two may be
// recovered), and a folder in its place would refuse every copy of the run.
TEST(SqliteStoreCopy, AnUnusableCopyIsKeptAsideWhenTheFirstNewCopyIsTaken) {
  const Damage kCopyDamages[] = {
      {"FlippedByte", [](const std::string& copy) { FlipByte(copy, 512); }},
      {"Folder",
       [](const std::string& copy) {
         fs::remove(copy);
         fs::create_directory(copy);
         std::ofstream(copy + "/note", std::ios::binary) << "kept";
       }},
  };
  for (const Damage& damage : kCopyDamages) {
    SCOPED_TRACE(damage.name);
    PastureTest::TempDir dir;
    const std::string file = dir.File("prefs.db");
    StoreWithCopy(file, 30);
    // Both the store and its copy are made unusable, so the store opened below starts empty.
    FlipByte(file, 512);
    damage.apply(file + ".bak");
    const std::string unusable = Contents(file + ".bak");
    {
      SqliteStore store(file);
      ASSERT_TRUE(store.IsOpen());
      ASSERT_TRUE(store.Set("new", "1"));
      // The first copy moves the unusable one aside. The second finds a good copy in its place and
      // replaces it, which is why a single file is left aside but the copy holds the value "2".
      EXPECT_TRUE(store.KeepCopy());
      ASSERT_TRUE(store.Set("new", "2"));
      EXPECT_TRUE(store.KeepCopy());
    }
    EXPECT_EQ(Pragma(file + ".bak", "SELECT value FROM prefs WHERE key = 'new'"), "2");
    const std::vector<std::string> aside = FilesStartingWith(dir.Path(), "prefs.db.bak.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Contents(dir.Path() / aside.front()), unusable);
  }
}

TEST(SqliteStoreCopy, ANewCopyReplacesTheOldOneWholeAndAStoreWithoutDamageIgnoresIt) {
  PastureTest::TempDir dir;
  const std::string file = dir.File("prefs.db");
  {
    SqliteStore store(file);
    ASSERT_TRUE(store.Set("a", "1"));
    ASSERT_TRUE(store.KeepCopy());
    ASSERT_TRUE(store.Set("a", "2"));
    ASSERT_TRUE(store.KeepCopy());
  }
  EXPECT_EQ(Pragma(file + ".bak", "SELECT value FROM prefs WHERE key = 'a'"), "2");
  // The copy uses a rollback journal, not a WAL, so it is complete as one file with nothing beside
  // it.
  EXPECT_EQ(Pragma(file + ".bak", "PRAGMA journal_mode"), "delete");
  // The prefix would also match a temporary or journal file left over from making the copy.
  EXPECT_EQ(FilesStartingWith(dir.Path(), "prefs.db.bak"), std::vector<std::string>{"prefs.db.bak"});
  SqliteStore again(file);
  // An intact store is opened as it is, even with a copy beside it.
  EXPECT_TRUE(again.RestoredFrom().empty());
  EXPECT_EQ(again.Get("a"), "2");
}

// ---- Files that can only be read, writes that fail ----

TEST(SqliteStore, AFileThatCanOnlyBeReadOpensReadOnlyWithItsValues) {
  // Write protection does not stop root (a CI container), so the read-only open is also asked for.
  for (bool protect : {true, false}) {
    SCOPED_TRACE(protect ? "write-protected" : "opened read-only");
    // Root passes over file permissions, so this half would open for writing; the second half
    // still runs.
    if (protect && ::geteuid() == 0) continue;
    PastureTest::TempDir dir;
    const std::string file = dir.File("prefs.db");
    {
      SqliteStore store(file);
      ASSERT_TRUE(store.Set("coins", "77"));
    }
    // The file is protected but its folder is not, so renaming it would still be possible. The
    // check for moved files below shows that being read-only is not treated as damage.
    if (protect) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    LogCapture log;
    {
      // The second argument asks for a read-only open. In the protected case it is false, and the
      // store has to find out for itself.
      SqliteStore store(file, !protect);
      ASSERT_TRUE(store.IsOpen());
      EXPECT_TRUE(store.ReadOnly());
      EXPECT_EQ(store.Get("coins"), "77");
      EXPECT_FALSE(store.Set("coins", "78"));
      EXPECT_FALSE(store.KeepCopy());
      EXPECT_TRUE(log.Contains("read-only", LogLevel::Warn));
    }
    // Write permission is given back so that the last open is an ordinary one.
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.corrupt").empty());
    EXPECT_EQ(SqliteStore(file).Get("coins"), "77");
  }
}

TEST(SqliteStore, AFullDatabaseLogsOneFailureUntilWritesSucceedAgain) {
  PastureTest::TempDir dir;
  SqliteStore store(dir.File("prefs.db"));
  ASSERT_TRUE(store.Set("seed", "1"));
  // Leaves the database no room to grow, while a value of 2000 bytes needs several pages of 512
  // bytes.
  ASSERT_TRUE(store.LimitPages(1));
  LogCapture log;
  int failed = 0;
  for (int i = 0; i < 50; ++i) {
    const Engine::StoreChange change[] = {{"big" + std::to_string(i), std::string(2000, 'x')}};
    if (!store.Commit(change)) ++failed;
  }
  EXPECT_EQ(failed, 50);
  // Fifty failed commits but one line in the log; the counter keeps the number instead.
  EXPECT_EQ(log.Count("failed", LogLevel::Error), 1) << log.Joined();
  EXPECT_GE(store.FailingWrites(), 50);
  EXPECT_FALSE(store.Has("big0"));

  // With room again, the same key that failed before can be written, which ends the run of
  // failures and sets the counter back to 0.
  ASSERT_TRUE(store.LimitPages(1'000'000));
  const Engine::StoreChange change[] = {{"big0", std::string(2000, 'x')}};
  EXPECT_TRUE(store.Commit(change));
  EXPECT_TRUE(log.Contains("succeed again", LogLevel::Info));
  EXPECT_EQ(store.FailingWrites(), 0);
  EXPECT_TRUE(store.Has("big0"));
}

// The hooks of a run are those there at its start, each called only while it is still there: one
// removed by an earlier hook (its owner going away mid-commit) is not called on what is gone.
TEST(CommitPoints, AHookRemovedOrAddedDuringARunIsNotCalledInIt) {
  std::vector<std::string> calls;
  // Declared before the hooks, which capture them by reference and read them when they run. Zero
  // means not registered yet.
  int second = 0, added = 0;
  const int first = Engine::CommitPoints::Add([&](Engine::CommitPoints::Point) {
    calls.push_back("first");
    // The id of the second hook is filled in after this hook was added but before the run, so the
    // call finds the right one.
    Engine::CommitPoints::Remove(second);
    // Registers once, although this hook runs again at the next point; the test on zero relies on
    // ids being other than 0.
    if (!added) added = Engine::CommitPoints::Add([&](Engine::CommitPoints::Point) { calls.push_back("added"); });
  });
  second = Engine::CommitPoints::Add([&](Engine::CommitPoints::Point) { calls.push_back("second"); });
  const int third = Engine::CommitPoints::Add([&](Engine::CommitPoints::Point) {
    calls.push_back("third");
    // Run has to catch this, or the exception would leave the call below and end the test.
    throw std::runtime_error("a failing hook");
  });
  Engine::CommitPoints::Run(Engine::CommitPoints::Point::FrameEnd);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  Engine::CommitPoints::Run(Engine::CommitPoints::Point::Quit);
  // In the second run the hook added during the first one is part of the list, and the removed one
  // stays away.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added"})) << "a throwing hook stops no other";
  // The list outlives this test while the hooks refer to its local variables, so they have to be
  // gone before it returns.
  for (int id : {first, third, added}) Engine::CommitPoints::Remove(id);
  calls.clear();
  Engine::CommitPoints::Run(Engine::CommitPoints::Point::Pause);
  EXPECT_TRUE(calls.empty());
}
