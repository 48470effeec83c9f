#pragma once
// Single entry to the packed assets. (Templates, pools and atlases are added with the object model.)

#include <optional>
#include <string>

#include "engine/core/Singleton.hpp"

namespace Common::GameCore {

class ResMgr : public Engine::Singleton<ResMgr> {
 public:
  // A text asset (the data files of the tables), or nullopt when missing.
  std::optional<std::string> LoadData(const std::string& path);
};

}  // namespace Common::GameCore
