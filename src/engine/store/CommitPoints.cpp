#include "engine/store/CommitPoints.hpp"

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
  // A hook may add or remove hooks (a singleton made or destroyed while committing): run a copy.
  const std::vector<Entry> hooks = Hooks();
  for (const Entry& e : hooks) {
    try {
      e.hook(point);
    } catch (const std::exception& ex) {
      Log::Error("commit point: a hook threw: {}", ex.what());
    } catch (...) {
      Log::Error("commit point: a hook threw a non-standard exception");
    }
  }
}

}  // namespace Engine::CommitPoints
