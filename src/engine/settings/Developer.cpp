#include "engine/settings/Developer.hpp"

#include "engine/settings/Settings.hpp"

namespace Engine::Developer {
namespace {
bool commandLine = false;
}  // namespace

bool Enabled() {
  if (commandLine) return true;
  // Only a literal true counts: a stray "1" or "yes" in a hand-edited file leaves the tools off.
  const nlohmann::json* on = Settings::Instance().Find("developer.enabled");
  return on && on->is_boolean() && on->get<bool>();
}

void SetCommandLineSwitch(bool on) { commandLine = on; }

}  // namespace Engine::Developer
