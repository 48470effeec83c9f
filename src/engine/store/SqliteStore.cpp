#include "engine/store/SqliteStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/log/Log.hpp"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Only matters while another process still holds the file (a relaunch racing the old process).
constexpr int kBusyTimeoutMs = 1000;

// The page size of a new file (SQLite's smallest). A commit writes each page it changed to the WAL
// (a 24-byte frame header with the page), and the counters committed together sit on different
// pages, so the bytes of a commit are about its changed rows times the page size. A row (the
// 32-character key and a Base64 value) fits a 512-byte page's cell up to about 100 bytes, which
// holds every counter and flag; longer values spill into overflow pages as they would with larger
// pages. A file made with larger pages keeps them: SQLite ignores the setting once a file exists.
constexpr const char* kNewFilePageSize = "PRAGMA page_size=512";

bool IsDamage(int rc) {
  int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a statement when the operation using it ends, however it ends, and drops the bindings:
// they point into the caller's string views.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  // SQLITE_STATIC is safe: StatementUse clears the bindings before the view can go away.
  return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  if (!text || size <= 0) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A name beside `file` to keep it aside under, taken by nothing yet (not even a dangling link, which
// a rename onto it would replace).
std::string FreeAsideName(const std::string& file) {
  const std::string stem = file + ".corrupt-" + UtcStamp();
  std::string name = stem;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = stem + "-" + std::to_string(n);
  return name;
}

// Runs SQL and collects the first column of every row (PRAGMA answers).
int Exec(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  auto collect = [](void* out, int columns, char** values, char**) -> int {
    if (out && columns > 0) static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
    return 0;
  };
  return sqlite3_exec(db, sql, collect, rows, nullptr);
}

// The prefs table in the shape this store reads.
const std::vector<std::string> kPrefsColumns{"key TEXT 1", "value TEXT 0"};
constexpr const char* kPrefsColumnsSql =
    "SELECT name || ' ' || type || ' ' || pk FROM pragma_table_info('prefs') ORDER BY cid";

// Whether `file` is a whole store that this class can read: a database that passes the quick check
// and holds the prefs table. Opened read-only, so looking changes nothing.
bool IsSoundStore(const std::string& file, std::string& reason) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    reason = "not a file";
    return false;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  std::vector<std::string> columns, check;
  if (rc == SQLITE_OK) rc = Exec(db, kPrefsColumnsSql, &columns);
  if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA quick_check", &check);
  bool ok = rc == SQLITE_OK && columns == kPrefsColumns && check == std::vector<std::string>{"ok"};
  if (!ok) {
    reason = rc != SQLITE_OK ? (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))
             : columns != kPrefsColumns ? "no prefs table of the right shape"
                                        : "quick_check failed";
  }
  sqlite3_close(db);
  return ok;
}

// Seconds since 1970 of the last change of `path` (and of its WAL, when that is newer); 0 unknown.
int64_t LastChangeSeconds(const std::string& path) {
  int64_t newest = 0;
  for (const std::string& p : {path, path + "-wal"}) {
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    if (ec) continue;
    // The file clock and the system clock differ by a fixed offset; measured once against now.
    const auto system = std::chrono::system_clock::now() + (t - fs::file_time_type::clock::now());
    newest = std::max<int64_t>(newest, std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
  }
  return newest;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, bool readOnly) : path_(std::move(path)), forceReadOnly_(readOnly) {
  // Nothing at all in the file's place while a copy is there: the file was lost (or a kill came
  // between moving a damaged file aside and putting the copy in its place). A fresh store here would
  // take its own copy over the only progress left at the first pause or quit.
  std::error_code ec;
  if (!forceReadOnly_ && !fs::exists(fs::symlink_status(path_, ec)) && RestoreCopy()) {
    Log::Error("store: {} is missing; put its last good copy {} in its place", path_, restoredFrom_);
  }
  std::string reason;
  OpenResult result = TryOpen(reason);
  // The last good copy is tried once: should it fail the full open too, it is moved aside in turn.
  for (bool copyTried = false; result == OpenResult::Damaged;) {
    CloseDatabase();
    if (!MoveDamagedFileAside()) {
      // Never open a fresh database over a file we could not keep.
      result = OpenResult::Failed;
      break;
    }
    if (!copyTried && RestoreCopy()) {
      Log::Error("store: {} is damaged ({}); moved it aside as {} and put its last good copy {} in its place "
                 "(about {} s of play older)",
                 path_, reason, movedAsideTo_, restoredFrom_, restoredLacks_);
    } else {
      if (copyTried) restoredFrom_.clear();
      Log::Error("store: {} is damaged ({}); moved it aside as {} and started an empty store", path_, reason,
                 movedAsideTo_);
    }
    copyTried = true;
    result = TryOpen(reason);
  }
  if (result != OpenResult::Ok) {
    CloseDatabase();
    openError_ = reason.empty() ? "unknown reason" : reason;
    Log::Error("store: cannot open {} ({}); nothing will be stored in this run", path_, reason);
  }
}

SqliteStore::~SqliteStore() { CloseDatabase(); }

SqliteStore::OpenResult SqliteStore::TryOpen(std::string& reason) {
  // Something in the file's place that SQLite cannot open, or would take for a new database, holds
  // no preferences this store can read; it is kept aside rather than run over.
  std::error_code ec;
  fs::file_status status = fs::status(path_, ec);
  if (!fs::exists(status) && fs::is_symlink(fs::symlink_status(path_, ec))) {
    // A link that leads nowhere (or round in a loop) is kept aside like any other non-file, so the
    // last good copy beside it is used rather than replaced by a fresh store's first copy.
    reason = "a link to no file";
    return OpenResult::Damaged;
  }
  if (!fs::exists(status) && CreateFresh()) status = fs::status(path_, ec);
  const bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) {
    reason = "not a file";
    return OpenResult::Damaged;
  }
  // A write-protected file is opened for reading only: the progress it holds is shown, and nothing
  // of the WAL set-up below (which writes) is tried.
  readOnly_ = existed && (forceReadOnly_ || ::access(path_.c_str(), W_OK) != 0);
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                               SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  auto fail = [&](int code) {
    reason = sqlite3_errmsg(db_);
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  };

  // One process owns the data folder. Holding the file lock for the connection's whole life saves the
  // lock and unlock calls of every transaction (most of a write's cost), keeps the WAL index in
  // private memory instead of a -shm file, and makes a second process on the same folder fail to
  // open (logged) instead of interleaving its writes with ours. Must precede the first access.
  // A reader writes nothing to keep out of (and SQLite cannot read a WAL database in exclusive mode
  // through a read-only connection).
  if (!readOnly_) {
    if (rc = Exec(db_, "PRAGMA locking_mode=EXCLUSIVE"); rc != SQLITE_OK) return fail(rc);
  }

  // For a new file only (ignored once the database exists): a write dirties one page, and every page
  // goes to the WAL and, at each checkpoint, through an fsync; preferences rows are small, so small
  // pages cut both (measured: 4096 -> 1024 halves the cost of a write, 1024 -> 512 halves the bytes).
  if (rc = Exec(db_, kNewFilePageSize); rc != SQLITE_OK) return fail(rc);

  // The first statement that reads the header; a file that is no database fails here. A database
  // that was there before must already hold the table (its WAL counts: a young database can be an
  // empty file with everything in the WAL), in the shape this store reads; SQLite would quietly start
  // a new database in an empty file. Checked before anything is written, so what is moved aside is
  // the file as it was found.
  std::vector<std::string> columns;
  if (rc = Exec(db_, kPrefsColumnsSql, &columns); rc != SQLITE_OK) {
    return fail(rc);
  }
  if (columns.empty() && existed) {
    reason = "no prefs table";
    return OpenResult::Damaged;
  }
  if (!columns.empty() && columns != kPrefsColumns) {
    reason = "the prefs table has another shape";
    return OpenResult::Damaged;
  }

  if (readOnly_ && columns.empty()) {
    reason = "read-only and without a prefs table";
    return OpenResult::Failed;
  }

  // Switching to WAL writes the header.
  if (!readOnly_) {
    std::vector<std::string> mode;
    if (rc = Exec(db_, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) return fail(rc);
    if (mode.empty() || mode.front() != "wal") {
      Log::Warn("store: {} could not switch to WAL (journal mode {}); writes are slower", path_,
                mode.empty() ? "unknown" : mode.front());
    }
    if (rc = Exec(db_, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return fail(rc);
  }

  // Damage inside the pages shows only when they are read; the preferences are small, so check all
  // of them now rather than fail on some key later in the run.
  std::vector<std::string> check;
  if (rc = Exec(db_, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(rc);
  if (check.size() != 1 || check.front() != "ok") {
    reason = check.empty() ? "quick_check gave no answer" : "quick_check: " + check.front();
    return OpenResult::Damaged;
  }

  // WITHOUT ROWID: the key's b-tree holds the rows, so an update touches one b-tree instead of a table
  // and its separate key index.
  if (!readOnly_) {
    if (rc = Exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID");
        rc != SQLITE_OK) {
      return fail(rc);
    }
  }

  struct {
    sqlite3_stmt** slot;
    const char* sql;
  } statements[] = {
      {&get_, "SELECT value FROM prefs WHERE key = ?1"},
      {&set_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&keys_, "SELECT key FROM prefs ORDER BY key"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (auto& s : statements) {
    if (rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr); rc != SQLITE_OK) {
      return fail(rc);
    }
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    readOnly_ = true;
    Log::Warn("store: {} is read-only; what it holds is read, and nothing of this run will be kept", path_);
  }
  return OpenResult::Ok;
}

// A new store file comes into place whole: built beside it, with its table, and renamed. So a file
// without the table (an empty one included) was never one of ours, even after a kill during the very
// first start.
bool SqliteStore::CreateFresh() {
  const std::string building = path_ + ".new";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-journal"}) fs::remove(building + suffix, ec);
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK &&
            Exec(db, kNewFilePageSize) == SQLITE_OK && Exec(db, "PRAGMA journal_mode=WAL") == SQLITE_OK &&
            Exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID") == SQLITE_OK;
  // Closing checkpoints the WAL into the file and removes it.
  ok = sqlite3_close(db) == SQLITE_OK && ok;
  if (ok) {
    fs::rename(building, path_, ec);
    ok = !ec;
  }
  // Whatever failed, the normal open reports it.
  if (!ok) fs::remove(building, ec);
  return ok;
}

bool SqliteStore::MoveDamagedFileAside() {
  const std::string target = FreeAsideName(path_);
  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) {
    Log::Error("store: {} is damaged and cannot be moved aside ({})", path_, ec.message());
    return false;
  }
  // The WAL and the rollback journal belong to the damaged file; keep them next to it under the names
  // SQLite looks for, so the copy can still be examined. The shared-memory index is rebuilt anyway.
  for (const char* suffix : {"-wal", "-journal"}) {
    if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, target + suffix, ec);
  }
  fs::remove(path_ + "-shm", ec);
  movedAsideTo_ = target;
  return true;
}

bool SqliteStore::RestoreCopy() {
  const std::string copy = CopyPath();
  std::error_code ec;
  if (!fs::exists(copy, ec)) return false;
  std::string why;
  if (!IsSoundStore(copy, why)) {
    Log::Error("store: the last good copy {} cannot be used either ({})", copy, why);
    return false;
  }
  // Copied, not moved: the copy stays the last good one until the next copy is taken.
  const std::string building = path_ + ".new";
  fs::remove(building, ec);
  fs::copy_file(copy, building, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(building, path_, ec);
  if (ec) {
    Log::Error("store: cannot put the last good copy {} in place of {} ({})", copy, path_, ec.message());
    fs::remove(building, ec);
    return false;
  }
  restoredFrom_ = copy;
  const int64_t damaged = LastChangeSeconds(movedAsideTo_), kept = LastChangeSeconds(copy);
  restoredLacks_ = damaged > 0 && kept > 0 ? std::max<int64_t>(0, damaged - kept) : 0;
  return true;
}

bool SqliteStore::KeepCopy() {
  if (!Usable("a copy")) return false;
  if (readOnly_) return false;
  const std::string target = CopyPath();
  const std::string building = target + ".new";
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal"}) fs::remove(building + suffix, ec);
  sqlite3* copy = nullptr;
  std::string why;
  int rc = sqlite3_open_v2(building.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK) {
    // Same connection as every write, so the copy is of committed data only (no write is running
    // between frames).
    if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main")) {
      rc = sqlite3_backup_step(backup, -1);
      const int finish = sqlite3_backup_finish(backup);
      rc = rc == SQLITE_DONE ? finish : rc;
    } else {
      rc = sqlite3_errcode(copy);
    }
  }
  // The copy takes its source's WAL mode along; as a rollback-journal database it is one
  // self-contained file, which opening to check it (read-only) leaves without a -wal or -shm beside.
  if (rc == SQLITE_OK) rc = Exec(copy, "PRAGMA journal_mode=DELETE");
  // Damage the store took during the run (a bad sector under a page) would be copied page for page:
  // such a copy never replaces a good one.
  if (rc == SQLITE_OK) {
    std::vector<std::string> check;
    rc = Exec(copy, "PRAGMA quick_check", &check);
    if (rc == SQLITE_OK && check != std::vector<std::string>{"ok"}) {
      rc = SQLITE_CORRUPT;
      why = "the store copied fails its check: " + (check.empty() ? std::string("no answer") : check.front());
    }
  }
  if (why.empty()) why = rc == SQLITE_OK ? std::string() : copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
  if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    why = "closing the copy failed";
  }
  // What lies in the copy's place before this opening's first copy may be no store of ours: a copy
  // that could not be used at the start (all that is left of the old progress) or a folder that
  // would refuse every copy. It is kept aside instead of being replaced unseen.
  if (rc == SQLITE_OK && !copyPlaceChecked_) {
    std::string unusable;
    if (fs::exists(fs::symlink_status(target, ec)) && !IsSoundStore(target, unusable)) {
      const std::string aside = FreeAsideName(target);
      fs::rename(target, aside, ec);
      if (ec) {
        rc = SQLITE_ERROR;
        why = "the unusable copy in its place cannot be moved aside: " + ec.message();
      } else {
        Log::Warn("store: the copy {} could not be used ({}); kept aside as {}", target, unusable, aside);
      }
    }
  }
  if (rc == SQLITE_OK) {
    fs::rename(building, target, ec);
    if (ec) {
      rc = SQLITE_ERROR;
      why = ec.message();
    }
  }
  if (rc == SQLITE_OK) copyPlaceChecked_ = true;
  if (rc != SQLITE_OK) {
    for (const char* suffix : {"", "-journal", "-wal"}) fs::remove(building + suffix, ec);
    Log::Error("store: the last good copy {} could not be written ({}); the previous one is kept", target, why);
    return false;
  }
  return true;
}

std::optional<std::string> SqliteStore::CopyValue(std::string_view key) const {
  const std::string copy = CopyPath();
  std::error_code ec;
  if (!fs::is_regular_file(copy, ec)) return std::nullopt;
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK &&
      BindText(statement, 1, key) && sqlite3_step(statement) == SQLITE_ROW) {
    value = ColumnText(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

bool SqliteStore::LimitPages(int64_t pages) {
  if (!Usable("limiting the size")) return false;
  return Exec(db_, fmt::format("PRAGMA max_page_count={}", pages).c_str()) == SQLITE_OK;
}

void SqliteStore::CloseDatabase() {
  for (sqlite3_stmt** s : {&get_, &set_, &has_, &delete_, &deleteAll_, &keys_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

bool SqliteStore::Usable(const char* operation) {
  if (db_) return true;
  if (!reportedClosed_) {
    reportedClosed_ = true;
    Log::Error("store: {} is not open; {} and every later access are ignored", path_, operation);
  }
  return false;
}

void SqliteStore::ReportFailure(const char* operation, int rc) {
  if (IsDamage(rc)) {
    Log::Error("store: {} of {} failed, the database is damaged ({}); it is checked again at the next start", operation,
               path_, sqlite3_errmsg(db_));
  } else {
    Log::Error("store: {} of {} failed ({})", operation, path_, sqlite3_errmsg(db_));
  }
}

bool SqliteStore::RunWrite(sqlite3_stmt* statement, const char* operation) {
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return true;
  // A full disk fails every write until there is room: the first failure of a streak says why.
  if (failingWrites_++ == 0) {
    ReportFailure(operation, rc);
    Log::Warn("store: further failing writes to {} are not logged until one succeeds", path_);
  }
  return false;
}

void SqliteStore::NoteSuccess() {
  if (failingWrites_ == 0) return;
  Log::Info("store: writes to {} succeed again, after {} failed", path_, failingWrites_);
  failingWrites_ = 0;
}

std::optional<std::string> SqliteStore::Get(std::string_view key) {
  if (!Usable("a read")) return std::nullopt;
  StatementUse use(get_);
  if (!BindText(get_, 1, key)) return std::nullopt;
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) return ColumnText(get_, 0);
  if (rc != SQLITE_DONE) ReportFailure("a read", rc);
  return std::nullopt;
}

bool SqliteStore::Set(std::string_view key, std::string_view value) {
  if (!Usable("a write")) return false;
  StatementUse use(set_);
  if (!BindText(set_, 1, key) || !BindText(set_, 2, value)) return false;
  if (!RunWrite(set_, "a write")) return false;
  NoteSuccess();
  return true;
}

bool SqliteStore::Has(std::string_view key) {
  if (!Usable("a read")) return false;
  StatementUse use(has_);
  if (!BindText(has_, 1, key)) return false;
  int rc = sqlite3_step(has_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) ReportFailure("a read", rc);
  return false;
}

bool SqliteStore::Delete(std::string_view key) {
  if (!Usable("a delete")) return false;
  StatementUse use(delete_);
  if (!BindText(delete_, 1, key)) return false;
  if (!RunWrite(delete_, "a delete")) return false;
  NoteSuccess();
  return true;
}

bool SqliteStore::DeleteAll() {
  if (!Usable("a delete")) return false;
  StatementUse use(deleteAll_);
  if (!RunWrite(deleteAll_, "deleting everything")) return false;
  NoteSuccess();
  return true;
}

bool SqliteStore::Commit(std::span<const StoreChange> changes) {
  if (!Usable("a commit")) return false;
  if (changes.empty()) return true;
  {
    StatementUse use(begin_);
    if (!RunWrite(begin_, "starting a commit")) return false;
  }
  bool ok = true;
  for (const StoreChange& change : changes) {
    sqlite3_stmt* statement = change.value ? set_ : delete_;
    StatementUse use(statement);
    ok = BindText(statement, 1, change.key) && (!change.value || BindText(statement, 2, *change.value)) &&
         RunWrite(statement, change.value ? "a write in a commit" : "a delete in a commit");
    if (!ok) break;
  }
  if (ok) {
    StatementUse use(commit_);
    ok = RunWrite(commit_, "a commit");
  }
  if (!ok && !sqlite3_get_autocommit(db_)) {
    // Nothing of a failed commit may stay behind to join a later one.
    StatementUse use(rollback_);
    RunWrite(rollback_, "rolling back a commit");
  }
  if (ok) NoteSuccess();
  return ok;
}

bool SqliteStore::Save() {
  if (!Usable("a save")) return false;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  ReportFailure("a checkpoint", rc);
  return false;
}

std::vector<std::string> SqliteStore::Keys() {
  std::vector<std::string> keys;
  if (!Usable("a read")) return keys;
  StatementUse use(keys_);
  int rc;
  while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) keys.push_back(ColumnText(keys_, 0));
  if (rc != SQLITE_DONE) ReportFailure("listing the keys", rc);
  return keys;
}

}  // namespace Engine
