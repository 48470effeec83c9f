/*
 * Flattens the trees of active canvases into one recorded frame of batches, draw items and clip
 * rectangles, which drawing and hit tests then read without walking the trees again. RebuildAll
 * compares change counts to decide whether to walk, Walk starts one traversal per root canvas, and
 * Visit recurses with the inherited state. The frame, the settled count, the counters and the
 * spare batches are function-local statics shared by everything here. Items refer to clips by
 * index, so those indices hold only until the next walk.
 */
#include "engine/ui/UISystem.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "engine/core/GroupFader.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Fonts.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {
namespace {

UIFrame& Frame() {
  static UIFrame f;
  return f;
}

// The change count the recorded frame stands for: set after a pass that found everything as it left
// it (its own writes changed nothing), so the next pass at that count would walk to the same frame.
constexpr uint64_t kNotSettled = ~uint64_t{0};
uint64_t& SettledAt() {
  static uint64_t at = kNotSettled;
  return at;
}

LayoutRebuilder::Stats& Counters() {
  static LayoutRebuilder::Stats s;
  return s;
}

// Passed by value down the tree, so what a node changes reaches its descendants but not its
// siblings. Batch and clip are indices because both vectors grow during the walk, and a clip of -1
// means unclipped.
struct VisitState {
  float alpha = 1;
  bool blocks = true;
  int clip = -1;
  size_t batch = 0;
  float pixelScale = 1;
  float refPpu = 100;
};

// The batches of the walk before, emptied: their lists keep their room for the next walk.
std::vector<UIBatch>& Spare() {
  static std::vector<UIBatch> s;
  return s;
}

// Climbs from the object to its root, appends the scene index, then reverses. Sibling index 2
// under a root with index 1 in the active scene gives {0, 1, 2}. Compared as vectors, a parent's
// path is a prefix of its descendants' paths and sorts before them.
void HierarchyPath(const GameObject& go, std::vector<int>& path) {
  path.clear();
  for (const GameObject* g = &go; g; g = g->parent()) path.push_back(g->siblingIndex());
  int sceneIndex = 2;
  if (World* w = World::CurrentOrNull()) {
    if (go.scene() == &w->activeScene()) sceneIndex = 0;
    else if (go.scene() == &w->persistentScene()) sceneIndex = 1;
  }
  path.push_back(sceneIndex);
  std::reverse(path.begin(), path.end());
}

// A recycled batch still carries its old canvas, order, path and raycast flag, so each is
// overwritten here; a field added to UIBatch needs the same. The result is an index because a
// later push_back may move the batches.
size_t NewBatch(Canvas& c) {
  UIFrame& f = Frame();
  UIBatch b;
  if (!Spare().empty()) {
    b = std::move(Spare().back());
    Spare().pop_back();
  }
  b.canvas = Handle<Canvas>(&c);
  b.sortingOrder = c.sortingOrder();
  HierarchyPath(c.gameObject(), b.hierarchy);
  auto* raycaster = c.gameObject().GetComponent<GraphicRaycaster>();
  // Taken from the canvas's own object, so a nested canvas with its own batch does not inherit the
  // raycaster of the canvas above it.
  b.raycast = raycaster && raycaster->enabled();
  f.batches.push_back(std::move(b));
  return f.batches.size() - 1;
}

// The parts of a node the layout pass cares about, found in one walk over its components by the kinds
// each was given when attached.
struct Parts {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  GroupFader* fader = nullptr;
  Mask* mask = nullptr;
  RectMask2D* rectMask = nullptr;
  LayoutGroup* group = nullptr;
  ContentSizeFitter* fitter = nullptr;
};

// The first enabled one of each, as GetComponent would find it.
Parts PartsOf(const GameObject& go) {
  Parts p;
  go.ForEachComponent([&p](Component* c) {
    namespace K = ComponentKind;
    const ComponentKinds k = c->kinds();
    if (!k || !c->enabled()) return;
    // The kind bit is the only check before each static_cast, so a component may carry only bits
    // of classes it really derives from.
    if ((k & K::Graphic) && !p.graphic) p.graphic = static_cast<Graphic*>(c);
    if ((k & K::Canvas) && !p.canvas) p.canvas = static_cast<Canvas*>(c);
    if ((k & K::GroupFader) && !p.fader) p.fader = static_cast<GroupFader*>(c);
    if ((k & K::Mask) && !p.mask) p.mask = static_cast<Mask*>(c);
    if ((k & K::RectMask2D) && !p.rectMask) p.rectMask = static_cast<RectMask2D*>(c);
    if ((k & K::LayoutGroup) && !p.group) p.group = static_cast<LayoutGroup*>(c);
    if ((k & K::ContentSizeFitter) && !p.fitter) p.fitter = static_cast<ContentSizeFitter*>(c);
  });
  return p;
}

RectTransform* AsRect(Transform& t) {
  if (typeid(t) == typeid(RectTransform)) return static_cast<RectTransform*>(&t);
  if (typeid(t) == typeid(Transform)) return nullptr;
  return dynamic_cast<RectTransform*>(&t);
}

void Visit(GameObject& go, const Parts& parts, const Rect& rect, const Affine2& m, VisitState st, bool isRoot) {
  UIFrame& f = Frame();
  ++f.nodesVisited;
  // The root already received its batch in Walk. A nested canvas switches only the batch;
  // inherited alpha and clip carry on into it.
  if (!isRoot && parts.canvas && parts.canvas->overrideSorting()) st.batch = NewBatch(*parts.canvas);
  if (GroupFader* fader = parts.fader) {
    // With an inherited alpha of 0.5 and a fader at 0.5, the result is 0.25, or 0.5 when parent
    // groups are ignored. Ignoring them can also turn blocking back on beneath a parent that
    // switched it off.
    if (fader->ignoreParentGroups()) {
      st.alpha = fader->alpha();
      st.blocks = fader->blocksRaycasts();
    } else {
      st.alpha *= fader->alpha();
      st.blocks = st.blocks && fader->blocksRaycasts();
    }
  }
  if (Graphic* g = parts.graphic) {
    UIDrawItem item;
    item.graphic = Handle<Graphic>(g);
    item.ctx = {m, rect, st.alpha, st.pixelScale, st.refPpu};
    item.screenToLocal = m.Inverse();
    if (item.screenToLocal) {
      const Rect b = Quad::Transformed(m, rect).Bounds();
      // The margin grows with the coordinates, as float rounding does. Bounds at (100, 200) sized
      // 300 by 400 give 1 + 0.001 * 1000 = 2, so the hit bounds start at (98, 198) and measure 304
      // by 404.
      const float margin = 1 + 1e-3f * (std::fabs(b.width) + std::fabs(b.height) + std::fabs(b.x) + std::fabs(b.y));
      item.hitBounds = {b.x - margin, b.y - margin, b.width + 2 * margin, b.height + 2 * margin};
    }
    // Read before this node's own mask is added below, so a mask's graphic is clipped only by
    // outer masks.
    item.clip = st.clip;
    item.blocksRaycasts = st.blocks;
    // A hidden mask graphic is still recorded, so it can still be hit.
    item.drawn = !(parts.mask && !parts.mask->showMaskGraphic());
    f.batches[st.batch].items.push_back(std::move(item));
  }
  if (parts.mask || parts.rectMask) {
    // Clips are axis-aligned: a rotated mask clips to its bounding box.
    Rect r = Quad::Transformed(m, rect).Bounds();
    if (st.clip >= 0) r = Intersect(f.clips[static_cast<size_t>(st.clip)], r);
    f.clips.push_back(r);
    st.clip = static_cast<int>(f.clips.size() - 1);
  }
  if (parts.group) parts.group->Arrange(rect);

  // The pass adds and removes nothing, so the children are walked in place.
  go.ForEachChild([&](GameObject* child) {
    if (!child->activeSelf()) return;
    Parts cp = PartsOf(*child);
    Transform& t = child->transform();
    Rect childRect = rect;
    Vec3 lp = t.localPosition();
    Vec2 pos{lp.x, lp.y};
    if (RectTransform* rt = AsRect(t)) {
      // The fitter runs before the parent rectangle is applied, so a size it sets counts in
      // childRect. The position is read again afterwards for the same reason. A child with a plain
      // Transform keeps the parent's rectangle.
      if (cp.fitter) cp.fitter->Fit(*rt, rect);
      childRect = rt->ApplyParentRect(rect);
      Vec3 np = rt->localPosition();
      pos = {np.x, np.y};
    }
    Visit(*child, cp, childRect, m * UILayoutMath::LocalMatrix(t, pos), st, false);
  });
}

}  // namespace

const UIFrame& LayoutRebuilder::frame() { return Frame(); }

// Both are reset together: with the count kept, a pass at that count and a matching screen size
// would take the emptied frame as settled.
void LayoutRebuilder::Clear() {
  Frame() = UIFrame{};
  SettledAt() = kNotSettled;
}

void LayoutRebuilder::Invalidate() { SettledAt() = kNotSettled; }

const LayoutRebuilder::Stats& LayoutRebuilder::stats() { return Counters(); }

void LayoutRebuilder::RebuildAll(Vec2 screenSize) {
  Canvas::SetScreenSize(screenSize);
  Fonts::TrimIfLarge();
  UIFrame& f = Frame();
  // Must precede reading the count, so that a changed setting makes the comparison below fail.
  if (LayoutSettings::Changed()) LayoutChanges::Note();
  const uint64_t before = LayoutChanges::Count();
  if (SettledAt() == before && f.screenSize == screenSize) {
    ++Counters().skipped;
    return;
  }
  ++Counters().walked;
  Walk(screenSize);
  // If the count goes from 41 to 42 during the walk, the next pass walks again; if that one leaves
  // it at 42, the pass after it is skipped.
  SettledAt() = LayoutChanges::Count() == before ? before : kNotSettled;
}

void LayoutRebuilder::Walk(Vec2 screenSize) {
  UIFrame& f = Frame();
  for (UIBatch& b : f.batches) {
    b.items.clear();
    Spare().push_back(std::move(b));
  }
  f.batches.clear();
  f.clips.clear();
  f.screenSize = screenSize;
  f.nodesVisited = 0;
  const Rect area = Canvas::screenArea();
  const Vec2 centre = area.center();
  for (Canvas* c : Canvas::ActiveCanvases()) {
    // Nested canvases are reached through their root's traversal.
    if (!c->isRootCanvas()) continue;
    float s = c->scaleFactor();
    // Size in canvas units: a 1920 by 1080 area at scale 2 gives 960 by 540. The rectangle below
    // then starts at (-480, -270), and the matrix scales it back over the whole area.
    Vec2 size{area.width / s, area.height / s};
    // A root canvas sits on the interface area's centre at its scale, so world positions of interface
    // objects (Transform::position) are screen pixels.
    Transform& t = c->transform();
    t.SetLocalPosition({centre.x, centre.y, 0});
    t.SetLocalRotation(Quat::Identity());
    t.SetLocalScale({s, s, 1});
    if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
      rt->SetAnchors({0, 0}, {0, 0});
      rt->SetPivot({0.5f, 0.5f});
      rt->SetSizeDelta(size);
    }
    VisitState st;
    st.pixelScale = s;
    st.refPpu = c->referencePixelsPerUnit();
    st.batch = NewBatch(*c);
    Rect rect{-size.x / 2, -size.y / 2, size.x, size.y};
    Affine2 m = Affine2::Translate(centre) * Affine2::Scale({s, s});
    // A failure ends only this canvas's traversal; items recorded before it stay in the frame.
    try {
      Visit(c->gameObject(), PartsOf(c->gameObject()), rect, m, st, true);
    } catch (const std::exception& e) {
      Log::Error("layout of canvas '{}' failed: {}", c->gameObject().Path(), e.what());
    }
  }
  // Sorting waits until all traversals are done, since they address batches by index. Clips are
  // not reordered, so item clip indices stay valid.
  std::stable_sort(f.batches.begin(), f.batches.end(), [](const UIBatch& p, const UIBatch& q) {
    if (p.sortingOrder != q.sortingOrder) return p.sortingOrder < q.sortingOrder;
    return p.hierarchy < q.hierarchy;
  });
}

namespace UIRenderer {

void Draw(RenderDevice& device) {
  const UIFrame& f = Frame();
  int activeClip = -1;
  for (const UIBatch& b : f.batches) {
    for (const UIDrawItem& item : b.items) {
      Graphic* g = item.graphic.Get();
      // Checked again because a graphic may have been destroyed or disabled since the walk.
      if (!g || !item.drawn || !g->isActiveAndEnabled()) continue;
      // At most one clip is pushed at a time, which suffices because each is already intersected
      // with its outer ones. Items with clips 0, 0, 1, -1 cause a push, nothing, a pop and push,
      // then a pop.
      if (item.clip != activeClip) {
        if (activeClip >= 0) device.PopClip();
        if (item.clip >= 0) device.PushClip(f.clips[static_cast<size_t>(item.clip)]);
        activeClip = item.clip;
      }
      try {
        g->Draw(device, item.ctx);
      } catch (const std::exception& e) {
        Log::Error("drawing '{}' failed: {}", g->gameObject().Path(), e.what());
      }
    }
  }
  if (activeClip >= 0) device.PopClip();
}

}  // namespace UIRenderer

namespace {

// Calls `hit` for each graphic under `point`, topmost first, until it answers false.
template <typename Hit>
void ForEachHit(Vec2 point, Hit&& hit) {
  const UIFrame& f = Frame();
  // Batches and items both run backwards, so what is drawn last is tested first.
  for (auto b = f.batches.rbegin(); b != f.batches.rend(); ++b) {
    if (!b->raycast || !b->canvas) continue;
    for (size_t i = b->items.size(); i-- > 0;) {
      const UIDrawItem& item = b->items[i];
      // What the pass recorded first, the graphic's own state after: most graphics are not under the point.
      if (!item.blocksRaycasts || !item.screenToLocal) continue;
      // Written as rejections, so bounds that are not numbers reject nothing.
      const Rect& hb = item.hitBounds;
      if (point.x < hb.x || point.y < hb.y || point.x > hb.x + hb.width || point.y > hb.y + hb.height) continue;
      if (item.clip >= 0 && !f.clips[static_cast<size_t>(item.clip)].Contains(point)) continue;
      Vec2 local = item.screenToLocal->Apply(point);
      const Rect& r = item.ctx.rect;
      // The exact test, edges included: the screen bounds of a rotated rectangle also cover
      // corners outside it, which this rejects.
      if (local.x < r.x || local.y < r.y || local.x > r.x + r.width || local.y > r.y + r.height) continue;
      Graphic* g = item.graphic.Get();
      if (!g || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
      if (!g->IsRaycastLocationValid(point)) continue;
      if (!hit(RaycastResult{Handle<GameObject>(&g->gameObject()), item.graphic, b->sortingOrder, static_cast<int>(i), point}))
        return;
    }
  }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 point) {
  std::vector<RaycastResult> out;
  ForEachHit(point, [&out](RaycastResult&& r) {
    out.push_back(std::move(r));
    return true;
  });
  return out;
}

// Answering false ends the search at the topmost hit; the result stays empty when nothing is hit.
std::optional<RaycastResult> EventSystem::RaycastFirst(Vec2 point) {
  std::optional<RaycastResult> first;
  ForEachHit(point, [&first](RaycastResult&& r) {
    first = std::move(r);
    return false;
  });
  return first;
}

}  // namespace Engine
