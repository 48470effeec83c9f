#pragma once
// A small SQLite connection for the services: statements with bound text and integer values, one
// caller at a time (the services hold their own mutex around each request's work).

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Pasture::Server {

class ServiceDb {
 public:
  using Value = std::variant<int64_t, std::string>;
  using Row = std::vector<Value>;

  // Throws std::runtime_error when the file cannot be opened or the schema cannot be made.
  ServiceDb(const std::string& path, const std::string& schema);
  ~ServiceDb();
  ServiceDb(const ServiceDb&) = delete;
  ServiceDb& operator=(const ServiceDb&) = delete;

  // Runs one statement; the rows it gives. Throws std::runtime_error on an SQLite failure.
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& args = {});
  void Exec(const std::string& sql, const std::vector<Value>& args = {}) { Query(sql, args); }
  int64_t LastInsertId() const;
  static int64_t Int(const Value& v) { return std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : 0; }
  static std::string Text(const Value& v) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::to_string(std::get<int64_t>(v));
  }

 private:
  sqlite3* db_ = nullptr;
};

// A fresh random token: 24 random bytes in URL-safe Base64.
std::string RandomToken();

}  // namespace Pasture::Server
