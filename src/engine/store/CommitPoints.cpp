#include "engine/store/CommitPoints.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <vector>

#include "engine/log/Log.hpp"

namespace Engine::CommitPoints {
namespace {

struct Entry {
  int id;
  Hook hook;
};

std::vector<Entry>& Hooks() {
  static std::vector<Entry> hooks;
  return hooks;
}

int& NextId() {
  static int id = 0;
  return id;
}

}  // namespace

int Add(Hook hook) {
  const int id = ++NextId();
  Hooks().push_back({id, std::move(hook)});
  return id;
}

void Remove(int id) {
  auto& hooks = Hooks();
  std::erase_if(hooks, [id](const Entry& e) { return e.id == id; });
}

void Run(Point point) {
  // A hook may add or remove hooks (a singleton made or destroyed while committing): the hooks of
  // the start run, each only while it is still there, through a copy of itself, so one removed by
  // an earlier hook is not called on an owner that is gone. The ids stay on the stack (a run per
  // frame allocates nothing while there are few hooks).
  const auto& hooks = Hooks();
  constexpr size_t kInline = 8;
  std::array<int, kInline> inlineIds{};
  std::vector<int> moreIds;
  const size_t count = hooks.size();
  if (count > kInline) moreIds.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (count > kInline) {
      moreIds.push_back(hooks[i].id);
    } else {
      inlineIds[i] = hooks[i].id;
    }
  }
  const int* ids = count > kInline ? moreIds.data() : inlineIds.data();
  for (size_t i = 0; i < count; ++i) {
    auto it = std::find_if(hooks.begin(), hooks.end(), [id = ids[i]](const Entry& e) { return e.id == id; });
    if (it == hooks.end()) continue;
    const Hook hook = it->hook;
    try {
      hook(point);
    } catch (const std::exception& ex) {
      Log::Error("commit point: a hook threw: {}", ex.what());
    } catch (...) {
      Log::Error("commit point: a hook threw a non-standard exception");
    }
  }
}

}  // namespace Engine::CommitPoints
