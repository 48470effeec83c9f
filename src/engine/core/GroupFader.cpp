/*
 * Climbs from an object to its root and combines the enabled faders on the way. WalkFaders does
 * the climbing, and each query passes a visitor that returns false to stop early. Alpha multiplies
 * through the whole chain, while the two yes/no queries stop at the first false.
 */
#include "engine/core/GroupFader.hpp"

namespace Engine {
namespace {
template <typename F>
void WalkFaders(const GameObject& object, F&& visit) {
  for (const GameObject* g = &object; g; g = g->parent()) {
    // A cheap flag test that spares most objects the component lookup.
    if (!g->mayHoldGroupFader()) continue;
    auto* f = g->GetComponent<GroupFader>();
    if (f && f->enabled()) {
      if (!visit(*f)) return;
      if (f->ignoreParentGroups()) return;
    }
  }
}
}  // namespace

float GroupFader::EffectiveAlpha(const GameObject& object) {
  float a = 1;
  WalkFaders(object, [&](const GroupFader& f) {
    // Two nested faders at 0.5 give 0.25.
    a *= f.alpha();
    return true;
  });
  return a;
}

bool GroupFader::EffectiveInteractable(const GameObject& object) {
  bool v = true;
  WalkFaders(object, [&](const GroupFader& f) {
    v = f.interactable();
    return v;
  });
  return v;
}

bool GroupFader::EffectiveBlocksRaycasts(const GameObject& object) {
  bool v = true;
  WalkFaders(object, [&](const GroupFader& f) {
    v = f.blocksRaycasts();
    return v;
  });
  return v;
}

}  // namespace Engine
