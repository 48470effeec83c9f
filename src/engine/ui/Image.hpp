#pragma once
// Images: a sprite drawn over the object's rectangle (plain, 9-sliced or partly filled), and raw
// images (any texture with a UV rectangle). An image without a sprite fills its rectangle with its
// colour (so a transparent one is an invisible touch blocker).

#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right,
  // 2 top, 3 left.
  SpritePtr sprite() const { return sprite_; }
  void SetSprite(SpritePtr s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    LayoutChanges::Note();  // its native size is a preferred size
  }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v) { fillCenter_ = v; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }
  // Sliced borders are divided by this (2 draws the borders at half size).
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void SetPixelsPerUnitMultiplier(float v) {
    v = v > 0 ? v : 1;
    if (v == ppuMultiplier_) return;
    ppuMultiplier_ = v;
    LayoutChanges::Note();
  }

  // The sprite's size in canvas units (its pixels at 100 pixels per unit).
  Vec2 nativeSize() const;
  // Resizes the rectangle to the native size (keeping the anchors).
  void SetNativeSize();

  void Draw(RenderDevice& device, const UIDrawContext& ctx) override;
  Vec2 PreferredSize() const override;

  // The part of `rect` a sprite of aspect `spriteSize` takes when its aspect is kept (around the pivot).
  static Rect FitAspect(const Rect& rect, Vec2 spriteSize, Vec2 pivot);
  // The sprite's rectangle normalised over its texture (v from the top); empty without a texture.
  static Rect SpriteUV(const Sprite& sprite);
  // A rectangle with corners rounded by `radius` x its shorter side (at most half): a fan around the
  // centre over 4 x (cornerSegments + 1) rim vertices, `uv` spread over the rectangle.
  static void RoundRectMesh(VertexHelper& vh, const Rect& local, const Rect& uv, float radius, Color color,
                            int cornerSegments = 8);
  // Outline of a radial fill, in `rect`'s space: the centre first, then the boundary in sweep order.
  static std::vector<Vec2> RadialFillOutline(const Rect& rect, float amount, int origin, bool clockwise);

 private:
  SpritePtr sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float ppuMultiplier_ = 1;
};

class RawImage : public Graphic {
 public:
  TexturePtr texture() const { return texture_; }
  void SetTexture(TexturePtr t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    LayoutChanges::Note();
  }
  // Normalised, origin at the bottom-left of the texture.
  Rect uvRect() const { return uvRect_; }
  void SetUVRect(Rect r) {
    if (r.x == uvRect_.x && r.y == uvRect_.y && r.width == uvRect_.width && r.height == uvRect_.height) return;
    uvRect_ = r;
    LayoutChanges::Note();
  }
  void SetNativeSize();

  void Draw(RenderDevice& device, const UIDrawContext& ctx) override;
  Vec2 PreferredSize() const override;

 private:
  TexturePtr texture_;
  Rect uvRect_{0, 0, 1, 1};
};

// Luma grey of a colour (the grey material on flat colours).
Color GreyOf(Color c);

}  // namespace Engine
