/*
 * Builds a LocalServer for the game process and gives it a clock that reads a shared atomic, so
 * the game and the server's threads meet in that one value.
 */
#include "server/EmbeddedServer.hpp"

#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"

namespace Pasture::Server {

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(int64_t deviceUtcMs, std::string contentDir) {
  std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
  embedded->SetDeviceTime(deviceUtcMs);
  ServerOptions options;
  options.contentDir = contentDir.empty() ? Engine::Assets::Root() + "/server-content" : std::move(contentDir);
  const nlohmann::json* rows = Engine::Settings::Instance().Find("servers");
  options.keys = KeysFromSettings(rows ? *rows : nlohmann::json());
  std::shared_ptr<std::atomic<int64_t>> now = embedded->now_;
  // The lambda owns a share of the atomic, so it stays valid for as long as the server keeps the
  // clock.
  options.clockMs = [now] { return now->load(std::memory_order_relaxed); };
  embedded->server_ = std::make_unique<LocalServer>(std::move(options));
  if (!embedded->server_->Start()) {
    // Write the queued lines now: returning destroys the server and its queue with them.
    embedded->server_->FlushLog();
    Engine::Log::Error("embedded server: cannot start; the game runs without its servers");
    return nullptr;
  }
  embedded->server_->FlushLog();
  return embedded;
}

}  // namespace Pasture::Server
