#pragma once
// Pressable controls. A Selectable shows its state on its target graphic: a colour tint (normal,
// pressed, disabled) or a scale (smaller while pressed). It is interactable when its own flag is set
// and every group fader above it is interactable. A Button calls its onClick listeners on a click
// while interactable; OnPointerClick is virtual so a derived button can add its own handling.

#include <string>

#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UIEvent.hpp"

namespace Engine {

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint, Scale };
  struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) {
    interactable_ = v;
    SetWantsLateUpdate(true);
  }
  // Own flag, enabled and active, and every group fader above allows interaction.
  bool IsInteractable() const;

  // Default: the graphic on the same object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g) { target_ = Handle<Graphic>(g); }

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  float pressedScale = 0.92f;

  bool isPressed() const { return pressed_; }
  // Child path of the target graphic, resolved when the control wakes (templates name it).
  std::string targetGraphicPath;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override {
    visualValid_ = false;
    SetWantsLateUpdate(true);
  }
  void OnDisable() override;
  // Shows what changed, then rests until its flag, a pointer, enabling it or the faders above change.
  void LateUpdate() override;
  // Shows its state if it changed since last shown (for controls that also have work every frame).
  void RefreshVisual();
  void ApplyVisual();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
  Handle<Graphic> target_;
  bool scaled_ = false;
  Vec3 restScale_{1, 1, 1};
  // What the last ApplyVisual showed, so a frame where nothing changed does no work: walking the
  // faders up the tree is the costly part, and it is redone only when the fader generation moves.
  bool visualValid_ = false;
  bool shownUsable_ = false;
  bool shownPressed_ = false;
  uint64_t faderGeneration_ = ~uint64_t{0};
  // The fader generation it last asked to be woken at (none yet: the all-ones value).
  uint64_t watchGeneration_ = ~uint64_t{0};
  bool faderInteractable_ = true;
  bool ChainInteractable();
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& data) override;
  // What a click does, without a pointer (automation).
  void Press();
};

}  // namespace Engine
