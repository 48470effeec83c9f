#pragma once
// The platform HTTP facility. Requests run on libcurl's multi interface, which the runtime polls once per
// frame (Http::Poll, at the start of the input phase). Nothing here blocks a frame: transfers advance
// inside Poll without waiting, and completion callbacks run on the main thread inside Poll.
//
//   auto req = std::make_shared<Engine::HttpRequest>("POST", "http://127.0.0.1:8080/api/v1/items");
//   req->SetRequestHeader("Content-Type", "application/json");
//   req->SetUploadBody(R"({"id":7})");
//   req->SetOnComplete([](Engine::HttpRequest& r) {
//     if (r.isNetworkError()) Engine::Log::Warn("items: {}", r.error());
//     else if (r.isHttpError()) Engine::Log::Warn("items: status {}", r.responseCode());
//     else Use(r.text());
//   });
//   req->Send();   // the transfer (and every libcurl clock) starts here, never earlier
//   req->Abort();  // at any time: done at once, network error "aborted"; the callback follows in Poll
//
// Redirects are not followed (a 3xx status is the answer), so headers never travel to another host.
//
// Time-outs set here are libcurl's own (connect and total) and only a safety net: a caller that needs a
// time-out on the game's real clock runs it itself and calls Abort.
//
// Aborting a request whose host-name lookup is still running must not wait for the lookup. libcurl's
// threaded resolver would join its lookup thread when the handle is removed; every handle is therefore
// created with CURLOPT_QUICK_EXIT, which makes libcurl detach that thread instead (it finishes the lookup
// on its own and frees its data). Each abandoned lookup keeps one thread until getaddrinfo returns.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  static constexpr size_t kDefaultMaxBodyBytes = size_t{8} << 20;

  HttpRequest();
  HttpRequest(std::string method, std::string url);
  // A request destroyed while running is aborted (its callback does not run).
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // ---- what to send; fixed once Send() was called (later changes are refused with a warning)
  const std::string& method() const { return method_; }
  void SetMethod(std::string method);
  const std::string& url() const { return url_; }
  void SetUrl(std::string url);
  // Sets or replaces a header (names compare without case; a replaced header keeps its place). A name
  // or value that would break the header block (empty name, ':' in the name, CR or LF) is refused with
  // a logged error and `false`.
  bool SetRequestHeader(std::string_view name, std::string_view value);
  const std::string* GetRequestHeader(std::string_view name) const;
  const Headers& requestHeaders() const { return requestHeaders_; }
  // Raw bytes sent as the request body.
  void SetUploadBody(std::string bytes);
  void ClearUploadBody();
  const std::optional<std::string>& uploadBody() const { return uploadBody_; }
  // libcurl's total and connect time-outs in seconds; 0: libcurl's defaults (no total limit).
  void SetTimeout(double seconds);
  double timeout() const { return timeoutSeconds_; }
  void SetConnectTimeout(double seconds);
  double connectTimeout() const { return connectTimeoutSeconds_; }
  // A response body larger than this ends the request with a network error.
  void SetMaxBodyBytes(size_t bytes);
  size_t maxBodyBytes() const { return maxBodyBytes_; }
  // Runs once on the main thread inside Http::Poll after the request is done (also after Abort).
  void SetOnComplete(std::function<void(HttpRequest&)> callback);

  // ---- running
  // Starts the transfer. A request is sent once: a second call logs an error and returns false. A request
  // that cannot start (bad method, empty URL) is done at once with a network error.
  bool Send();
  // Ends a running or unsent request at once with the network error "aborted"; no-op when done.
  void Abort();

  bool isSent() const { return state_ != State::Created; }
  bool isDone() const { return state_ == State::Done; }
  // No usable answer arrived: connection or lookup failure, libcurl's safety time-out, body cap, abort.
  bool isNetworkError() const { return networkError_; }
  // An answer arrived with status 400 or above.
  bool isHttpError() const { return !networkError_ && responseCode_ >= 400; }
  bool isAborted() const { return aborted_; }
  // What went wrong (empty when nothing did).
  const std::string& error() const { return error_; }
  // Status of the last answer (0 before any).
  long responseCode() const { return responseCode_; }
  // Headers of the final answer (after interim 1xx answers), in arrival order. Redirects are not
  // followed: a 3xx answer is the final one.
  const Headers& responseHeaders() const { return responseHeaders_; }
  const std::string* GetResponseHeader(std::string_view name) const;
  // The answer's body bytes so far (complete once done without a network error).
  const std::string& body() const { return body_; }
  std::string_view text() const { return body_; }
  std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()}; }
  // Body bytes received and their fraction of the announced length (0 while unknown, 1 once done
  // without a network error).
  uint64_t downloadedBytes() const { return body_.size(); }
  float downloadProgress() const;

 private:
  friend class HttpSystem;
  enum class State { Created, Running, Done };

  bool CheckNotSent(const char* what) const;
  void Fail(std::string error);
  void Finish(int curlCode);
  void ReleaseHandle();
  static size_t OnWrite(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, int64_t dlTotal, int64_t dlNow, int64_t ulTotal, int64_t ulNow);

  std::string method_ = "GET";
  std::string url_;
  Headers requestHeaders_;
  std::optional<std::string> uploadBody_;
  double timeoutSeconds_ = 0;
  double connectTimeoutSeconds_ = 0;
  size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
  std::function<void(HttpRequest&)> onComplete_;

  State state_ = State::Created;
  bool networkError_ = false;
  bool aborted_ = false;
  bool bodyTooLarge_ = false;
  long responseCode_ = 0;
  int64_t announcedLength_ = 0;
  std::string error_;
  Headers responseHeaders_;
  std::string body_;

  void* easy_ = nullptr;        // CURL*
  void* headerList_ = nullptr;  // curl_slist*
  std::unique_ptr<char[]> errorBuffer_;
};

namespace Http {

// Sets libcurl up and ignores SIGPIPE (a peer closing a socket must not end the process). Runs by itself
// on the first Send; the application may call it at start-up.
void Initialize();
// Advances every running transfer without blocking, completes the finished ones and runs their callbacks.
// The runtime calls it once per frame.
void Poll();
// Requests running (sent, not yet done).
size_t RunningCount();
// The URL without its query and fragment, for logs (queries may carry keys and device data).
std::string_view LogUrl(std::string_view url);
// For headless loops between frames, never inside one: sleeps until a running transfer has socket
// activity or `maxSeconds` passed; returns at once when none runs.
void WaitForActivity(double maxSeconds);
// For headless runs on a virtual clock, between frames: blocks (at most `maxSeconds` of real time)
// until every running transfer has finished, leaving their callbacks to the next Poll. An answer
// then arrives at the frame after its request whatever the machine's speed, so seeded runs repeat.
void Settle(double maxSeconds);
// As Settle, but each transfer holds the frames back for at most `perTransferSeconds` of real time in
// all: a loopback answer still lands at the frame after its request, while a server that never answers
// costs one such wait and then runs on the virtual clock like any slow network (its time-outs fire).
void SettleFresh(double perTransferSeconds);

}  // namespace Http

}  // namespace Engine
