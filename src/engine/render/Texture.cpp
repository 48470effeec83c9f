#include "engine/render/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "engine/log/Log.hpp"
#include "engine/render/MemoryUse.hpp"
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

// The size a PNG file's header announces, without decoding it; false for anything else.
bool PngHeaderSize(const std::string& file, int& width, int& height) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char b[24];
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](int at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
           (static_cast<uint32_t>(b[at + 2]) << 8) | static_cast<uint32_t>(b[at + 3]);
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Decodes an image file into the renderer's format. RGBA pixels (what PNGs with alpha decode to) are
// reordered where they lie rather than converted into a second surface, so a large atlas is never held
// twice while it loads; `owner` then receives the decoded surface that owns the memory.
SDL_Surface* DecodeFile(const std::string& file, SDL_Surface** owner) {
  *owner = nullptr;
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s || s->format->format == kFormat) return s;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  if (s->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(s)) {
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, kFormat);
    if (view) {
      // R, G, B, A bytes become B, G, R, A: ARGB8888 in memory on a little-endian machine.
      for (int y = 0; y < s->h; ++y) {
        auto* p = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
        for (int x = 0; x < s->w; ++x, p += 4) std::swap(p[0], p[2]);
      }
      *owner = s;
      return view;
    }
  }
#endif
  return ToRendererFormat(s);
}

// Textures made in memory whose only pixels a software device holds (Texture::NativeFor): the device
// gives them back before it goes. Never destroyed: textures of static caches leave it at exit.
std::vector<const Texture*>& Lent() {
  static auto* lent = new std::vector<const Texture*>();
  return *lent;
}

// Device copies of pictures that can be had again (decoded from their file, coloured from their
// source), which a window lets go when they have not been drawn for a while.
std::vector<const Texture*>& Droppable() {
  static auto* droppable = new std::vector<const Texture*>();
  return *droppable;
}

uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name, MemoryUse::Part part)
    : surface_(surface), width_(surface->w), height_(surface->h), name_(std::move(name)), id_(NextTextureId()), part_(part) {
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
  MemoryUse::AddPixels(part_, static_cast<int64_t>(byteSize()));
}

Texture::Texture(int width, int height, std::string file)
    : surface_(nullptr),
      file_(file),
      width_(width),
      height_(height),
      name_(std::move(file)),
      id_(NextTextureId()),
      part_(MemoryUse::Part::Atlases) {}

Texture::Texture(int width, int height, std::string name, MemoryUse::Part part)
    : surface_(nullptr), width_(width), height_(height), name_(std::move(name)), id_(NextTextureId()), part_(part) {}

Texture::~Texture() {
  if (lent_) std::erase(Lent(), this);
  if (droppable_) std::erase(Droppable(), this);
  DropNative();
  FreePixels();
}

size_t Texture::DropUnseen(uint64_t serial, uint64_t seenBefore, size_t minBytes) {
  size_t dropped = 0;
  std::vector<const Texture*>& droppable = Droppable();
  for (size_t i = 0; i < droppable.size();) {
    const Texture* t = droppable[i];
    if (t->nativeDevice_ != serial || t->seen_ >= seenBefore || t->byteSize() < minBytes) {
      ++i;
      continue;
    }
    t->droppable_ = false;
    droppable.erase(droppable.begin() + static_cast<std::ptrdiff_t>(i));
    dropped += t->byteSize();
    t->DropNative();
    t->nativeDevice_ = 0;
  }
  return dropped;
}

void Texture::TakeBackPixels(uint64_t serial) {
  std::vector<const Texture*>& lent = Lent();
  for (size_t i = 0; i < lent.size();) {
    const Texture* t = lent[i];
    if (t->nativeDevice_ != serial) {
      ++i;
      continue;
    }
    t->Pixels();  // read back while the device is still there
    t->lent_ = false;
    lent.erase(lent.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

SDL_Surface* Texture::ReadBackLent() const {
  if (!native_ || !RenderDevice::IsAlive(nativeDevice_)) {
    Log::Error("texture {}: its pixels went with the device", name_);
    return nullptr;
  }
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, kFormat);
  if (!s || SDL_LockTexture(native_, nullptr, &pixels, &pitch) != 0) {
    Log::Error("texture {}: cannot read its pixels back: {}", name_, SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  for (int y = 0; y < height_; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch), static_cast<size_t>(width_) * 4);
  SDL_UnlockTexture(native_);
  surface_ = s;
  MemoryUse::AddPixels(part_, static_cast<int64_t>(byteSize()));
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
  return surface_;
}

void Texture::DropNative() const {
  // A device that went away took its textures with it; only the count is left to settle.
  if (native_ && RenderDevice::IsAlive(nativeDevice_)) SDL_DestroyTexture(native_);
  if (native_) MemoryUse::AddDevice(part_, -static_cast<int64_t>(byteSize()));
  native_ = nullptr;
}

SDL_Surface* Texture::Pixels() const {
  if (surface_) return surface_;
  if (lent_) return ReadBackLent();
  if (recipe_.kind != Recipe::Kind::None) return Derive();
  if (file_.empty()) return nullptr;
  surface_ = DecodeFile(file_, &decoded_);
  if (!surface_) {
    Log::Error("cannot read image {}: {}", file_, IMG_GetError());
    return nullptr;
  }
  if (surface_->w != width_ || surface_->h != height_) {
    Log::Error("image {} changed size since it was loaded ({}x{}, now {}x{})", file_, width_, height_, surface_->w, surface_->h);
    FreePixels();
    return nullptr;
  }
  MemoryUse::AddPixels(part_, static_cast<int64_t>(byteSize()));
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
  return surface_;
}

void Texture::FreePixels() const {
  if (surface_) MemoryUse::AddPixels(part_, -static_cast<int64_t>(byteSize()));
  SDL_FreeSurface(surface_);
  SDL_FreeSurface(decoded_);
  surface_ = nullptr;
  decoded_ = nullptr;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name, MemoryUse::Part part) {
  if (!Sdl::EnsureCore()) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  surface = ToRendererFormat(surface);
  if (!surface) {
    Log::Error("texture {}: pixel conversion failed: {}", name, SDL_GetError());
    return nullptr;
  }
  return std::shared_ptr<Texture>(new Texture(surface, std::move(name), part));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba, std::string name,
                                             MemoryUse::Part part) {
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
  return FromSurface(s, std::move(name), part);
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& file) {
  if (!Sdl::EnsureCore()) return nullptr;
  int w = 0, h = 0;
  if (PngHeaderSize(file, w, h)) return std::shared_ptr<Texture>(new Texture(w, h, file));
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) {
    Log::Error("cannot read image {}: {}", file, IMG_GetError());
    return nullptr;
  }
  return FromSurface(s, file, MemoryUse::Part::Atlases);
}

Color Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  SDL_Surface* px = Pixels();
  if (!px) return Color::Clear();
  const auto* row = static_cast<const uint8_t*>(px->pixels) + static_cast<size_t>(y) * static_cast<size_t>(px->pitch);
  Uint32 p;
  std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(p, px->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::vector<uint8_t> Texture::ReadRGBA() const {
  std::vector<uint8_t> out(byteSize());
  SDL_Surface* px = Pixels();
  if (!px) return out;
  for (int y = 0; y < height_; ++y) {
    const auto* row = static_cast<const uint8_t*>(px->pixels) + static_cast<size_t>(y) * static_cast<size_t>(px->pitch);
    for (int x = 0; x < width_; ++x) {
      Uint32 p;
      std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
      uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
      SDL_GetRGBA(p, px->format, &o[0], &o[1], &o[2], &o[3]);
    }
  }
  return out;
}

void Texture::Recipe::Apply(uint8_t* p) const {
  switch (kind) {
    case Kind::Grey:
      // Luma with the Rec. 601 weights, what a grey-out shader usually does.
      p[0] = p[1] = p[2] = static_cast<uint8_t>(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2] + 0.5f);
      break;
    case Kind::Tint:
      p[0] = static_cast<uint8_t>(p[0] * r / 255);
      p[1] = static_cast<uint8_t>(p[1] * g / 255);
      p[2] = static_cast<uint8_t>(p[2] * b / 255);
      break;
    case Kind::Silhouette: p[0] = p[1] = p[2] = 255; break;
    case Kind::None: break;
  }
}

std::shared_ptr<Texture> Texture::MakeVariant(const char* suffix, Recipe recipe) const {
  // Nothing is coloured yet: a variant of a large atlas asked for by a picture that is then clipped
  // away (a shop row out of view) never costs its pixels.
  auto variant = std::shared_ptr<Texture>(new Texture(width_, height_, name_ + suffix, MemoryUse::Part::Variants));
  variant->source_ = weak_from_this();
  variant->recipe_ = recipe;
  return variant;
}

SDL_Surface* Texture::Derive() const {
  std::shared_ptr<const Texture> source = source_.lock();
  if (!source) {
    Log::Error("texture {}: the picture it is coloured from is gone", name_);
    return nullptr;
  }
  const bool held = source->holdsPixels();
  SDL_Surface* from = source->Pixels();
  if (!from) return nullptr;
  const auto bytes = static_cast<int64_t>(byteSize());
  if (!held && source->CanGetPixelsAgain()) {
    // Decoded (or coloured) only for this: coloured where it lies, never held twice.
    surface_ = from;
    decoded_ = source->decoded_;
    source->surface_ = nullptr;
    source->decoded_ = nullptr;
    MemoryUse::AddPixels(source->part_, -bytes);
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, kFormat);
    if (!surface_) {
      Log::Error("texture {}: cannot allocate {}x{}: {}", name_, width_, height_, SDL_GetError());
      return nullptr;
    }
    for (int y = 0; y < height_; ++y)
      std::memcpy(static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch),
                  static_cast<const uint8_t*>(from->pixels) + static_cast<size_t>(y) * static_cast<size_t>(from->pitch),
                  static_cast<size_t>(width_) * 4);
  }
  MemoryUse::AddPixels(part_, bytes);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch));
    for (int x = 0; x < width_; ++x) {
      // ARGB8888 as a number, whatever the byte order in memory.
      const Uint32 v = row[x];
      uint8_t p[4] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 24)};
      recipe_.Apply(p);
      row[x] = Uint32{p[3]} << 24 | Uint32{p[0]} << 16 | Uint32{p[1]} << 8 | Uint32{p[2]};
    }
  }
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
  return surface_;
}

std::shared_ptr<Texture> Texture::GreyVariant() const {
  if (!grey_) grey_ = MakeVariant("#grey", {Recipe::Kind::Grey});
  return grey_;
}

std::shared_ptr<Texture> Texture::TintedVariant(uint8_t r, uint8_t g, uint8_t b) const {
  const uint32_t key = uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16;
  for (const auto& [colour, texture] : tinted_)
    if (colour == key) return texture;
  // A text that changes colour now and then keeps its last colours; one that runs through many
  // makes a picture per colour, so only a few are held.
  constexpr size_t kMostTints = 4;
  if (tinted_.size() >= kMostTints) tinted_.erase(tinted_.begin());
  tinted_.emplace_back(key, MakeVariant("#tint", {Recipe::Kind::Tint, r, g, b}));
  return tinted_.back().second;
}

std::shared_ptr<Texture> Texture::SilhouetteVariant() const {
  if (!silhouette_) silhouette_ = MakeVariant("#silhouette", {Recipe::Kind::Silhouette});
  return silhouette_;
}

bool Texture::SavePng(const std::string& file) const {
  SDL_Surface* px = Pixels();
  if (!px || IMG_SavePNG(px, file.c_str()) != 0) {
    Log::Error("cannot write PNG {}: {}", file, IMG_GetError());
    return false;
  }
  return true;
}

SDL_Texture* Texture::NativeFor(RenderDevice& device) const {
  if (nativeDevice_ == device.serial() && (native_ || nativeFailed_)) return native_;
  // Pixels lent to the device going out of use are read back before its texture goes.
  SDL_Surface* px = Pixels();
  DropNative();
  if (lent_) {
    std::erase(Lent(), this);
    lent_ = false;
  }
  // A software device's texture is plain memory it lets us read (a streaming texture's lock hands
  // out its pixels): a texture made in memory lends it its pixels instead of keeping a second copy.
  const bool lend = px && !Rederivable() && device.LendsPixelsBack();
  if (lend) {
    native_ = SDL_CreateTexture(device.native(), kFormat, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (native_ && SDL_UpdateTexture(native_, nullptr, px->pixels, px->pitch) != 0) {
      SDL_DestroyTexture(native_);
      native_ = nullptr;
    }
  } else {
    native_ = px ? SDL_CreateTextureFromSurface(device.native(), px) : nullptr;
  }
  nativeDevice_ = device.serial();
  nativeFailed_ = native_ == nullptr;
  if (!native_) {
    // Said once per device; the texture simply does not draw.
    Log::Error("texture {}: the renderer refused it: {}", name_, SDL_GetError());
    return nullptr;
  }
  MemoryUse::AddDevice(part_, static_cast<int64_t>(byteSize()));
  SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native_, SDL_ScaleModeLinear);
  if (!maskMade_) {
    // Last chance to see a file's pixels without decoding it again.
    mask_ = OpacityMask::FromArgb(px->pixels, px->pitch, px->w, px->h);
    maskMade_ = true;
  }
  // The device has its own copy now; a file's pixels can be decoded again when read back, a
  // variant's coloured again.
  if (Rederivable()) {
    FreePixels();
    if (!droppable_) {
      droppable_ = true;
      Droppable().push_back(this);
    }
  } else if (lend) {
    FreePixels();
    lent_ = true;
    Lent().push_back(this);
  }
  return native_;
}

PixelBox Texture::OpaqueInterior(const PixelBox& wanted) const {
  const PixelBox source = wanted.Intersect({0, 0, width_, height_});
  if (source.empty() || width_ > 65535 || height_ > 65535) return {};
  // Within the picture, each coordinate fits 16 bits.
  const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(source.x0)) | static_cast<uint64_t>(static_cast<uint16_t>(source.y0)) << 16 |
                       static_cast<uint64_t>(static_cast<uint16_t>(source.x1)) << 32 | static_cast<uint64_t>(static_cast<uint16_t>(source.y1)) << 48;
  if (auto it = interiors_.find(key); it != interiors_.end()) return it->second;
  if (!maskMade_) {
    if (!surface_) return {};
    mask_ = OpacityMask::FromArgb(surface_->pixels, surface_->pitch, surface_->w, surface_->h);
    maskMade_ = true;
  }
  // A source mostly see-through (a text, a glow) has no interior worth the search: the largest
  // opaque rectangle is smaller than its opaque pixels together, and would hide little.
  const PixelBox interior = mask_.CountOpaque(source) * 4 < source.area() ? PixelBox{} : mask_.LargestOpaque(source);
  interiors_.emplace(key, interior);
  return interior;
}

bool SavePng(const std::string& file, int width, int height, const uint8_t* rgba) {
  auto t = Texture::FromPixels(width, height, rgba, file);
  return t && t->SavePng(file);
}

}  // namespace Engine
