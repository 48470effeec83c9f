#pragma once
// The web-API tests' world: a runtime on a virtual clock, the local server running in-process on a
// free loopback port over a small content folder, server rows made of keys drawn at run time (never
// the shipped ones) and pointed at that server, and a scripted host face.
//
// The virtual clock starts at the machine's present, so the client's time stamps fall inside the
// server's window; the server's clock is the machine's, shifted by `serverShiftMs`, or fixed at
// `serverFixedMs` when that is not 0.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/http/Http.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Time.hpp"
#include "net/webapi/AppFace.hpp"
#include "net/webapi/ServerPrefixCfg.hpp"
#include "server/LocalServer.hpp"
#include "support/NetFrames.hpp"
#include "support/TempDir.hpp"

namespace PastureTest {

inline std::string RandomToken(size_t n) {
  static std::mt19937_64 gen{std::random_device{}()};
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += alphabet[gen() % (sizeof alphabet - 1)];
  return s;
}

inline int64_t WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A loopback port that refuses connections and that no other process can take while it is held:
// bound, never listening. Requests to it fail at once with a network error. It allows port reuse, as
// the local server does, so that a server can start on it while it is still held; release it only
// after that, or another process may take the free port in between.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      socklen_t len = sizeof addr;
      getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
      port_ = ntohs(addr.sin_port);
    }
  }
  ~RefusingPort() { Release(); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Gives the port up (a server can then listen on it).
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The host face of the tests: a device description that can be changed, and interrupt answers from
// a script (no script: neither retry nor fallback). `onInterrupt` runs before the answer.
class ScriptedFace : public NetLayer::IAppFace {
 public:
  std::string GetDevicesInfo() override {
    ++deviceReads;
    return device;
  }
  void ShowIndicator(bool display) override { indicator.push_back(display); }
  Engine::Promise<NetLayer::RetryResult> OpenInterrupt(NetLayer::RetryContext context) override {
    dialogs.push_back(context);
    if (onInterrupt) onInterrupt();
    NetLayer::RetryResult answer;
    if (!script.empty()) {
      answer = script.front();
      script.pop_front();
    }
    Engine::Promise<NetLayer::RetryResult> p;
    p.Resolve(answer);
    return p;
  }
  void Upload(std::string, std::string, std::string, std::string, std::string) override {}

  std::string device = R"({"did":"test-device","lang":"en"})";
  int deviceReads = 0;
  std::vector<bool> indicator;
  std::vector<NetLayer::RetryContext> dialogs;
  std::deque<NetLayer::RetryResult> script;
  std::function<void()> onInterrupt;
};

class WebApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = Engine::Settings::Instance().Root();
    Engine::Device::SetDataPath(data_.Path().string());
    WriteFile(content_.Path() / "configs" / "game_version.json", R"([{"versionCode":1,"giftSwitch":{"buy":1,"nor":0}}])");
    WriteFile(content_.Path() / "configs" / "gift_language.json", R"([{"key":1,"cn":"礼物"}])");
    rows_ = nlohmann::json::array();
    for (int key : {1, 3}) {
      rows_.push_back({{"key", key}, {"prefix", ""}, {"apiKey", RandomToken(16)}, {"apiSecret", RandomToken(32)},
                       {"desKey", RandomToken(8)}, {"signKey", RandomToken(16)}});
    }
    StartServer(0);
    UseRows(rows_, server_->BaseUrl());
    NetLayer::AppFace::AssembleAppFace(&face);
  }

  void TearDown() override {
    Engine::SingletonRegistry::ResetAll();
    runtime.reset();
    server_.reset();
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
    Engine::Settings::Instance().Reset(savedSettings_);
  }

  // (Re)starts the local server; port 0: any free one.
  void StartServer(int port) {
    server_.reset();
    Pasture::Server::ServerOptions options;
    options.port = port;
    options.contentDir = content_.Path().string();
    options.keys = Pasture::Server::KeysFromSettings(rows_);
    options.clockMs = [this] {
      int64_t fixed = serverFixedMs.load();
      return fixed != 0 ? fixed : WallMs() + serverShiftMs.load();
    };
    options.onLog = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      serverLog_.push_back(line);
    };
    if (configureServer) configureServer(options);
    server_ = std::make_unique<Pasture::Server::LocalServer>(std::move(options));
    ASSERT_TRUE(server_->Start());
  }

  // Puts `rows` into the settings and the server table, every prefix replaced by `prefix`.
  void UseRows(const nlohmann::json& rows, const std::string& prefix) {
    Engine::Settings::Instance().Merge({{"servers", rows}});
    Network::Config::InstallServerRows(prefix);
  }
  const Network::Config::ServerPrefixCfg& Row(int key) { return *Network::Config::FindServerRow(key); }

  bool WaitForServer(const std::function<bool()>& done, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<std::string> ServerLog() {
    std::lock_guard lock(logMutex_);
    return serverLog_;
  }
  bool ServerLogged(const std::string& needle) {
    for (const std::string& line : ServerLog()) {
      if (line.find(needle) != std::string::npos) return true;
    }
    return false;
  }
  int ServerHits(const std::string& path) {
    auto counts = server_->RequestCounts();
    auto it = counts.find(path);
    return it == counts.end() ? 0 : it->second;
  }
  // The server writes its access line and counts the request only after the answer went out, so a
  // client holding its answer may look too early: these wait (up to `wallSeconds`) for the books.
  bool ServerLogShows(const std::string& needle, double wallSeconds = 10) {
    return WaitForServer([&] { return ServerLogged(needle); }, wallSeconds);
  }
  bool ServerHitsReach(const std::string& path, int hits, double wallSeconds = 10) {
    return WaitForServer([&] { return ServerHits(path) >= hits; }, wallSeconds);
  }

  Engine::VirtualClock& clock() { return *runtime->virtualClock(); }

  void Frame() { NetFrame(*runtime); }
  // Frames until `done` holds; false after `wallSeconds` of wall time.
  bool FramesUntil(const std::function<bool()>& done, double wallSeconds = 10) {
    return NetFramesUntil(*runtime, done, wallSeconds);
  }
  // Frames until no transfer runs (and a few more, for answers delivered through promises).
  void Settle(double wallSeconds = 10) {
    FramesUntil([] { return Engine::Http::RunningCount() == 0; }, wallSeconds);
    for (int i = 0; i < 5; ++i) Frame();
  }

  // Runs on the options of every server StartServer starts (services, limits).
  std::function<void(Pasture::Server::ServerOptions&)> configureServer;
  std::atomic<int64_t> serverShiftMs{0};
  std::atomic<int64_t> serverFixedMs{0};
  ScriptedFace face;
  TempDir data_;
  TempDir content_;
  nlohmann::json rows_;
  std::unique_ptr<Pasture::Server::LocalServer> server_;
  std::unique_ptr<Engine::Runtime> runtime =
      std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>(Engine::DateTime::FromUnixMilliseconds(WallMs())));

 private:
  nlohmann::json savedSettings_;
  std::mutex logMutex_;
  std::vector<std::string> serverLog_;
};

}  // namespace PastureTest
