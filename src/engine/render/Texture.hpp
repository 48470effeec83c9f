#pragma once
// A picture the renderer can draw: CPU pixels (so textures can be loaded before any render device
// exists, read back in tests and greyed out) plus the device texture made from them on first draw.
// A texture read from a PNG file knows only its size until its pixels are wanted (a headless run that
// never draws never decodes its atlases), and drops its CPU pixels once a device holds them: reading
// them again decodes the file again. Grey, tinted and silhouette variants work alike: coloured from
// their source when first wanted, dropped once a device holds them, coloured again when read back.
// Textures made from pixels in memory keep theirs, except on a software device, which lets them
// read its copy back: there the device holds their only pixels, and hands them back before it goes.
// A device that goes away takes its device textures with it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/MemoryUse.hpp"
#include "engine/render/Occlusion.hpp"

struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

class RenderDevice;

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // `rgba`: width * height pixels, rows from the top, 4 bytes R, G, B, A each (straight alpha).
  // `part`: what the pixels count as in the memory figures (engine/render/MemoryUse.hpp).
  static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba, std::string name = {},
                                             MemoryUse::Part part = MemoryUse::Part::Pictures);
  // A PNG (or any format SDL_image reads). nullptr with a logged error naming the file.
  static std::shared_ptr<Texture> FromFile(const std::string& file);
  // Takes ownership of an SDL surface (converted to the renderer's pixel format).
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {},
                                              MemoryUse::Part part = MemoryUse::Part::Pictures);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  // Unique for the life of the process (an address may be reused by a later texture).
  uint64_t id() const { return id_; }
  size_t byteSize() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }

  // The pixel at (x, y) from the top-left; transparent black outside.
  Color PixelAt(int x, int y) const;
  // R, G, B, A bytes of every pixel, rows from the top.
  std::vector<uint8_t> ReadRGBA() const;

  // The same picture in shades of grey (what the grey material draws), made on first use.
  std::shared_ptr<Texture> GreyVariant() const;
  // The picture multiplied by one colour (bytes), as a renderer's colour modulation makes it; the
  // last few colours asked for are kept.
  std::shared_ptr<Texture> TintedVariant(uint8_t r, uint8_t g, uint8_t b) const;
  // The picture's shape: every pixel white with its own alpha (the silhouette material tints it).
  std::shared_ptr<Texture> SilhouetteVariant() const;

  // Writes the pixels as PNG; false with a logged error.
  bool SavePng(const std::string& file) const;

  // The opaque rectangle of the largest area within `source` (texture pixels, from the top-left),
  // read from the pixels when the device copy is made (or from pixels held in memory); empty when
  // nothing there is opaque or the pixels were never seen.
  PixelBox OpaqueInterior(const PixelBox& source) const;

  // Whether CPU pixels are held right now (false before the first decode and after an upload).
  bool holdsPixels() const { return surface_ != nullptr; }

  // The device texture for `device`, created on first use. Internal to the renderer.
  SDL_Texture* NativeFor(RenderDevice& device) const;
  // The device `serial` is going: textures whose only pixels it holds read them back. Internal to
  // the renderer.
  static void TakeBackPixels(uint64_t serial);
  // Drawn (or fingerprinted) at the device's tick `tick`. Internal to the renderer.
  void MarkSeen(uint64_t tick) const { seen_ = tick; }
  // The device copies on the device `serial` of textures that can be decoded or coloured again, of
  // at least `minBytes`, last seen before the tick `seenBefore`, go (drawn again, they are made
  // again). The bytes let go. Internal to the renderer.
  static size_t DropUnseen(uint64_t serial, uint64_t seenBefore, size_t minBytes);

 private:
  Texture(SDL_Surface* surface, std::string name, MemoryUse::Part part);
  Texture(int width, int height, std::string file);
  // The CPU pixels, decoded from the file when not held; nullptr (logged) when that fails.
  SDL_Surface* Pixels() const;
  void FreePixels() const;
  void DropNative() const;
  // How a variant's pixels are made from its source's.
  struct Recipe {
    enum class Kind : uint8_t { None, Grey, Tint, Silhouette } kind = Kind::None;
    uint8_t r = 255, g = 255, b = 255;  // the tint
    // Recolours one pixel's R, G, B, A bytes.
    void Apply(uint8_t* rgba) const;
  };
  // A variant (no pixels yet) without file or pixels: `name`, counted as `part`.
  Texture(int width, int height, std::string name, MemoryUse::Part part);
  // The picture coloured by `recipe`, named with `suffix`; its pixels are made when first wanted.
  std::shared_ptr<Texture> MakeVariant(const char* suffix, Recipe recipe) const;
  // A variant's pixels, coloured from its source's now; nullptr (logged) when that fails.
  SDL_Surface* Derive() const;
  // Whether pixels dropped can be had again: decoded from the file, or coloured from the source.
  bool Rederivable() const { return !file_.empty() || recipe_.kind != Recipe::Kind::None; }
  bool CanGetPixelsAgain() const { return Rederivable() || lent_; }
  // The pixels a software device holds for this texture, copied back into memory.
  SDL_Surface* ReadBackLent() const;

  mutable SDL_Surface* surface_;
  // Owner of the memory surface_ looks at, when the pixels were converted in place.
  mutable SDL_Surface* decoded_ = nullptr;
  // The PNG the pixels come from; empty for pixels made in memory (those are never dropped).
  std::string file_;
  int width_;
  int height_;
  std::string name_;
  uint64_t id_;
  MemoryUse::Part part_;
  // A variant's source (which holds the variant, hence weak) and how it colours its pixels.
  std::weak_ptr<const Texture> source_;
  Recipe recipe_;
  mutable SDL_Texture* native_ = nullptr;
  mutable uint64_t nativeDevice_ = 0;
  mutable bool nativeFailed_ = false;
  mutable bool droppable_ = false;  // listed for DropUnseen
  mutable uint64_t seen_ = 0;
  mutable bool lent_ = false;  // the device's copy is the only one (see Lent in Texture.cpp)
  mutable std::shared_ptr<Texture> grey_;
  mutable std::shared_ptr<Texture> silhouette_;
  mutable std::vector<std::pair<uint32_t, std::shared_ptr<Texture>>> tinted_;  // by colour, oldest first
  mutable bool maskMade_ = false;
  mutable OpacityMask mask_;
  mutable std::unordered_map<uint64_t, PixelBox> interiors_;  // by source rectangle
};

using TexturePtr = std::shared_ptr<Texture>;

// Writes RGBA pixels (rows from the top) as a PNG file; false with a logged error.
bool SavePng(const std::string& file, int width, int height, const uint8_t* rgba);

}  // namespace Engine
