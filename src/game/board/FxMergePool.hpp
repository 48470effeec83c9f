#pragma once
// The merge effects: a fixed ring of effect objects used in turn, so a merge never creates one.

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/ui/Animator.hpp"

namespace Pasture {

class FxMergePool : public Engine::Behaviour {
 public:
  static FxMergePool* instance();

  // Moves the next effect to `pos` and plays "One" (a first merge) or "Two".
  void PlayerAnim(Engine::Vec3 pos, bool o);

  std::vector<Engine::Handle<Engine::Animator>> animators;
  size_t index = 0;

 protected:
  void Awake() override;
};

}  // namespace Pasture
