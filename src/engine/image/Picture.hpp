#pragma once
// Decoding of downloaded pictures (PNG and JPEG bytes) into 32-bit RGBA pixels. Only those two
// formats are accepted, recognised by their signatures, and the size in the file header is checked
// before any pixel memory is taken, so bytes from the network cannot make the decoder allocate more
// than kMaxPixels pixels. Needs no display: SDL's video subsystem is not started.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

namespace Engine::Picture {

enum class PictureFormat { Unknown, Png, Jpeg };

// Largest accepted picture: 4096 x 4096 pixels (64 MiB of RGBA), and no side above 16384.
constexpr int64_t kMaxPixels = int64_t{4096} * 4096;
constexpr int kMaxSide = 16384;

struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A, rows from the top
};

PictureFormat DetectFormat(std::string_view bytes);

// The width and height the file header announces; nullopt when the header cannot be read.
struct PictureSize {
  int width = 0;
  int height = 0;
};
std::optional<PictureSize> ReadSize(std::string_view bytes);

// The decoded picture, or the reason when the bytes are no PNG or JPEG, are damaged or truncated, or
// announce a picture larger than the limits.
Result<RgbaPicture> DecodePicture(std::string_view bytes);

// A texture of the decoded picture (no mipmaps); nullptr with a logged warning naming `name`.
std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, const std::string& name);
// A sprite over the whole decoded picture, pivot at its centre; nullptr with a logged warning.
SpritePtr DecodeSprite(std::string_view bytes, const std::string& name);
// A sprite over the whole of an existing texture, pivot at its centre.
SpritePtr WholeSprite(std::shared_ptr<Texture> texture, const std::string& name);

}  // namespace Engine::Picture
