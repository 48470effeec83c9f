#pragma once
// The component the framework's controllers run their routines on. The view manager installs itself
// once it exists; before that a hidden object that survives scene changes serves.

#include "engine/core/Behaviour.hpp"

namespace Common::GameCore {

class RoutineHost {
 public:
  // The installed host, or the fallback object (made on first use in the current world).
  static Engine::Behaviour& Get();
  static void Install(Engine::Behaviour* host);
};

}  // namespace Common::GameCore
