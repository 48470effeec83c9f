#pragma once
// The board's animators: an engine animator that switches itself off once it has come to rest, and
// on again when a trigger is fired through FireTrigger. Fifty animators stepping every frame only to
// find no trigger set would cost more than the rest of the board together. The resting clip ends
// with an event (restEvent); when the animator has heard it and is still in restState after its
// step, it goes to sleep.
//
// Template: {"type": "RestingAnimator", "restState": "Idle", "restEvent": "Rest", ...the Animator's
// own members (engine/ui/Animator.hpp)}.

#include <string>

#include "engine/ui/Animator.hpp"

namespace Pasture::Game {

class RestingAnimator : public Engine::Animator, public Engine::IAnimationEventHandler {
 public:
  void OnAnimationEvent(const std::string& name) override;
  // A trigger is about to be set: stay awake until the animator rests again.
  void Wake();

  std::string restState = "Idle";
  std::string restEvent = "Rest";
  // Its template form was read whole (a model whose animator was not is not built: ResGameMgr).
  bool loaded = false;

 protected:
  void Update() override;

 private:
  bool restReached_ = false;
};

// Wakes the animator and sets the trigger. A null animator or a trigger the animator does not know
// is ignored; false then.
bool FireTrigger(Engine::Animator* animator, const std::string& trigger);
// The same for a trigger whose parameter index the caller already holds (-1: the animator has none).
bool FireTriggerAt(Engine::Animator* animator, int index);

}  // namespace Pasture::Game
