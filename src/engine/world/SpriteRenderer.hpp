#pragma once
// Sprites placed in the board world, and the per-camera draw list the renderer walks.
//
// A sprite's quad lies in its object's local x/y plane (z = 0), sized rect / pixelsPerUnit, with the
// sprite's pivot at the object's origin. flipX / flipY mirror the quad about that origin. The quad
// faces the local -z side, i.e. a camera with no rotation looking along +z sees it the right way round;
// mirrored quads (flips, negative scales) reverse the winding, so the drawer must not cull back faces.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/world/Geometry.hpp"
#include "engine/world/Matrix4x4.hpp"

namespace Engine {

class Camera;
class SpriteRenderer;

enum class SpriteDrawMode { Simple, Sliced };

// One textured quad in world space.
struct SpriteQuad {
  // Where the texels' bottom-left, bottom-right, top-right and top-left corners land, in that order.
  std::array<Vec3, 4> corners;
  // The part of the sprite's texture, in pixels with y from the top (as Sprite::rect).
  Rect texels;
};

struct DrawItem {
  const SpriteRenderer* renderer = nullptr;
  SpritePtr sprite;
  Matrix4x4 localToWorld;
  // The whole sprite's outline, corner order as in SpriteQuad.
  std::array<Vec3, 4> corners;
  // The renderer's colour with the alpha of the GroupFaders above it multiplied in.
  Color color;
  int sortingLayer = 0;
  int sortingOrder = 0;
  // Distance of the renderer's origin in front of the camera, along its forward.
  float depth = 0;
  // What to draw: one quad in simple mode, up to nine (the 3x3 pieces) in sliced mode.
  std::vector<SpriteQuad> quads;
};

class SpriteRenderer : public Component {
 public:
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool v) { flipX_ = v; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool v) { flipY_ = v; }

  // See SortingLayer. Unknown names and ids are logged and leave the layer unchanged.
  int sortingLayerID() const { return sortingLayer_; }
  bool SetSortingLayerID(int id);
  std::string sortingLayerName() const;
  bool SetSortingLayerName(const std::string& name);
  // Order within the sorting layer; higher draws later (on top).
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  SpriteDrawMode drawMode() const { return drawMode_; }
  void SetDrawMode(SpriteDrawMode m) { drawMode_ = m; }
  // The drawn size in local units in sliced mode (borders keep their size, the middle stretches).
  // Zero, the default, means the sprite's own size. Ignored in simple mode.
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s) { size_ = s; }

  // The world-space box around the quad; an empty box at the object's position without a sprite.
  Bounds bounds() const;

  // What `camera` draws, in draw order: sorting layer, then sorting order, then farthest first along
  // the camera's forward, then hierarchy order (depth-first, the active scene before the persistent
  // one, components in their order). Renderers count when they are enabled, active in the hierarchy,
  // have a sprite, a final alpha above 0, a layer in the camera's culling mask and overlap its view.
  static std::vector<DrawItem> CollectVisible(const Camera& camera);

  // How templates turn {"atlas": ..., "sprite": ...} into a sprite. The atlas loader sets it;
  // returning nullptr means not found.
  using SpriteResolver = std::function<SpritePtr(const std::string& atlas, const std::string& name)>;
  static void SetSpriteResolver(SpriteResolver resolver);
  static SpritePtr ResolveSprite(const std::string& atlas, const std::string& name);

 private:
  // The quads in local space (before the object's transform).
  std::vector<SpriteQuad> LocalQuads() const;
  std::array<Vec3, 4> LocalOutline() const;

  SpritePtr sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  int sortingLayer_ = 0;
  int sortingOrder_ = 0;
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vec2 size_{};
};

}  // namespace Engine
