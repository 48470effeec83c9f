/*
 * Holds the meeting points of game and host: one process-wide pointer to the bridge object, and a
 * bounded queue that the host fills and the game empties in one go.
 */
#include "host/HostBridge.hpp"

#include "engine/log/Log.hpp"

namespace Pasture::Host {
namespace {
// Returns a reference so that reading and installing share the same static.
IHostBridge*& Slot() {
  static IHostBridge* bridge = nullptr;
  return bridge;
}
}  // namespace

IHostBridge* BridgeObject() { return Slot(); }
void InstallBridgeObject(IHostBridge* bridge) { Slot() = bridge; }

void HostMessages::Post(std::string method, std::string payload) {
  if (queue_.size() >= kMaxWaiting) {
    Engine::Log::Warn("host messages: {} waiting, dropping the oldest ({})", queue_.size(), queue_.front().method);
    queue_.pop_front();
  }
  queue_.push_back(HostMessage{std::move(method), std::move(payload)});
}

std::vector<HostMessage> HostMessages::TakeAll() {
  // Asked every frame, and nearly always empty.
  if (queue_.empty()) return {};
  // Moves the strings out; the emptied entries stay in the queue until clear().
  std::vector<HostMessage> out(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  return out;
}

}  // namespace Pasture::Host
