#pragma once
// The two directions between the game and its host application.
//
// Game to host: the host's bridge object (on Android a Java object; on the desktop DesktopHost) has
// one entry per bridge method name. A call that the host refuses raises an exception, which the
// game's side (GameToPlatform) logs and turns into the empty result.
//
// Host to game: the host posts a message (method name and one text argument) for the game's receiver
// object; messages wait in a queue until the receiver takes them on the main thread, the way the
// engine delivers them on a phone. Messages posted while no receiver exists wait for the first one.

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Singleton.hpp"

namespace Pasture::Host {

using BridgeArg = std::variant<int32_t, std::string>;
using BridgeArgs = std::vector<BridgeArg>;

class IHostBridge {
 public:
  virtual ~IHostBridge() = default;
  virtual void Call(const std::string& method, const BridgeArgs& args) = 0;
  virtual int32_t CallInt(const std::string& method, const BridgeArgs& args) = 0;
  virtual std::string CallString(const std::string& method, const BridgeArgs& args) = 0;
};

// The bridge object in force, or nullptr when no host is there (every call then fails).
IHostBridge* BridgeObject();
// Not owned; it must outlive its use. nullptr: no host.
void InstallBridgeObject(IHostBridge* bridge);

struct HostMessage {
  std::string method;
  std::string payload;
};

class HostMessages : public Engine::Singleton<HostMessages> {
 public:
  // A message from the host; a runaway host cannot grow the queue without bound (the oldest go).
  void Post(std::string method, std::string payload);
  // The waiting messages, oldest first; the queue is empty afterwards.
  std::vector<HostMessage> TakeAll();
  size_t Waiting() const { return queue_.size(); }

  static constexpr size_t kMaxWaiting = 1024;

 private:
  std::deque<HostMessage> queue_;
};

}  // namespace Pasture::Host
