#include "engine/render/RenderDevice.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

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

// Whether the machine shows a graphics device a GL driver could use (a DRM render node, or NVIDIA's
// own). Without one, any OpenGL is a software rasteriser, and starting it alone costs a few hundred
// milliseconds and tens of megabytes.
bool HasGpuDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidia0", ec);
}

// An OpenGL renderer whose GL is itself a CPU rasteriser (Mesa's llvmpipe or softpipe, e.g. under
// Xvfb or in a VM) costs several times SDL's own software renderer for the same picture.
bool OnSoftwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = glGetString ? glGetString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string gl(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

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
  queue_.Clear();
  RetireSerial(serial_);
  for (auto& [key, copy] : scaled_) SDL_DestroyTexture(copy.texture);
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
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* r = nullptr;
  if (!chosen && !HasGpuDevice()) {
    Log::Info("no graphics device; drawing with SDL's software renderer");
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) r = SDL_CreateRenderer(window, -1, flags);
  if (!r) {
    Log::Warn("no accelerated renderer ({}); drawing in software", SDL_GetError());
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  } else if (!chosen && OnSoftwareGl(r)) {
    // Where the player picked a driver (SDL_RENDER_DRIVER), that choice stands.
    Log::Info("OpenGL here is a software rasteriser; drawing with SDL's software renderer instead");
    SDL_DestroyRenderer(r);
    // The window's surface sent to the screen directly, not through that same OpenGL.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    Log::Error("cannot create a renderer for the window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) == 0) Log::Info("window renderer: {}", info.name ? info.name : "unknown");
  auto device = std::unique_ptr<RenderDevice>(new RenderDevice(Backend::Window, r, nullptr));
  device->keepsFrame_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return device;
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
  queue_.Clear();  // drawn for the old size, on textures of the renderer going away
  clearPending_ = false;
  // The scaled copies are the old renderer's textures, and its size.
  for (auto& [key, copy] : scaled_) SDL_DestroyTexture(copy.texture);
  scaled_.clear();
  scaledBytes_ = 0;
  scaledSeen_.clear();
  scaledStable_.clear();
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

namespace {

template <typename V>
void Fnv(uint64_t& h, const V& v) {
  // FNV-1a over the bytes of a plain value (every value given here is a number or a packed struct).
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
}
constexpr uint64_t kFnvBasis = 14695981039346656037ull;

}  // namespace

template <typename... T>
void RenderDevice::Record(int x0, int y0, int x1, int y1, const T&... values) {
  uint64_t h = kFnvBasis;
  Fnv(h, clipX0_), Fnv(h, clipY0_), Fnv(h, clipX1_), Fnv(h, clipY1_);
  (Fnv(h, values), ...);
  Fnv(signature_, h);
  // What a call can touch: its rectangle within the clip, a pixel wider for rounding.
  x0 = std::max(x0 - 1, clipX0_), y0 = std::max(y0 - 1, clipY0_);
  x1 = std::min(x1 + 1, clipX1_), y1 = std::min(y1 + 1, clipY1_);
  if (x1 > x0 && y1 > y0) strokes_.push_back({h, x0, y0, x1, y1});
}

void RenderDevice::BeginSignature() {
  signing_ = true;
  signature_ = kFnvBasis;
  strokes_.clear();
  scaledStable_.clear();
  std::sort(scaledSeen_.begin(), scaledSeen_.end());
  scaledPrevious_.swap(scaledSeen_);
  scaledSeen_.clear();
}

uint64_t RenderDevice::EndSignature() {
  signing_ = false;
  // Scaled draws this frame that the previous frame made at the same size too.
  for (uint64_t k : scaledSeen_)
    if (std::binary_search(scaledPrevious_.begin(), scaledPrevious_.end(), k)) scaledStable_.push_back(k);
  return signature_;
}

std::vector<RenderDevice::Stroke> RenderDevice::Damage() const {
  // A call found in both frames (same texture, source, place, colour and clip) paints the same
  // pixels; the others mark where the picture changed. Counted as multisets, so calls that come and
  // go (a pop-up, a line of text) leave the rest of the frame alone.
  std::vector<uint64_t> before, after;
  for (const Stroke& s : shown_) before.push_back(s.hash);
  for (const Stroke& s : strokes_) after.push_back(s.hash);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<uint64_t> gone, came;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(came));
  std::vector<Stroke> rects;
  auto collect = [&rects](const std::vector<Stroke>& strokes, const std::vector<uint64_t>& wanted) {
    for (const Stroke& s : strokes)
      if (std::binary_search(wanted.begin(), wanted.end(), s.hash)) rects.push_back(s);
  };
  collect(shown_, gone);
  collect(strokes_, came);

  // Rectangles that overlap, or whose union covers no more than the two did, become one: every draw
  // is painted once per rectangle it touches, so a translucent one would blend twice where two
  // rectangles overlapped. Past kMostRects, the two whose union adds the least area join, and the
  // overlaps that makes are joined again.
  auto area = [](const Stroke& r) { return static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0); };
  auto join = [](const Stroke& a, const Stroke& b) {
    return Stroke{0, std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
  };
  auto overlap = [](const Stroke& a, const Stroke& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; };
  auto joinWhileWorthIt = [&] {
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size();) {
          Stroke u = join(rects[i], rects[j]);
          if (overlap(rects[i], rects[j]) || area(u) <= area(rects[i]) + area(rects[j])) {
            rects[i] = u;
            rects[j] = rects.back();
            rects.pop_back();
            merged = true;
            j = i + 1;
          } else {
            ++j;
          }
        }
      }
    }
  };
  joinWhileWorthIt();
  constexpr size_t kMostRects = 24;
  while (rects.size() > kMostRects) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        int64_t added = area(join(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (added < best) best = added, bi = i, bj = j;
      }
    }
    rects[bi] = join(rects[bi], rects[bj]);
    rects[bj] = rects.back();
    rects.pop_back();
    joinWhileWorthIt();
  }
  return rects;
}

void RenderDevice::Repaint(const std::function<void()>& draw, bool whole) {
  std::vector<Stroke> damage;
  const bool partial = keepsFrame_ && !whole && shownWidth_ == width_ && shownHeight_ == height_;
  if (partial) damage = Damage();
  shown_.swap(strokes_);
  ++repaints_;
  DropUnusedScaled();
  shownWidth_ = width_;
  shownHeight_ = height_;
  int64_t damaged = 0;
  for (const Stroke& r : damage) damaged += static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
  // Nothing to show for a changed fingerprint means a change no rectangle holds (the clear colour).
  if (!partial || damage.empty() || damaged * 2 > static_cast<int64_t>(width_) * height_) {
    draw();
    EndFrame();
    stats_.paintedPixels = static_cast<int64_t>(width_) * height_;
    return;
  }
  std::vector<SDL_Rect> rects;
  for (const Stroke& r : damage) rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
  damage_ = std::move(rects);
  draw();
  rects = std::move(damage_);
  damage_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  // The software renderer draws into the window's own surface: sending the changed rectangles is
  // the whole present.
  SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), rects.data(), static_cast<int>(rects.size()));
  stats_.paintedPixels = damaged;
}

void RenderDevice::BeginFrame(Color clear) {
  FlushDraws();
  if (backend_ == Backend::Window) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  if (backend_ == Backend::Headless) {
    // Stretched draws the frame before made at the same size too get scaled copies.
    scaledStable_.swap(scaledSeen_);
    scaledSeen_.clear();
    ++repaints_;
    DropUnusedScaled();
  }
  clips_.clear();
  clearOpaque_ = ToSdl(clear).a == 255;
  if (signing_) {
    clipX0_ = clipY0_ = 0, clipX1_ = width_, clipY1_ = height_;
    Fnv(signature_, width_), Fnv(signature_, height_), Fnv(signature_, ToSdl(clear));
    return;
  }
  if (!damage_.empty()) {
    // Repainting some rectangles: the clear fills just those.
    stats_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRects(renderer_, damage_.data(), static_cast<int>(damage_.size()));
    return;
  }
  stats_ = {};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = ToSdl(clear);
  if (Deferring() && clearOpaque_) {
    // Held like a draw: a backdrop over the whole frame leaves nothing of it to see, and filling
    // the frame costs as much as copying the backdrop.
    clearPending_ = true;
    Defer({0, 0, width_, height_}, {0, 0, width_, height_}, true, [this, c] {
      clearPending_ = false;
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(renderer_, nullptr);  // within the piece's clip, unlike a clear
    });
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
  if (signing_) {
    SDL_Rect sr = clips_.empty() ? SDL_Rect{0, 0, width_, height_} : DeviceRect(clips_.back(), height_);
    clipX0_ = std::max(sr.x, 0), clipY0_ = std::max(sr.y, 0);
    clipX1_ = std::min(sr.x + sr.w, width_), clipY1_ = std::min(sr.y + sr.h, height_);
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
  bool off = bounds.x >= static_cast<float>(width_) || bounds.y >= static_cast<float>(height_) ||
             bounds.x + bounds.width <= 0 || bounds.y + bounds.height <= 0;
  if (!off && !clips_.empty()) {
    const Rect& c = clips_.back();
    off = c.width <= 0 || c.height <= 0 || Intersect(c, bounds).width <= 0 || Intersect(c, bounds).height <= 0;
  }
  if (!off && !damage_.empty()) {
    // Outside every rectangle being repainted.
    SDL_Rect d = DeviceRect(bounds, height_);
    d = {d.x - 1, d.y - 1, d.w + 2, d.h + 2};
    off = std::none_of(damage_.begin(), damage_.end(), [&d](const SDL_Rect& r) { return SDL_HasIntersection(&d, &r); });
  }
  if (off && !signing_) ++stats_.clippedAway;
  return off;
}

// ---------------------------------------------------------------- scaled copies

namespace {
PixelBox Box(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
}  // namespace

// The offscreen target draws every frame whole. A stretched sprite there cannot be painted in the
// pieces an opaque panel leaves of it (a clipped stretch samples differently), and the software
// renderer blends a stretch several times slower than a blit at one to one; a copy at its screen
// size, made once, has neither cost. A stretch costs SDL a fixed setup besides its pixels, so even
// an icon's frame or a button's corner pays back its copy within a few frames (the copies of a
// scrolling shop's rows took a fifth off its frame); only a handful of pixels is not worth one.
// Under a clip that cuts into it (a row half out of a scrolling list), the copy shows through the
// clip what the whole stretch shows there, as in a window; SDL's own clipped stretch would sample
// from where the clip cuts, and shift as the row moves.
bool RenderDevice::CopiesStretch(const SDL_Rect& dst) const {
  if (backend_ != Backend::Headless || !culling_) return false;
  constexpr int64_t kLeastPixels = 64;
  return static_cast<int64_t>(dst.w) * dst.h >= kLeastPixels;
}

// SDL's software renderer stretches a scaled or flipped blit whole, into a scratch surface, before
// it clips: repainting a small rectangle under a large scaled sprite cost as much as drawing it all.
// A draw seen at the same size in two fingerprinted frames in a row is stretched once into a copy
// of its screen size, which then blits (and clips) at one to one.
const RenderDevice::ScaledCopy* RenderDevice::Prescaled(uint64_t key, SDL_Texture* tex, const SDL_Rect& src, int w, int h,
                                                        int flip) {
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.lastUsed = repaints_;
    return &it->second;
  }
  if (std::find(scaledStable_.begin(), scaledStable_.end(), key) == scaledStable_.end()) return nullptr;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  const size_t screens = backend_ == Backend::Headless ? kHeadlessScaledScreens : kScaledScreens;
  if (scaledBytes_ + bytes > static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 * screens) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, copy);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_Rect whole{0, 0, w, h};
  SDL_RenderCopyEx(renderer_, tex, &src, &whole, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Large backdrops are opaque; the software renderer copies those rows many times faster than it
  // blends them, and they are what every repainted rectangle starts with.
  bool opaque = false;
  // Where it has any colour at all: an icon or a glow is mostly clear around its middle, and a
  // blend of clear pixels changes nothing, so they are left out when it is drawn.
  PixelBox ink{0, 0, w, h};
  std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0) {
    opaque = std::all_of(pixels.begin(), pixels.end(), [](Uint32 p) { return (p >> 24) == 255; });
    ink = {w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
      const Uint32* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
      for (int x = 0; x < w; ++x) {
        if ((row[x] >> 24) == 0) continue;
        ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
      }
    }
    if (ink.empty()) ink = {};
  }
  SDL_SetRenderTarget(renderer_, previous);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  auto [it, added] = scaled_.emplace(key, ScaledCopy{copy, bytes, repaints_, opaque, ink});
  scaledBytes_ += bytes;
  return &it->second;
}

void RenderDevice::DropUnusedScaled() {
  // Copies not drawn for a second go (an animation that scales moves on to new sizes). Offscreen,
  // where every frame is drawn, a few frames: a scrolling list brings new pictures all the time.
  const uint64_t unused = backend_ == Backend::Headless ? 8 : 60;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (repaints_ - it->second.lastUsed > unused) {
      SDL_DestroyTexture(it->second.texture);
      scaledBytes_ -= it->second.bytes;
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- primitives

template <typename F>
void RenderDevice::Paint(const SDL_Rect& bounds, F&& call) {
  if (damage_.empty()) {
    call();
    return;
  }
  // Once per repainted rectangle the call touches, clipped to it (and to the current clip).
  const SDL_Rect clip = clips_.empty() ? SDL_Rect{0, 0, width_, height_} : DeviceRect(clips_.back(), height_);
  const SDL_Rect wide{bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2};
  for (const SDL_Rect& r : damage_) {
    SDL_Rect in{}, both{};
    if (!SDL_IntersectRect(&wide, &r, &in) || !SDL_IntersectRect(&in, &clip, &both)) continue;
    SDL_RenderSetClipRect(renderer_, &both);
    call();
  }
}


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
    const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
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

void RenderDevice::Defer(const SDL_Rect& bounds, const PixelBox& opaque, bool splittable, std::function<void()> paint) {
  const bool clipped = !clips_.empty();
  const SDL_Rect clip = clipped ? DeviceRect(clips_.back(), height_) : SDL_Rect{0, 0, width_, height_};
  const PixelBox area = Box(clip).Intersect({0, 0, width_, height_});
  queue_.Add({Box(bounds).Intersect(area), opaque.Intersect(area), splittable},
             [this, clipped, clip, splittable, paint = std::move(paint)](const PixelBox& within) {
               const SDL_Rect piece{within.x0, within.y0, within.x1 - within.x0, within.y1 - within.y0};
               SDL_RenderSetClipRect(renderer_, splittable ? &piece : clipped ? &clip : nullptr);
               paint();
             });
}

void RenderDevice::FlushDraws() {
  if (queue_.empty()) return;
  const int hidden = queue_.Flush(clearOpaque_);
  // A clear left out is not a draw left out.
  stats_.hidden += hidden - (clearPending_ ? 1 : 0);
  clearPending_ = false;
  ApplyClip();
}

void RenderDevice::SetOcclusionCulling(bool on) {
  FlushDraws();
  culling_ = on;
}

namespace {

// byte * mul / 255 + add for each byte of `count` pixels, `add` by channel in memory order. The
// division is exact for every product up to 255 * 255 in 16-bit lanes, and adding the colour's
// bytes never carries into the next (each sum is a byte the renderer's own blend gives). 32 bytes
// at a time in vector registers (the compiler keeps a plain loop over a row of bytes scalar, since a
// byte store may alias anything), in AVX2 where the processor has it.
#if defined(__x86_64__) || defined(__i386__)
#define PASTURE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PASTURE_WIDE_VECTORS
#endif
PASTURE_WIDE_VECTORS void BlendRowLinear(uint32_t* pixels, int count, uint16_t mul, const std::array<uint32_t, 4>& add) {
  constexpr int kChunk = 32;
  using Bytes = uint8_t __attribute__((vector_size(kChunk)));
  using Words = uint16_t __attribute__((vector_size(kChunk * 2)));
  auto* bytes = reinterpret_cast<uint8_t*>(pixels);
  const int n = count * 4;
  Bytes pattern;
  for (int i = 0; i < kChunk; ++i) pattern[i] = static_cast<uint8_t>(add[static_cast<size_t>(i % 4)]);
  int i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    Bytes in;
    std::memcpy(&in, bytes + i, sizeof in);
    const Words t = __builtin_convertvector(in, Words) * mul;
    const Bytes q = __builtin_convertvector((t + 1 + (t >> 8)) >> 8, Bytes);
    const Bytes out = q + pattern;
    std::memcpy(bytes + i, &out, sizeof out);
  }
  for (; i < n; ++i) {
    const uint16_t t = static_cast<uint16_t>(bytes[i] * mul);
    bytes[i] = static_cast<uint8_t>((static_cast<uint16_t>(t + 1 + (t >> 8)) >> 8) + add[static_cast<size_t>(i % 4)]);
  }
}
#undef PASTURE_WIDE_VECTORS

}  // namespace

// A translucent fill over the offscreen target, done here: the software renderer blends each pixel
// with divisions, while the blend of one colour maps each channel's byte to another, the same for
// every pixel. The table is the software renderer's own answer for each byte, so the pixels come out
// the same as its blend would make them.
bool RenderDevice::BlendFillOffscreen(const SDL_Rect& rect, SDL_Color c) {
  if (backend_ != Backend::Headless || !culling_ || !damage_.empty() || !surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
    return false;
  }
  const uint32_t colour = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  if (!blendTableMade_ || blendColour_ != colour) {
    SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = probe ? SDL_CreateSoftwareRenderer(probe) : nullptr;
    if (!r) {
      if (probe) SDL_FreeSurface(probe);
      return false;
    }
    auto* px = static_cast<uint32_t*>(probe->pixels);
    for (uint32_t i = 0; i < 256; ++i) px[i] = i * 0x01010101u;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, nullptr);
    SDL_RenderFlush(r);
    for (int i = 0; i < 256; ++i) {
      for (int k = 0; k < 4; ++k) blendTable_[static_cast<size_t>(k * 256 + i)] = static_cast<uint8_t>(px[i] >> (8 * k));
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(probe);
    // Where the table is a byte's share plus the colour's (as the renderer blends today), the
    // loop below computes that rather than looking it up: the compiler does many pixels at once.
    blendMul_ = 255 - c.a;
    blendLinear_ = true;
    for (int k = 0; k < 4; ++k) {
      blendAdd_[static_cast<size_t>(k)] = blendTable_[static_cast<size_t>(k * 256)];
      for (uint32_t i = 0; i < 256; ++i)
        blendLinear_ = blendLinear_ && blendTable_[static_cast<size_t>(k * 256) + i] == blendAdd_[static_cast<size_t>(k)] + i * blendMul_ / 255;
    }
    blendColour_ = colour;
    blendTableMade_ = true;
  }
  SDL_Rect area{0, 0, width_, height_}, clip{}, in{};
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_RenderGetClipRect(renderer_, &clip);
    if (!SDL_IntersectRect(&area, &clip, &in)) return true;
    area = in;
  }
  if (!SDL_IntersectRect(&area, &rect, &in)) return true;
  SDL_RenderFlush(renderer_);  // what SDL holds lands first
  const uint8_t* b = blendTable_.data();
  const uint8_t* g = b + 256;
  const uint8_t* rr = b + 512;
  const uint8_t* a = b + 768;
  for (int y = in.y; y < in.y + in.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch));
    if (blendLinear_) {
      BlendRowLinear(row + in.x, in.w, static_cast<uint16_t>(blendMul_), blendAdd_);
      continue;
    }
    for (int x = in.x; x < in.x + in.w; ++x) {
      const uint32_t p = row[x];
      row[x] = (uint32_t{a[p >> 24]} << 24) | (uint32_t{rr[(p >> 16) & 255]} << 16) | (uint32_t{g[(p >> 8) & 255]} << 8) | b[p & 255];
    }
  }
  return true;
}

void RenderDevice::FillRect(const Rect& rect, Color color) { FillQuad(Quad::FromRect(rect), color); }

void RenderDevice::FillQuad(const Quad& q, Color color) {
  if (color.a <= 0 || Clipped(q.Bounds())) return;
  SDL_Color c = ToSdl(color);
  if (AxisAligned(q)) {
    SDL_Rect r = DeviceRect(q.Bounds(), height_);
    if (r.w == 0 || r.h == 0) return;
    if (signing_) {
      Record(r.x, r.y, r.x + r.w, r.y + r.h, 'f', r, c);
      return;
    }
    auto fill = [this, r, c] {
      if (c.a != 255 && BlendFillOffscreen(r, c)) return;
      // An opaque fill is a plain copy; blending it pixel by pixel costs the software renderer dearly.
      SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      Paint(r, [&] { SDL_RenderFillRect(renderer_, &r); });
    };
    if (Deferring()) {
      Defer(r, c.a == 255 ? Box(r) : PixelBox{}, true, fill);
    } else {
      fill();
    }
    ++stats_.drawCalls;
    return;
  }
  std::vector<Vertex> v{{q.bl, {}, color}, {q.br, {}, color}, {q.tr, {}, color}, {q.tl, {}, color}};
  DrawGeometry(nullptr, v, {0, 1, 2, 0, 2, 3});
}

// A software renderer modulates colour through its slowest blit, several times the cost of a plain
// blend. A small picture drawn in a colour (a coloured text) is coloured once instead, then blended
// as it is; the two blends round differently, by up to 3 in a channel. Large pictures (atlases)
// would cost a copy each; they keep the renderer's modulation.
TexturePtr RenderDevice::ColouredInSoftware(const Texture& texture, Color tint) const {
  if (backend_ != Backend::Headless && !keepsFrame_) return nullptr;
  const SDL_Color c = ToSdl(tint);
  if ((c.r & c.g & c.b) == 255) return nullptr;
  constexpr int64_t kMostPixels = 512 * 512;
  if (static_cast<int64_t>(texture.width()) * texture.height() > kMostPixels) return nullptr;
  return texture.TintedVariant(c.r, c.g, c.b);
}

void RenderDevice::DrawQuad(const Texture& given, const Rect& source, const Quad& q, Color tint) {
  if (tint.a <= 0 || Clipped(q.Bounds())) return;
  if (AxisAligned(q)) {
    const TexturePtr coloured = ColouredInSoftware(given, tint);
    const Texture& texture = coloured ? *coloured : given;
    if (coloured) tint = {1, 1, 1, tint.a};
    SDL_Rect dst = DeviceRect(q.Bounds(), height_);
    int sx0 = Round(source.x), sx1 = Round(source.x + source.width);
    int sy0 = Round(source.y), sy1 = Round(source.y + source.height);
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    int flip = SDL_FLIP_NONE;
    if (q.br.x < q.bl.x) flip |= SDL_FLIP_HORIZONTAL;
    if (q.tl.y < q.bl.y) flip |= SDL_FLIP_VERTICAL;
    const bool stretched = src.w != dst.w || src.h != dst.h || flip != SDL_FLIP_NONE;
    uint64_t key = 0;
    if (stretched && (keepsFrame_ || CopiesStretch(dst))) {
      key = kFnvBasis;
      Fnv(key, texture.id()), Fnv(key, src), Fnv(key, dst.w), Fnv(key, dst.h), Fnv(key, flip);
    }
    if (signing_) {
      if (key) scaledSeen_.push_back(key);
      Record(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, 'q', texture.id(), source, q, tint);
      return;
    }
    if (dst.w == 0 || dst.h == 0 || src.w <= 0 || src.h <= 0) return;
    SDL_Texture* tex = texture.NativeFor(*this);
    if (!tex) return;
    if (key && backend_ == Backend::Headless) scaledSeen_.push_back(key);
    const ScaledCopy* scaled = key ? Prescaled(key, tex, src, dst.w, dst.h, flip) : nullptr;
    SDL_Texture* ready = scaled ? scaled->texture : nullptr;
    const bool readyOpaque = scaled && scaled->opaque;
    SDL_Color c = ToSdl(tint);
    // Only a draw at full alpha from a source inside its texture hides what lies beneath.
    const bool deferring = Deferring();
    const PixelBox from = Box(src);
    PixelBox interior;
    if (deferring && c.a == 255 && PixelBox{0, 0, texture.width(), texture.height()}.Contains(from)) {
      interior = texture.OpaqueInterior(from);
    }
    // An untinted opaque source over an opaque frame comes out the same copied as blended, and a
    // copy costs the software renderer far less.
    const bool asCopy = deferring && clearOpaque_ && interior == from && c.r == 255 && c.g == 255 && c.b == 255;
    const PixelBox opaque =
        !deferring || interior.empty()
            ? PixelBox{}
            : PaintedInterior(from, interior, Box(dst), (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0);
    // What a blend at one to one leaves exactly as the source (its opaque pixels, untinted) is copied
    // instead, and only the rim around it is blended (PaintWithin): the software renderer copies
    // rows many times faster than it blends them. A small core is not worth the extra calls.
    constexpr int64_t kLeastCopiedCore = 1024;
    const bool oneToOne = ready != nullptr || !stretched;
    const PixelBox core = oneToOne && !asCopy && !(ready && readyOpaque) && c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255 &&
                                  opaque.area() >= kLeastCopiedCore
                              ? opaque
                              : PixelBox{};
    // Held draws keep their texture alive until they are painted, and ask for its device copy then
    // (another device may have taken the texture meanwhile).
    // The device pixels of a scaled copy that have colour.
    const PixelBox inked = !scaled ? Box(dst)
                                   : scaled->ink.empty() ? PixelBox{}
                                                         : PixelBox{dst.x + scaled->ink.x0, dst.y + scaled->ink.y0, dst.x + scaled->ink.x1,
                                                                    dst.y + scaled->ink.y1};
    auto blit = [this, keep = deferring ? texture.shared_from_this() : nullptr, tex0 = tex, ready, readyOpaque, src, dst, flip, c, asCopy,
                 core, inked] {
      SDL_Texture* tex = keep ? keep->NativeFor(*this) : tex0;
      if (!tex) return;
      SDL_Texture* drawn = ready ? ready : tex;
      SDL_SetTextureColorMod(drawn, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(drawn, c.a);
      // A scaled copy that came out fully opaque is copied, not blended, unless faded.
      if (ready) SDL_SetTextureBlendMode(ready, readyOpaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      if (asCopy) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_NONE);
      auto copy = [&] {
        if (ready) {
          SDL_RenderCopy(renderer_, ready, nullptr, &dst);
        } else if (flip == SDL_FLIP_NONE) {
          SDL_RenderCopy(renderer_, tex, &src, &dst);
        } else {
          SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
      };
      // A copy blended over the frame is drawn only where it has colour. Not while repainting
      // rectangles: there each call sets its own clip (Paint), and the one set now is left from
      // another draw's rectangle; an opaque core comes only with held draws, painted without them.
      const bool trim = ready && !readyOpaque && inked != Box(dst) && damage_.empty();
      if (trim || !core.empty()) {
        PaintWithin(drawn, dst, trim ? inked : Box(dst), core, copy);
      } else {
        Paint(dst, copy);
      }
      // SDL queues the copy with the mode it had when it was asked for.
      if (asCopy) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
    };
    if (deferring) {
      // A blit at one to one lands on the same pixels clipped to any piece of it.
      Defer(dst, opaque, oneToOne, std::move(blit));
    } else {
      blit();
    }
    ++stats_.drawCalls;
    return;
  }
  // Turned or skewed: drawn (and fingerprinted) as geometry.
  const Texture& texture = given;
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
  if (signing_) {
    uint64_t h = kFnvBasis;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const Vertex& v : vertices) {
      Fnv(h, v);
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    for (int i : indices) Fnv(h, i);
    Record(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(FlipY(y1))), static_cast<int>(std::ceil(x1)),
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
  for (int i : indices) {
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Error("DrawGeometry: index {} out of {} vertices", i, vertices.size());
      return;
    }
  }
  SDL_Rect bounds{0, 0, width_, height_};
  if (!damage_.empty() || Deferring()) {
    float x0 = sv[0].position.x, x1 = x0, y0 = sv[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : sv) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    bounds = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1 - x0)) + 1,
              static_cast<int>(std::ceil(y1 - y0)) + 1};
  }
  auto triangles = [this, keep = texture && Deferring() ? texture->shared_from_this() : nullptr, tex0 = tex, bounds,
                    sv = std::move(sv), indices] {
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
  if (Deferring()) {
    // Blended triangles never hide what lies beneath; a pixel's margin for the rasteriser's rounding.
    Defer({bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2}, {}, false, std::move(triangles));
  } else {
    triangles();
  }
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
  FlushDraws();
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
  FlushDraws();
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
