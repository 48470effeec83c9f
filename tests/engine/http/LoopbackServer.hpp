#pragma once
// Loopback fixtures for the HTTP tests: a cpp-httplib server on 127.0.0.1 with an ephemeral port and
// canned routes, a listener that never answers, and a port nobody listens on. Nothing leaves the machine.
//
// Routes (any method unless noted):
//   /echo            200 "echo", header X-Echo-Method; the request is recorded
//   /status/N        status N, body "status N"
//   /redirect        302 to /echo
//   /redirect/P      302 to /echo on 127.0.0.1:P (another server)
//   /headers         200 with header "X-Test: yes"
//   /bytes/N         N bytes with a Content-Length
//   /chunked/N       N bytes, chunked (length not announced)
//   /cut             announces 100000 bytes, sends 1000, closes the connection
//   /hold            waits at the gate (Release/Open), then 200 "held"; counts concurrent holders
//   /flaky           the first hit waits at the gate like /hold, later hits answer 200 "flaky" at once

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PastureTest {

// Permits for blocked handlers. Every wait is bounded, so a broken test cannot hang the server.
class Gate {
 public:
  void Release(int n = 1) {
    std::lock_guard lock(mutex_);
    permits_ += n;
    cv_.notify_all();
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20), [&] { return open_ || permits_ > 0; });
    if (!open_ && permits_ > 0) --permits_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int permits_ = 0;
  bool open_ = false;
};

class LoopbackServer {
 public:
  struct Seen {
    std::string method;
    std::string target;  // path and query as sent
    std::string body;
    httplib::Headers headers;
  };

  LoopbackServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(24); };
    server_.set_keep_alive_timeout(1);
    server_.set_tcp_nodelay(true);
    // Fewer reconnects: the server's accept backlog is short, and overflowing it costs a one-second
    // SYN retransmission.
    server_.set_keep_alive_max_count(1000);
    auto any = [this](const std::string& pattern, httplib::Server::Handler h) {
      server_.Get(pattern, h);
      server_.Post(pattern, h);
      server_.Put(pattern, h);
      server_.Delete(pattern, h);
      server_.Patch(pattern, h);
      server_.Options(pattern, h);
    };
    any("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      res.set_header("X-Echo-Method", req.method);
      res.set_content("echo", "text/plain");
    });
    any(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      if (res.status != 204 && res.status != 304)
        res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    any("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
    any(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:" + std::string(req.matches[1]) + "/echo");
    });
    any("/headers", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("headers", "text/plain");
    });
    any(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "application/octet-stream");
    });
    any(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider("application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
        if (offset >= total) {
          sink.done();
          return true;
        }
        std::string chunk(std::min<size_t>(16384, total - offset), 'c');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    any("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // ends the connection mid-body
        std::string part(1000, 'x');
        return sink.write(part.data(), part.size());
      });
    });
    any("/hold", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      Hold();
      res.set_content("held", "text/plain");
    });
    any("/flaky", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      if (flakyHits_++ == 0) Hold();
      res.set_content("flaky", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~LoopbackServer() {
    gate.Open();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<Seen> Requests() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  size_t RequestCount() {
    std::lock_guard lock(mutex_);
    return seen_.size();
  }
  // Handlers waiting at the gate now, and the most there ever were at once.
  int Holding() const { return holding_; }
  int MaxHolding() const { return maxHolding_; }

  Gate gate;

 private:
  void Record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    seen_.push_back(Seen{req.method, req.target, req.body, req.headers});
  }
  void Hold() {
    int now = ++holding_;
    int seen = maxHolding_;
    while (now > seen && !maxHolding_.compare_exchange_weak(seen, now)) {
    }
    gate.Wait();
    --holding_;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::atomic<int> holding_{0};
  std::atomic<int> maxHolding_{0};
  std::atomic<int> flakyHits_{0};
};

// A TCP listener on 127.0.0.1 that never accepts: connections complete in the kernel's backlog and
// then hear nothing, for time-outs and aborts of a request that waits for its answer.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 64);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Accepts one connection on 127.0.0.1, keeps the request head exactly as it arrived and answers 200 with
// an empty body: for what the HTTP layer puts on the wire (header order, empty values).
class RawRecorder {
 public:
  RawRecorder() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawRecorder() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  RawRecorder(const RawRecorder&) = delete;
  RawRecorder& operator=(const RawRecorder&) = delete;
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string Head() {
    std::lock_guard lock(mutex_);
    return head_;
  }

 private:
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 10000) == 1 && (p.revents & POLLIN);
  }
  void Serve() {
    if (!Readable(fd_)) return;
    int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string got;
    char buf[4096];
    while (got.find("\r\n\r\n") == std::string::npos && Readable(c)) {
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      head_ = got.substr(0, got.find("\r\n\r\n") + 2);
    }
    const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(c, answer, sizeof answer - 1, MSG_NOSIGNAL);
    ::close(c);
  }

  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string head_;
};

// A loopback port with nothing listening on it (connections are refused at once).
inline int RefusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace PastureTest
