/*
 * Wraps one SQLite connection and makes random tokens. The constructor opens the file and runs the
 * schema, and Query then prepares, binds, steps and finalizes a statement per call, turning
 * failures into exceptions. SQLite's own connection mutex is off, so callers must not use one
 * object from two threads at once.
 */
#include "server/ServiceDb.hpp"

#include <openssl/rand.h>

#include <stdexcept>

#include "engine/crypto/Crypto.hpp"

namespace Pasture::Server {

ServiceDb::ServiceDb(const std::string& path, const std::string& schema) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails; it holds the message, which is
    // copied before the close. The handle is null only when it could not be allocated.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open the service database: " + why);
  }
  // Waits up to two seconds for a lock held by another connection before failing as busy.
  sqlite3_busy_timeout(db_, 2000);
  char* error = nullptr;
  if (sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown";
    sqlite3_free(error);
    // The destructor does not run when a constructor throws, so the handle is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot make the service tables: " + why);
  }
}

ServiceDb::~ServiceDb() { sqlite3_close(db_); }

std::vector<ServiceDb::Row> ServiceDb::Query(const std::string& sql, const std::vector<Value>& args) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("service database: ") + sqlite3_errmsg(db_));
  for (size_t i = 0; i < args.size(); ++i) {
    // SQLite numbers parameters from 1.
    const int at = static_cast<int>(i + 1);
    if (const auto* n = std::get_if<int64_t>(&args[i])) {
      sqlite3_bind_int64(st, at, *n);
    } else {
      const std::string& s = std::get<std::string>(args[i]);
      sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  std::vector<Row> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    Row row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
        row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, c)));
      } else {
        // Text is fetched before the byte count, since the fetch may convert the value and change
        // its length. Reals arrive as text and NULL as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        row.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  // A loop ended by anything but SQLITE_DONE failed, so the rows gathered so far are discarded.
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("service database: ") + sqlite3_errmsg(db_));
  return rows;
}

// Belongs to the connection, so it must be read before another insert runs.
int64_t ServiceDb::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

std::string RandomToken() {
  unsigned char bytes[24];
  // Fails rather than hand out a guessable token. 24 bytes give 32 Base64 characters.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a token");
  return Engine::Crypto::Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace Pasture::Server
