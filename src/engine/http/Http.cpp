/*
 * Runs HTTP transfers without blocking, on one libcurl multi handle, and reports the end of each
 * through a callback. Send passes a request to HttpSystem::Start, which gives it an easy handle
 * and lists it in running_; Collect moves finished ones to pending_, and Poll alone runs the
 * callbacks. Early failures and aborts go through pending_ too, so a callback never runs from
 * inside Send or Abort themselves. The lists hold raw pointers, which is why a request's
 * destructor calls Forget. No lock guards them, so sending, aborting and polling belong on one
 * thread.
 */
#include "engine/http/Http.hpp"

#include <curl/curl.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include "engine/core/Singleton.hpp"
#include "engine/log/Log.hpp"

#if LIBCURL_VERSION_NUM < 0x075700
#error "libcurl 7.87 or newer is needed (CURLOPT_QUICK_EXIT keeps aborts during a lookup from blocking)"
#endif

namespace Engine {

namespace {

// The casts matter: tolower is undefined for a negative char.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Line ends are stripped only at the back, where libcurl leaves the CR LF of a header line.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// RFC 9110 token characters.
bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

// Rounds to the nearest millisecond: 2.5 gives 2500, while 0.0004 gives 0. Start takes 0 as "leave
// the option unset".
long Millis(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0; }

}  // namespace

// The multi handle and the bookkeeping of running requests. Registered as a singleton so a test or a
// relaunch can tear it down (running requests are aborted without callbacks).
class HttpSystem : public Singleton<HttpSystem> {
 public:
  void Start(HttpRequest& req);
  void Stop(HttpRequest& req);  // removes a running request from the multi handle
  void QueueCallback(HttpRequest& req);
  void Forget(HttpRequest* req);
  // Takes an easy handle out of the multi handle (a no-op for one it does not hold).
  void Detach(CURL* easy) {
    if (multi_) curl_multi_remove_handle(multi_, easy);
  }
  void Poll();
  void Wait(double maxSeconds);
  void Settle(double maxSeconds);
  void SettleFresh(double perTransferSeconds);
  // Advances the transfers and moves the finished ones to pending_, their callbacks not yet run.
  void Collect();
  size_t Running() const { return running_.size(); }
  bool Idle() const { return running_.empty() && pending_.empty(); }

 private:
  friend class Singleton<HttpSystem>;
  HttpSystem();
  ~HttpSystem();

  // What the lists hold for each request. The shared pointer keeps a shared request alive until
  // its callback has run, so its sender may drop its own pointer right after Send.
  struct Entry {
    HttpRequest* raw;
    std::shared_ptr<HttpRequest> keep;  // empty for a request nobody shares (it outlives its run itself)
    // When the transfer started; SettleFresh measures its age from here.
    std::chrono::steady_clock::time_point sent{};
  };
  static Entry MakeEntry(HttpRequest& req) {
    return Entry{&req, req.weak_from_this().lock(), std::chrono::steady_clock::now()};
  }

  CURLM* multi_ = nullptr;
  std::unordered_map<HttpRequest*, Entry> running_;
  std::vector<Entry> pending_;                 // done, callback not run yet
  // Lets Forget reach the entries that Poll has already taken out of pending_.
  std::vector<Entry>* dispatching_ = nullptr;  // the list Poll is running callbacks from
};

namespace Http {

// Also called by the HttpSystem constructor; call_once makes repeated calls harmless.
void Initialize() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("http: libcurl could not be initialised");
    // A write to a socket the peer closed raises SIGPIPE; libcurl avoids it where it can (NOSIGNAL), and
    // a handler someone installed on purpose is left alone.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  });
}

void Poll() {
  // The Exists checks in these wrappers make them do nothing while there is no HttpSystem.
  if (HttpSystem::Exists()) HttpSystem::Instance().Poll();
}

size_t RunningCount() { return HttpSystem::Exists() ? HttpSystem::Instance().Running() : 0; }

// Drops the query and fragment from logged addresses: "/a/b?x=1" gives "/a/b". The result is a
// view into the argument and must not outlive it.
std::string_view LogUrl(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

void WaitForActivity(double maxSeconds) {
  if (HttpSystem::Exists()) HttpSystem::Instance().Wait(maxSeconds);
}

void Settle(double maxSeconds) {
  if (HttpSystem::Exists()) HttpSystem::Instance().Settle(maxSeconds);
}

void SettleFresh(double perTransferSeconds) {
  if (HttpSystem::Exists()) HttpSystem::Instance().SettleFresh(perTransferSeconds);
}

}  // namespace Http

// ------------------------------------------------------------------------------------------ HttpSystem

HttpSystem::HttpSystem() {
  // Global initialisation has to come before any other libcurl call.
  Http::Initialize();
  multi_ = curl_multi_init();
  if (!multi_) Log::Error("http: libcurl multi handle could not be created");
}

// Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
// last, the order libcurl asks for. Running requests end as aborted with their callbacks cleared;
// entries waiting in pending_ are dropped without a call.
HttpSystem::~HttpSystem() {
  auto running = std::move(running_);
  running_.clear();
  for (auto& [raw, entry] : running) {
    if (raw->easy_ && multi_) curl_multi_remove_handle(multi_, static_cast<CURL*>(raw->easy_));
    raw->ReleaseHandle();
    raw->state_ = HttpRequest::State::Done;
    raw->networkError_ = true;
    raw->aborted_ = true;
    raw->error_ = "aborted";
    raw->onComplete_ = nullptr;
  }
  pending_.clear();
  if (multi_) curl_multi_cleanup(multi_);
}

// Sets up the easy handle from the request's fields and adds it to the multi handle. No network
// result is known on return; the transfer advances when Collect runs. Each failure here goes
// through Fail, so the callback still comes from Poll.
void HttpSystem::Start(HttpRequest& req) {
  CURL* easy = curl_easy_init();
  if (!multi_ || !easy) {
    if (easy) curl_easy_cleanup(easy);
    req.Fail("libcurl could not create a transfer");
    return;
  }
  req.easy_ = easy;
  req.errorBuffer_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
  req.errorBuffer_[0] = '\0';

  // Collect gets the request back from the finished easy handle through this pointer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &req);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, req.errorBuffer_.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_URL, req.url_.c_str());
  // Other schemes libcurl may support, such as file, make the transfer fail.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are never followed: a hop could carry the request's headers (its signature) to
  // another host or down to plain http, and hand back that host's answer as ours. A 3xx answer is
  // delivered as it is.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &req);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &req);
  // Progress reporting is off by default, and OnProgress would never be called without this.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpRequest::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &req);
  // An announced length above the cap is refused before any byte of the body arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxBodyBytes_));
  // A zero leaves libcurl's defaults in force: no limit on the whole transfer, and its own limit
  // for connecting.
  if (long ms = Millis(req.timeoutSeconds_)) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
  if (long ms = Millis(req.connectTimeoutSeconds_)) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);

  const std::string& m = req.method_;
  const std::string* body = req.uploadBody_ ? &*req.uploadBody_ : nullptr;
  // A GET with a body takes the last branch: POSTFIELDS attaches the body and CUSTOMREQUEST puts
  // the method name back to GET. A HEAD drops its body, and a PUT or DELETE without one only sets
  // the method name.
  if (m == "GET" && !body) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (m == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    if (m == "POST" || body) {
      // The body stays in the request, which is frozen while it runs.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body ? body->data() : "");
      // The explicit size lets a body contain NUL bytes; without it libcurl would measure the text
      // with strlen. A POST without a body sends length 0.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
    }
    if (m != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m.c_str());
  }

  curl_slist* list = nullptr;
  for (const auto& [name, value] : req.requestHeaders_) {
    // "Name;" is libcurl's way to send a header with an empty value ("Name:" would remove it).
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  // A body above 1 KiB would otherwise wait for "100 Continue" first.
  if (!req.GetRequestHeader("Expect")) list = curl_slist_append(list, "Expect:");
  // libcurl does not copy the list, so the request owns it until ReleaseHandle frees it after the
  // easy handle.
  req.headerList_ = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  if (CURLMcode mc = curl_multi_add_handle(multi_, easy); mc != CURLM_OK) {
    req.ReleaseHandle();
    req.Fail(std::string("libcurl refused the transfer: ") + curl_multi_strerror(mc));
    return;
  }
  // Listed only once libcurl has accepted the handle, so every entry in running_ has a transfer
  // behind it.
  running_.emplace(&req, MakeEntry(req));
}

// Called by Abort after it has set the final state. The entry moves to pending_ whole, so a shared
// request stays alive until Poll has run its callback.
void HttpSystem::Stop(HttpRequest& req) {
  auto it = running_.find(&req);
  if (it == running_.end()) return;
  Entry entry = it->second;
  running_.erase(it);
  req.ReleaseHandle();
  pending_.push_back(std::move(entry));
}

void HttpSystem::QueueCallback(HttpRequest& req) { pending_.push_back(MakeEntry(req)); }

// Removes every trace of a request that is being destroyed. Entries in the list Poll is walking
// are blanked rather than erased, because erasing would invalidate Poll's loop.
void HttpSystem::Forget(HttpRequest* req) {
  if (running_.erase(req)) req->ReleaseHandle();
  std::erase_if(pending_, [req](const Entry& e) { return e.raw == req; });
  if (dispatching_) {
    for (Entry& e : *dispatching_) {
      if (e.raw == req) e.raw = nullptr;
    }
  }
}

void HttpSystem::Collect() {
  int stillRunning = 0;
  // Does not block. OnWrite, OnHeader and OnProgress are called on this thread from inside it.
  curl_multi_perform(multi_, &stillRunning);
  // Drain every message first and copy what it says: the message memory belongs to the multi handle
  // and is gone once its easy handle is removed.
  struct Done {
    CURL* easy;
    CURLcode code;
  };
  std::vector<Done> done;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg == CURLMSG_DONE) done.push_back({msg->easy_handle, msg->data.result});
  }
  for (const Done& d : done) {
    HttpRequest* req = nullptr;
    curl_easy_getinfo(d.easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&req));
    auto it = req ? running_.find(req) : running_.end();
    // Only a request still listed as running is finished.
    if (it == running_.end()) continue;
    Entry entry = it->second;
    running_.erase(it);
    req->Finish(d.code);
    pending_.push_back(std::move(entry));
  }
}

// Works for at most maxSeconds, clamped to 60, in steps of up to 10 ms. Callbacks are not run;
// they wait for the next Poll. Even with 0 the transfers advance once.
void HttpSystem::Settle(double maxSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::clamp(maxSeconds, 0.0, 60.0));
  while (!running_.empty() && multi_) {
    Collect();
    if (running_.empty() || std::chrono::steady_clock::now() >= until) break;
    curl_multi_poll(multi_, nullptr, 0, 10, nullptr);
  }
}

// Goes on while at least one running transfer is younger than the limit. With a limit of 2 s and
// transfers sent 5 s and 0.5 s ago, it waits up to about 1.5 s more for the younger one. No
// callbacks run here, so none can send a new request that prolongs the loop.
void HttpSystem::SettleFresh(double perTransferSeconds) {
  const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::clamp(perTransferSeconds, 0.0, 60.0)));
  while (!running_.empty() && multi_) {
    Collect();
    const auto now = std::chrono::steady_clock::now();
    const bool fresh = std::any_of(running_.begin(), running_.end(),
                                   [&](const auto& kv) { return now - kv.second.sent < limit; });
    if (!fresh) break;
    curl_multi_poll(multi_, nullptr, 0, 10, nullptr);
  }
}

void HttpSystem::Poll() {
  if (Idle()) return;
  if (!running_.empty()) Collect();
  // Callbacks may send, abort or drop requests; they see a consistent system because the list they
  // came from is already detached.
  auto pending = std::move(pending_);
  pending_.clear();
  std::vector<Entry>* outer = dispatching_;
  dispatching_ = &pending;
  for (Entry& e : pending) {
    if (!e.raw) continue;  // destroyed by an earlier callback
    // Moved out of the request so that it runs once and stays valid even if it destroys the
    // request or sets another callback.
    auto cb = std::move(e.raw->onComplete_);
    e.raw->onComplete_ = nullptr;
    if (!cb) continue;
    // Copied because the request may be gone by the time an exception is logged.
    std::string url = e.raw->url_;
    try {
      cb(*e.raw);
    } catch (const std::exception& ex) {
      Log::Error("http: completion callback for {} threw: {}", Http::LogUrl(url), ex.what());
    } catch (...) {
      Log::Error("http: completion callback for {} threw an unknown exception", Http::LogUrl(url));
    }
  }
  // Put back before the local list is destroyed: dropping its entries can destroy requests, whose
  // Forget must not walk a list that is being torn down.
  dispatching_ = outer;
}

// Sleeps until a socket is active or the time, at most 10 s, is up. It advances nothing; a Poll
// has to follow.
void HttpSystem::Wait(double maxSeconds) {
  if (running_.empty() || !multi_) return;
  int ms = static_cast<int>(std::clamp(maxSeconds, 0.0, 10.0) * 1000.0);
  curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
}

// ------------------------------------------------------------------------------------------ HttpRequest

HttpRequest::HttpRequest() = default;

HttpRequest::HttpRequest(std::string method, std::string url) {
  SetMethod(std::move(method));
  url_ = std::move(url);
}

HttpRequest::~HttpRequest() {
  if (HttpSystem::Exists()) HttpSystem::Instance().Forget(this);
  ReleaseHandle();
}

// The gate of the setters for what is sent. libcurl holds pointers into the request while it runs,
// the upload body among them, so changes after Send are refused with a warning.
bool HttpRequest::CheckNotSent(const char* what) const {
  if (state_ == State::Created) return true;
  Log::Warn("http: {} of a request to {} ignored: it was already sent", what, Http::LogUrl(url_));
  return false;
}

void HttpRequest::SetMethod(std::string method) {
  if (!CheckNotSent("method change")) return;
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  method_ = std::move(method);
}

void HttpRequest::SetUrl(std::string url) {
  if (CheckNotSent("URL change")) url_ = std::move(url);
}

bool HttpRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (!CheckNotSent("header change")) return false;
  // A line break in the value would start another header line, and a NUL would cut the line short,
  // since libcurl takes it as a C string.
  if (!IsToken(name) || value.find_first_of("\r\n") != std::string_view::npos ||
      value.find('\0') != std::string_view::npos) {
    Log::Error("http: header \"{}\" refused for {}: invalid name or value", name, Http::LogUrl(url_));
    return false;
  }
  for (auto& [n, v] : requestHeaders_) {
    if (EqualsNoCase(n, name)) {
      // A repeated name replaces the value and keeps the first spelling and position.
      v = std::string(value);
      return true;
    }
  }
  requestHeaders_.emplace_back(std::string(name), std::string(value));
  return true;
}

const std::string* HttpRequest::GetRequestHeader(std::string_view name) const {
  for (const auto& [n, v] : requestHeaders_) {
    if (EqualsNoCase(n, name)) return &v;
  }
  return nullptr;
}

void HttpRequest::SetUploadBody(std::string bytes) {
  if (CheckNotSent("body change")) uploadBody_ = std::move(bytes);
}

void HttpRequest::ClearUploadBody() {
  if (CheckNotSent("body change")) uploadBody_.reset();
}

void HttpRequest::SetTimeout(double seconds) {
  // Negative values become 0, which Start leaves unset.
  if (CheckNotSent("time-out change")) timeoutSeconds_ = std::max(0.0, seconds);
}

void HttpRequest::SetConnectTimeout(double seconds) {
  if (CheckNotSent("time-out change")) connectTimeoutSeconds_ = std::max(0.0, seconds);
}

void HttpRequest::SetMaxBodyBytes(size_t bytes) {
  if (CheckNotSent("body cap change")) maxBodyBytes_ = bytes;
}

// Not gated like the other setters: Poll picks up the callback only when it dispatches, so it may
// be set while the request runs. One set after that dispatch is never called.
void HttpRequest::SetOnComplete(std::function<void(HttpRequest&)> callback) { onComplete_ = std::move(callback); }

// Repeated headers are stored separately; this returns the first.
const std::string* HttpRequest::GetResponseHeader(std::string_view name) const {
  for (const auto& [n, v] : responseHeaders_) {
    if (EqualsNoCase(n, name)) return &v;
  }
  return nullptr;
}

// With 250 bytes held of 1000 announced this gives 0.25. Without an announced length it stays 0
// until the request succeeds and then jumps to 1.
float HttpRequest::downloadProgress() const {
  if (state_ == State::Done && !networkError_) return 1.0f;
  if (announcedLength_ <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(body_.size()) / static_cast<double>(announcedLength_)));
}

// False only when the request was sent or ended before. An empty URL or a bad method still returns
// true, and the failure reaches the callback through Poll.
bool HttpRequest::Send() {
  if (state_ != State::Created) {
    Log::Error("http: request to {} was already sent", Http::LogUrl(url_));
    return false;
  }
  state_ = State::Running;
  if (url_.empty()) {
    Fail("no URL");
    return true;
  }
  if (!IsToken(method_)) {
    Fail("invalid method \"" + method_ + "\"");
    return true;
  }
  HttpSystem::Instance().Start(*this);
  return true;
}

// Does nothing once the request is done, so its callback is not queued twice. A request that was
// never sent is completed as aborted too, and its callback queued.
void HttpRequest::Abort() {
  if (state_ == State::Done) return;
  bool running = state_ == State::Running && easy_;
  state_ = State::Done;
  networkError_ = true;
  aborted_ = true;
  error_ = "aborted";
  if (running) {
    HttpSystem::Instance().Stop(*this);
  } else {
    HttpSystem::Instance().QueueCallback(*this);
  }
}

// For failures that happen without a transfer; the callback is queued, not called.
void HttpRequest::Fail(std::string error) {
  Log::Warn("http: {} {} failed: {}", method_, Http::LogUrl(url_), error);
  state_ = State::Done;
  networkError_ = true;
  error_ = std::move(error);
  HttpSystem::Instance().QueueCallback(*this);
}

// Turns libcurl's result into the request's final fields. An HTTP error status such as 404 is not
// a network error; it shows only in responseCode_, which is 0 when no answer came.
void HttpRequest::Finish(int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  long status = 0;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
  responseCode_ = status;
  // Checked first, because stopping in OnWrite reaches here as a plain write error that would hide
  // the real reason.
  if (bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    networkError_ = true;
    error_ = "response body larger than " + std::to_string(maxBodyBytes_) + " bytes";
  } else if (code != CURLE_OK) {
    networkError_ = true;
    error_ = curl_easy_strerror(code);
    if (errorBuffer_ && errorBuffer_[0] != '\0') error_ += std::string(": ") + errorBuffer_.get();
  }
  if (networkError_) Log::Info("http: {} {}: {}", method_, Http::LogUrl(url_), error_);
  ReleaseHandle();
  state_ = State::Done;
}

void HttpRequest::ReleaseHandle() {
  if (easy_) {
    CURL* easy = static_cast<CURL*>(easy_);
    // Cleared before the calls below, so a second ReleaseHandle finds nothing left to free.
    easy_ = nullptr;
    // Never waits for a pending lookup: the handle was made with CURLOPT_QUICK_EXIT.
    if (HttpSystem::Exists()) HttpSystem::Instance().Detach(easy);
    curl_easy_cleanup(easy);
  }
  if (headerList_) {
    curl_slist_free_all(static_cast<curl_slist*>(headerList_));
    headerList_ = nullptr;
  }
}

size_t HttpRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
  auto* req = static_cast<HttpRequest*>(self);
  size_t n = size * count;
  // With a cap of 1000 and 900 bytes held, a chunk of 200 is refused whole and the 900 stay in
  // body_. This also covers answers that announce no length.
  if (req->body_.size() + n > req->maxBodyBytes_) {
    req->bodyTooLarge_ = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  req->body_.append(data, n);
  return n;
}

// libcurl passes one header line per call, without a terminating NUL. Returning anything but n
// would end the transfer, so lines without a name, such as the closing blank one, are skipped and
// still counted.
size_t HttpRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* req = static_cast<HttpRequest*>(self);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new answer begins (interim 1xx, redirect hops): only the last one's headers count.
    req->responseHeaders_.clear();
    req->announcedLength_ = 0;
    return n;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string_view name = Trim(line.substr(0, colon));
  std::string_view value = Trim(line.substr(colon + 1));
  req->responseHeaders_.emplace_back(std::string(name), std::string(value));
  return n;
}

int HttpRequest::OnProgress(void* self, int64_t dlTotal, int64_t, int64_t, int64_t) {
  auto* req = static_cast<HttpRequest*>(self);
  // libcurl reports 0 while the length is unknown, which must not overwrite a known one.
  if (dlTotal > 0) req->announcedLength_ = dlTotal;
  return 0;
}

}  // namespace Engine
