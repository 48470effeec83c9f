#include "server/LocalServer.hpp"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "server/HttpFront.hpp"
#include "server/ReplayStore.hpp"
#include "server/RequestText.hpp"

namespace Pasture::Server {
namespace {

namespace fs = std::filesystem;

// Why the request on this worker thread was refused; read by the access log line of the same request.
thread_local std::string t_reason;

// When the queue is full the oldest line goes, so a server that is not flushed does not grow
// without end.
constexpr size_t kMaxQueuedLogLines = 10000;
constexpr size_t kMaxNameLength = 128;
constexpr size_t kMaxLoggedPathBytes = 200;
// The counter of every path that is no endpoint and no served file: a peer cannot add counters.
constexpr char kOtherPaths[] = "(other)";

constexpr const char* kTimePath = "/adv_time/time/getCurrentTime";
constexpr const char* kV4Path = "/api/v4/configurations";
constexpr const char* kV5Path = "/api/v5/configurations";
constexpr std::string_view kStaticPrefix = "/static/";

// The static prefix alone, with no file name after it, is not an endpoint.
bool IsEndpoint(const std::string& path) {
  return path == kTimePath || path == kV4Path || path == kV5Path ||
         (path.size() > kStaticPrefix.size() && path.compare(0, kStaticPrefix.size(), kStaticPrefix) == 0);
}

// Decides only whether Start logs a notice; other hosts are served as well.
bool IsLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost" || host.rfind("127.", 0) == 0;
}

// A configuration or file name: letters, digits, '_', '-', '.', not starting with '.' (no paths).
bool ValidName(std::string_view name) {
  // Ruling out a leading dot also rules out "." and "..". A name of 128 characters still passes,
  // one of 129 does not.
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string ErrorBody(std::string_view message) {
  nlohmann::json j;
  j["error"] = message;
  return j.dump();
}

void Refuse(httplib::Response& res, int status, std::string reason) {
  res.status = status;
  res.set_content(ErrorBody(reason), "application/json");
  // Moved last, since the body above is built from it. AccessLog picks it up on the same thread.
  t_reason = std::move(reason);
}

std::string ContentTypeOf(const fs::path& file) {
  std::string ext = file.extension().string();
  // Lower case first, so "A.PNG" is served as a png too.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".json") return "application/json";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

const char* StatusText(int status) {
  switch (status) {
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 408: return "request timeout";
    case 413: return "request too large";
    case 414: return "request target too long";
    case 431: return "request headers too large";
    case 500: return "internal error";
    case 501: return "not implemented";
    case 503: return "server busy";
    default: return status < 500 ? "client error" : "server error";
  }
}

// Keeps apart what is answered differently: Missing leads to a 404 or a name left out, TooLarge
// and Failed to a 500.
enum class ReadResult { Ok, Missing, TooLarge, Failed };

// `file` with every link resolved, when that still lies inside `root` (itself resolved); a link that
// leads out of the content folder counts as a missing file.
std::optional<fs::path> InsideRoot(const fs::path& root, const fs::path& file) {
  std::error_code ec;
  fs::path realRoot = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  // canonical fails for a path that does not exist, so missing files end here as well.
  fs::path real = fs::canonical(file, ec);
  if (ec) return std::nullopt;
  // Compares whole path components, so the root /srv/content does not match /srv/content2/a. All
  // of the root must match and something must follow it, which refuses the root itself.
  auto [r, f] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  if (r != realRoot.end() || f == real.end()) return std::nullopt;
  return real;
}

ReadResult ReadWholeFile(const fs::path& root, const fs::path& requested, size_t limit, std::string& out) {
  std::optional<fs::path> inside = InsideRoot(root, requested);
  if (!inside) return ReadResult::Missing;
  // From here on the resolved path is used, the one that was checked, and not the requested one.
  const fs::path& file = *inside;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return ReadResult::Missing;
  uintmax_t size = fs::file_size(file, ec);
  if (ec) return ReadResult::Failed;
  // Tested before the buffer is allocated, so the limit bounds the memory as well.
  if (size > limit) return ReadResult::TooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadResult::Failed;
  out.assign(static_cast<size_t>(size), '\0');
  in.read(out.data(), static_cast<std::streamsize>(size));
  // A file that got shorter after its size was taken counts as Failed; an empty one is Ok with 0
  // of 0 bytes.
  return in.gcount() == static_cast<std::streamsize>(size) ? ReadResult::Ok : ReadResult::Failed;
}

constexpr size_t kMaxTargetBytes = 8 * 1024;

// %XX escapes of a path decoded; a malformed escape stays as it is ('+' is no space in a path).
std::string DecodePath(std::string_view raw) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%' && i + 2 < raw.size()) {
      const int hi = hex(raw[i + 1]);
      const int lo = hex(raw[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(raw[i]);
  }
  return out;
}

// The request line and header lines of a head the front has already checked, into the library's
// plain request type (its data only: parsing, routing and writing are ours). False: the request
// line is not "METHOD TARGET HTTP/1.x".
bool ReadHead(const FrontRequest& r, httplib::Request& req) {
  std::string_view head = r.head;
  const size_t lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  const size_t sp1 = line.find(' ');
  const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp1 == 0 || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return false;
  const std::string_view version = line.substr(sp2 + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  req.method = std::string(line.substr(0, sp1));
  req.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  req.version = std::string(version);
  if (req.target.empty() || req.target.front() != '/') return false;
  req.path = DecodePath(std::string_view(req.target).substr(0, req.target.find('?')));
  std::string_view rest = head.substr(lineEnd + 2);
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view h = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    if (h.empty()) break;
    const size_t colon = h.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    const std::string_view value = Trim(h.substr(colon + 1));
    req.headers.emplace(std::string(h.substr(0, colon)), std::string(value));
  }
  // The front has read every body already and answered "100 Continue" where it was asked for.
  req.body = r.body;
  req.headers.erase("Expect");
  req.remote_addr = r.peerAddress;
  req.remote_port = r.peerPort;
  return true;
}

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// A strong validator of an answer's bytes: a 64-bit hash of them and their length, the same in every
// instance. Not a digest (nothing trusts it); fast, since every answer of up to megabytes gets one.
std::string EtagOf(std::string_view bytes) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 32;
  char text[40];
  std::snprintf(text, sizeof text, "\"%016llx-%zx\"", static_cast<unsigned long long>(h), bytes.size());
  return text;
}

// True when the request's If-None-Match names `etag` (or "*"): the client's copy is current.
bool ClientHas(const httplib::Request& req, const std::string& etag) {
  const std::string given = req.get_header_value("If-None-Match");
  if (given.empty()) return false;
  std::string_view rest = given;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view tag = rest.substr(0, comma);
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag == "*" || tag == etag) return true;
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return false;
}

// A 200 answer with its validator and caching rule, or 304 when the client already holds it.
void Cacheable(const httplib::Request& req, httplib::Response& res, std::string body, const std::string& type,
               const char* cacheControl) {
  const std::string etag = EtagOf(body);
  res.set_header("ETag", etag);
  res.set_header("Cache-Control", cacheControl);
  if (ClientHas(req, etag)) {
    res.status = 304;
    return;
  }
  res.status = 200;
  res.set_content(std::move(body), type);
}

// Public pictures change rarely: shared caches may keep them for five minutes. Signed answers are
// for one client and may be kept only to be revalidated.
constexpr const char* kStaticCaching = "public, max-age=300";
constexpr const char* kSignedCaching = "private, no-cache";

// The answer on the wire. A HEAD answer has the headers of the GET answer and no body.
std::string WriteAnswer(const httplib::Request& req, const httplib::Response& res, bool keepAlive) {
  std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + ReasonOf(res.status) + "\r\n";
  for (const auto& [name, value] : res.headers) {
    if (SameNoCase(name, "Content-Length") || SameNoCase(name, "Connection")) continue;
    out.append(name).append(": ").append(value).append("\r\n");
  }
  if (res.status != 304) out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (req.method != "HEAD" && res.status != 304) out += res.body;
  return out;
}

// Copies of the public files answered lately, so the polling thread can answer them from memory.
// A copy is used for a second at most: after that a worker reads the file again (it may have
// changed or gone). Small files only, and a bounded total.
class StaticFiles {
 public:
  struct Copy {
    std::string bytes;
    std::string type;
  };
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxTotalBytes = 32 << 20;
  static constexpr auto kFresh = std::chrono::seconds(1);

  std::optional<Copy> Find(const std::string& name) const {
    std::shared_lock lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end() || std::chrono::steady_clock::now() - it->second.kept > kFresh) return std::nullopt;
    return it->second.copy;
  }
  void Keep(const std::string& name, const std::string& bytes, const std::string& type) {
    if (bytes.size() > kMaxFileBytes) return;
    std::unique_lock lock(mutex_);
    auto it = files_.find(name);
    if (it != files_.end()) total_ -= it->second.copy.bytes.size();
    if (total_ + bytes.size() > kMaxTotalBytes) {
      files_.clear();
      total_ = 0;
    }
    files_[name] = Held{{bytes, type}, std::chrono::steady_clock::now()};
    total_ += bytes.size();
  }

 private:
  struct Held {
    Copy copy;
    std::chrono::steady_clock::time_point kept;
  };
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, Held> files_;
  size_t total_ = 0;
};

}  // namespace

std::vector<ServerKeys> KeysFromSettings(const nlohmann::json& servers) {
  std::vector<ServerKeys> keys;
  if (!servers.is_array()) {
    Engine::Log::Error("pasture-server: the settings have no \"servers\" array; every signed request will be refused");
    return keys;
  }
  for (size_t i = 0; i < servers.size(); ++i) {
    const nlohmann::json& row = servers[i];
    auto text = [&](const char* member) -> std::string {
      auto it = row.find(member);
      return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!row.is_object() || !row.contains("key") || !row["key"].is_number_integer()) {
      Engine::Log::Warn("pasture-server: servers entry {} has no integer key; skipped", i);
      continue;
    }
    ServerKeys k;
    k.key = row["key"].get<int>();
    k.apiKey = text("apiKey");
    k.apiSecret = text("apiSecret");
    k.desKey = text("desKey");
    if (k.apiKey.empty()) continue;  // a row without an app key signs nothing (the time server)
    if (k.key == kAccountRow || k.key == kLotteryRow) continue;  // the services' rows open no configurations
    if (k.desKey.size() < 8 || k.apiSecret.empty()) {
      Engine::Log::Warn("pasture-server: servers entry {} (key {}) has no usable DES key or secret; skipped", i, k.key);
      continue;
    }
    keys.push_back(std::move(k));
  }
  return keys;
}

struct LocalServer::Impl {
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        clock(options.clockMs),
        replay(MakeReplayStore(options.replayStore, options.maxRememberedSignatures, options.timestampWindowMs,
                               replayError)),
        front(Limits(options), [this](const FrontRequest& r) { return Respond(r); },
              [this](const std::string& line) { Log(line); },
              [this](const FrontRequest& r) { return QuickRespond(r); }) {}

  static FrontLimits Limits(const ServerOptions& o) {
    FrontLimits l = o.limits;
    // maxRequestBytes replaces whatever limits.maxBodyBytes was set to; AnswerRaw works with the
    // same result.
    l.maxBodyBytes = o.maxRequestBytes;
    return l;
  }

  ServerOptions options;
  // 0 until the first successful Start; Stop leaves the last value in place.
  std::atomic<int> port{0};
  std::atomic<bool> started{false};

  mutable std::mutex clockMutex;
  std::function<int64_t()> clock;

  // Where the accepted signatures are kept; a store that cannot be made leaves every signed request
  // refused (fail closed) rather than unchecked.
  std::string replayError;
  std::unique_ptr<ReplayStore> replay;

  std::mutex logMutex;
  std::deque<std::string> queuedLog;
  // Set with every queued line: FlushLog runs every frame and most frames have nothing to write.
  std::atomic<bool> logQueued{false};

  mutable std::mutex countMutex;
  std::map<std::string, int> counts;

  StaticFiles staticFiles;

  // The clock, replay store and window every signed route checks with (configurations and services).
  ServiceContext services;
  std::unique_ptr<AccountService> accounts;
  std::unique_ptr<LotteryService> lottery;

  // Last: it stops (and its workers finish) before anything they use goes.
  HttpFront front;

  // The clock function runs with the mutex held, so once SetClock returns, the old function is no
  // longer in use. It must not call Now or SetClock itself, as both wait for the same mutex.
  // Without a clock the system time counts.
  int64_t Now() const {
    std::lock_guard lock(clockMutex);
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void Log(std::string line) {
    std::lock_guard lock(logMutex);
    // With onLog set nothing is queued, and FlushLog has nothing to write. The callback runs under
    // the mutex, so calls do not overlap, and it must not cause another log line of this server.
    if (options.onLog) {
      options.onLog(line);
      return;
    }
    if (queuedLog.size() >= kMaxQueuedLogLines) queuedLog.pop_front();
    queuedLog.push_back(std::move(line));
    logQueued.store(true, std::memory_order_release);
  }

  // Runs the checks of a signed request; the matching key row, or nullptr with the answer set.
  const ServerKeys* Authenticate(const httplib::Request& req, const ServiceQuery& q, httplib::Response& res) {
    const std::string* appKey = q.Find("app_key");
    if (!appKey || appKey->empty()) {
      Refuse(res, 401, "missing app key");
      return nullptr;
    }
    const ServerKeys* row = nullptr;
    for (const ServerKeys& k : options.keys) {
      if (Engine::Crypto::ConstantTimeEquals(k.apiKey, *appKey)) row = &k;
    }
    if (!row) {
      Refuse(res, 401, "unknown app key");
      return nullptr;
    }
    const std::string* stampText = q.Find("timestamp");
    std::optional<int64_t> stamp = stampText ? ParseMillis(*stampText) : std::nullopt;
    if (!stamp) {
      Refuse(res, 401, "missing time stamp");
      return nullptr;
    }
    std::string signature = req.get_header_value("X-Auth-Token");
    if (signature.empty()) {
      Refuse(res, 401, "missing signature");
      return nullptr;
    }
    std::string body;
    if (!req.body.empty()) {
      std::optional<std::string> plain = Engine::Crypto::DesEcbDecrypt(row->desKey, req.body);
      if (!plain) {
        Refuse(res, 400, "undecryptable body");
        return nullptr;
      }
      body = std::move(*plain);
    }
    if (!services.AcceptSigned(row->apiSecret, req.method, q, body, signature, *stamp, res)) return nullptr;
    const std::string* device = q.Find("device");
    std::optional<std::string> cipher = device ? Engine::Crypto::Base64UrlDecode(*device) : std::nullopt;
    std::optional<std::string> plainDevice = cipher ? Engine::Crypto::DesEcbDecrypt(row->desKey, *cipher) : std::nullopt;
    if (!plainDevice || !nlohmann::json::parse(*plainDevice, nullptr, false).is_object()) {
      Refuse(res, 401, "unreadable device description");
      return nullptr;
    }
    return row;
  }

  void Answer(const httplib::Request& req, httplib::Response& res, const ServerKeys& row, std::string body,
              const std::string& contentType) {
    if (req.get_header_value("X-Encrypt-Body") == "1") {
      std::optional<std::string> cipher = Engine::Crypto::DesEcbEncrypt(row.desKey, body);
      if (!cipher) {
        Refuse(res, 500, "cannot encrypt the answer");
        return;
      }
      body = std::move(*cipher);
      if (body.size() > options.maxAnswerBytes) {
        Refuse(res, 500, "answer too large");
        return;
      }
      Cacheable(req, res, std::move(body), "application/octet-stream", kSignedCaching);
      return;
    }
    Cacheable(req, res, std::move(body), contentType, kSignedCaching);
  }

  // Skips Authenticate, so a client whose clock is off can still fetch the time it needs for a
  // fresh stamp.
  void HandleTime(const httplib::Request&, httplib::Response& res) {
    nlohmann::json j;
    j["currentTime"] = Now();
    res.status = 200;
    res.set_content(j.dump(), "application/json");
  }

  void HandleV4(const httplib::Request& req, httplib::Response& res) {
    ServiceQuery q = ServiceQuery::Split(req.target);
    const ServerKeys* row = Authenticate(req, q, res);
    if (!row) return;
    const std::string* names = q.Find("config_names");
    if (!names || names->empty()) {
      Refuse(res, 400, "missing config_names");
      return;
    }
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    size_t total = 2;
    std::string_view rest = *names;
    while (true) {
      size_t comma = rest.find(',');
      std::string name(rest.substr(0, comma));
      if (!ValidName(name)) {
        Refuse(res, 400, "bad configuration name");
        return;
      }
      if (!answer.contains(name)) {
        std::string text;
        switch (ReadWholeFile(options.contentDir, fs::path(options.contentDir) / "configs" / (name + ".json"),
                              options.maxAnswerBytes, text)) {
          case ReadResult::Ok:
            total += text.size() + name.size() + 8;
            if (total > options.maxAnswerBytes) {
              Refuse(res, 500, "answer too large");
              return;
            }
            answer[name] = std::move(text);
            break;
          case ReadResult::Missing: break;
          case ReadResult::TooLarge: Refuse(res, 500, "answer too large"); return;
          case ReadResult::Failed: Refuse(res, 500, "cannot read configuration " + name); return;
        }
      }
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
    }
    if (answer.empty()) {
      Refuse(res, 404, "unknown configuration");
      return;
    }
    std::string body = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (body.size() > options.maxAnswerBytes) {
      Refuse(res, 500, "answer too large");
      return;
    }
    Answer(req, res, *row, std::move(body), "application/json");
  }

  // files/<name>, else the single file files/<name>.<ext>.
  std::optional<fs::path> FindFile(const std::string& name) const {
    fs::path folder = fs::path(options.contentDir) / "files";
    std::error_code ec;
    // An exact file name wins over a match without the extension.
    if (fs::is_regular_file(folder / name, ec)) return folder / name;
    std::optional<fs::path> found;
    // If the folder cannot be opened, ec is set and the loop body does not run, which ends as not
    // found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      // stem drops the last extension, so "logo" finds logo.png. With logo.jpg next to it the name
      // is ambiguous, and HandleV5 answers 404.
      if (!it->is_regular_file(ec) || it->path().stem().string() != name) continue;
      if (found) return std::nullopt;  // ambiguous
      found = it->path();
    }
    return found;
  }

  void HandleV5(const httplib::Request& req, httplib::Response& res) {
    ServiceQuery q = ServiceQuery::Split(req.target);
    const ServerKeys* row = Authenticate(req, q, res);
    if (!row) return;
    const std::string* name = q.Find("config_name");
    if (!name || !ValidName(*name)) {
      Refuse(res, 400, "bad config_name");
      return;
    }
    std::optional<fs::path> file = FindFile(*name);
    std::string bytes;
    ReadResult r = file ? ReadWholeFile(options.contentDir, *file, options.maxAnswerBytes, bytes) : ReadResult::Missing;
    switch (r) {
      case ReadResult::Ok: Answer(req, res, *row, std::move(bytes), "application/octet-stream"); return;
      case ReadResult::Missing: Refuse(res, 404, "unknown configuration"); return;
      case ReadResult::TooLarge: Refuse(res, 500, "answer too large"); return;
      case ReadResult::Failed: Refuse(res, 500, "cannot read configuration"); return;
    }
  }

  void HandleStatic(const httplib::Request& req, const std::string& name, httplib::Response& res) {
    if (!ValidName(name)) {
      Refuse(res, 404, "not found");
      return;
    }
    fs::path file = fs::path(options.contentDir) / "static" / name;
    std::string bytes;
    switch (ReadWholeFile(options.contentDir, file, options.maxAnswerBytes, bytes)) {
      case ReadResult::Ok:
        staticFiles.Keep(name, bytes, ContentTypeOf(file));
        Cacheable(req, res, std::move(bytes), ContentTypeOf(file), kStaticCaching);
        return;
      case ReadResult::Missing: Refuse(res, 404, "not found"); return;
      case ReadResult::TooLarge: Refuse(res, 500, "answer too large"); return;
      case ReadResult::Failed: Refuse(res, 500, "cannot read file"); return;
    }
  }

  void AccessLog(const httplib::Request& req, const httplib::Response& res) {
    // The query holds the device description and the app key, the headers the signature: only the
    // method, the path, the outcome and the size are written.
    // Both come from the peer, decoded: escaped, so they cannot start, colour or cut a line.
    std::string line = "pasture-server: " + EscapeForLog(req.method, 16) + " " +
                       EscapeForLog(req.path, kMaxLoggedPathBytes) + " " + std::to_string(res.status) + " " +
                       std::to_string(res.body.size()) + " bytes";
    if (!t_reason.empty()) line += " (" + t_reason + ")";
    t_reason.clear();
    {
      // Endpoints and served files have a counter each; all other paths share one.
      const bool counted = req.path == kTimePath || req.path == kV4Path || req.path == kV5Path ||
                           IsServicePath(req.path) || (res.status == 200 && IsEndpoint(req.path));
      std::lock_guard lock(countMutex);
      ++counts[counted ? req.path : std::string(kOtherPaths)];
    }
    if (options.accessLog) Log(std::move(line));
  }

  // A known path asked with another method than GET (or HEAD) answers 405; any other path with
  // such a method answers 404. The services take the methods their paths are for.
  bool IsServicePath(const std::string& path) const {
    return (accounts && AccountService::IsPath(path)) || (lottery && LotteryService::IsPath(path));
  }

  void Route(const httplib::Request& req, httplib::Response& res) {
    if (accounts && AccountService::IsPath(req.path)) {
      if (AccountService::Takes(req.method, req.path)) return accounts->Handle(req, res);
      return Refuse(res, 404, "not found");
    }
    if (lottery && LotteryService::IsPath(req.path)) {
      if (LotteryService::Takes(req.method, req.path)) return lottery->Handle(req, res);
      return Refuse(res, 404, "not found");
    }
    if (req.method != "GET" && req.method != "HEAD") {
      if (IsEndpoint(req.path)) {
        res.set_header("Allow", "GET, HEAD");
        Refuse(res, 405, "method not allowed");
      } else {
        Refuse(res, 404, "not found");
      }
      return;
    }
    if (req.path == kTimePath) return HandleTime(req, res);
    if (req.path == kV4Path) return HandleV4(req, res);
    if (req.path == kV5Path) return HandleV5(req, res);
    if (req.path.size() > kStaticPrefix.size() && req.path.compare(0, kStaticPrefix.size(), kStaticPrefix) == 0 &&
        req.path.find('/', kStaticPrefix.size()) == std::string::npos) {
      return HandleStatic(req, req.path.substr(kStaticPrefix.size()), res);
    }
    Refuse(res, 404, "not found");
  }

  // One complete request from the front into its answer bytes (a worker's answer).
  std::string Respond(const FrontRequest& r) {
    httplib::Request req;
    httplib::Response res;
    if (Readable(r, req, res)) {
      try {
        Route(req, res);
      } catch (const std::exception&) {
        res = httplib::Response();
        Refuse(res, 500, "internal error");
      }
    }
    return Finish(r, req, res);
  }

  // The answers that need neither the disk nor the keys, made on the polling thread: the time, public
  // files held in memory, refusals of what cannot be a request or an endpoint.
  std::optional<std::string> QuickRespond(const FrontRequest& r) {
    httplib::Request req;
    httplib::Response res;
    if (!Readable(r, req, res)) return Finish(r, req, res);
    if (IsServicePath(req.path)) return std::nullopt;  // databases and keys: a worker's
    const bool get = req.method == "GET" || req.method == "HEAD";
    if (!get) {
      Route(req, res);
      return Finish(r, req, res);
    }
    if (req.path == kTimePath) {
      HandleTime(req, res);
      return Finish(r, req, res);
    }
    if (req.path.size() > kStaticPrefix.size() && req.path.compare(0, kStaticPrefix.size(), kStaticPrefix) == 0) {
      const std::string name = req.path.substr(kStaticPrefix.size());
      if (std::optional<StaticFiles::Copy> held = staticFiles.Find(name)) {
        Cacheable(req, res, std::move(held->bytes), held->type, kStaticCaching);
        return Finish(r, req, res);
      }
      return std::nullopt;  // read by a worker, which keeps a copy
    }
    if (!IsEndpoint(req.path)) {
      Refuse(res, 404, "not found");
      return Finish(r, req, res);
    }
    return std::nullopt;
  }

  // False with the refusal set when the head cannot be a request of ours.
  static bool Readable(const FrontRequest& r, httplib::Request& req, httplib::Response& res) {
    if (!ReadHead(r, req)) {
      req.method = "GET";
      Refuse(res, 400, "bad request line");
      return false;
    }
    if (req.target.size() > kMaxTargetBytes) {
      Refuse(res, 414, "request target too long");
      return false;
    }
    return true;
  }

  std::string Finish(const FrontRequest& r, const httplib::Request& req, httplib::Response& res) {
    if (res.status == -1) res.status = 500;
    if (res.body.empty() && res.status >= 400) res.set_content(ErrorBody(StatusText(res.status)), "application/json");
    AccessLog(req, res);
    return WriteAnswer(req, res, r.keepAlive);
  }

  void ConfigureServices() {
    services.nowMs = [this] { return Now(); };
    services.replay = replay.get();
    services.windowMs = options.timestampWindowMs;
    services.refuse = [](httplib::Response& res, int status, std::string reason) { Refuse(res, status, std::move(reason)); };
    const ServiceContext& context = services;
    try {
      if (options.accounts) {
        accounts = std::make_unique<AccountService>(*options.accounts, context);
      }
    } catch (const std::exception& e) {
      Log(std::string("pasture-server: the account service stays off: ") + e.what());
    }
    try {
      if (options.lottery) {
        lottery = std::make_unique<LotteryService>(*options.lottery, context);
      }
    } catch (const std::exception& e) {
      Log(std::string("pasture-server: the lottery service stays off: ") + e.what());
    }
  }
};

LocalServer::LocalServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->ConfigureServices();
}

LocalServer::~LocalServer() { Stop(); }

bool LocalServer::Start() {
  Impl& s = *impl_;
  if (s.started) return true;
  if (!IsLoopbackHost(s.options.host)) {
    s.Log("pasture-server: listening on " + s.options.host + ", which is not a loopback address");
  }
  std::string error;
  int port = s.front.Bind(s.options.host, s.options.port, error);
  if (port <= 0) {
    s.Log("pasture-server: cannot listen on " + s.options.host + ":" + std::to_string(s.options.port) + " (" + error +
          ")");
    return false;
  }
  s.port = port;
  s.front.Start();
  s.started = true;
  s.Log("pasture-server: serving " + s.options.contentDir + " on " + BaseUrl());
  if (!s.replay) s.Log("pasture-server: " + s.replayError + "; every signed request will be refused");
  std::error_code ec;
  if (!fs::is_directory(s.options.contentDir, ec)) {
    s.Log("pasture-server: the content folder " + s.options.contentDir + " does not exist; every configuration answers 404");
  }
  return true;
}

// Returns after the workers have finished their running answers, so none of them is inside a
// handler any more.
void LocalServer::Stop() {
  Impl& s = *impl_;
  if (!s.started) return;
  s.front.Stop();
  s.started = false;
}

bool LocalServer::IsRunning() const { return impl_->started && impl_->front.IsRunning(); }

size_t LocalServer::OpenConnections() const { return impl_->front.OpenConnections(); }

std::string LocalServer::AnswerRaw(std::string_view request) {
  Impl& s = *impl_;
  const FrontLimits limits = Impl::Limits(s.options);
  size_t headEnd = request.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return HttpFront::PlainAnswer(400, ErrorBody("incomplete request"));
  headEnd += 4;
  HeadFacts facts = InspectHead(request.substr(0, headEnd), limits);
  if (facts.status) return HttpFront::PlainAnswer(facts.status, ErrorBody(facts.reason));
  if (request.size() - headEnd < facts.contentLength) return HttpFront::PlainAnswer(400, ErrorBody("incomplete request"));
  FrontRequest r;
  r.head = std::string(request.substr(0, headEnd));
  r.body = std::string(request.substr(headEnd, facts.contentLength));
  r.peerAddress = r.localAddress = "127.0.0.1";
  return s.Respond(r);
}

int LocalServer::Port() const { return impl_->port; }

std::string LocalServer::BaseUrl() const {
  const std::string& host = impl_->options.host;
  // A host with a colon is an IPv6 address; without brackets its colons would run into the port.
  std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return "http://" + shown + ":" + std::to_string(impl_->port.load());
}

// An empty function brings back the system time.
void LocalServer::SetClock(std::function<int64_t()> clockMs) {
  std::lock_guard lock(impl_->clockMutex);
  impl_->clock = std::move(clockMs);
}

int64_t LocalServer::NowMs() const { return impl_->Now(); }

void LocalServer::FlushLog() {
  if (!impl_->logQueued.load(std::memory_order_acquire)) return;
  std::deque<std::string> lines;
  {
    std::lock_guard lock(impl_->logMutex);
    // Cleared under the same mutex as the swap, so a line queued afterwards sets the flag again
    // and is not left behind.
    impl_->logQueued.store(false, std::memory_order_relaxed);
    lines.swap(impl_->queuedLog);
  }
  // Written outside the lock, so workers can go on logging. The line is passed as an argument, so
  // braces in it are not read as a format.
  for (const std::string& line : lines) Engine::Log::Info("{}", line);
}

// Returns a copy made under the lock, so the caller can read it while requests go on.
std::map<std::string, int> LocalServer::RequestCounts() const {
  std::lock_guard lock(impl_->countMutex);
  return impl_->counts;
}

}  // namespace Pasture::Server
