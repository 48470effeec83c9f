/*
 * Draws the sprites of a world model as flat quads inside an interface rectangle. SetModel
 * measures the model's pose once and stores its bounding box in fitted_. Each Draw then collects
 * the sprites afresh through Pieces and ModelPieces, so animation shows, but maps them with the
 * scale and centre of that stored box. SetModel therefore has to run while the model is active and
 * has its sprites, or the box stays empty and nothing is drawn.
 */
#include "engine/ui/ModelImage.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.hpp"
#include "engine/world/SpriteRenderer.hpp"

namespace Engine {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void ModelImage::SetModel(GameObject* model) {
  model_ = Handle<GameObject>(model);
  fitted_ = {};
  bool any = false;
  for (const Piece& p : ModelPieces()) {
    // The first piece replaces the empty box instead of joining it, since a union with the zero
    // rectangle would pull the model's origin into the fit.
    fitted_ = any ? Union(fitted_, p.rect) : p.rect;
    any = true;
  }
}

std::vector<ModelImage::Piece> ModelImage::ModelPieces() const {
  std::vector<Piece> out;
  GameObject* root = model_.Get();
  if (!root || root->IsDestroyed() || !root->activeInHierarchy()) return out;
  std::vector<Transform*> chain;
  for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>()) {
    if (!r->enabled() || !r->sprite()) continue;
    // From just below the root down to the renderer: the root's own placement is this graphic's.
    chain.clear();
    for (Transform* t = &r->gameObject().transform(); t && t != &root->transform(); t = t->parent()) chain.push_back(t);
    Vec2 offset{0, 0}, scale{1, 1};
    // The chain was gathered from the renderer upwards, so it is read backwards to apply parents
    // first. A child at x 1 with scale 2 and a grandchild at x 3 give 1 + 2 * 3 = 7.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Vec3 p = (*it)->localPosition(), s = (*it)->localScale();
      offset = {offset.x + scale.x * p.x, offset.y + scale.y * p.y};
      scale = {scale.x * s.x, scale.y * s.y};
    }
    const Sprite& sprite = *r->sprite();
    const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
    // Sizes use the absolute scale so that rectangles never turn inside out; the sign is carried
    // by the flip flags.
    const float w = sprite.rect.width / ppu * std::fabs(scale.x), h = sprite.rect.height / ppu * std::fabs(scale.y);
    Piece piece;
    piece.sprite = r->sprite();
    piece.rect = {offset.x - sprite.pivot.x * w, offset.y - sprite.pivot.y * h, w, h};
    piece.color = r->color();
    // A mirrored scale toggles the renderer's own flip, so the two together cancel out.
    piece.flipX = r->flipX() != (scale.x < 0);
    piece.flipY = r->flipY() != (scale.y < 0);
    out.push_back(std::move(piece));
  }
  return out;
}

std::vector<ModelImage::Piece> ModelImage::Pieces(const Rect& rect) const {
  std::vector<Piece> out = ModelPieces();
  // An empty box would also make the scale below divide by zero.
  if (out.empty() || fitted_.width <= 0 || fitted_.height <= 0) return {};
  // Canvas units per model unit, and the fitted pose's centre on the rectangle's.
  const float k = std::min(rect.width / fitted_.width, rect.height / fitted_.height) * fill_;
  // One factor serves both axes, so proportions hold: a 2 x 4 pose in a 300 x 400 rectangle gets
  // min(150, 100) = 100, or 80 with a fill of 0.8.
  const Vec2 from = fitted_.center(), to = rect.center();
  for (Piece& p : out) {
    p.rect = {to.x + (p.rect.x - from.x) * k, to.y + (p.rect.y - from.y) * k, p.rect.width * k, p.rect.height * k};
  }
  return out;
}

void ModelImage::Draw(RenderDevice& device, const UIDrawContext& ctx) {
  const Color tint = FinalColor(ctx.alpha);
  if (tint.a <= 0) return;
  for (const Piece& p : Pieces(ctx.rect)) {
    if (!p.sprite->texture) continue;
    device.DrawSpriteQuad(*p.sprite, Quad::Transformed(ctx.toScreen, p.rect), Multiply(p.color, tint), p.flipX, p.flipY);
  }
}

}  // namespace Engine
