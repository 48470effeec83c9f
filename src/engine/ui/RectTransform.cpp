/*
 * Turns anchors, pivot, offsets and size into a rectangle and a local position, and maps that
 * rectangle to the screen. The anchored position and the plain local position describe the same
 * place, so the last written position is remembered to tell which of them moved. The geometry
 * queries walk up the parents on each call instead of reading stored results, and so hold before
 * the next layout pass.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/ui/Canvas.hpp"

namespace Engine {

RectTransform::RectTransform(GameObject& owner) : Transform(owner) {}

// Detects a move made through the plain local position by comparing it with the last one written
// here, then carries it over to the anchored position. With the anchor reference at x 50 and 60
// written, a move to 80 gives an anchored x of 30. A change of z alone is ignored.
void RectTransform::SyncFromTransform() const {
  Vec3 p = localPosition();
  if (p.x != written_.x || p.y != written_.y) {
    anchoredPosition_ = Vec2{p.x, p.y} - anchorRef_;
    written_ = p;
  }
}

Vec2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  SyncFromTransform();
  if (anchoredPosition_ != v) LayoutChanges::Note();
  anchoredPosition_ = v;
  // Move at once with the anchors of the last placement, so world positions read before the next
  // layout pass are already right for a parent that kept its size.
  Vec3 p = localPosition();
  // Recording the position before setting it keeps the next sync from taking this for an outside
  // move; z is carried through.
  written_ = {anchorRef_.x + v.x, anchorRef_.y + v.y, p.z};
  SetLocalPosition(written_);
}

Vec2 RectTransform::offsetMin() const {
  Vec2 ap = anchoredPosition();
  return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::offsetMax() const {
  Vec2 ap = anchoredPosition();
  return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // Must come before the snapshot, which reads the stored anchored position directly: a move
  // already made elsewhere would otherwise count as a change of this call.
  SyncFromTransform();
  const Shape before = shape();
  // Measured before the size changes, because the offset depends on it. With pivot 0.5, size delta
  // 100 and anchored x 10, the offsets are -40 and 60. Setting the minimum to -20 gives d = 20,
  // size delta 80 and anchored x 20, which leaves the maximum at 60.
  Vec2 d = v - offsetMin();
  sizeDelta_ = sizeDelta_ - d;
  SetAnchoredPosition(anchoredPosition() + Vec2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)});
  // Still needed after the call above: with pivot 1 the position stays put and only the size
  // changes.
  NoteIfChanged(before);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  SyncFromTransform();
  const Shape before = shape();
  Vec2 d = v - offsetMax();
  // The maximum corner moves by d, so the size grows by d and the pivot's share of it goes to the
  // position, which holds the minimum corner still.
  sizeDelta_ = sizeDelta_ + d;
  SetAnchoredPosition(anchoredPosition() + Vec2{d.x * pivot_.x, d.y * pivot_.y});
  NoteIfChanged(before);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Shape before = shape();
  Rect p = parentRect();
  if (axis == Axis::Horizontal) {
    // Solves the size formula in Place for the size delta: a parent 400 wide with anchors 0.25 and
    // 0.75 and a wanted size of 150 gives -50.
    sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
  } else {
    sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
  }
  NoteIfChanged(before);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  SyncFromTransform();
  const Shape before = shape();
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool far = edge == Edge::Right || edge == Edge::Top;
  float a = far ? 1.0f : 0.0f;
  // Read whole, so the axis not being set keeps its position.
  Vec2 ap = anchoredPosition();
  if (horizontal) {
    anchorMin_.x = anchorMax_.x = a;
    sizeDelta_.x = size;
    // The position is that of the pivot, not the edge. For the right edge, inset 10, size 100 and
    // pivot 0.5 give -60, which puts the right side at -10 from the anchor.
    ap.x = far ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = a;
    sizeDelta_.y = size;
    ap.y = far ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  SetAnchoredPosition(ap);
  NoteIfChanged(before);
}

void RectTransform::Stretch() {
  SyncFromTransform();
  const Shape before = shape();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  SetAnchoredPosition({0, 0});
  NoteIfChanged(before);
}

RectTransform::Placement RectTransform::Place(const Rect& p, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 anchoredPosition,
                                              Vec2 sizeDelta) {
  float w = p.width * (aMax.x - aMin.x) + sizeDelta.x;
  float h = p.height * (aMax.y - aMin.y) + sizeDelta.y;
  // The reference point is the pivot's share of the anchor rectangle. For a parent from x -200,
  // 400 wide, anchors 0.25 and 0.75 and pivot 0.5, it is 0; an anchored x of 10 and size delta 20
  // then give position 10 and a rectangle from -110, 220 wide.
  Vec2 ref{p.x + p.width * (aMin.x + (aMax.x - aMin.x) * pivot.x), p.y + p.height * (aMin.y + (aMax.y - aMin.y) * pivot.y)};
  return {{-pivot.x * w, -pivot.y * h, w, h}, ref + anchoredPosition};
}

Rect RectTransform::ApplyParentRect(const Rect& parentRect) {
  // Takes in a tween's move first; otherwise the placement below would overwrite it.
  SyncFromTransform();
  Placement pl = Place(parentRect, anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
  // Kept so that later syncs and position changes can convert between the two positions without
  // the parent's rectangle.
  anchorRef_ = pl.position - anchoredPosition_;
  Vec3 cur = localPosition();
  if (cur.x != pl.position.x || cur.y != pl.position.y) {
    written_ = {pl.position.x, pl.position.y, cur.z};
    SetLocalPosition(written_);
  } else {
    written_ = cur;
  }
  return pl.rect;
}

Rect RectTransform::parentRect() const {
  const GameObject* p = gameObject().parent();
  return p ? UILayoutMath::RectOf(*p) : Rect{};
}

Rect RectTransform::rect() const { return UILayoutMath::RectOf(gameObject()); }

Affine2 RectTransform::localToScreen() const { return UILayoutMath::LocalToScreen(gameObject()); }

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
  Quad q = Quad::Transformed(localToScreen(), rect());
  return {q.bl, q.tl, q.tr, q.br};
}

Rect RectTransform::screenRect() const { return Quad::Transformed(localToScreen(), rect()).Bounds(); }

Rect RectTransform::canvasRect() const {
  Rect s = screenRect();
  Canvas* root = UILayoutMath::RootCanvasOf(gameObject());
  float k = root ? root->scaleFactor() : 1;
  return {s.x / k, s.y / k, s.width / k, s.height / k};
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  auto inv = localToScreen().Inverse();
  if (!inv) return false;
  local = inv->Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  if (!ScreenPointToLocal(screen, local)) return false;
  Rect r = rect();
  // Tested in local space, so a turned rectangle is hit by its true shape and not its screen
  // bounds. Points on the edges count as inside.
  return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

RectTransform& EnsureRectTransform(GameObject& go) {
  if (auto* rt = dynamic_cast<RectTransform*>(&go.transform())) return *rt;
  return go.ReplaceTransform<RectTransform>();
}

namespace UILayoutMath {

Canvas* RootCanvasOf(const GameObject& go) {
  Canvas* root = nullptr;
  for (const GameObject* g = &go; g; g = g->parent()) {
    // The walk goes on past a match, so the outermost enabled canvas wins.
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

namespace {
// A root canvas covers the screen, centred on its pivot.
bool IsRootCanvas(const GameObject& go, Canvas** out) {
  auto* c = go.GetComponent<Canvas>();
  if (!c || !c->enabled() || !c->isRootCanvas()) return false;
  *out = c;
  return true;
}
}  // namespace

Rect RectOf(const GameObject& go) {
  Canvas* c = nullptr;
  if (IsRootCanvas(go, &c)) {
    Vec2 s = c->canvasSize();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
  }
  const GameObject* parent = go.parent();
  Rect pr = parent ? RectOf(*parent) : Rect{};
  if (auto* rt = dynamic_cast<const RectTransform*>(&go.transform())) {
    // The anchored position getter syncs first, so a plain local move is seen here too.
    return RectTransform::Place(pr, rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(), rt->sizeDelta()).rect;
  }
  return pr;
}

Affine2 LocalMatrix(const Transform& t, Vec2 position) {
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  // An overlay sees the tree from the front: a turn about x or y shows as a squeeze of the 2D axes.
  Vec3 ax = q.Rotate({s.x, 0, 0});
  Vec3 ay = q.Rotate({0, s.y, 0});
  return {ax.x, ax.y, ay.x, ay.y, position.x, position.y};
}

Affine2 LocalToScreen(const GameObject& go) {
  Canvas* c = nullptr;
  if (IsRootCanvas(go, &c)) {
    float k = c->scaleFactor();
    // The recursion ends here, so a root canvas's own transform and its parents play no part.
    return Affine2::Translate(Canvas::screenArea().center()) * Affine2::Scale({k, k});
  }
  const GameObject* parent = go.parent();
  Affine2 up = parent ? LocalToScreen(*parent) : Affine2::Identity();
  Vec3 lp = go.transform().localPosition();
  Vec2 pos{lp.x, lp.y};
  if (auto* rt = dynamic_cast<const RectTransform*>(&go.transform())) {
    Rect pr = parent ? RectOf(*parent) : Rect{};
    // Placed afresh, because the stored local position may still reflect the parent's size at the
    // last layout pass.
    pos = RectTransform::Place(pr, rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(), rt->sizeDelta()).position;
  }
  // The object's own matrix applies first, then its parent's.
  return up * LocalMatrix(go.transform(), pos);
}

}  // namespace UILayoutMath
}  // namespace Engine
