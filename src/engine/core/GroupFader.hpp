#pragma once
// Opacity, interactivity and touch blocking for an object and all its children (what pools use to hide
// members without deactivating them). Renderers multiply their alpha by EffectiveAlpha(); the event
// system skips objects whose chain is not interactable or does not block touches.

#include <vector>

#include "engine/core/Object.hpp"

namespace Engine {

class GroupFader : public Component {
 public:
  using KindClass = GroupFader;
  static constexpr ComponentKinds kKind = ComponentKind::GroupFader;

 protected:
  ComponentKinds Kinds() const override { return Component::Kinds() | kKind; }

 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) {
    a = a < 0 ? 0 : (a > 1 ? 1 : a);
    if (a == alpha_) return;
    alpha_ = a;
    LayoutChanges::Note();
  }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) {
    if (v != interactable_) NoteInteractableChange();
    interactable_ = v;
  }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) {
    if (v == blocksRaycasts_) return;
    blocksRaycasts_ = v;
    LayoutChanges::Note();
  }
  // A fader with this set does not inherit its parents' faders.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) {
    if (v == ignoreParentGroups_) return;
    NoteInteractableChange();
    ignoreParentGroups_ = v;
    LayoutChanges::Note();
  }

  // Products/conjunctions over the enabled faders from `object` up to the root.
  static float EffectiveAlpha(const GameObject& object);
  static bool EffectiveInteractable(const GameObject& object);
  static bool EffectiveBlocksRaycasts(const GameObject& object);

  // Changes whenever an answer of EffectiveInteractable may have changed anywhere: a fader's
  // interactivity or chain setting, a fader coming or going, one that is not interactable or ignores
  // its parents enabled or disabled, or any object moving to another parent. Lets per-frame callers keep their last answer.
  static uint64_t InteractableGeneration() { return generation_ + GameObject::HierarchyGeneration(); }
  // Asks `c` for its LateUpdate again at the next change of InteractableGeneration, so a control
  // that shows its chain's interactivity can rest while nothing changes. Once per generation: a
  // component asked again before the next change is already waiting.
  static void WakeOnInteractableChange(Component& c);
  // The generation moved: every component waiting for it gets its LateUpdate again.
  static void WakeInteractableWatchers();

  GroupFader() { NoteInteractableChange(); }
  ~GroupFader() override { NoteInteractableChange(); }

 protected:
  // An interactable fader that follows its parents' leaves every chain's answer as it was, whether
  // it counts or not: enabling or disabling it (pooled pop-ups do, all the time) changes nothing.
  void OnEnable() override {
    if (!interactable_ || ignoreParentGroups_) NoteInteractableChange();
  }
  void OnDisable() override {
    if (!interactable_ || ignoreParentGroups_) NoteInteractableChange();
  }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
  static inline uint64_t generation_ = 0;
  static inline std::vector<Handle<Component>> watchers_;
  static inline size_t watchersPruned_ = 0;
  static void NoteInteractableChange() {
    ++generation_;
    if (!watchers_.empty()) WakeInteractableWatchers();
  }
};

}  // namespace Engine
