#pragma once
// The transform of interface objects: a rectangle placed relative to its parent's rectangle.
//
// anchorMin/anchorMax are fractions of the parent rectangle (equal: a point, different: a stretch);
// pivot is the fraction of the own rectangle that stays put when it resizes or turns; anchoredPosition
// is where the pivot sits relative to the anchors (the pivot's share of the anchor rectangle);
// sizeDelta is the size beyond the anchor rectangle. Units are canvas units (the reference canvas is
// 1080 x 1920), y up; rect() is relative to the pivot.
//
// The layout pass (LayoutRebuilder) writes localPosition from these every frame. Code that moves the
// plain local position (a tween, SetLocalPosition) moves the anchored position with it, so both ways of
// moving an interface object work.
//
// Install with `go->ReplaceTransform<RectTransform>()` or `EnsureRectTransform(*go)`.

#include <array>

#include "engine/core/Object.hpp"
#include "engine/render/Geometry.hpp"

namespace Engine {

class Canvas;

class RectTransform : public Transform {
 public:
  explicit RectTransform(GameObject& owner);

  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v) { Put(anchorMin_, v); }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v) { Put(anchorMax_, v); }
  void SetAnchors(Vec2 min, Vec2 max) { Put(anchorMin_, min), Put(anchorMax_, max); }
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v) { Put(pivot_, v); }
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v) { Put(sizeDelta_, v); }
  // Corners of the rectangle relative to the anchor corners (lower-left / upper-right).
  Vec2 offsetMin() const;
  void SetOffsetMin(Vec2 v);
  Vec2 offsetMax() const;
  void SetOffsetMax(Vec2 v);
  // Makes the rectangle `size` long on `axis` whatever the parent's size, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge, `inset` in from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Full stretch over the parent with no offsets.
  void Stretch();

  // ---- computed (always from the current state of the tree)
  Rect rect() const;            // canvas units, relative to the pivot
  Vec2 size() const { Rect r = rect(); return {r.width, r.height}; }
  Rect parentRect() const;      // the rectangle this one is placed in
  Affine2 localToScreen() const;
  // bottom-left, top-left, top-right, bottom-right, in screen pixels.
  std::array<Vec2, 4> GetWorldCorners() const;
  Rect screenRect() const;      // screen pixels (bounds of the corners)
  Rect canvasRect() const;      // units of the root canvas, from its bottom-left corner
  // The screen point in this rectangle's local space (false when the transform cannot be inverted).
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Pure placement maths: the rectangle (relative to the pivot) and where the pivot lands in the
  // parent's local space, for a parent rectangle in that space.
  struct Placement {
    Rect rect;
    Vec2 position;
  };
  static Placement Place(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                         Vec2 sizeDelta);

  // Layout pass: places this rectangle in `parentRect` and writes the local position.
  Rect ApplyParentRect(const Rect& parentRect);

 private:
  static void Put(Vec2& field, Vec2 v) {
    if (field == v) return;
    field = v;
    LayoutChanges::Note();
  }
  // What the setters below compare before and after, to note a real change only.
  struct Shape {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    bool operator==(const Shape&) const = default;
  };
  Shape shape() const { return {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_}; }
  void NoteIfChanged(const Shape& before) const {
    if (!(shape() == before)) LayoutChanges::Note();
  }
  void SyncFromTransform() const;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 anchoredPosition_{};
  mutable Vec2 anchorRef_{};  // where the anchors put the pivot at the last placement
  mutable Vec3 written_{};    // the local position the last placement wrote
};

// The object's RectTransform, installed in place of a plain Transform when needed. Do not hold a
// reference to the old transform across this call.
RectTransform& EnsureRectTransform(GameObject& go);

namespace UILayoutMath {
// The rectangle of any object inside a canvas: a root canvas covers the screen, a RectTransform is
// placed in its parent's rectangle, any other object shares its parent's.
Rect RectOf(const GameObject& go);
// Local space of `go` -> screen pixels.
Affine2 LocalToScreen(const GameObject& go);
// The 2D part of the object's own local matrix (position, rotation, scale), for the layout pass.
Affine2 LocalMatrix(const Transform& t, Vec2 position);
// The root canvas above (or on) `go`, or nullptr.
Canvas* RootCanvasOf(const GameObject& go);
}  // namespace UILayoutMath

}  // namespace Engine
