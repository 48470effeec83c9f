#pragma once
// The game's in-process server (`pasture --server embedded`): loopback, a free port, the shipped
// sample content, the keys of the settings' server rows. Its clock is the game's device clock,
// handed over as a value (SetDeviceTime) because the server answers on threads of its own and must
// not read the engine's clock there; the game refreshes it every frame and whenever it moves the
// clock by hand. Its log lines are written to the engine log by FlushLog on the game's thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "server/LocalServer.hpp"

namespace Pasture::Server {

class EmbeddedServer {
 public:
  // Started, or nullptr (logged) when it cannot listen. `contentDir` empty: the shipped sample
  // content under the assets root.
  static std::unique_ptr<EmbeddedServer> Start(int64_t deviceUtcMs, std::string contentDir = {});

  void SetDeviceTime(int64_t utcMs) { now_->store(utcMs, std::memory_order_relaxed); }
  std::string BaseUrl() const { return server_->BaseUrl(); }
  void FlushLog() { server_->FlushLog(); }
  LocalServer& Server() { return *server_; }

 private:
  EmbeddedServer() = default;
  std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(0);
  std::unique_ptr<LocalServer> server_;
};

}  // namespace Pasture::Server
