#include "engine/render/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/SdlSystem.hpp"

namespace Engine {
namespace {

// Every surface the renderer keeps is ARGB8888: the software renderer's own format, so blits need
// no conversion.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Surface* ToRendererFormat(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == kFormat) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, kFormat, 0);
  SDL_FreeSurface(s);
  return c;
}

}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), width_(surface->w), height_(surface->h), name_(std::move(name)) {
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
}

Texture::~Texture() {
  if (native_ && RenderDevice::IsAlive(nativeDevice_)) SDL_DestroyTexture(native_);
  SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!Sdl::EnsureCore()) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  surface = ToRendererFormat(surface);
  if (!surface) {
    Log::Error("texture {}: pixel conversion failed: {}", name, SDL_GetError());
    return nullptr;
  }
  return std::shared_ptr<Texture>(new Texture(surface, std::move(name)));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba, std::string name) {
  if (width <= 0 || height <= 0 || !rgba) {
    Log::Error("texture {}: bad size {}x{}", name, width, height);
    return nullptr;
  }
  if (!Sdl::EnsureCore()) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error("texture {}: cannot allocate {}x{}: {}", name, width, height, SDL_GetError());
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4, static_cast<size_t>(width) * 4);
  }
  return FromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& file) {
  if (!Sdl::EnsureCore()) return nullptr;
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) {
    Log::Error("cannot read image {}: {}", file, IMG_GetError());
    return nullptr;
  }
  return FromSurface(s, file);
}

Color Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch);
  Uint32 p;
  std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(p, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::vector<uint8_t> Texture::ReadRGBA() const {
  std::vector<uint8_t> out(byteSize());
  for (int y = 0; y < height_; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch);
    for (int x = 0; x < width_; ++x) {
      Uint32 p;
      std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
      uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
      SDL_GetRGBA(p, surface_->format, &o[0], &o[1], &o[2], &o[3]);
    }
  }
  return out;
}

std::shared_ptr<Texture> Texture::GreyVariant() const {
  if (grey_) return grey_;
  std::vector<uint8_t> px = ReadRGBA();
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    // Luma with the Rec. 601 weights, what a grey-out shader usually does.
    auto l = static_cast<uint8_t>(0.299f * px[i] + 0.587f * px[i + 1] + 0.114f * px[i + 2] + 0.5f);
    px[i] = px[i + 1] = px[i + 2] = l;
  }
  grey_ = FromPixels(width_, height_, px.data(), name_ + "#grey");
  return grey_;
}

std::shared_ptr<Texture> Texture::SilhouetteVariant() const {
  if (silhouette_) return silhouette_;
  std::vector<uint8_t> px = ReadRGBA();
  for (size_t i = 0; i + 3 < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  silhouette_ = FromPixels(width_, height_, px.data(), name_ + "#silhouette");
  return silhouette_;
}

bool Texture::SavePng(const std::string& file) const {
  if (IMG_SavePNG(surface_, file.c_str()) != 0) {
    Log::Error("cannot write PNG {}: {}", file, IMG_GetError());
    return false;
  }
  return true;
}

SDL_Texture* Texture::NativeFor(RenderDevice& device) const {
  if (nativeDevice_ == device.serial() && (native_ || nativeFailed_)) return native_;
  if (native_ && RenderDevice::IsAlive(nativeDevice_)) SDL_DestroyTexture(native_);
  native_ = SDL_CreateTextureFromSurface(device.native(), surface_);
  nativeDevice_ = device.serial();
  nativeFailed_ = native_ == nullptr;
  if (!native_) {
    // Said once per device; the texture simply does not draw.
    Log::Error("texture {}: the renderer refused it: {}", name_, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native_, SDL_ScaleModeLinear);
  return native_;
}

bool SavePng(const std::string& file, int width, int height, const uint8_t* rgba) {
  auto t = Texture::FromPixels(width, height, rgba, file);
  return t && t->SavePng(file);
}

}  // namespace Engine
