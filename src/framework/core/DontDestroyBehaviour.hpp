#pragma once
#include "engine/core/Behaviour.hpp"

namespace Common::GameCore {

// Marks its object to survive scene changes as soon as it is created.
class DontDestroyBehaviour : public Engine::Behaviour {
 protected:
  void Awake() override { Engine::DontDestroyOnLoad(&gameObject()); }
};

}  // namespace Common::GameCore

namespace Common::GameCore::MVC {

struct Extend {
  // Shows or hides an object; a null object is ignored.
  static void SetUIActive(Engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
  }
};

}  // namespace Common::GameCore::MVC
