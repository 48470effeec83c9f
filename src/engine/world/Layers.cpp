/*
 * Keeps the sorting layer names in one shared list, where a name's index serves as both its id and
 * its draw rank. Add only appends, so ids already handed out keep their meaning until the list is
 * reset.
 */
#include "engine/world/Layers.hpp"

#include "engine/core/Singleton.hpp"

namespace Engine {
namespace {

// A singleton so a torn-down run (SingletonRegistry::ResetAll) starts again with "Default" only.
class SortingLayerTable : public Singleton<SortingLayerTable> {
 public:
  std::vector<std::string> names{"Default"};
};

}  // namespace

int SortingLayer::Add(const std::string& name) {
  // Looking the name up first keeps names unique: adding "Units" twice to a fresh table returns 1
  // both times.
  if (auto id = IdOf(name)) return *id;
  auto& names = SortingLayerTable::Instance().names;
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}

std::optional<int> SortingLayer::IdOf(std::string_view name) {
  const auto& names = SortingLayerTable::Instance().names;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string SortingLayer::NameOf(int id) {
  return IsValid(id) ? SortingLayerTable::Instance().names[static_cast<size_t>(id)] : "";
}

bool SortingLayer::IsValid(int id) {
  return id >= 0 && static_cast<size_t>(id) < SortingLayerTable::Instance().names.size();
}

std::vector<std::string> SortingLayer::Names() { return SortingLayerTable::Instance().names; }

void SortingLayer::Reset() { SortingLayerTable::Instance().names = {"Default"}; }

}  // namespace Engine
