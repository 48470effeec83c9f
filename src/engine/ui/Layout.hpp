#pragma once
// Automatic layout, applied by the layout pass top-down before children are placed:
// HorizontalLayoutGroup / VerticalLayoutGroup line their (active, RectTransform) children up along one
// axis with padding, spacing and alignment, optionally sizing them to their preferred sizes and
// stretching them to fill; ContentSizeFitter sizes its own object to its preferred size (a list's
// content growing with its entries); LayoutElement overrides the preferred size or leaves an object
// out of its group. Preferred sizes come from LayoutElement, then a layout group (its children summed),
// then the object's graphic (a text's extent, a sprite's native size).

#include "engine/core/Object.hpp"
#include "engine/render/Geometry.hpp"
#include "engine/ui/TextLayout.hpp"

namespace Engine {

class RectTransform;

class LayoutElement : public Component {
  LayoutSettings::Watched watched_{this};

 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;   // negative: no preference
  float preferredHeight = -1;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
  LayoutSettings::Watched watched_{this};

 public:
  using KindClass = LayoutGroup;
  static constexpr ComponentKinds kKind = ComponentKind::LayoutGroup;

 protected:
  ComponentKinds Kinds() const override { return Component::Kinds() | kKind; }

 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  virtual bool vertical() const = 0;
  // Places the laid-out children inside `rect`, the group's own rectangle.
  void Arrange(const Rect& rect);
  // Preferred size of the group: its children along the axis plus spacing and padding. `width`:
  // the width the group will have (for wrapped texts), or negative.
  Vec2 Preferred(float width) const;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return true; }
};

class ContentSizeFitter : public Component {
  LayoutSettings::Watched watched_{this};

 public:
  using KindClass = ContentSizeFitter;
  static constexpr ComponentKinds kKind = ComponentKind::ContentSizeFitter;

 protected:
  ComponentKinds Kinds() const override { return Component::Kinds() | kKind; }

 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  // Resizes the object's rectangle (placed in `parentRect`) to its preferred size.
  void Fit(RectTransform& rt, const Rect& parentRect);
};

namespace LayoutSettings {
// Whether a listed component's settings differ from those seen at the last call (remembering the new
// ones). Every layout pass asks, whether it walks or not.
bool Changed();
}  // namespace LayoutSettings

namespace LayoutUtility {
// Preferred size in canvas units (negative on an axis without one). `width`: the width the object will
// have, used for the height of wrapped text; negative: its current width.
Vec2 GetPreferredSize(const GameObject& go, float width = -1);
}  // namespace LayoutUtility

}  // namespace Engine
