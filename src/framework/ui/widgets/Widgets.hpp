#pragma once
// The framework's interactive widgets in one include, and their names for view templates.

#include "framework/ui/widgets/AnimationEventListener.hpp"
#include "framework/ui/widgets/CameraAdapter.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "framework/ui/widgets/UIEventFilter.hpp"
#include "framework/ui/widgets/UIScrollBanner.hpp"
#include "framework/ui/widgets/UIScrollPanel.hpp"

namespace Common::GameCore {

// Registers "UIButton", "UIEventFilter", "UIScrollBanner", "UIScrollPanel", "CameraAdapter",
// "AnimationEventListener" and "AudioMgr" with the ComponentRegistry (keys: see each header; the
// toolkit's own components must be registered too, Engine::RegisterUIComponents). Idempotent.
void RegisterFrameworkWidgets();

}  // namespace Common::GameCore
