// Making the render device: an offscreen target or a window's renderer (and which renderer suits the
// machine), a new offscreen size, and the serials textures use to tell a live device's space.

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/render/MemoryUse.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/SdlSystem.hpp"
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

}  // namespace

RenderDevice::RenderDevice(Backend backend, SDL_Renderer* renderer, SDL_Surface* surface)
    : backend_(backend), renderer_(renderer), surface_(surface), serial_(NewSerial()) {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  CountTarget();
}

void RenderDevice::CountTarget() {
  // A window drawn in software paints into the window's surface; other windows' frames live in the
  // graphics driver, out of this count.
  const bool own = backend_ == Backend::Headless || keepsFrame_;
  const int64_t bytes = own ? static_cast<int64_t>(width_) * height_ * 4 : 0;
  MemoryUse::AddDevice(MemoryUse::Part::Targets, bytes - targetBytes_);
  targetBytes_ = bytes;
}

RenderDevice::~RenderDevice() {
  MemoryUse::AddDevice(MemoryUse::Part::Targets, -targetBytes_);
  held_.Clear();
  Texture::TakeBackPixels(serial_);
  RetireSerial(serial_);
  scaled_.Clear();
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
  device->CountTarget();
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
  held_.Clear();    // drawn for the old size, on textures of the renderer going away
  scaled_.Clear();  // the old renderer's textures, at its size
  Texture::TakeBackPixels(serial_);
  RetireSerial(serial_);
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  renderer_ = r;
  surface_ = s;
  serial_ = NewSerial();
  width_ = width;
  height_ = height;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  CountTarget();
  return true;
}

}  // namespace Engine
