/*
 * Holds the singletons' destroy callbacks in creation order and runs them backwards, and turns a
 * re-entered constructor into a logged exception.
 */
#include "engine/core/Singleton.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"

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
  // Emptied before the callbacks run, so one that creates an instance registers into the fresh
  // list without disturbing the loop.
  doomed.swap(Registry());
  // An instance registers once constructed, so one its constructor reached sits earlier and is
  // destroyed later.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) (*it)();
}

void SingletonRegistry::ReportReentry(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  const std::string name = status == 0 && readable ? readable.get() : type.name();
  const std::string message = name + "::Instance() was reached again while its constructor ran";
  Log::Error("{}", message);
  throw std::logic_error(message);
}

}  // namespace Engine
