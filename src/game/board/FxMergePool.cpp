/*
 * Plays merge effects by moving one of a fixed set of animators into place and firing a trigger on
 * it, with a wrapping index choosing the next.
 */
#include "game/board/FxMergePool.hpp"

#include "game/board/RestingAnimator.hpp"

namespace Pasture {
namespace {
Engine::Handle<FxMergePool>& Current() {
  static Engine::Handle<FxMergePool> h;
  return h;
}
}  // namespace

FxMergePool* FxMergePool::instance() { return Current().Get(); }

void FxMergePool::Awake() { Current() = Engine::Handle<FxMergePool>(this); }

void FxMergePool::PlayerAnim(Engine::Vec3 pos, bool o) {
  if (animators.empty()) return;
  if (index >= animators.size()) index = 0;
  // An effect that is gone is skipped, yet its turn still passes.
  if (Engine::Animator* effect = animators[index].Get()) {
    effect->transform().SetPosition(pos);
    Game::FireTrigger(effect, o ? "One" : "Two");
  }
  index = (index + 1) % animators.size();
}

}  // namespace Pasture
