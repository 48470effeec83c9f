#pragma once
// Pasture's local server: the network-time and configuration formats the network library speaks,
// served from a content folder. It runs in-process (the game's embedded mode, tests) or as the
// pasture-server program.
//
//   Pasture::Server::ServerOptions options;
//   options.contentDir = "/path/to/server-content";
//   options.keys = Pasture::Server::KeysFromSettings(*Engine::Settings::Instance().Find("servers"));
//   Pasture::Server::LocalServer server(std::move(options));
//   if (server.Start()) UseBaseUrl(server.BaseUrl());   // "http://127.0.0.1:<port>"
//
// Endpoints:
//   GET /adv_time/time/getCurrentTime   {"currentTime": <ms since 1970 UTC on the server's clock>}
//   GET /api/v4/configurations?config_names=a,b&app_key=..&device=..&timestamp=..
//       {"a": "<text of configs/a.json>", ...}; names without a file are left out, none found: 404
//   GET /api/v5/configurations?config_name=a&app_key=..&device=..&timestamp=..
//       the raw bytes of files/a (or of the one file files/a.<ext>); 404 when missing
//   GET /static/<name>                  a public file of static/ (pictures addressed by URL)
// The configuration endpoints check, in this order, the app key, the time stamp, the signature
// header "X-Auth-Token" (HMAC-SHA256 over method, path, the raw query as received and the body),
// the time stamp's window (+-5 minutes of the server's clock), that the signature was not seen
// before within the window, and the device description; a failure answers 401 with
// {"error": "..."}. While the window holds as many signatures as the server remembers, new signed
// requests answer 503 (Retry-After: 1) rather than forgetting one. With the request header
// "X-Encrypt-Body: 1" the answer is DES-encrypted with the row's key. A known path asked with
// another method than GET or HEAD answers 405. Files are served only from inside the content
// folder: a link that leads out of it counts as missing.
//
// Connections are read by a bounded front (server/HttpFront.hpp): header block size and line count,
// body size, a deadline for the whole request, connections per peer and in total, and the requests
// waiting for a worker are all limited (ServerOptions::limits).
//
// Threads: the server answers on threads of its own. The clock function and the log sink are called
// from those threads and must be safe to call from there.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/HttpFront.hpp"
#include "server/ServiceRoutes.hpp"

namespace Pasture::Server {

// The keys of one server row: the same rows the game's server-prefix table is made from.
struct ServerKeys {
  int key = 0;
  std::string apiKey;
  std::string apiSecret;
  std::string desKey;
};

// The rows of the settings' "servers" array that carry an app key and a DES key of at least 8 bytes
// (others are skipped with a log line naming only their position).
std::vector<ServerKeys> KeysFromSettings(const nlohmann::json& servers);

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::string contentDir;
  size_t maxRequestBytes = 64 * 1024;  // of a body; larger: 413
  // The front's bounds on what one peer can hold (its maxBodyBytes is maxRequestBytes).
  FrontLimits limits;
  // Signatures remembered at most; while as many are inside the window, new requests answer 503.
  size_t maxRememberedSignatures = 200000;
  // Where accepted signatures are kept: "memory" (this process; the default) or "redis://HOST:PORT",
  // shared by every instance behind one address, or several of those joined by commas (shards, see
  // ShardedReplayStore). Unreachable Redis refuses signed requests (503).
  std::string replayStore = "memory";
  size_t maxAnswerBytes = size_t{8} << 20;
  int64_t timestampWindowMs = 5 * 60 * 1000;
  std::vector<ServerKeys> keys;
  // Milliseconds since 1970 UTC; the machine's clock when empty.
  std::function<int64_t()> clockMs;
  // Receives one line per request and the server's own notices; Engine::Log when empty (then the
  // lines are queued and written by FlushLog on the owner's thread, as the engine log is not
  // thread-safe).
  std::function<void(const std::string&)> onLog;
  // One line per answered request (method, path, status, size); off, only the server's own notices.
  bool accessLog = true;
  // The account and lottery services (server/ServiceRoutes.hpp); off when not given. Options that
  // cannot be used (keys, database) are logged and leave the service off.
  std::optional<AccountOptions> accounts;
  std::optional<LotteryOptions> lottery;
};

class LocalServer {
 public:
  explicit LocalServer(ServerOptions options);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Binds and starts answering; false (logged) when the address cannot be bound.
  bool Start();
  // Stops answering and waits for the running answers to finish.
  void Stop();
  bool IsRunning() const;
  int Port() const;
  // "http://<host>:<port>".
  std::string BaseUrl() const;

  // Replaces the clock (safe while running).
  void SetClock(std::function<int64_t()> clockMs);
  int64_t NowMs() const;

  // Writes the queued lines to the engine log (only used without an onLog sink).
  void FlushLog();
  // Requests answered so far per endpoint path and per served file (query left out); every other
  // path is counted under "(other)", for diagnostics.
  std::map<std::string, int> RequestCounts() const;
  // Connections the front holds at this moment.
  size_t OpenConnections() const;

  // The answer bytes to one raw request (head and body) as a connection would get them, without a
  // socket and without starting the server: for fuzzing and tests of the request handling.
  std::string AnswerRaw(std::string_view request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Pasture::Server
