#include "server/LocalServer.hpp"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"

namespace Pasture::Server {
namespace {

namespace fs = std::filesystem;

// Why the request on this worker thread was refused; read by the access log line of the same request.
thread_local std::string t_reason;

constexpr size_t kMaxQueuedLogLines = 10000;
constexpr size_t kMaxRememberedSignatures = 200000;
constexpr size_t kMaxNameLength = 128;

bool IsLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost" || host.rfind("127.", 0) == 0;
}

// A configuration or file name: letters, digits, '_', '-', '.', not starting with '.' (no paths).
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

// The query of the request target exactly as it arrived, and its items, not percent-decoded: the
// signature covers the raw text, so the values are compared in the form that was signed.
struct RawQuery {
  std::string path;
  std::string text;
  std::vector<std::pair<std::string, std::string>> items;

  const std::string* Find(std::string_view key) const {
    for (const auto& [k, v] : items) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

RawQuery SplitTarget(const std::string& target) {
  RawQuery q;
  size_t mark = target.find('?');
  q.path = target.substr(0, mark);
  if (mark == std::string::npos) return q;
  q.text = target.substr(mark + 1);
  std::string_view rest = q.text;
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view item = rest.substr(0, amp);
    size_t eq = item.find('=');
    q.items.emplace_back(std::string(item.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : std::string(item.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return q;
}

std::optional<int64_t> ParseMillis(const std::string& text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string ErrorBody(std::string_view message) {
  nlohmann::json j;
  j["error"] = message;
  return j.dump();
}

void Refuse(httplib::Response& res, int status, std::string reason) {
  res.status = status;
  res.set_content(ErrorBody(reason), "application/json");
  t_reason = std::move(reason);
}

std::string ContentTypeOf(const fs::path& file) {
  std::string ext = file.extension().string();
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
    case 413: return "request too large";
    case 414: return "request target too long";
    case 431: return "request headers too large";
    case 500: return "internal error";
    default: return status < 500 ? "client error" : "server error";
  }
}

enum class ReadResult { Ok, Missing, TooLarge, Failed };

ReadResult ReadWholeFile(const fs::path& file, size_t limit, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return ReadResult::Missing;
  uintmax_t size = fs::file_size(file, ec);
  if (ec) return ReadResult::Failed;
  if (size > limit) return ReadResult::TooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadResult::Failed;
  out.assign(static_cast<size_t>(size), '\0');
  in.read(out.data(), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size) ? ReadResult::Ok : ReadResult::Failed;
}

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
    if (k.desKey.size() < 8 || k.apiSecret.empty()) {
      Engine::Log::Warn("pasture-server: servers entry {} (key {}) has no usable DES key or secret; skipped", i, k.key);
      continue;
    }
    keys.push_back(std::move(k));
  }
  return keys;
}

struct LocalServer::Impl {
  explicit Impl(ServerOptions o) : options(std::move(o)), clock(options.clockMs) {}

  ServerOptions options;
  httplib::Server http;
  std::thread thread;
  std::atomic<int> port{0};
  std::atomic<bool> started{false};

  mutable std::mutex clockMutex;
  std::function<int64_t()> clock;

  std::mutex replayMutex;
  std::deque<std::pair<int64_t, std::string>> seenOrder;  // (time stamp, signature), oldest first
  std::unordered_set<std::string> seen;

  std::mutex logMutex;
  std::deque<std::string> queuedLog;
  // Set with every queued line: FlushLog runs every frame and most frames have nothing to write.
  std::atomic<bool> logQueued{false};

  mutable std::mutex countMutex;
  std::map<std::string, int> counts;

  int64_t Now() const {
    std::lock_guard lock(clockMutex);
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void Log(std::string line) {
    std::lock_guard lock(logMutex);
    if (options.onLog) {
      options.onLog(line);
      return;
    }
    if (queuedLog.size() >= kMaxQueuedLogLines) queuedLog.pop_front();
    queuedLog.push_back(std::move(line));
    logQueued.store(true, std::memory_order_release);
  }

  // True when the signature is new within the window; remembers it. Entries older than the window
  // are forgotten: a replay of them fails the time stamp check instead.
  bool RememberSignature(const std::string& signature, int64_t stamp, int64_t now) {
    std::lock_guard lock(replayMutex);
    const int64_t window = options.timestampWindowMs;
    while (!seenOrder.empty() &&
           (seenOrder.front().first < now - window || seenOrder.size() >= kMaxRememberedSignatures)) {
      seen.erase(seenOrder.front().second);
      seenOrder.pop_front();
    }
    if (!seen.insert(signature).second) return false;
    // Kept in arrival order; a stamp from the future keeps its entry at least as long as needed.
    seenOrder.emplace_back(std::max(stamp, now), signature);
    return true;
  }

  // Runs the checks of a signed request; the matching key row, or nullptr with the answer set.
  const ServerKeys* Authenticate(const httplib::Request& req, const RawQuery& q, httplib::Response& res) {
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
    std::string text;
    text.append(req.method).append("\n").append(q.path).append("\n").append(q.text).append("\n").append(body);
    std::string expected = Engine::Crypto::Base64UrlEncode(Engine::Crypto::HmacSha256(row->apiSecret, text));
    if (!Engine::Crypto::ConstantTimeEquals(expected, signature)) {
      Refuse(res, 401, "bad signature");
      return nullptr;
    }
    int64_t now = Now();
    if (*stamp < now - options.timestampWindowMs || *stamp > now + options.timestampWindowMs) {
      Refuse(res, 401, "stale time stamp");
      return nullptr;
    }
    if (!RememberSignature(signature, *stamp, now)) {
      Refuse(res, 401, "replayed request");
      return nullptr;
    }
    const std::string* device = q.Find("device");
    std::optional<std::string> cipher = device ? Engine::Crypto::Base64UrlDecode(*device) : std::nullopt;
    std::optional<std::string> plainDevice = cipher ? Engine::Crypto::DesEcbDecrypt(row->desKey, *cipher) : std::nullopt;
    if (!plainDevice || !nlohmann::json::parse(*plainDevice, nullptr, false).is_object()) {
      Refuse(res, 400, "unreadable device description");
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
      res.status = 200;
      res.set_content(body, "application/octet-stream");
      return;
    }
    res.status = 200;
    res.set_content(body, contentType);
  }

  void HandleTime(const httplib::Request&, httplib::Response& res) {
    nlohmann::json j;
    j["currentTime"] = Now();
    res.status = 200;
    res.set_content(j.dump(), "application/json");
  }

  void HandleV4(const httplib::Request& req, httplib::Response& res) {
    RawQuery q = SplitTarget(req.target);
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
        switch (ReadWholeFile(fs::path(options.contentDir) / "configs" / (name + ".json"), options.maxAnswerBytes, text)) {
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
    if (fs::is_regular_file(folder / name, ec)) return folder / name;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().stem().string() != name) continue;
      if (found) return std::nullopt;  // ambiguous
      found = it->path();
    }
    return found;
  }

  void HandleV5(const httplib::Request& req, httplib::Response& res) {
    RawQuery q = SplitTarget(req.target);
    const ServerKeys* row = Authenticate(req, q, res);
    if (!row) return;
    const std::string* name = q.Find("config_name");
    if (!name || !ValidName(*name)) {
      Refuse(res, 400, "bad config_name");
      return;
    }
    std::optional<fs::path> file = FindFile(*name);
    std::string bytes;
    ReadResult r = file ? ReadWholeFile(*file, options.maxAnswerBytes, bytes) : ReadResult::Missing;
    switch (r) {
      case ReadResult::Ok: Answer(req, res, *row, std::move(bytes), "application/octet-stream"); return;
      case ReadResult::Missing: Refuse(res, 404, "unknown configuration"); return;
      case ReadResult::TooLarge: Refuse(res, 500, "answer too large"); return;
      case ReadResult::Failed: Refuse(res, 500, "cannot read configuration"); return;
    }
  }

  void HandleStatic(const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    if (!ValidName(name)) {
      Refuse(res, 404, "not found");
      return;
    }
    fs::path file = fs::path(options.contentDir) / "static" / name;
    std::string bytes;
    switch (ReadWholeFile(file, options.maxAnswerBytes, bytes)) {
      case ReadResult::Ok:
        res.status = 200;
        res.set_content(bytes, ContentTypeOf(file).c_str());
        return;
      case ReadResult::Missing: Refuse(res, 404, "not found"); return;
      case ReadResult::TooLarge: Refuse(res, 500, "answer too large"); return;
      case ReadResult::Failed: Refuse(res, 500, "cannot read file"); return;
    }
  }

  void AccessLog(const httplib::Request& req, const httplib::Response& res) {
    // The query holds the device description and the app key, the headers the signature: only the
    // method, the path, the outcome and the size are written.
    std::string path = req.path.size() > 200 ? req.path.substr(0, 200) + "..." : req.path;
    std::string line = "pasture-server: " + req.method + " " + path + " " + std::to_string(res.status) + " " +
                       std::to_string(res.body.size()) + " bytes";
    if (!t_reason.empty()) line += " (" + t_reason + ")";
    t_reason.clear();
    {
      std::lock_guard lock(countMutex);
      ++counts[path];
    }
    Log(std::move(line));
  }

  void Configure() {
    http.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // One request per connection: an idle kept-alive connection would hold a worker thread.
    http.set_keep_alive_max_count(1);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_payload_max_length(options.maxRequestBytes);
    // Address reuse for a quick restart on the same port, but no port sharing: a second server on a
    // taken port must fail instead of splitting the requests with the first.
    http.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.Get("/adv_time/time/getCurrentTime", [this](const auto& req, auto& res) { HandleTime(req, res); });
    http.Get("/api/v4/configurations", [this](const auto& req, auto& res) { HandleV4(req, res); });
    http.Get("/api/v5/configurations", [this](const auto& req, auto& res) { HandleV5(req, res); });
    http.Get(R"(/static/([^/]+))", [this](const auto& req, auto& res) { HandleStatic(req, res); });
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& res) {
          if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
          res.set_content(ErrorBody(StatusText(res.status)), "application/json");
          return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      Refuse(res, 500, "internal error");
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) { AccessLog(req, res); });
  }
};

LocalServer::LocalServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->Configure();
}

LocalServer::~LocalServer() { Stop(); }

bool LocalServer::Start() {
  Impl& s = *impl_;
  if (s.started) return true;
  if (!IsLoopbackHost(s.options.host)) {
    s.Log("pasture-server: listening on " + s.options.host + ", which is not a loopback address");
  }
  int port = -1;
  if (s.options.port == 0) {
    port = s.http.bind_to_any_port(s.options.host);
  } else if (s.http.bind_to_port(s.options.host, s.options.port)) {
    port = s.options.port;
  }
  if (port <= 0) {
    s.Log("pasture-server: cannot listen on " + s.options.host + ":" + std::to_string(s.options.port));
    return false;
  }
  s.port = port;
  s.thread = std::thread([&s] { s.http.listen_after_bind(); });
  // stop() only reaches a listening loop, so wait until it runs (bounded: binding already succeeded).
  for (int i = 0; i < 5000 && !s.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  s.started = true;
  s.Log("pasture-server: serving " + s.options.contentDir + " on " + BaseUrl());
  std::error_code ec;
  if (!fs::is_directory(s.options.contentDir, ec)) {
    s.Log("pasture-server: the content folder " + s.options.contentDir + " does not exist; every configuration answers 404");
  }
  return true;
}

void LocalServer::Stop() {
  Impl& s = *impl_;
  if (!s.started) return;
  s.http.stop();
  if (s.thread.joinable()) s.thread.join();
  s.started = false;
}

bool LocalServer::IsRunning() const { return impl_->started && impl_->http.is_running(); }

int LocalServer::Port() const { return impl_->port; }

std::string LocalServer::BaseUrl() const {
  const std::string& host = impl_->options.host;
  std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return "http://" + shown + ":" + std::to_string(impl_->port.load());
}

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
    impl_->logQueued.store(false, std::memory_order_relaxed);
    lines.swap(impl_->queuedLog);
  }
  for (const std::string& line : lines) Engine::Log::Info("{}", line);
}

std::map<std::string, int> LocalServer::RequestCounts() const {
  std::lock_guard lock(impl_->countMutex);
  return impl_->counts;
}

}  // namespace Pasture::Server
