#pragma once
// Helpers the main screen's source files share (the screen itself, its pools, its reward flight).
// Not part of the screen's interface.

#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/Tables.hpp"

namespace Pasture::UI::MainUIDetail {

// One tenth of the reference height: the unit the tutorial's hand and the card path are measured in
// (interface world units are screen pixels of the reference height).
inline constexpr float kGuideUnit = 1920.0f / 10.0f;

inline Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
}

inline const Cfg::AnimalTypeCfg* AnimalRow(int32_t level) {
  return Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(level);
}

}  // namespace Pasture::UI::MainUIDetail
