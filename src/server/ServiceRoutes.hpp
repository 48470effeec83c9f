#pragma once
// The account and lottery services of the local server, off unless their options are given. Each
// keeps its state in SQLite (a file, or ":memory:"), checks every request before it reads it (its
// keys, the time stamp window, the HMAC signature over method, path, raw query and plain body, and
// the signature not seen before in the window, through the server's own replay store), and answers
// DES-encrypted JSON.
//
// Account service (HTTP basic authentication with the client id and secret, "X-Crypto: des", the
// signature in "X-Signature" keyed with the sign key; the body a DES-encrypted JSON object with the
// "device" object):
//   POST /v3/visitor/login                      a visitor account per device id
//   POST /v3/facebook/login, /v3/google/login   "open_id" (+ optional "visitor_id" to bind)
//   POST /v3/ios/login                          "identity_id" (+ optional "visitor_id")
//   POST /v3/token/refresh                      "refresh_token": a new pair, the old one void
// Answers {"error_result": {"error_code": "SUCCESS" | reason}, "has_registered": bool, "token":
// {"access_token", "refresh_token", "expired_in"}}; a refused client or an unknown refresh token
// answers 401.
//
// Lottery service (query "api_key", the encrypted "device", "token" (the place), "conditions",
// "timestamp"; the signature in "Authorization" keyed with the API secret):
//   GET  /api/v3/activity             the activities
//   POST /api/v3/activity             draw: conditions {"lottery_ids": [...]}, under each activity's
//                                     daily and lifetime limits per device
//   POST /api/v3/activity/claim       conditions {"play_id": n}: once per won play
//   GET  /api/v3/activity/detail      conditions {"activity_id": n}
// Answers are DES-encrypted {"code": 10000 | error code, "timestamp": ms, "data": ...}.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace Pasture::Server {

class ReplayStore;
struct ServiceQuery;

struct ServiceKeys {
  std::string clientId;      // the row's apiKey
  std::string clientSecret;  // the row's apiSecret
  std::string desKey;        // the row's desKey text
  std::string signKey;       // the row's signKey
};

struct AccountOptions {
  ServiceKeys keys;
  std::string dbPath = ":memory:";
  int64_t tokenLifetimeSeconds = 7200;
};

struct LotteryOptions {
  ServiceKeys keys;
  std::string dbPath = ":memory:";
  // The activities offered: a JSON array of activity records (id, name, cover, group, sequence,
  // max_lottery_count_per_day, max_lottery_count, awards, extra). Empty: a sample of two.
  nlohmann::json activities;
};

// What the routes use of the server they run in.
struct ServiceContext {
  std::function<int64_t()> nowMs;
  ReplayStore* replay = nullptr;
  int64_t windowMs = 5 * 60 * 1000;
  std::function<void(httplib::Response&, int, std::string)> refuse;

  // The time stamp inside the window and the signature not seen while live (remembered from now on);
  // false with the refusal set. No store, or one that cannot answer, refuses: a replay could not be
  // told from a new request.
  bool AcceptOnce(const std::string& signature, int64_t stamp, httplib::Response& res) const;
  // The signature checked as the Base64Url HMAC-SHA256 under signKey of "method\npath\nquery\nbody",
  // then taken once (AcceptOnce); false with the refusal set.
  bool AcceptSigned(std::string_view signKey, const std::string& method, const ServiceQuery& q,
                    std::string_view body, const std::string& signature, int64_t stamp,
                    httplib::Response& res) const;
};

// The query of a request target as received (not percent-decoded): the signature covers it so. The
// configuration routes read their queries with it too.
struct ServiceQuery {
  std::string path;
  std::string text;
  std::vector<std::pair<std::string, std::string>> items;
  const std::string* Find(std::string_view key) const;
  static ServiceQuery Split(const std::string& target);
};

class AccountService {
 public:
  // Throws std::runtime_error when the database cannot be opened or the DES key is unusable.
  AccountService(AccountOptions options, ServiceContext context);
  ~AccountService();
  static bool IsPath(std::string_view path);
  // Whether the service answers `method` on `path` (HEAD as GET); other methods answer 404.
  static bool Takes(std::string_view method, std::string_view path);

  // The checked, decrypted request body; nullopt with the answer set.
  std::optional<nlohmann::json> ReadRequest(const httplib::Request& req, httplib::Response& res);
  void Handle(const httplib::Request& req, httplib::Response& res);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class LotteryService {
 public:
  LotteryService(LotteryOptions options, ServiceContext context);
  ~LotteryService();
  static bool IsPath(std::string_view path);
  static bool Takes(std::string_view method, std::string_view path);
  void Handle(const httplib::Request& req, httplib::Response& res);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The settings' "servers" rows of the services (the same numbers as the network library's table).
inline constexpr int kAccountRow = 7;
inline constexpr int kLotteryRow = 8;

// The keys of the "servers" row `key`; nullopt (logged by position only) when it is missing or lacks
// a key.
std::optional<ServiceKeys> ServiceKeysFromSettings(const nlohmann::json& servers, int key);

// The 8 DES key bytes of a service row's key text: its Base64 reading ('A' appended to a multiple
// of 4, cut or zero-filled to 8 bytes); nullopt for characters outside the Base64 alphabet.
std::optional<std::string> ServiceDesKey(std::string_view keyText);

}  // namespace Pasture::Server
