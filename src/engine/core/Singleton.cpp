/*
 * Holds the destroy callbacks and runs them in reverse order of registration.
 */
#include "engine/core/Singleton.hpp"

#include <vector>

namespace Engine {
namespace {
std::vector<std::function<void()>>& Registry() {
  static std::vector<std::function<void()>> registry;
  return registry;
}
}  // namespace

void SingletonRegistry::Register(std::function<void()> destroy) { Registry().push_back(std::move(destroy)); }

void SingletonRegistry::ResetAll() {
  std::vector<std::function<void()>> doomed;
  // Emptying the registry first lets a callback register again without growing the vector being
  // walked.
  doomed.swap(Registry());
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) (*it)();
}

}  // namespace Engine
