/*
 * Requests the network time and hands it to the time manager. SyncNetWorkTime is built on
 * GetLocalTime, so its callback runs after a successful answer and once the clock has been set.
 */
#include "game/startup/ServerMgr.hpp"

#include "engine/log/Log.hpp"
#include "framework/core/TimeMgr.hpp"

namespace Pasture::Mgr {

ServerMgr::ServerMgr() : timeWebApi(NetLayer::NetworkTimeWebApi::FromServerRow(1)) {}

void ServerMgr::GetLocalTime(std::function<void(Engine::DateTime)> callback) {
  if (!timeWebApi) {
    Engine::Log::Error("ServerMgr: no time server row; the network time cannot be fetched");
    return;
  }
  timeWebApi->GetLocalTime(false).Then([callback = std::move(callback)](const std::pair<bool, Engine::DateTime>& r) {
    // The first member of the pair is the success flag; a failed request ends here without a call.
    if (r.first && callback) callback(r.second);
  });
}

void ServerMgr::SyncNetWorkTime(std::function<void(bool)> callback) {
  GetLocalTime([callback = std::move(callback)](Engine::DateTime time) {
    Common::GameCore::TimeMgr::Instance().SyncTime(time);
    if (callback) callback(true);
  });
}

void ServerMgr::CheckNetWork() {
  if (timeWebApi) timeWebApi->GetLocalTime(true);
}

}  // namespace Pasture::Mgr
