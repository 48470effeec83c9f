/*
 * Carries a frame from its clear through clips, fills and triangles to its presentation, in one of
 * three ways chosen by shared state. While a signature is active, calls are only recorded and
 * nothing is painted. While damage rectangles are set, painting is immediate and limited to them.
 * Otherwise, with culling on, draws are held as closures and painted at the next flush. BeginFrame
 * comes first, since it empties the clip stack and settles whether the clear is opaque, which the
 * flush depends on.
 */
#include "engine/render/RenderDevice.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.hpp"
#include "engine/render/DevicePainting.hpp"
#include "engine/render/DevicePixels.hpp"
#include "engine/render/Texture.hpp"

// Drawing: the frame's clear, clips, fills and triangles; pictures are drawn in Pictures.cpp. How
// a frame is fingerprinted and repainted in part lives in Repaint.cpp, the device's making in
// RenderDeviceSetup.cpp; docs/render.md follows a frame through all of it.

namespace Engine {

using namespace DevicePixels;

void RenderDevice::BeginFrame(Color clear) {
  // Draws left from the previous frame must go out before the size, the clips and clearOpaque_
  // change, because the flush reads clearOpaque_ as that frame set it.
  FlushDraws();
  if (backend_ == Backend::Window) {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    if (static_cast<int64_t>(width_) * height_ * 4 != targetBytes_ && keepsFrame_) CountTarget();
  }
  if (backend_ == Backend::Headless) {
    scaled_.BeginOffscreenFrame();
    scaled_.NextPaint(kOffscreenCopyFrames);
  }
  clips_.clear();
  const SDL_Color c = ToSdl(clear);
  clearOpaque_ = c.a == 255;
  if (signature_.active()) {
    signature_.SetClip({0, 0, width_, height_});
    signature_.Mix(width_, height_, c);
    return;
  }
  // Reset only past the signature branch, so fingerprinting a frame keeps the figures of the last
  // painted one.
  stats_ = {};
  // A clip left from earlier drawing would cut the rectangle fills below.
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!damage_.empty()) {
    // Repainting some rectangles: the clear fills just those.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRects(renderer_, damage_.data(), static_cast<int>(damage_.size()));
    return;
  }
  // A clear that is not opaque is painted at once, even though the draws after it may still be
  // held.
  if (Deferring() && clearOpaque_) {
    held_.HoldClear(renderer_, width_, height_, c);
    return;
  }
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void RenderDevice::EndFrame() {
  FlushDraws();
  if (backend_ == Backend::Window) {
    SDL_RenderPresent(renderer_);
  } else {
    // SDL queues draws; the offscreen frame is complete only once they ran.
    SDL_RenderFlush(renderer_);
  }
}

// ---------------------------------------------------------------- clipping

void RenderDevice::PushClip(const Rect& screenRect) {
  // Each entry is already cut by those beneath it, so the top alone is the whole clip and popping
  // needs no recomputation.
  clips_.push_back(clips_.empty() ? screenRect : Intersect(clips_.back(), screenRect));
  ApplyClip();
}

void RenderDevice::PopClip() {
  // A pop on an empty stack changes nothing; the clip is simply applied again as the full target.
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

std::optional<Rect> RenderDevice::currentClip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

void RenderDevice::ApplyClip() {
  if (signature_.active()) {
    const PixelBox c = ClipBox();
    // Cut to the target, so a clip from -20 to 50 is recorded as 0 to 50: the overhang shows
    // nothing and should not alter the fingerprint.
    signature_.SetClip({std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, width_), std::min(c.y1, height_)});
    return;
  }
  if (!damage_.empty()) return;  // each call sets its own clip (Paint)
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect sr = DeviceRect(clips_.back(), height_);
  SDL_RenderSetClipRect(renderer_, &sr);
}

bool RenderDevice::Clipped(const Rect& bounds) {
  // Bounds that merely touch an edge are off: at width 1080, a draw starting at x 1080 has no
  // visible pixel.
  bool off = bounds.x >= static_cast<float>(width_) || bounds.y >= static_cast<float>(height_) ||
             bounds.x + bounds.width <= 0 || bounds.y + bounds.height <= 0;
  if (!off && !clips_.empty()) {
    const Rect& c = clips_.back();
    off = c.width <= 0 || c.height <= 0 || Intersect(c, bounds).width <= 0 || Intersect(c, bounds).height <= 0;
  }
  if (!off && !damage_.empty()) {
    // Outside every rectangle being repainted.
    SDL_Rect d = DeviceRect(bounds, height_);
    // One pixel of margin on each side (10, 10, 5, 5 becomes 9, 9, 7, 7) keeps a draw whose edge
    // rounds outwards from being dropped beside a damage rectangle.
    d = {d.x - 1, d.y - 1, d.w + 2, d.h + 2};
    off = std::none_of(damage_.begin(), damage_.end(), [&d](const SDL_Rect& r) { return SDL_HasIntersection(&d, &r); });
  }
  if (off && !signature_.active()) ++stats_.clippedAway;
  return off;
}

// ---------------------------------------------------------------- painting

void RenderDevice::FlushDraws() {
  if (held_.empty()) return;
  stats_.hidden += held_.Flush(clearOpaque_);
  // Held draws run under the clips they were made with, so SDL's clip has to be put back to the
  // current one.
  ApplyClip();
}

void RenderDevice::SetOcclusionCulling(bool on) {
  // What is already held must be painted before any immediate draw, or the order of layers would
  // change.
  FlushDraws();
  culling_ = on;
}

// ---------------------------------------------------------------- fills

void RenderDevice::FillRect(const Rect& rect, Color color) { FillQuad(Quad::FromRect(rect), color); }

void RenderDevice::FillQuad(const Quad& q, Color color) {
  if (color.a <= 0 || Clipped(q.Bounds())) return;
  if (!AxisAligned(q)) {
    // A turned quad becomes two triangles sharing the diagonal from bl to tr.
    std::vector<Vertex> v{{q.bl, {}, color}, {q.br, {}, color}, {q.tr, {}, color}, {q.tl, {}, color}};
    DrawGeometry(nullptr, v, {0, 1, 2, 0, 2, 3});
    return;
  }
  const SDL_Color c = ToSdl(color);
  const SDL_Rect r = DeviceRect(q.Bounds(), height_);
  if (r.w == 0 || r.h == 0) return;
  if (signature_.active()) {
    signature_.Record(r.x, r.y, r.x + r.w, r.y + r.h, 'f', r, c);
    return;
  }
  // Captures by value, since a held fill runs after this call has returned.
  auto fill = [this, r, c] {
    // The offscreen target blends one colour by table (Tinting.hpp), pixel for pixel as SDL would.
    const bool byTable = backend_ == Backend::Headless && culling_ && damage_.empty() && surface_ &&
                         surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
    // When the table declines the fill, SDL's blending below paints it instead.
    if (c.a != 255 && byTable && fills_.Fill(renderer_, surface_, r, c)) return;
    // An opaque fill is a plain copy; blending it pixel by pixel costs the software renderer dearly.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    Paint(r, [&] { SDL_RenderFillRect(renderer_, &r); });
  };
  if (Deferring()) {
    // Only an opaque fill reports a box that can hide draws beneath it; a translucent one passes
    // an empty box.
    Defer(r, c.a == 255 ? Box(r) : PixelBox{}, true, fill);
  } else {
    fill();
  }
  ++stats_.drawCalls;
}

void RenderDevice::DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  // Marked before the signature branch, so a picture counts as seen even in a frame that is
  // fingerprinted but never painted.
  if (texture) texture->MarkSeen(ticks_);
  if (signature_.active()) {
    uint64_t h = kFnvBasis;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const Vertex& v : vertices) {
      FnvMix(h, v);
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    for (int i : indices) FnvMix(h, i);
    // Flipping swaps top and bottom: at height 100, y from 20 to 30 becomes rows 70 to 80, so y1
    // gives the upper edge.
    signature_.Record(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(FlipY(y1))), static_cast<int>(std::ceil(x1)),
                      static_cast<int>(std::ceil(FlipY(y0))), 'g', texture ? texture->id() : 0, h);
    return;
  }
  SDL_Texture* tex = nullptr;
  if (texture) {
    tex = texture->NativeFor(*this);
    if (!tex) return;
  }
  std::vector<SDL_Vertex> sv;
  sv.reserve(vertices.size());
  for (const Vertex& v : vertices) {
    sv.push_back({{v.position.x, FlipY(v.position.y)}, ToSdl(v.color), {v.uv.x, v.uv.y}});
  }
  // One index out of range drops the whole call before SDL can read past the vertices.
  for (int i : indices) {
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Error("DrawGeometry: index {} out of {} vertices", i, vertices.size());
      return;
    }
  }
  SDL_Rect bounds{0, 0, width_, height_};
  const bool deferring = Deferring();
  if (!damage_.empty() || deferring) {
    float x0 = sv[0].position.x, x1 = x0, y0 = sv[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : sv) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    // The extra pixel makes up for flooring the start: x from 10.6 to 12.4 starts at 10 with width
    // 2 + 1, reaching 13, where 2 alone would stop at 12.
    bounds = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1 - x0)) + 1,
              static_cast<int>(std::ceil(y1 - y0)) + 1};
  }
  // A held draw shares ownership of its texture, which may otherwise be gone by the flush; an
  // immediate one needs only the raw pointer.
  auto triangles = [this, keep = texture && deferring ? texture->shared_from_this() : nullptr, tex0 = tex, bounds, sv = std::move(sv),
                    indices] {
    // Asked again at paint time, because the device copy found earlier may have been dropped while
    // the draw was held.
    SDL_Texture* tex = keep ? keep->NativeFor(*this) : tex0;
    if (keep && !tex) return;
    if (tex) {
      // Vertex colours carry the tint here.
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    Paint(bounds, [&] {
      SDL_RenderGeometry(renderer_, tex, sv.data(), static_cast<int>(sv.size()), indices.data(), static_cast<int>(indices.size()));
    });
  };
  if (deferring) {
    // Blended triangles never hide what lies beneath; a pixel's margin for the rasteriser's rounding.
    Defer({bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2}, {}, false, std::move(triangles));
  } else {
    triangles();
  }
  ++stats_.drawCalls;
  ++stats_.geometryCalls;
}

}  // namespace Engine
