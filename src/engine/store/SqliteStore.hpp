#pragma once
// The key-value store on one SQLite file: table prefs(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID,
// 512-byte pages (a file made with larger ones keeps them), WAL journal, synchronous=NORMAL,
// exclusive locking (the file stays locked while the store is open; another process cannot open it
// meanwhile). Every Set is its own committed
// transaction and every Commit one transaction for all its changes: a write that returned true is in
// the WAL and survives a kill of the process (a power cut can still lose writes since the last
// checkpoint; Save forces one).
//
// Failures never throw. A file that cannot be opened leaves the store closed: reads find nothing,
// writes return false, and both are logged. A damaged database (not a database, failing SQLite's
// quick check, a file that was there but holds no prefs table, an empty file, a prefs table of
// another shape, or a folder or other non-file in the file's place) is moved aside as
// "<file>.corrupt-<UTC yyyyMMdd-HHmmss>" (its WAL along with it). When a last good copy
// ("<file>.bak", made by KeepCopy) is there and passes the same checks, it takes the damaged file's
// place; otherwise a fresh, empty store is started. With nothing at all in the file's place, a valid
// last good copy is put there as well (a lost file, or a kill during such a restore).
//
// A file that can only be read (write-protected) opens read-only: reads give what it holds, writes
// return false, and ReadOnly() says so.
//
// A write that fails is logged once, with the cause; the following failures are counted silently
// until a write succeeds again (then that is logged with the count), so a full disk does not fill the
// log at the rate of the commits.

#include <cstdint>
#include <string>

#include "engine/store/KeyValueStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class SqliteStore : public KeyValueStore {
 public:
  // With `readOnly`, the file is opened for reading only even when it could be written.
  explicit SqliteStore(std::string path, bool readOnly = false);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<std::string> Get(std::string_view key) override;
  bool Set(std::string_view key, std::string_view value) override;
  bool Has(std::string_view key) override;
  bool Delete(std::string_view key) override;
  bool DeleteAll() override;
  bool Commit(std::span<const StoreChange> changes) override;
  bool Save() override;
  std::vector<std::string> Keys() override;

  bool IsOpen() const { return db_ != nullptr; }
  // Why the file could not be opened (empty while it is open).
  const std::string& OpenError() const { return openError_; }
  const std::string& Path() const { return path_; }
  // Where a damaged database found at open was moved to (empty when none was).
  const std::string& MovedAsideTo() const { return movedAsideTo_; }
  // The last good copy that replaced a damaged file at open (empty when none did), and how many
  // seconds of writes it lacks: the damaged file's last change minus the copy's (0 when unknown).
  const std::string& RestoredFrom() const { return restoredFrom_; }
  int64_t RestoredCopyLacksSeconds() const { return restoredLacks_; }
  bool ReadOnly() const { return readOnly_; }
  // Failed writes since the last one that succeeded.
  int64_t FailingWrites() const { return failingWrites_; }

  // Where the last good copy of this store is kept.
  std::string CopyPath() const { return path_ + ".bak"; }
  // Writes the whole database to CopyPath() with SQLite's online backup, built beside it and renamed
  // into place, so a copy is either the old one or the new one, whole. False (logged) when the store
  // is not open, is read-only, or the copy cannot be written; the old copy then stays.
  // Something in the copy's place that is no usable store (a damaged copy, a folder) is kept aside
  // as "<copy>.corrupt-<UTC time>" by the first copy of an opening, never replaced unseen.
  bool KeepCopy();
  // The value under `key` in the last good copy (read-only; the copy is never changed here), or
  // nullopt when there is no usable copy or no such entry in it.
  std::optional<std::string> CopyValue(std::string_view key) const;

  // Lets the database grow to at most `pages` pages (never below its size): writes past it fail as
  // on a full disk (SQLITE_FULL). A fault to test with.
  bool LimitPages(int64_t pages);

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult TryOpen(std::string& reason);
  bool MoveDamagedFileAside();
  // Puts a valid last good copy in place of the (already moved aside) damaged file.
  bool RestoreCopy();
  // Builds an empty store file with its table beside the path and moves it into place.
  bool CreateFresh();
  void CloseDatabase();
  bool Usable(const char* operation);
  // Runs a prepared statement that returns no rows; logs failures.
  bool RunWrite(sqlite3_stmt* statement, const char* operation);
  void ReportFailure(const char* operation, int rc);
  void NoteSuccess();

  std::string path_;
  std::string movedAsideTo_;
  std::string openError_;
  std::string restoredFrom_;
  int64_t restoredLacks_ = 0;
  bool forceReadOnly_ = false;
  bool readOnly_ = false;
  int64_t failingWrites_ = 0;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  bool reportedClosed_ = false;
  // Whether what lay in the copy's place was looked at (by this opening's first copy).
  bool copyPlaceChecked_ = false;
};

}  // namespace Engine
