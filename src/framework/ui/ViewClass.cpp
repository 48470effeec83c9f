/*
 * Keeps one table from simple class name to type and factory. Registration and both lookups go
 * through it, and the calls that take a type derive their key with the same demangling routine.
 * Entries are never replaced or removed, so the first class to take a name keeps it.
 */
#include "framework/ui/ViewClass.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/log/Log.hpp"

namespace Common::GameCore::MVC {
namespace {

struct Entry {
  ViewClass type;
  ViewClasses::Factory factory;
};

std::map<std::string, Entry>& ByName() {
  static std::map<std::string, Entry> m;
  return m;
}

}  // namespace

std::string SimpleClassName(ViewClass type) {
  int status = 0;
  // The demangler's buffer comes from malloc, so it is copied before being freed; if demangling
  // fails, the raw type name stands in.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Strip namespaces but not template arguments' ones ("ns::Box<ns::A>" -> "Box<ns::A>").
  size_t depth = 0, cut = 0;
  // For Pasture::UI::MainUI, cut moves to 9, then 13, leaving MainUI.
  for (size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (c == '<') ++depth;
    else if (c == '>' && depth) --depth;
    else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
  }
  return full.substr(cut);
}

bool ViewClasses::Register(ViewClass type, Factory factory) {
  std::string name = SimpleClassName(type);
  auto& m = ByName();
  auto it = m.find(name);
  if (it != m.end()) {
    if (it->second.type == type) return true;
    Engine::Log::Error("view class name {} is taken by another class; {} is not registered", name, type.name());
    return false;
  }
  m.emplace(name, Entry{type, std::move(factory)});
  return true;
}

const ViewClasses::Factory* ViewClasses::FindFactory(ViewClass type) {
  auto& m = ByName();
  auto it = m.find(SimpleClassName(type));
  // A class refused for a name clash finds the other class's entry here, so the type must match
  // too. The pointer survives later registrations because map nodes do not move.
  return it != m.end() && it->second.type == type ? &it->second.factory : nullptr;
}

std::optional<ViewClass> ViewClasses::FindByName(const std::string& simpleName) {
  auto& m = ByName();
  auto it = m.find(simpleName);
  if (it == m.end()) return std::nullopt;
  return it->second.type;
}

std::vector<std::string> ViewClasses::Names() {
  std::vector<std::string> out;
  for (const auto& [n, e] : ByName()) out.push_back(n);
  return out;
}

}  // namespace Common::GameCore::MVC
