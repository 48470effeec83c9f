#pragma once
// A loopback server that answers each path with what the test asks for: a canned answer, a body cut
// off mid-way, or an answer held until released (counting how many are held at once). It stands for a
// broken or slow configuration server; nothing leaves 127.0.0.1 and every wait is bounded.

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace PastureTest {

struct Canned {
  enum class Kind { Answer, CutMidway, Hold };
  Kind kind = Kind::Answer;
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

class FlakyServer {
 public:
  FlakyServer() {
    http_.new_task_queue = [] { return new httplib::ThreadPool(40); };
    http_.set_keep_alive_max_count(1);
    http_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !http_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FlakyServer() {
    Release();
    http_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Set(const std::string& path, Canned canned) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(canned);
  }
  // Lets every held answer (and every later one) go.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  int Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  // Extra headers of every later answer for `path`.
  void SetHeaders(const std::string& path, httplib::Headers headers) {
    std::lock_guard lock(mutex_);
    headers_[path] = std::move(headers);
  }
  // The If-None-Match of the latest request for `path` ("" when it had none).
  std::string LastIfNoneMatch(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = ifNoneMatch_.find(path);
    return it == ifNoneMatch_.end() ? std::string() : it->second;
  }
  int Held() const {
    std::lock_guard lock(mutex_);
    return held_;
  }
  int PeakHeld() const {
    std::lock_guard lock(mutex_);
    return peakHeld_;
  }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    Canned canned;
    httplib::Headers extra;
    {
      std::unique_lock lock(mutex_);
      ++hits_[req.path];
      ifNoneMatch_[req.path] = req.get_header_value("If-None-Match");
      auto it = routes_.find(req.path);
      if (it == routes_.end()) {
        res.status = 404;
        return;
      }
      canned = it->second;
      if (auto h = headers_.find(req.path); h != headers_.end()) extra = h->second;
      if (canned.kind == Canned::Kind::Hold) {
        ++held_;
        peakHeld_ = std::max(peakHeld_, held_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return released_; });
        --held_;
      }
    }
    res.status = canned.status;
    for (const auto& [name, value] : extra) res.set_header(name, value);
    if (canned.kind == Canned::Kind::CutMidway) {
      std::string body = canned.body;
      res.set_content_provider(body.size(), canned.contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // closes the connection before the announced length
        return sink.write(body.data(), body.size() / 2);
      });
      return;
    }
    res.set_content(canned.body, canned.contentType);
  }

  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, Canned> routes_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::string> ifNoneMatch_;
  std::map<std::string, httplib::Headers> headers_;
  bool released_ = false;
  int held_ = 0;
  int peakHeld_ = 0;
};

}  // namespace PastureTest
