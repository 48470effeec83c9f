/*
 * Turns sprite renderers into a sorted list of draw items for a camera. CollectVisible walks the
 * active and persistent scenes, drops what is inactive, masked out, transparent or out of view,
 * and converts the geometry from LocalOutline and LocalQuads to world space. The outline serves
 * for culling and bounds, the quads for drawing, and both measure from the sprite's pivot. The
 * sort goes by sorting layer, then order, then depth, then hierarchy position. Sprite lookup by
 * atlas and name goes through one resolver shared by the process.
 */
#include "engine/world/SpriteRenderer.hpp"

#include <algorithm>
#include <numeric>

#include "engine/core/GroupFader.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/Layers.hpp"

namespace Engine {
namespace {

SpriteRenderer::SpriteResolver& Resolver() {
  static SpriteRenderer::SpriteResolver r;
  return r;
}

// The fallback of 100 keeps the size divisions away from zero and negative values.
float PixelsPerUnit(const Sprite& s) { return s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.0f; }

// Local extent of a sprite of size w x h around its pivot.
struct Box2 {
  float x0, y0, x1, y1;
};

Box2 AroundPivot(const Sprite& s, float w, float h) {
  // The pivot is a fraction of the size and lands on the local origin: pivot (0.5, 0) with size 2
  // x 1 spans x -1..1 and y 0..1.
  float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h;
  return {x0, y0, x0 + w, y0 + h};
}

// Borders of a sliced sprite that do not fit the drawn size shrink in proportion, as a sliced image
// smaller than its corners would otherwise turn inside out.
void FitBorders(float& a, float& b, float available) {
  float sum = a + b;
  if (sum > available && sum > 0) {
    // Borders 3 and 1 in a width of 2 give k = 0.5, so they become 1.5 and 0.5 and just meet.
    float k = available / sum;
    a *= k;
    b *= k;
  }
}

}  // namespace

bool SpriteRenderer::SetSortingLayerID(int id) {
  // An unknown id is logged and the renderer keeps its previous layer.
  if (!SortingLayer::IsValid(id)) {
    Log::Error("SpriteRenderer on '{}': unknown sorting layer id {}", gameObject().Path(), id);
    return false;
  }
  sortingLayer_ = id;
  return true;
}

std::string SpriteRenderer::sortingLayerName() const { return SortingLayer::NameOf(sortingLayer_); }

bool SpriteRenderer::SetSortingLayerName(const std::string& name) {
  auto id = SortingLayer::IdOf(name);
  if (!id) {
    Log::Error("SpriteRenderer on '{}': unknown sorting layer \"{}\"", gameObject().Path(), name);
    return false;
  }
  sortingLayer_ = *id;
  return true;
}

// Corners run bottom-left, bottom-right, top-right, top-left before flipping. Without a sprite all
// four are the default point.
std::array<Vec3, 4> SpriteRenderer::LocalOutline() const {
  std::array<Vec3, 4> out{};
  if (!sprite_) return out;
  const Sprite& s = *sprite_;
  float ppu = PixelsPerUnit(s);
  // A sliced sprite uses size_ only when both sides are positive; otherwise it falls back to the
  // sprite's natural size.
  bool sliced = drawMode_ == SpriteDrawMode::Sliced && size_.x > 0 && size_.y > 0;
  float w = sliced ? size_.x : s.rect.width / ppu, h = sliced ? size_.y : s.rect.height / ppu;
  Box2 b = AroundPivot(s, w, h);
  // Negating coordinates mirrors about the pivot, not the middle, so a sprite with an off-centre
  // pivot also shifts to the other side.
  float fx = flipX_ ? -1.0f : 1.0f, fy = flipY_ ? -1.0f : 1.0f;
  out = {Vec3{b.x0 * fx, b.y0 * fy, 0}, Vec3{b.x1 * fx, b.y0 * fy, 0}, Vec3{b.x1 * fx, b.y1 * fy, 0},
         Vec3{b.x0 * fx, b.y1 * fy, 0}};
  return out;
}

std::vector<SpriteQuad> SpriteRenderer::LocalQuads() const {
  std::vector<SpriteQuad> quads;
  if (!sprite_) return quads;
  const Sprite& s = *sprite_;
  if (drawMode_ == SpriteDrawMode::Simple) {
    quads.push_back({LocalOutline(), s.rect});
    return quads;
  }
  float ppu = PixelsPerUnit(s);
  float w = size_.x > 0 && size_.y > 0 ? size_.x : s.rect.width / ppu;
  float h = size_.x > 0 && size_.y > 0 ? size_.y : s.rect.height / ppu;
  Box2 b = AroundPivot(s, w, h);
  // Border is left, bottom, right, top in texture pixels.
  float l = s.border.x / ppu, bo = s.border.y / ppu, r = s.border.z / ppu, t = s.border.w / ppu;
  // Only the drawn borders shrink. The texel columns and rows below still use the full borders, so
  // a squeezed corner shows its whole picture, scaled down.
  FitBorders(l, r, w);
  FitBorders(bo, t, h);
  const float xs[4] = {b.x0, b.x0 + l, b.x1 - r, b.x1};
  const float ys[4] = {b.y0, b.y0 + bo, b.y1 - t, b.y1};  // bottom to top
  const Rect& px = s.rect;
  const float us[4] = {px.x, px.x + s.border.x, px.x + px.width - s.border.z, px.x + px.width};
  // Texture rows run from the top: the bottom strip of the picture is the last rows of the rect.
  const float vs[4] = {px.y + px.height, px.y + px.height - s.border.y, px.y + s.border.w, px.y};
  float fx = flipX_ ? -1.0f : 1.0f, fy = flipY_ ? -1.0f : 1.0f;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float x0 = xs[col], x1 = xs[col + 1], y0 = ys[row], y1 = ys[row + 1];
      // Empty cells are skipped: a sprite without borders yields just the middle quad.
      if (x1 - x0 <= 0 || y1 - y0 <= 0) continue;
      SpriteQuad q;
      q.corners = {Vec3{x0 * fx, y0 * fy, 0}, Vec3{x1 * fx, y0 * fy, 0}, Vec3{x1 * fx, y1 * fy, 0},
                   Vec3{x0 * fx, y1 * fy, 0}};
      // The rect starts at its smallest v, which is the strip's upper edge. For a rect at y 0 of
      // height 100 with bottom border 10 and top border 20, vs is 100, 90, 20, 0, and the bottom
      // strip starts at 90 with height 10.
      q.texels = {us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
      quads.push_back(q);
    }
  }
  return quads;
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return Bounds(transform().position(), {});
  Matrix4x4 m = LocalToWorldMatrix(transform());
  auto outline = LocalOutline();
  // Starting at a real corner keeps the world origin out of the box.
  Bounds b(m.MultiplyPoint(outline[0]), {});
  for (Vec3 p : outline) b.Encapsulate(m.MultiplyPoint(p));
  return b;
}

std::vector<DrawItem> SpriteRenderer::CollectVisible(const Camera& camera) {
  std::vector<DrawItem> items;
  World* world = World::CurrentOrNull();
  if (!world) return items;
  const uint32_t mask = camera.cullingMask();
  const Vec3 eye = camera.transform().position();
  const Vec3 forward = camera.forward();

  auto visit = [&](const GameObject& go) {
    // This skips only the object itself; the walk below still visits its children, which may be on
    // another layer.
    if (!LayerMask::Includes(mask, go.layer())) return;
    for (Component* c : go.Components()) {
      auto* r = dynamic_cast<SpriteRenderer*>(c);
      // Checking enabled() is enough here, because the walk has already dropped objects that are
      // inactive in the hierarchy.
      if (!r || !r->enabled() || !r->sprite_) continue;
      float alpha = r->color_.a * GroupFader::EffectiveAlpha(go);
      if (alpha <= 0) continue;
      DrawItem item;
      item.localToWorld = LocalToWorldMatrix(go.transform());
      auto outline = r->LocalOutline();
      for (size_t i = 0; i < 4; ++i) item.corners[i] = item.localToWorld.MultiplyPoint(outline[i]);
      if (!camera.OverlapsView(item.corners)) continue;
      item.renderer = r;
      item.sprite = r->sprite_;
      item.color = r->color_;
      item.color.a = alpha;
      // A layer id can outlive its layer after SortingLayer::Reset, so an unknown one draws as the
      // default layer.
      item.sortingLayer = SortingLayer::IsValid(r->sortingLayer_) ? r->sortingLayer_ : SortingLayer::kDefault;
      item.sortingOrder = r->sortingOrder_;
      // Measured to the object's origin along the camera's forward, so sideways distance does not
      // count and the pivot, not the picture's middle, decides the order.
      item.depth = Vec3::Dot(item.localToWorld.translation() - eye, forward);
      item.quads = r->LocalQuads();
      for (SpriteQuad& q : item.quads) {
        for (Vec3& p : q.corners) p = item.localToWorld.MultiplyPoint(p);
      }
      items.push_back(std::move(item));
    }
  };
  // Depth-first, so the position in `items` is the hierarchy order the sort falls back on.
  std::vector<const GameObject*> stack;
  for (Scene* scene : {&world->activeScene(), &world->persistentScene()}) {
    auto roots = scene->GetRootGameObjects();
    // The stack pops last in, first out, so roots and children are pushed in reverse to be visited
    // in their own order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
      const GameObject* go = stack.back();
      stack.pop_back();
      // Skipping here also drops the whole subtree, since the children are never pushed.
      if (go->IsDestroyed() || !go->activeInHierarchy()) continue;
      visit(*go);
      for (size_t i = go->childCount(); i-- > 0;) stack.push_back(go->child(i));
    }
  }

  // Indices are sorted instead of the items, so each item, with its own list of quads, moves only
  // once at the end.
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const DrawItem& x = items[a];
    const DrawItem& y = items[b];
    if (x.sortingLayer != y.sortingLayer) return x.sortingLayer < y.sortingLayer;
    if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
    // Farther items come first so that nearer ones are drawn over them.
    if (x.depth != y.depth) return x.depth > y.depth;
    return false;
  });
  std::vector<DrawItem> sorted;
  sorted.reserve(items.size());
  for (size_t i : order) sorted.push_back(std::move(items[i]));
  return sorted;
}

void SpriteRenderer::SetSpriteResolver(SpriteResolver resolver) { Resolver() = std::move(resolver); }

SpritePtr SpriteRenderer::ResolveSprite(const std::string& atlas, const std::string& name) {
  // Yields nullptr until a resolver has been set.
  return Resolver() ? Resolver()(atlas, name) : nullptr;
}

}  // namespace Engine
