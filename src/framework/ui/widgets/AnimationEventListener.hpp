#pragma once
// Hands the animation events of the animator on its object (the clips' named events) to a callback.

#include <functional>
#include <string>

#include "engine/ui/Animator.hpp"

namespace Common::GameCore {

class AnimationEventListener : public Engine::Behaviour, public Engine::IAnimationEventHandler {
 public:
  std::function<void(const std::string&)> onEvent;

  AnimationEventListener& SetEvent(std::function<void(const std::string&)> handle) {
    onEvent = std::move(handle);
    return *this;
  }
  void OnEvent(const std::string& msg) {
    if (onEvent) onEvent(msg);
  }
  void OnAnimationEvent(const std::string& name) override { OnEvent(name); }
};

}  // namespace Common::GameCore
