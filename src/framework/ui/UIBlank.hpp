#pragma once
// An invisible graphic that takes touches: the blocker of dialogs and of the touch filter.

#include "engine/ui/Graphic.hpp"

namespace Common::GameCore::MVC {

class UIBlank : public Engine::Graphic {
 public:
  void Draw(Engine::RenderDevice&, const Engine::UIDrawContext&) override {}
};

}  // namespace Common::GameCore::MVC
