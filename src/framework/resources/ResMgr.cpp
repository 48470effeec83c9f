#include "framework/resources/ResMgr.hpp"

#include "engine/resources/Assets.hpp"

namespace Common::GameCore {

std::optional<std::string> ResMgr::LoadData(const std::string& path) { return Engine::Assets::LoadText(path); }

}  // namespace Common::GameCore
