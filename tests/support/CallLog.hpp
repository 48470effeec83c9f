#pragma once
// What the board told its dialogs and the host during a test: every CallTrace record, with a count
// per call for the whole run and the most recent calls with their arguments (older ones are dropped,
// so an hour of play does not grow it without bound). Made on first use, it listens until the
// singletons are reset.

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "game/flow/CallTrace.hpp"

namespace Pasture::Testing {

struct TracedCall {
  std::string name;               // "FirstMergeUI.Open"
  std::vector<std::string> args;  // the arguments as text
};

class CallLog : public Engine::Singleton<CallLog> {
 public:
  static constexpr size_t kKeptCalls = 4096;

  ~CallLog() { CallTrace::SetListener({}); }

  // Calls of `name` made since the last Clear (all of them, not only the kept ones).
  int Count(std::string_view name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
  }
  // The most recent kept call of `name`, or nullptr.
  const TracedCall* Last(std::string_view name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
  const std::deque<TracedCall>& Calls() const { return calls_; }
  // The kept calls of `name`, oldest first.
  std::vector<TracedCall> CallsOf(std::string_view name) const {
    std::vector<TracedCall> out;
    for (const TracedCall& c : calls_) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  void Clear() {
    calls_.clear();
    counts_.clear();
  }

 private:
  friend class Engine::Singleton<CallLog>;
  CallLog() {
    CallTrace::SetListener([this](const std::string& name, const std::vector<std::string>& args) {
      ++counts_[name];
      calls_.push_back(TracedCall{name, args});
      if (calls_.size() > kKeptCalls) calls_.pop_front();
    });
  }
  std::deque<TracedCall> calls_;
  std::map<std::string, int, std::less<>> counts_;
};

}  // namespace Pasture::Testing
