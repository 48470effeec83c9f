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

void GroupFader::WakeOnInteractableChange(Component& c) {
  // Entries of destroyed components are dropped now and then, when the list has doubled.
  if (watchers_.size() >= 2 * watchersPruned_ + 16) {
    std::erase_if(watchers_, [](const Handle<Component>& h) { return !h; });
    watchersPruned_ = watchers_.size();
  }
  watchers_.emplace_back(&c);
}

void GroupFader::WakeInteractableWatchers() {
  // Asking for the pass again runs no component code, so nothing can add to the list meanwhile.
  for (const Handle<Component>& h : watchers_) {
    if (Component* c = h.Get()) c->SetWantsLateUpdate(true);
  }
  watchers_.clear();
  watchersPruned_ = 0;
}

}  // namespace Engine
