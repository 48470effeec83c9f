/*
 * Keeps a control's pressed state and shows it on a graphic as a tint or a scale. Pointer down,
 * pointer up and disabling repaint at once through ApplyVisual, which also records what it showed.
 * Changes of the flag, of enabling or of the faders arrive later through LateUpdate, where
 * RefreshVisual compares the current state with that record and repaints on a difference. A click
 * passes through Press, which tests interactability before the listeners run.
 */
#include "engine/ui/Button.hpp"

#include "engine/core/GroupFader.hpp"

namespace Engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && GroupFader::EffectiveInteractable(gameObject());
}

Graphic* Selectable::targetGraphic() const {
  // Falls back when the handle is empty or its graphic is gone; the result can still be null,
  // which ApplyVisual allows for.
  if (Graphic* g = target_.Get()) return g;
  return gameObject().GetComponent<Graphic>();
}

void Selectable::Awake() {
  // A target set before waking wins over the path. If the path finds no object, target_ stays
  // empty and the fallback in targetGraphic applies.
  if (!target_ && !targetGraphicPath.empty()) {
    if (GameObject* g = gameObject().Find(targetGraphicPath)) target_ = Handle<Graphic>(g->GetComponent<Graphic>());
  }
  ApplyVisual();
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != 0 || !IsInteractable()) return;
  pressed_ = true;
  ApplyVisual();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != 0) return;
  // Cleared without asking IsInteractable, so a control switched off in mid-press does not stay
  // pressed.
  pressed_ = false;
  ApplyVisual();
}

void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }

void Selectable::OnDisable() {
  pressed_ = false;
  ApplyVisual();
}

bool Selectable::ChainInteractable() {
  const uint64_t generation = GroupFader::InteractableGeneration();
  if (generation != faderGeneration_) {
    faderInteractable_ = GroupFader::EffectiveInteractable(gameObject());
    faderGeneration_ = generation;
  }
  return faderInteractable_;
}

void Selectable::RefreshVisual() {
  const bool usable = interactable_ && isActiveAndEnabled() && ChainInteractable();
  if (visualValid_ && usable == shownUsable_ && pressed_ == shownPressed_) return;
  ApplyVisual();
}

void Selectable::LateUpdate() {
  RefreshVisual();
  // Pointer presses show themselves at once; its own flag and enabling ask for this pass again, and
  // so does any change of the faders' generation.
  SetWantsLateUpdate(false);
  const uint64_t generation = GroupFader::InteractableGeneration();
  // Asks once per generation, so further passes in the same generation do not register again.
  if (watchGeneration_ != generation) {
    watchGeneration_ = generation;
    GroupFader::WakeOnInteractableChange(*this);
  }
}

void Selectable::ApplyVisual() {
  Graphic* g = targetGraphic();
  bool usable = IsInteractable();
  visualValid_ = true;
  shownUsable_ = usable;
  shownPressed_ = pressed_;
  if (g && transition == Transition::ColorTint) {
    // A touch game: no hover colour, the pointer is only over something while pressing it.
    g->SetTint(!usable ? colors.disabled : pressed_ ? colors.pressed : colors.normal);
  }
  if (transition == Transition::Scale) {
    Transform& t = g ? g->transform() : transform();
    bool want = pressed_ && usable;
    // scaled_ lets the rest scale be captured once per press. With a rest scale of 1 and
    // pressedScale 0.92, a second repaint while held would otherwise store 0.92 as the rest scale
    // and shrink to 0.8464.
    if (want && !scaled_) {
      restScale_ = t.localScale();
      t.SetLocalScale(restScale_ * pressedScale);
      scaled_ = true;
    } else if (!want && scaled_) {
      t.SetLocalScale(restScale_);
      scaled_ = false;
    }
  }
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != 0) return;
  Press();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace Engine
