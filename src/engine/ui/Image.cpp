/*
 * Draws sprites and raw textures into the rectangle the layout pass has placed, and works out
 * their natural sizes. Image::Draw settles the colour first, then the texture variant, then takes
 * the first path that fits: sliced, rounded, whole, straight partial fill or radial fill. The
 * geometry helpers work in local space with y upwards, while texture rows run downwards, so each
 * path has to flip the vertical axis once. RawImage shares the colour and variant steps but shows
 * a chosen part of a texture without any sprite data.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Without an enabled canvas above the graphic this falls back to 100, the same default
// UIDrawContext carries.
float RefPpu(const Graphic& g) {
  Canvas* c = g.canvas();
  return c ? c->referencePixelsPerUnit() : 100.0f;
}

// Maps a local point of `rect` to texture coordinates (0..1, v from the top) of `source`.
Vec2 UvOf(Vec2 p, const Rect& rect, const Rect& source, float tw, float th) {
  // A rectangle with no width or height yields fraction 0 here instead of a division by zero.
  float fx = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
  float fy = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
  return {(source.x + fx * source.width) / tw, (source.y + (1 - fy) * source.height) / th};
}

// The rounded-corner material's drawing, with or without a texture: a fan mesh through the modifiers.
void DrawRounded(const Image& image, RenderDevice& device, const UIDrawContext& ctx, const Rect& local, const Rect& uv,
                 const Texture* texture, Color color) {
  VertexHelper vh;
  // A material without the radius property gives 0, which leaves the corners square.
  Image::RoundRectMesh(vh, local, uv, image.material()->GetFloat("_RADIUSBUCE", 0), color);
  image.ModifyMesh(vh);
  vh.Draw(device, ctx.toScreen, texture);
}

}  // namespace

Color GreyOf(Color c) {
  // These are the Rec. 601 luma weights. They add up to 1, so white stays white, while pure red
  // becomes 0.299 on all three channels.
  float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}

Vec2 Image::nativeSize() const {
  if (!sprite_) return {0, 0};
  // Converts sprite pixels to canvas units: 200 pixels at 200 pixels per unit, on a canvas with a
  // reference of 100, make 100 units.
  float k = RefPpu(*this) / sprite_->pixelsPerUnit;
  return {sprite_->rect.width * k, sprite_->rect.height * k};
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vec2 n = nativeSize();
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, n.x);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, n.y);
}

Vec2 Image::PreferredSize() const {
  // Negative means no preference; the zero size from nativeSize would instead ask layout groups
  // for an empty rectangle.
  if (!sprite_) return {-1, -1};
  return nativeSize();
}

// Shrinks one axis so the sprite's proportions hold, and shares out the spare room by the pivot. A
// 200x100 sprite in a 100x100 rectangle gets height 50, and pivot.y 0.5 moves it up by 25. Empty
// sizes return the rectangle unchanged, which also keeps the ratios from dividing by zero.
Rect Image::FitAspect(const Rect& rect, Vec2 spriteSize, Vec2 pivot) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  float spriteRatio = spriteSize.x / spriteSize.y, rectRatio = rect.width / rect.height;
  Rect r = rect;
  if (spriteRatio > rectRatio) {
    r.height = rect.width / spriteRatio;
    r.y = rect.y + (rect.height - r.height) * pivot.y;
  } else {
    r.width = rect.height * spriteRatio;
    r.x = rect.x + (rect.width - r.width) * pivot.x;
  }
  return r;
}

// Builds the outline of a pie slice cut to the rectangle: the centre, the starting edge point, the
// corners the sweep passes, then the end point. With amount 0.25, origin 0 and clockwise, the
// sweep runs from -90 to -180 degrees, giving centre, bottom middle, bottom-left corner and left
// middle. An empty fill returns the centre alone, which Draw rejects as too few points.
std::vector<Vec2> Image::RadialFillOutline(const Rect& rect, float amount, int origin, bool clockwise) {
  Vec2 c = rect.center();
  float hw = rect.width / 2, hh = rect.height / 2;
  std::vector<Vec2> out{c};
  if (amount <= 0 || hw <= 0 || hh <= 0) return out;
  const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float a0 = startDeg[std::clamp(origin, 0, 3)];
  float sweep = std::min(amount, 1.0f) * 360.0f;
  float dir = clockwise ? -1.0f : 1.0f;
  auto boundary = [&](float deg) {
    float r = deg * kPi / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    // The ray leaves the rectangle at whichever side it reaches first. A ray nearly parallel to a
    // pair of sides never meets them, so that distance becomes huge and loses the min.
    float t = std::min(std::fabs(cs) > 1e-6f ? hw / std::fabs(cs) : 1e30f, std::fabs(sn) > 1e-6f ? hh / std::fabs(sn) : 1e30f);
    return Vec2{c.x + cs * t, c.y + sn * t};
  };
  out.push_back(boundary(a0));
  // Corners passed on the way, in sweep order.
  std::vector<std::pair<float, Vec2>> corners;
  for (Vec2 k : {Vec2{hw, hh}, Vec2{-hw, hh}, Vec2{-hw, -hh}, Vec2{hw, -hh}}) {
    float deg = std::atan2(k.y, k.x) * 180.0f / kPi;
    // Distance in degrees from the start, measured in the sweep's direction. Adding 720 keeps the
    // value positive, because fmod would keep a negative sign.
    float along = std::fmod((deg - a0) * dir + 720.0f, 360.0f);
    // The small margins leave out a corner that coincides with either end point, which would be
    // listed twice.
    if (along > 1e-4f && along < sweep - 1e-4f) corners.push_back({along, {c.x + k.x, c.y + k.y}});
  }
  std::sort(corners.begin(), corners.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  for (const auto& k : corners) out.push_back(k.second);
  out.push_back(boundary(a0 + dir * sweep));
  return out;
}

Rect Image::SpriteUV(const Sprite& sprite) {
  if (!sprite.texture || sprite.texture->width() <= 0 || sprite.texture->height() <= 0) return {};
  const float w = static_cast<float>(sprite.texture->width()), h = static_cast<float>(sprite.texture->height());
  return {sprite.rect.x / w, sprite.rect.y / h, sprite.rect.width / w, sprite.rect.height / h};
}

void Image::RoundRectMesh(VertexHelper& vh, const Rect& r, const Rect& uv, float radius, Color color,
                          int cornerSegments) {
  const float side = std::min(std::fabs(r.width), std::fabs(r.height));
  const float rad = std::clamp(radius, 0.0f, 0.5f) * side;
  // At least one segment is needed, as the angle step divides by this count.
  cornerSegments = std::max(cornerSegments, 1);
  auto uvAt = [&](Vec2 p) -> Vec2 {
    const float fx = r.width != 0 ? (p.x - r.x) / r.width : 0, fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height};  // v from the top
  };
  const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  vh.AddVert(centre, color, uvAt(centre));
  // Corner centres counter-clockwise from the bottom-right, each swept through its quarter.
  const Vec2 corners[4] = {{r.x + r.width - rad, r.y + rad},
                           {r.x + r.width - rad, r.y + r.height - rad},
                           {r.x + rad, r.y + r.height - rad},
                           {r.x + rad, r.y + rad}};
  constexpr float kQuarter = 1.57079632679f;
  for (int corner = 0; corner < 4; ++corner) {
    const float start = (corner - 1) * kQuarter;  // -90, 0, 90, 180 degrees
    for (int k = 0; k <= cornerSegments; ++k) {
      const float a = start + kQuarter * static_cast<float>(k) / static_cast<float>(cornerSegments);
      const Vec2 p{corners[corner].x + rad * std::cos(a), corners[corner].y + rad * std::sin(a)};
      vh.AddVert(p, color, uvAt(p));
    }
  }
  const int rim = vh.currentVertCount() - 1;
  // The modulo closes the fan: with 4 segments the rim has 20 vertices, and triangle 20 joins
  // vertex 20 back to vertex 1.
  for (int i = 1; i <= rim; ++i) vh.AddTriangle(0, i, i % rim + 1);
}

void Image::Draw(RenderDevice& device, const UIDrawContext& ctx) {
  Color c = FinalColor(ctx.alpha);
  if (c.a <= 0) return;
  if (!sprite_ || !sprite_->texture) {
    if (grey()) c = GreyOf(c);
    if (material()->effect() == Material::Effect::RoundRect) {
      DrawRounded(*this, device, ctx, ctx.rect, {}, nullptr, c);
      return;
    }
    DrawTexturedQuad(device, ctx, nullptr, {}, ctx.rect, c);
    return;
  }
  // Grey and silhouette are separate textures rather than draw states, so every path below must
  // use `tex`, not the sprite's own texture.
  TexturePtr tex = grey()         ? sprite_->texture->GreyVariant()
                   : silhouette() ? sprite_->texture->SilhouetteVariant()
                                  : sprite_->texture;
  if (!tex) return;
  const Rect& src = sprite_->rect;
  // Local space has its origin at the pivot, so the rectangle's offset reveals it: x -25 with
  // width 100 means a pivot of 0.25. An empty axis takes the middle.
  Vec2 pivot{ctx.rect.width > 0 ? -ctx.rect.x / ctx.rect.width : 0.5f, ctx.rect.height > 0 ? -ctx.rect.y / ctx.rect.height : 0.5f};

  // A sliced image whose sprite has no border has nothing to slice and is drawn as a plain
  // stretched rectangle.
  bool sliced = type_ == Type::Sliced && (sprite_->border.x > 0 || sprite_->border.y > 0 || sprite_->border.z > 0 || sprite_->border.w > 0);
  if (sliced) {
    // The texture is swapped on a copy, leaving the image's own sprite untouched.
    Sprite s = *sprite_;
    s.texture = tex;
    float borderScale = ctx.referencePixelsPerUnit / sprite_->pixelsPerUnit / ppuMultiplier_;
    device.DrawSliced(s, ctx.rect, ctx.toScreen, c, borderScale, fillCenter_);
    return;
  }
  Rect r = preserveAspect_ && type_ != Type::Sliced ? FitAspect(ctx.rect, {src.width, src.height}, pivot) : ctx.rect;
  if (material()->effect() == Material::Effect::RoundRect) {
    DrawRounded(*this, device, ctx, r, SpriteUV(*sprite_), tex.get(), c);
    return;
  }
  if (type_ != Type::Filled || fillAmount_ >= 1) {
    DrawTexturedQuad(device, ctx, tex.get(), src, r, c);
    return;
  }
  if (fillAmount_ <= 0) return;
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    // Rectangle and source are cut by the same fraction, so the picture is uncovered rather than
    // squeezed. At 0.25 with origin 1, a 200 wide rectangle keeps its last 50 units and starts 150
    // further right.
    Rect part = r, partSrc = src;
    if (fillMethod_ == FillMethod::Horizontal) {
      part.width = r.width * fillAmount_;
      partSrc.width = src.width * fillAmount_;
      if (fillOrigin_ == 1) {
        part.x = r.x + r.width - part.width;
        partSrc.x = src.x + src.width - partSrc.width;
      }
    } else {
      part.height = r.height * fillAmount_;
      partSrc.height = src.height * fillAmount_;
      if (fillOrigin_ == 1) {
        part.y = r.y + r.height - part.height;  // from the top: texture rows start at the top
      } else {
        // Filling from the bottom keeps the last texture rows: a quarter of a 100 pixel high
        // source starts at row 75.
        partSrc.y = src.y + src.height - partSrc.height;
      }
    }
    device.DrawQuad(*tex, partSrc, Quad::Transformed(ctx.toScreen, part), c);
    return;
  }
  std::vector<Vec2> outline = RadialFillOutline(r, fillAmount_, fillOrigin_, fillClockwise_);
  if (outline.size() < 3) return;
  float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  std::vector<Vertex> verts;
  verts.reserve(outline.size());
  // Texture coordinates come from the local point, before the transform, so rotation and scale do
  // not disturb them.
  for (Vec2 p : outline) verts.push_back({ctx.toScreen.Apply(p), UvOf(p, r, src, tw, th), c});
  std::vector<int> idx;
  // The outline starts at the centre, so a fan from vertex 0 covers it; four points give triangles
  // 0-1-2 and 0-2-3.
  for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  device.DrawGeometry(tex.get(), verts, idx);
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  // One texture pixel counts as one canvas unit here, scaled by the part shown: 256 pixels at a uv
  // width of 0.5 give 128.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(texture_->width()) * uvRect_.width);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(texture_->height()) * uvRect_.height);
}

Vec2 RawImage::PreferredSize() const {
  if (!texture_) return {-1, -1};
  return {static_cast<float>(texture_->width()) * uvRect_.width, static_cast<float>(texture_->height()) * uvRect_.height};
}

void RawImage::Draw(RenderDevice& device, const UIDrawContext& ctx) {
  Color c = FinalColor(ctx.alpha);
  if (c.a <= 0) return;
  if (!texture_) {
    device.FillQuad(Quad::Transformed(ctx.toScreen, ctx.rect), grey() ? GreyOf(c) : c);
    return;
  }
  TexturePtr tex = grey() ? texture_->GreyVariant() : silhouette() ? texture_->SilhouetteVariant() : texture_;
  float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
  Rect uv = uvRect_;
  // uvRect counts from the bottom and source rows from the top. The lowest quarter (y 0, height
  // 0.25) of a 100 pixel high texture therefore starts at row 75.
  Rect src{uv.x * w, (1 - uv.y - uv.height) * h, uv.width * w, uv.height * h};
  device.DrawQuad(*tex, src, Quad::Transformed(ctx.toScreen, ctx.rect), c);
}

}  // namespace Engine
