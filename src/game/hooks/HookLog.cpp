/*
 * Keeps recorded calls in a bounded list, with a separate count for each name. Record updates
 * both. Count reads the totals while Last and CallsOf search only the list, so a name can have a
 * count and yet no kept call.
 */
#include "game/hooks/HookLog.hpp"

#include <fmt/format.h>

#include "engine/log/Log.hpp"

namespace Pasture::Hooks {

void HookLog::Record(std::string name, std::vector<std::string> args) {
  // Tested first so that the arguments are not joined into text when debug messages are off.
  if (Engine::Log::GetLevel() <= Engine::LogLevel::Debug) {
    Engine::Log::Debug("hook {}({})", name, fmt::join(args, ", "));
  }
  HookLog& log = Instance();
  // Has to come before the next line, which moves the name away.
  ++log.counts_[name];
  log.calls_.push_back(HookCall{std::move(name), std::move(args)});
  if (log.calls_.size() > kKeptCalls) log.calls_.pop_front();
}

int HookLog::Count(std::string_view name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

// The pointer refers into the list and dangles once that call is dropped or the log is cleared.
const HookCall* HookLog::Last(std::string_view name) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

std::vector<HookCall> HookLog::CallsOf(std::string_view name) const {
  std::vector<HookCall> out;
  for (const HookCall& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

void HookLog::Clear() {
  calls_.clear();
  counts_.clear();
}

}  // namespace Pasture::Hooks
