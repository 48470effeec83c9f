#pragma once
// Canvases: the roots of interface trees. A root canvas (no canvas above it) covers the whole screen
// as an overlay; its size in canvas units is the screen size divided by its scale factor, which a
// CanvasScaler on the same object derives from a reference resolution. A canvas inside another one is
// an ordinary rectangle of its parent, unless it overrides sorting: then it draws (and is hit-tested)
// at its own sortingOrder among all canvases. Canvases draw in sortingOrder, ties in hierarchy order.
//
// Only canvases with an enabled GraphicRaycaster take part in pointer ray casts.

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

namespace Engine {

class Canvas : public Behaviour {
 public:
  using KindClass = Canvas;
  static constexpr ComponentKinds kKind = ComponentKind::Canvas;

 protected:
  ComponentKinds Kinds() const override { return Behaviour::Kinds() | kKind; }

 public:
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    LayoutChanges::Note();
  }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) {
    if (v == overrideSorting_) return;
    overrideSorting_ = v;
    LayoutChanges::Note();
  }

  // Screen pixels per canvas unit: the CanvasScaler's answer for the current screen when there is one
  // on a root canvas, else the value set here (default 1). A nested canvas reports its root's.
  float scaleFactor() const;
  void SetScaleFactor(float s) {
    s = s > 0 ? s : 1;
    if (s == scaleFactor_) return;
    scaleFactor_ = s;
    LayoutChanges::Note();
  }
  // Reference pixels per unit of sprites (sprite pixels per canvas unit at ppu 100).
  float referencePixelsPerUnit() const;

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The size of a root canvas in canvas units.
  Vec2 canvasSize() const;
  // True for a root canvas or one that overrides sorting: it starts its own draw batch.
  bool formsBatch() const { return isRootCanvas() || overrideSorting_; }

  // The camera the view manager associates with the canvas. An overlay canvas does not draw through it;
  // it is kept for code that converts between the board and the interface.
  Handle<Component> worldCamera;
  float planeDistance = 100;

  // The size of the area the interface lays out in (set by the layout pass; default: the device's
  // screen). It is the whole screen unless the screen is wider than the widest shape allowed: then
  // it is the centred part of that shape, the full height.
  static Vec2 screenSize();
  static void SetScreenSize(Vec2 size);
  // The interface area in screen pixels (origin bottom-left) and the whole screen it lies in.
  static Rect screenArea();
  static Vec2 fullScreenSize();
  // The widest interface area allowed, width over height (0: the whole screen, the default).
  static void SetMaxAspect(float widthOverHeight);
  static float maxAspect();
  // The centred area of at most `maxAspect` width over height inside a screen (whole when 0).
  static Rect AreaFor(Vec2 screen, float maxAspect);

  // Enabled canvases on active objects, in no particular order.
  static std::vector<Canvas*> ActiveCanvases();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1;
};

class CanvasScaler : public Component {
  LayoutSettings::Watched watched_{this};

 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0: match the width, 1: match the height, in between: a logarithmic blend.
  float matchWidthOrHeight = 0;
  // ConstantPixelSize: the fixed factor.
  float scaleFactor = 1;
  float referencePixelsPerUnit = 100;

  // Screen pixels per canvas unit for a screen of `screen` pixels.
  float Compute(Vec2 screen) const;
  static float ScaleWithScreenSize(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match);
};

// Marks a canvas as hit-tested by pointer ray casts.
class GraphicRaycaster : public Component {};

}  // namespace Engine
