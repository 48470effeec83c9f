/*
 * Offers a recorded call to the debug log first and then hands it to the one installed listener,
 * if there is one.
 */
#include "game/flow/CallTrace.hpp"

#include <fmt/format.h>

#include "engine/log/Log.hpp"

namespace Pasture {
namespace {
CallTrace::Listener& TheListener() {
  static CallTrace::Listener listener;
  return listener;
}
}  // namespace

void CallTrace::Record(std::string name, std::vector<std::string> args) {
  // Spares the joining of the arguments when debug lines are not logged.
  if (Engine::Log::GetLevel() <= Engine::LogLevel::Debug) {
    Engine::Log::Debug("call {}({})", name, fmt::join(args, ", "));
  }
  if (const Listener& listener = TheListener()) listener(name, args);
}

void CallTrace::SetListener(Listener listener) { TheListener() = std::move(listener); }

}  // namespace Pasture
