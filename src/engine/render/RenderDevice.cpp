#include "engine/render/RenderDevice.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.hpp"
#include "engine/render/SdlSystem.hpp"
#include "engine/render/Slicing.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {
namespace {

uint64_t g_nextSerial = 1;
// Never destroyed: cached textures ask it while static caches are torn down at exit.
std::vector<uint64_t>& LiveSerials() {
  static auto* v = new std::vector<uint64_t>();
  return *v;
}
uint64_t NewSerial() {
  uint64_t s = g_nextSerial++;
  LiveSerials().push_back(s);
  return s;
}
void RetireSerial(uint64_t s) {
  auto& v = LiveSerials();
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
int Round(float v) { return static_cast<int>(std::lround(v)); }

// A rectangle of engine screen space (origin bottom-left) in the renderer's pixels (origin top-left),
// rounded; an empty one has zero width or height.
SDL_Rect DeviceRect(const Rect& r, int height) {
  const float h = static_cast<float>(height);
  const int x0 = Round(r.x), x1 = Round(r.x + r.width);
  const int yTop = Round(h - (r.y + r.height)), yBottom = Round(h - r.y);
  return {x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
}

constexpr float kEps = 1e-3f;

bool AxisAligned(const Quad& q) {
  return std::fabs(q.bl.y - q.br.y) < kEps && std::fabs(q.tl.y - q.tr.y) < kEps && std::fabs(q.bl.x - q.tl.x) < kEps &&
         std::fabs(q.br.x - q.tr.x) < kEps;
}

}  // namespace

RenderDevice::RenderDevice(Backend backend, SDL_Renderer* renderer, SDL_Surface* surface)
    : backend_(backend), renderer_(renderer), surface_(surface), serial_(NewSerial()) {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

RenderDevice::~RenderDevice() {
  RetireSerial(serial_);
  // The renderer destroys the device textures made on it; textures only drop their pointers.
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool RenderDevice::IsAlive(uint64_t serial) {
  const auto& v = LiveSerials();
  return std::find(v.begin(), v.end(), serial) != v.end();
}

std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("headless render target needs a positive size, not {}x{}", width, height);
    return nullptr;
  }
  if (!Sdl::EnsureCore()) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error("cannot allocate the {}x{} render target: {}", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    Log::Error("cannot create the software renderer: {}", SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<RenderDevice>(new RenderDevice(Backend::Headless, r, s));
}

std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(SDL_Window* window, bool vsync) {
  if (!window) return nullptr;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0u);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) {
    Log::Warn("no accelerated renderer ({}); drawing in software", SDL_GetError());
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    Log::Error("cannot create a renderer for the window: {}", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<RenderDevice>(new RenderDevice(Backend::Window, r, nullptr));
}

bool RenderDevice::Resize(int width, int height) {
  if (backend_ != Backend::Headless) return false;
  if (width == width_ && height == height_) return true;
  if (width <= 0 || height <= 0) {
    Log::Error("headless render target needs a positive size, not {}x{}", width, height);
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  if (!r) {
    Log::Error("cannot resize the render target to {}x{}: {}", width, height, SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return false;
  }
  RetireSerial(serial_);
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  renderer_ = r;
  surface_ = s;
  serial_ = NewSerial();
  width_ = width;
  height_ = height;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void RenderDevice::BeginFrame(Color clear) {
  if (backend_ == Backend::Window) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  clips_.clear();
  stats_ = {};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void RenderDevice::EndFrame() {
  if (backend_ == Backend::Window) {
    SDL_RenderPresent(renderer_);
  } else {
    // SDL queues draws; the offscreen frame is complete only once they ran.
    SDL_RenderFlush(renderer_);
  }
}

// ---------------------------------------------------------------- clipping

void RenderDevice::PushClip(const Rect& screenRect) {
  clips_.push_back(clips_.empty() ? screenRect : Intersect(clips_.back(), screenRect));
  ApplyClip();
}

void RenderDevice::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

std::optional<Rect> RenderDevice::currentClip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

void RenderDevice::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect sr = DeviceRect(clips_.back(), height_);
  SDL_RenderSetClipRect(renderer_, &sr);
}

bool RenderDevice::Clipped(const Rect& bounds) {
  bool off = bounds.x >= static_cast<float>(width_) || bounds.y >= static_cast<float>(height_) ||
             bounds.x + bounds.width <= 0 || bounds.y + bounds.height <= 0;
  if (!off && !clips_.empty()) {
    const Rect& c = clips_.back();
    off = c.width <= 0 || c.height <= 0 || Intersect(c, bounds).width <= 0 || Intersect(c, bounds).height <= 0;
  }
  if (off) ++stats_.clippedAway;
  return off;
}

// ---------------------------------------------------------------- primitives

void RenderDevice::FillRect(const Rect& rect, Color color) { FillQuad(Quad::FromRect(rect), color); }

void RenderDevice::FillQuad(const Quad& q, Color color) {
  if (color.a <= 0 || Clipped(q.Bounds())) return;
  SDL_Color c = ToSdl(color);
  if (AxisAligned(q)) {
    SDL_Rect r = DeviceRect(q.Bounds(), height_);
    if (r.w == 0 || r.h == 0) return;
    // An opaque fill is a plain copy; blending it pixel by pixel costs the software renderer dearly.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    ++stats_.drawCalls;
    return;
  }
  std::vector<Vertex> v{{q.bl, {}, color}, {q.br, {}, color}, {q.tr, {}, color}, {q.tl, {}, color}};
  DrawGeometry(nullptr, v, {0, 1, 2, 0, 2, 3});
}

void RenderDevice::DrawQuad(const Texture& texture, const Rect& source, const Quad& q, Color tint) {
  if (tint.a <= 0 || Clipped(q.Bounds())) return;
  SDL_Texture* tex = texture.NativeFor(*this);
  if (!tex) return;
  if (AxisAligned(q)) {
    SDL_Rect dst = DeviceRect(q.Bounds(), height_);
    if (dst.w == 0 || dst.h == 0) return;
    int sx0 = Round(source.x), sx1 = Round(source.x + source.width);
    int sy0 = Round(source.y), sy1 = Round(source.y + source.height);
    if (sx1 <= sx0 || sy1 <= sy0) return;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    int flip = SDL_FLIP_NONE;
    if (q.br.x < q.bl.x) flip |= SDL_FLIP_HORIZONTAL;
    if (q.tl.y < q.bl.y) flip |= SDL_FLIP_VERTICAL;
    SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopy(renderer_, tex, &src, &dst);
    } else {
      SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    ++stats_.drawCalls;
    return;
  }
  float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  float u0 = source.x / tw, u1 = (source.x + source.width) / tw;
  float v0 = source.y / th, v1 = (source.y + source.height) / th;
  Vec2 c{(q.bl.x + q.br.x + q.tr.x + q.tl.x) / 4, (q.bl.y + q.br.y + q.tr.y + q.tl.y) / 4};
  // Four triangles around the centre rather than two: SDL's software renderer turns a two-triangle
  // quad back into a rotated blit, which maps quarter turns wrongly.
  std::vector<Vertex> v{{q.bl, {u0, v1}, tint}, {q.br, {u1, v1}, tint}, {q.tr, {u1, v0}, tint},
                        {q.tl, {u0, v0}, tint}, {c, {(u0 + u1) / 2, (v0 + v1) / 2}, tint}};
  DrawGeometry(&texture, v, {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0});
}

void RenderDevice::DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  SDL_Texture* tex = nullptr;
  if (texture) {
    tex = texture->NativeFor(*this);
    if (!tex) return;
    // Vertex colours carry the tint here.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  std::vector<SDL_Vertex> sv;
  sv.reserve(vertices.size());
  for (const Vertex& v : vertices) {
    sv.push_back({{v.position.x, FlipY(v.position.y)}, ToSdl(v.color), {v.uv.x, v.uv.y}});
  }
  for (int i : indices) {
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Error("DrawGeometry: index {} out of {} vertices", i, vertices.size());
      return;
    }
  }
  SDL_RenderGeometry(renderer_, tex, sv.data(), static_cast<int>(sv.size()), indices.data(), static_cast<int>(indices.size()));
  ++stats_.drawCalls;
  ++stats_.geometryCalls;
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

// ---------------------------------------------------------------- read back

Color RenderDevice::ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  SDL_Rect r{x, height_ - 1 - y, 1, 1};
  Uint32 p = 0;
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0) return Color::Clear();
  return {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f, ((p >> 24) & 255) / 255.0f};
}

std::shared_ptr<Texture> RenderDevice::Capture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error("cannot allocate a {}x{} capture: {}", width_, height_, SDL_GetError());
    return nullptr;
  }
  SDL_RenderFlush(renderer_);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    Log::Error("cannot read the frame back: {}", SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  // A cleared frame may carry any alpha; a screenshot is opaque.
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
    for (int x = 0; x < s->w; ++x) row[x] |= 0xFF000000u;
  }
  return Texture::FromSurface(s, "frame");
}

bool RenderDevice::SaveScreenshot(const std::string& file) {
  auto frame = Capture();
  return frame && frame->SavePng(file);
}

}  // namespace Engine
