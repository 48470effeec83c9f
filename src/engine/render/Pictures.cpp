// Drawing pictures: an axis-aligned one is placed, planned (its scaled copy, what it hides, what of it
// is copied rather than blended) and painted; a turned one is drawn as triangles; sliced sprites and
// sprites are cut and placed into pictures.

#include <SDL.h>

#include <cmath>

#include "engine/render/Blit.hpp"
#include "engine/render/DevicePainting.hpp"
#include "engine/render/DevicePixels.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Slicing.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

using namespace DevicePixels;

// The steps of DrawQuad are small functions for the reader, and every picture of a frame runs
// through them: they are inlined into their one caller, not called (measured with callgrind on the
// shop-frame benchmark).
#define PASTURE_DRAW_STEP __attribute__((always_inline)) inline

template <typename F>
void RenderDevice::PaintWithin(SDL_Texture* drawn, const SDL_Rect& dst, const PixelBox& ink, const PixelBox& core, F&& copy) {
  // Within the clip the held draw is painted under (the whole draw, or a piece of it).
  SDL_Rect clip{0, 0, width_, height_};
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
  const PixelBox region = Box(dst).Intersect(Box(clip)).Intersect({0, 0, width_, height_}).Intersect(ink);
  if (region.empty()) return;
  auto within = [&](const PixelBox& b, std::optional<SDL_BlendMode> mode) {
    if (b.empty()) return;
    const SDL_Rect r = SdlRect(b);
    SDL_RenderSetClipRect(renderer_, &r);
    if (mode) SDL_SetTextureBlendMode(drawn, *mode);
    copy();
  };
  const PixelBox inner = region.Intersect(core);
  if (inner.area() >= region.area() / 4 && inner.area() >= 256) {
    within(inner, SDL_BLENDMODE_NONE);
    within({region.x0, region.y0, region.x1, inner.y0}, SDL_BLENDMODE_BLEND);
    within({region.x0, inner.y1, region.x1, region.y1}, SDL_BLENDMODE_BLEND);
    within({region.x0, inner.y0, inner.x0, inner.y1}, SDL_BLENDMODE_BLEND);
    within({inner.x1, inner.y0, region.x1, inner.y1}, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);  // what every other draw of it expects
  } else {
    within(region, std::nullopt);
  }
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

PASTURE_DRAW_STEP TexturePtr RenderDevice::ColouredInSoftware(const Texture& texture, Color tint) const {
  if (backend_ != Backend::Headless && !keepsFrame_) return nullptr;
  const SDL_Color c = ToSdl(tint);
  if ((c.r & c.g & c.b) == 255) return nullptr;  // nearly every draw: no call for them
  return ColouredCopy(texture, c);
}

// The offscreen target draws every frame whole. A stretched sprite there cannot be painted in the
// pieces an opaque panel leaves of it (a clipped stretch samples differently), and the software
// renderer blends a stretch several times slower than a blit at one to one; a copy at its screen
// size, made once, has neither cost. A stretch costs SDL a fixed setup besides its pixels, so even
// an icon's frame or a button's corner pays back its copy within a few frames (the copies of a
// scrolling shop's rows took a fifth off its frame); only a handful of pixels is not worth one.
// Under a clip that cuts into it (a row half out of a scrolling list), the copy shows through the
// clip what the whole stretch shows there, as in a window; SDL's own clipped stretch would sample
// from where the clip cuts, and shift as the row moves.
PASTURE_DRAW_STEP bool RenderDevice::CopiesStretch(const SDL_Rect& dst) const {
  if (backend_ != Backend::Headless || !culling_) return false;
  constexpr int64_t kLeastPixels = 64;
  return static_cast<int64_t>(dst.w) * dst.h >= kLeastPixels;
}

PASTURE_DRAW_STEP size_t RenderDevice::ScaledBudget() const {
  const size_t halves = backend_ == Backend::Headless ? kHeadlessScaledHalfScreens : kScaledHalfScreens;
  return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 * halves / 2;
}

// In a window that keeps its pixels, SDL paints a stretch that a clip or a rectangle being
// repainted cuts into sampled from where the cut lies, unlike the same stretch painted whole: the
// picture would change where nothing changed, from one frame to the next and between a repaint in
// part and a whole one. Drawn from a copy made at once, it shows through the cut what the whole
// stretch shows, every time.
PASTURE_DRAW_STEP bool RenderDevice::PaintedCut(const SDL_Rect& dst) const {
  const PixelBox box = Box(dst);
  if (!clips_.empty() && !ClipBox().Contains(box)) return true;
  for (const SDL_Rect& r : damage_)
    if (SDL_HasIntersection(&dst, &r) && !Box(r).Contains(box)) return true;
  return false;
}

PASTURE_DRAW_STEP RenderDevice::Blit RenderDevice::PlaceBlit(const Texture& texture, const Rect& source, const Quad& q) const {
  Blit b;
  b.dst = DeviceRect(q.Bounds(), height_);
  const int sx0 = Round(source.x), sx1 = Round(source.x + source.width);
  const int sy0 = Round(source.y), sy1 = Round(source.y + source.height);
  b.src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
  if (q.br.x < q.bl.x) b.flip |= SDL_FLIP_HORIZONTAL;
  if (q.tl.y < q.bl.y) b.flip |= SDL_FLIP_VERTICAL;
  b.stretched = b.src.w != b.dst.w || b.src.h != b.dst.h || b.flip != SDL_FLIP_NONE;
  if (b.stretched && (keepsFrame_ || CopiesStretch(b.dst))) {
    b.key = kFnvBasis;
    FnvMix(b.key, texture.id()), FnvMix(b.key, b.src), FnvMix(b.key, b.dst.w), FnvMix(b.key, b.dst.h), FnvMix(b.key, b.flip);
  }
  return b;
}

PASTURE_DRAW_STEP void RenderDevice::PlanBlit(const Texture& texture, SDL_Texture* native, Blit& b) {
  const ScaledCopies::Copy* scaled =
      b.key ? scaled_.Find(renderer_, b.key, native, b.src, b.dst.w, b.dst.h, b.flip, ScaledBudget(), keepsFrame_ && PaintedCut(b.dst))
            : nullptr;
  b.ready = scaled ? scaled->texture : nullptr;
  b.readyOpaque = scaled && scaled->opaque;
  const SDL_Color c = b.colour;
  const bool white = c.r == 255 && c.g == 255 && c.b == 255;
  // Only a draw at full alpha from a source inside its texture hides what lies beneath.
  const bool deferring = Deferring();
  const PixelBox from = Box(b.src);
  PixelBox interior;
  if (deferring && c.a == 255 && PixelBox{0, 0, texture.width(), texture.height()}.Contains(from)) {
    interior = texture.OpaqueInterior(from);
  }
  // An untinted opaque source over an opaque frame comes out the same copied as blended, and a
  // copy costs the software renderer far less.
  b.asCopy = deferring && clearOpaque_ && interior == from && white;
  b.opaque = !deferring || interior.empty() ? PixelBox{}
                                            : PaintedInterior(from, interior, Box(b.dst), (b.flip & SDL_FLIP_HORIZONTAL) != 0,
                                                              (b.flip & SDL_FLIP_VERTICAL) != 0);
  // What a blend at one to one leaves exactly as the source (its opaque pixels, untinted) is copied
  // instead, and only the rim around it is blended (PaintWithin): the software renderer copies
  // rows many times faster than it blends them. A small core is not worth the extra calls.
  constexpr int64_t kLeastCopiedCore = 1024;
  b.oneToOne = b.ready != nullptr || !b.stretched;
  const bool copiesCore = b.oneToOne && !b.asCopy && !(b.ready && b.readyOpaque) && c.a == 255 && white;
  b.core = copiesCore && b.opaque.area() >= kLeastCopiedCore ? b.opaque : PixelBox{};
  // The device pixels of a scaled copy that have colour.
  b.inked = !scaled ? Box(b.dst)
            : scaled->ink.empty()
                ? PixelBox{}
                : PixelBox{b.dst.x + scaled->ink.x0, b.dst.y + scaled->ink.y0, b.dst.x + scaled->ink.x1, b.dst.y + scaled->ink.y1};
}

void RenderDevice::DrawQuad(const Texture& given, const Rect& source, const Quad& q, Color tint) {
  if (tint.a <= 0 || Clipped(q.Bounds())) return;
  given.MarkSeen(ticks_);
  if (!AxisAligned(q)) {
    DrawTurned(given, source, q, tint);
    return;
  }
  const TexturePtr coloured = ColouredInSoftware(given, tint);
  const Texture& texture = coloured ? *coloured : given;
  if (coloured) tint = {1, 1, 1, tint.a};
  Blit blit = PlaceBlit(texture, source, q);
  if (signature_.active()) {
    if (blit.key) scaled_.Saw(blit.key);
    signature_.Record(blit.dst.x, blit.dst.y, blit.dst.x + blit.dst.w, blit.dst.y + blit.dst.h, 'q', texture.id(), source, q, tint);
    return;
  }
  if (blit.dst.w == 0 || blit.dst.h == 0 || blit.src.w <= 0 || blit.src.h <= 0) return;
  SDL_Texture* native = texture.NativeFor(*this);
  if (!native) return;
  if (blit.key && backend_ == Backend::Headless) scaled_.Saw(blit.key);
  blit.colour = ToSdl(tint);
  PlanBlit(texture, native, blit);
  if (Deferring()) {
    // Held draws keep their texture alive until they are painted, and ask for its device copy then
    // (another device may have taken the texture meanwhile). A blit at one to one lands on the same
    // pixels clipped to any piece of it.
    Defer(blit.dst, blit.opaque, blit.oneToOne, [this, keep = texture.shared_from_this(), blit] {
      if (SDL_Texture* t = keep->NativeFor(*this)) PaintBlit(t, blit);
    });
  } else {
    PaintBlit(native, blit);
  }
  ++stats_.drawCalls;
}

void RenderDevice::PaintBlit(SDL_Texture* tex, const Blit& b) {
  SDL_Texture* drawn = b.ready ? b.ready : tex;
  const SDL_Color c = b.colour;
  SDL_SetTextureColorMod(drawn, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(drawn, c.a);
  // A scaled copy that came out fully opaque is copied, not blended, unless faded.
  if (b.ready) SDL_SetTextureBlendMode(b.ready, b.readyOpaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (b.asCopy) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_NONE);
  auto copy = [&] {
    if (b.ready) {
      SDL_RenderCopy(renderer_, b.ready, nullptr, &b.dst);
    } else if (b.flip == SDL_FLIP_NONE) {
      SDL_RenderCopy(renderer_, tex, &b.src, &b.dst);
    } else {
      SDL_RenderCopyEx(renderer_, tex, &b.src, &b.dst, 0, nullptr, static_cast<SDL_RendererFlip>(b.flip));
    }
  };
  // A copy blended over the frame is drawn only where it has colour. Not while repainting
  // rectangles: there each call sets its own clip (Paint), and the one set now is left from
  // another draw's rectangle; an opaque core comes only with held draws, painted without them.
  const bool trim = b.ready && !b.readyOpaque && b.inked != Box(b.dst) && damage_.empty();
  if (trim || !b.core.empty()) {
    PaintWithin(drawn, b.dst, trim ? b.inked : Box(b.dst), b.core, copy);
  } else {
    Paint(b.dst, copy);
  }
  // SDL queues the copy with the mode it had when it was asked for.
  if (b.asCopy) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
}

void RenderDevice::DrawTurned(const Texture& texture, const Rect& source, const Quad& q, Color tint) {
  const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  const float u0 = source.x / tw, u1 = (source.x + source.width) / tw;
  const float v0 = source.y / th, v1 = (source.y + source.height) / th;
  const Vec2 c{(q.bl.x + q.br.x + q.tr.x + q.tl.x) / 4, (q.bl.y + q.br.y + q.tr.y + q.tl.y) / 4};
  // Four triangles around the centre rather than two: SDL's software renderer turns a two-triangle
  // quad back into a rotated blit, which maps quarter turns wrongly. Each triangle has vertices of
  // its own: SDL also joins two triangles that share vertices into one axis-aligned rectangle when
  // their legs lie along the axes (every eighth turn, where the centre and two corners make a right
  // angle), and blits that rectangle from the wrong part of the texture.
  const Vertex corners[4] = {{q.bl, {u0, v1}, tint}, {q.br, {u1, v1}, tint}, {q.tr, {u1, v0}, tint}, {q.tl, {u0, v0}, tint}};
  const Vertex centre{c, {(u0 + u1) / 2, (v0 + v1) / 2}, tint};
  std::vector<Vertex> v;
  v.reserve(12);
  for (int i = 0; i < 4; ++i) v.insert(v.end(), {centre, corners[i], corners[(i + 1) % 4]});
  DrawGeometry(&texture, v, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

void RenderDevice::DrawSliced(const Sprite& sprite, const Rect& localRect, const Affine2& toScreen, Color tint,
                              float borderScale, bool fillCenter) {
  if (!sprite.texture) return;
  auto cells = ComputeSlices(localRect, sprite.rect, sprite.border, borderScale, fillCenter);
  bool aligned = toScreen.IsAxisAligned();
  for (const SliceCell& cell : cells) {
    Quad q = Quad::Transformed(toScreen, cell.target);
    if (aligned) {
      // Neighbouring cells round their shared edge the same way, so they meet without gaps.
      for (Vec2* p : {&q.bl, &q.br, &q.tr, &q.tl}) *p = {std::round(p->x), std::round(p->y)};
    }
    DrawQuad(*sprite.texture, cell.source, q, tint);
  }
}

void RenderDevice::DrawSprite(const Sprite& sprite, const SpriteTransform& xf) {
  Vec2 pivot = xf.pivot.value_or(sprite.pivot);
  Rect local{-pivot.x * sprite.rect.width, -pivot.y * sprite.rect.height, sprite.rect.width, sprite.rect.height};
  Affine2 m = Affine2::TRS(xf.position, xf.rotation, {xf.flipX ? -xf.scale.x : xf.scale.x, xf.flipY ? -xf.scale.y : xf.scale.y});
  if (!sprite.texture) return;
  DrawQuad(*sprite.texture, sprite.rect, Quad::Transformed(m, local), xf.color);
}

void RenderDevice::DrawSpriteQuad(const Sprite& sprite, const Quad& corners, Color tint, bool flipX, bool flipY) {
  if (!sprite.texture) return;
  Quad q = corners;
  if (flipX) q = {q.br, q.bl, q.tl, q.tr};
  if (flipY) q = {q.tl, q.tr, q.br, q.bl};
  DrawQuad(*sprite.texture, sprite.rect, q, tint);
}

#undef PASTURE_DRAW_STEP

}  // namespace Engine
