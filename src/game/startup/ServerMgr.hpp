#pragma once
// The network time from the time server (server-prefix row 1).

#include <functional>
#include <memory>

#include "engine/core/Singleton.hpp"
#include "engine/time/DateTime.hpp"
#include "net/webapi/NetworkTimeWebApi.hpp"

namespace Pasture::Mgr {

class ServerMgr : public Engine::Singleton<ServerMgr> {
 public:
  // The server time as local time, when the server answers; nothing on failure.
  void GetLocalTime(std::function<void(Engine::DateTime)> callback);
  // GetLocalTime, then the time manager synchronised and callback(true). Never callback(false).
  void SyncNetWorkTime(std::function<void(bool)> callback);
  // A time request with the waiting indicator: when the network is down, its failure brings up the
  // network-error dialog. The answer is ignored.
  void CheckNetWork();

  std::unique_ptr<NetLayer::NetworkTimeWebApi> timeWebApi;

 private:
  friend class Engine::Singleton<ServerMgr>;
  ServerMgr();
};

}  // namespace Pasture::Mgr
