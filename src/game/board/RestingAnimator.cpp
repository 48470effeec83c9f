#include "game/board/RestingAnimator.hpp"

namespace Pasture::Game {

void RestingAnimator::OnAnimationEvent(const std::string& name) {
  if (name == restEvent) restReached_ = true;
}

void RestingAnimator::Wake() { restReached_ = false; }

void RestingAnimator::Update() {
  Engine::Animator::Update();
  if (!restReached_) return;
  restReached_ = false;
  // A trigger taken in the same step moved it on already; then it is not at rest. A trigger set
  // later in this frame switches it on again.
  if (IsInState(restState)) SetEnabled(false);
}

bool FireTrigger(Engine::Animator* animator, const std::string& trigger) {
  if (!animator || trigger.empty()) return false;
  return FireTriggerAt(animator, animator->ParameterIndex(trigger));
}

bool FireTriggerAt(Engine::Animator* animator, int index) {
  if (!animator || index < 0) return false;
  if (auto* resting = dynamic_cast<RestingAnimator*>(animator)) resting->Wake();
  animator->SetEnabled(true);
  animator->SetTriggerAt(index);
  return true;
}

}  // namespace Pasture::Game
