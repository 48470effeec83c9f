/*
 * Keeps a list of enabled canvases and works out the interface area and the scale of each canvas.
 * Screen size and widest aspect are shared by all canvases, and the area is computed from them on
 * each call, so there is no cached area to refresh. Scale queries climb to the root canvas and use
 * its enabled scaler, or else its own factor. Setters that change something, enabling and
 * disabling report to LayoutChanges.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/device/Device.hpp"

namespace Engine {
namespace {

// Holds handles, so a destroyed canvas reads as empty here instead of leaving a dangling pointer.
std::vector<Handle<Canvas>>& Registry() {
  static std::vector<Handle<Canvas>> r;
  return r;
}

struct ScreenState {
  bool set = false;
  Vec2 size;
  float maxAspect = 0;
};
ScreenState& Screen() {
  static ScreenState s;
  return s;
}

}  // namespace

Vec2 Canvas::fullScreenSize() {
  if (Screen().set) return Screen().size;
  return {static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())};
}

Rect Canvas::AreaFor(Vec2 screen, float maxAspect) {
  if (maxAspect <= 0 || screen.y <= 0 || screen.x <= screen.y * maxAspect) return {0, 0, screen.x, screen.y};
  // Whole pixels, so the area's edges and the texts in it stay on the pixel grid.
  const float w = std::round(screen.y * maxAspect);
  // For a 2001 by 1000 screen and maxAspect 0.75, w is 750 and the left edge is floor(625.5) =
  // 625; the odd pixel goes to the right margin.
  return {std::floor((screen.x - w) / 2), 0, w, screen.y};
}

Rect Canvas::screenArea() { return AreaFor(fullScreenSize(), Screen().maxAspect); }

Vec2 Canvas::screenSize() {
  const Rect a = screenArea();
  return {a.width, a.height};
}

void Canvas::SetMaxAspect(float widthOverHeight) {
  // Zero, negative and NaN all become 0, meaning no limit, so the comparison below works on one
  // form.
  const float aspect = widthOverHeight > 0 ? widthOverHeight : 0;
  if (aspect == Screen().maxAspect) return;
  Screen().maxAspect = aspect;
  LayoutChanges::Note();
}

float Canvas::maxAspect() { return Screen().maxAspect; }

void Canvas::SetScreenSize(Vec2 size) {
  // A size with either side at zero or below ends the override, and fullScreenSize reads the
  // device again.
  const bool set = size.x > 0 && size.y > 0;
  if (set == Screen().set && size == Screen().size) return;
  Screen().set = set;
  Screen().size = size;
  LayoutChanges::Note();
}

void Canvas::OnEnable() {
  LayoutChanges::Note();
  auto& r = Registry();
  // Drops dead handles only; the canvas's own earlier entry is removed by OnDisable, which keeps
  // it listed once.
  r.erase(std::remove_if(r.begin(), r.end(), [](const Handle<Canvas>& h) { return !h; }), r.end());
  r.emplace_back(this);
}

void Canvas::OnDisable() {
  LayoutChanges::Note();
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; }), r.end());
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  for (const auto& h : Registry()) {
    if (Canvas* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}

bool Canvas::isRootCanvas() const {
  for (const GameObject* g = gameObject().parent(); g; g = g->parent()) {
    // A disabled canvas above does not count, so a canvas below only disabled ones is itself a
    // root.
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const GameObject* g = gameObject().parent(); g; g = g->parent()) {
    // The climb goes on after a match, so the last one kept is the outermost enabled canvas.
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

float Canvas::scaleFactor() const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  if (auto* scaler = root->gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->Compute(screenSize());
  return root->scaleFactor_;
}

float Canvas::referencePixelsPerUnit() const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  if (auto* scaler = root->gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled() && scaler->referencePixelsPerUnit > 0)
    return scaler->referencePixelsPerUnit;
  return 100;
}

Vec2 Canvas::canvasSize() const {
  float s = scaleFactor();
  Vec2 screen = screenSize();
  // A 1080 by 1920 screen at factor 1.5 gives 720 by 1280 units. The factor is always above zero,
  // as SetScaleFactor and Compute both replace other values with 1.
  return {screen.x / s, screen.y / s};
}

float CanvasScaler::Compute(Vec2 screen) const {
  float s = uiScaleMode == ScaleMode::ConstantPixelSize
                ? scaleFactor
                : ScaleWithScreenSize(screen, referenceResolution, screenMatchMode, matchWidthOrHeight);
  return s > 0 && std::isfinite(s) ? s : 1;
}

float CanvasScaler::ScaleWithScreenSize(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  float sx = screen.x / reference.x, sy = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::Expand:
      // The whole reference canvas stays visible: the smaller factor.
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      // The larger factor keeps the canvas within the reference size on both axes: a 2160 by 1920
      // screen against 1080 by 1920 gives max(2, 1) = 2, a canvas of 1080 by 960.
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blend in log space, so a screen twice as wide and half as high gives 1 at match 0.5.
      float m = std::clamp(match, 0.0f, 1.0f);
      float logW = std::log2(sx), logH = std::log2(sy);
      // With sx 4, sy 1 and m 0.5 the logs are 2 and 0, the blend is 1 and the factor is 2, where
      // a plain average would give 2.5.
      return std::exp2(logW + (logH - logW) * m);
    }
  }
}

}  // namespace Engine
