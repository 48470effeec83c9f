#pragma once
// Clipping of a subtree to a rectangle. RectMask2D clips the children of its object to the object's
// rectangle; Mask does the same with the graphic on its object as the mask (its rectangle: the
// renderer has no stencil, so a mask is always rectangular) and can hide that graphic. Clipping also
// applies to pointer ray casts: a clipped-away part of a child cannot be hit. Nested masks intersect.

#include "engine/core/Object.hpp"

namespace Engine {

class RectMask2D : public Component {
 public:
  using KindClass = RectMask2D;
  static constexpr ComponentKinds kKind = ComponentKind::RectMask2D;

 protected:
  ComponentKinds Kinds() const override { return Component::Kinds() | kKind; }
};

class Mask : public Component {
 public:
  using KindClass = Mask;
  static constexpr ComponentKinds kKind = ComponentKind::Mask;

 protected:
  ComponentKinds Kinds() const override { return Component::Kinds() | kKind; }

 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool v) {
    if (v == showMaskGraphic_) return;
    showMaskGraphic_ = v;
    LayoutChanges::Note();
  }

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace Engine
