#pragma once
// The views, bridges and modules the board talks to that are not built yet are stood in for by small
// classes with the operations the board calls. A stand-in changes nothing on screen; it writes each
// call here, so the board's side of the conversation can be followed in logs, automation and tests,
// and it answers with the value set for it (the "nothing happened" answer by default).
//
// The log keeps a count per operation for the whole run and the most recent calls with their
// arguments (older ones are dropped, so an hour of play does not grow it without bound).

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Singleton.hpp"

namespace Pasture::Hooks {

struct HookCall {
  std::string name;               // "FirstMergeUI.Open"
  std::vector<std::string> args;  // the arguments as text
};

class HookLog : public Engine::Singleton<HookLog> {
 public:
  static constexpr size_t kKeptCalls = 4096;

  static void Record(std::string name, std::vector<std::string> args = {});

  // Calls of `name` made this run (all of them, not only the kept ones).
  int Count(std::string_view name) const;
  // The most recent kept call of `name`, or nullptr.
  const HookCall* Last(std::string_view name) const;
  // The kept calls, oldest first.
  const std::deque<HookCall>& Calls() const { return calls_; }
  // The kept calls of `name`, oldest first.
  std::vector<HookCall> CallsOf(std::string_view name) const;
  void Clear();

 private:
  friend class Engine::Singleton<HookLog>;
  HookLog() = default;
  std::deque<HookCall> calls_;
  std::map<std::string, int, std::less<>> counts_;
};

}  // namespace Pasture::Hooks
