#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging and by the wheel. Elastic
// movement lets the content be pulled past its edges and springs it back; clamped movement stops at
// the edges; inertia keeps a released drag gliding. Put a RectMask2D (or Mask) on the viewport to clip
// the content. normalizedPosition is 0 at the left / bottom edge of the content and 1 at the right / top.

#include <string>

#include "engine/render/Geometry.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UIEvent.hpp"

namespace Engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content() const;
  void SetContent(RectTransform* rt);
  // The viewport; default: the scroll view's own rectangle.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* rt);

  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  // Canvas units per wheel step.
  float scrollSensitivity = 60;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 v) {
    SetHorizontalNormalizedPosition(v.x);
    SetVerticalNormalizedPosition(v.y);
  }
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

  UIEvent<Vec2> onValueChanged;

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  // The pull on content dragged `overStretching` units past an edge of a view `viewSize` long.
  static float RubberDelta(float overStretching, float viewSize);

  // Child paths resolved when the view wakes (templates name them).
  std::string contentPath;
  std::string viewportPath;

  // Content and view rectangles in the viewport's local space (min corner, size).
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  Bounds viewBounds() const;
  Bounds contentBounds() const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalized(float value, int axis);

  Handle<GameObject> content_;
  Handle<GameObject> viewport_;
  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  Vec2 prevPosition_;
  Vec2 prevNormalized_{-1, -1};
};

}  // namespace Engine
