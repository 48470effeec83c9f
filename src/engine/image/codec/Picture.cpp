/*
 * Turns PNG or JPEG bytes into RGBA pixels, textures and sprites. The size comes from a small
 * header parser of its own, one for each format, and SDL_image sees the bytes only after that size
 * has passed the limits. DecodePicture reports failures as a Result; DecodeTexture turns them into
 * one logged warning and a nullptr, which DecodeSprite passes on through WholeSprite. The decoders
 * start with the first picture that gets that far, and the outcome is kept for the whole process.
 */
#include "engine/image/Picture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/log/Log.hpp"
#include "engine/render/SdlSystem.hpp"

namespace Engine::Picture {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Does no bounds check: the caller makes sure that four bytes exist at `at`. The step through
// unsigned char keeps bytes from 0x80 up from being sign-extended over the higher bits. Bytes 00
// 00 01 2C give 300.
uint32_t BigEndian32(std::string_view b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

uint32_t BigEndian16(std::string_view b, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1]));
}

// Relies on ReadSize having matched the signature, so the chunk length sits at 8, the type at 12,
// the width at 16 and the height at 20; hence the minimum of 24 bytes.
std::optional<PictureSize> PngSize(std::string_view b) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  uint32_t w = BigEndian32(b, 16);
  uint32_t h = BigEndian32(b, 20);
  if (w > static_cast<uint32_t>(kMaxSide) + 1 || h > static_cast<uint32_t>(kMaxSide) + 1) {
    // Clamp absurd values so the caller reports "too large" rather than overflowing an int.
    return PictureSize{kMaxSide + 1, kMaxSide + 1};
  }
  return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

bool IsJpegFrameMarker(unsigned m) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the segments from offset 2, just after the FF D8 start marker, until a frame header turns
// up. Running out of bytes, or meeting anything but FF where a marker should begin, gives nullopt.
std::optional<PictureSize> JpegSize(std::string_view b) {
  size_t i = 2;
  while (i + 1 < b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
    while (i < b.size() && static_cast<unsigned char>(b[i]) == 0xFF) ++i;  // fill bytes
    if (i >= b.size()) return std::nullopt;
    unsigned marker = static_cast<unsigned char>(b[i]);
    ++i;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // no frame header before data
    if (i + 2 > b.size()) return std::nullopt;
    // The length counts its own two bytes but not the marker, so less than 2 is malformed.
    // Requiring the whole segment to be present also keeps the size reads below in range.
    uint32_t length = BigEndian16(b, i);
    if (length < 2 || i + length > b.size()) return std::nullopt;
    if (IsJpegFrameMarker(marker)) {
      // After the length come one precision byte, the height and the width, which makes 7 bytes.
      // With 00 11 08 01 E0 02 80 the length is 17, the height 480 and the width 640.
      if (length < 7) return std::nullopt;
      int h = static_cast<int>(BigEndian16(b, i + 3));
      int w = static_cast<int>(BigEndian16(b, i + 5));
      return PictureSize{w, h};
    }
    // `i` stands on the length field, so this lands on the next marker: a first segment with its
    // length at offset 4 and a value of 16 leads to offset 20.
    i += length;
  }
  return std::nullopt;
}

// The static runs the start-up once, and a failure is remembered as well: later calls return false
// without another try.
bool EnsureDecoders() {
  static const bool ok = [] {
    if (!Sdl::EnsureCore()) return false;
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    // IMG_Init returns the formats that are ready, so both bits must be present; one alone counts
    // as failure.
    if ((IMG_Init(wanted) & wanted) != wanted) {
      Log::Error("SDL_image could not start PNG and JPEG support: {}", IMG_GetError());
      return false;
    }
    return true;
  }();
  return ok;
}

}  // namespace

PictureFormat DetectFormat(std::string_view b) {
  if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return PictureFormat::Png;
  // The third byte is the FF that opens the next marker. Sizes are tested before any byte is read,
  // so empty input ends as Unknown.
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
      static_cast<unsigned char>(b[2]) == 0xFF) {
    return PictureFormat::Jpeg;
  }
  return PictureFormat::Unknown;
}

std::optional<PictureSize> ReadSize(std::string_view bytes) {
  switch (DetectFormat(bytes)) {
    case PictureFormat::Png: return PngSize(bytes);
    case PictureFormat::Jpeg: return JpegSize(bytes);
    case PictureFormat::Unknown: break;
  }
  return std::nullopt;
}

Result<RgbaPicture> DecodePicture(std::string_view bytes) {
  PictureFormat format = DetectFormat(bytes);
  if (format == PictureFormat::Unknown) return Fail("not a PNG or JPEG picture");
  std::optional<PictureSize> size = ReadSize(bytes);
  if (!size) return Fail("unreadable picture header");
  if (size->width <= 0 || size->height <= 0) return Fail("picture without pixels");
  // Both limits apply: 16384 x 1024 is exactly kMaxPixels and passes, while 16384 x 1025 fails
  // although each side is allowed.
  if (size->width > kMaxSide || size->height > kMaxSide ||
      int64_t{size->width} * size->height > kMaxPixels) {
    return Fail("picture too large");
  }
  if (!EnsureDecoders()) return Fail("no picture decoder");

  // SDL takes the size as an int. It reads the bytes in place without a copy, so the view must
  // stay valid until the stream is closed.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail("picture too large");
  // SDL_image keeps its error text per thread; the decoders themselves hold no shared state.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Fail("cannot read the bytes");
  SDL_Surface* decoded = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  // The two format loaders leave the stream open, so it is closed here whether or not decoding
  // worked.
  SDL_RWclose(rw);
  if (!decoded) return Fail(std::string("damaged picture: ") + IMG_GetError());
  SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA32
                          ? decoded
                          : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  // When no conversion was needed both pointers name the same surface, which must survive until
  // the copy below is done. Otherwise the source is freed here, even if the conversion failed.
  if (rgba != decoded) SDL_FreeSurface(decoded);
  if (!rgba) return Fail(std::string("cannot convert the picture: ") + SDL_GetError());

  RgbaPicture out;
  out.width = rgba->w;
  out.height = rgba->h;
  const size_t rowBytes = static_cast<size_t>(out.width) * 4;
  out.pixels.resize(rowBytes * static_cast<size_t>(out.height));
  if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < out.height; ++y) {
    // Surface rows may be padded, so `pitch` can exceed `rowBytes`; copying row by row leaves the
    // output tightly packed.
    std::memcpy(out.pixels.data() + rowBytes * static_cast<size_t>(y), src + static_cast<size_t>(rgba->pitch) * y,
                rowBytes);
  }
  if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, const std::string& name) {
  Result<RgbaPicture> picture = DecodePicture(bytes);
  if (!picture) {
    Log::Warn("picture {}: {}", name, picture.error());
    return nullptr;
  }
  return Texture::FromPixels(picture->width, picture->height, picture->pixels.data(), name);
}

SpritePtr WholeSprite(std::shared_ptr<Texture> texture, const std::string& name) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  // The rectangle is in texture pixels, the pivot a fraction of it. The size has to be read before
  // `texture` is moved from below.
  sprite->rect = Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->pivot = Vec2{0.5f, 0.5f};
  sprite->texture = std::move(texture);
  return sprite;
}

SpritePtr DecodeSprite(std::string_view bytes, const std::string& name) {
  return WholeSprite(DecodeTexture(bytes, name), name);
}

}  // namespace Engine::Picture
