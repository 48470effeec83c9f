#pragma once
// The interface's per-frame passes.
//
// LayoutRebuilder::RebuildAll (the runtime's layout phase) walks every root canvas top-down: applies
// canvas scalers, layout groups and size fitters, places every RectTransform, multiplies group fader
// alpha, intersects mask clips, and records each enabled graphic with its screen transform in draw
// batches (one per root canvas or sorting-override canvas, ordered by sortingOrder, then hierarchy).
// UIRenderer::Draw draws those batches; EventSystem::RaycastAll hit-tests them topmost first. Objects
// created after the layout pass of a frame are laid out, drawn and hit in the next one.

#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/render/Geometry.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {

class Canvas;
class RenderDevice;
class RectTransform;

struct UIDrawItem {
  Handle<Graphic> graphic;
  UIDrawContext ctx;
  std::optional<Affine2> screenToLocal;  // none when the transform collapses (scale 0)
  // Screen bounds of the rectangle with a margin for rounding: a point outside cannot hit it, so ray
  // casts pass it without mapping the point into its local space.
  Rect hitBounds;
  int clip = -1;  // index into UIFrame::clips
  bool blocksRaycasts = true;
  bool drawn = true;
};

struct UIBatch {
  Handle<Canvas> canvas;
  int sortingOrder = 0;
  std::vector<int> hierarchy;  // scene and sibling indices from the root, for stable ordering
  bool raycast = false;
  std::vector<UIDrawItem> items;
};

struct UIFrame {
  std::vector<UIBatch> batches;  // in draw order
  std::vector<Rect> clips;       // screen rectangles, already intersected with their outer clips
  Vec2 screenSize;
  int nodesVisited = 0;
};

// The pass walks the trees only when something it reads changed since the last walk (LayoutChanges,
// engine/core/Object.hpp); otherwise the recorded frame already is what a walk would record.
class LayoutRebuilder {
 public:
  static void RebuildAll(Vec2 screenSize);
  // What the last pass recorded.
  static const UIFrame& frame();
  // Forgets the recorded frame (tests).
  static void Clear();
  // The next pass walks whatever the change count says (after editing a public layout setting).
  static void Invalidate();

  struct Stats {
    uint64_t walked = 0;   // passes that walked the trees
    uint64_t skipped = 0;  // passes that found nothing changed
  };
  static const Stats& stats();

 private:
  static void Walk(Vec2 screenSize);
};

namespace UIRenderer {
// Draws the recorded batches (the device's frame must have begun).
void Draw(RenderDevice& device);
}  // namespace UIRenderer

}  // namespace Engine
