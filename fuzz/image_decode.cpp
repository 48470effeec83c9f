// Arbitrary bytes as a downloaded picture. Besides "never crashes": a decoded picture has the size
// its header announced, within the limits, and exactly width * height * 4 bytes of pixels; a refusal
// always says why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/image/Picture.hpp"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto picture = Engine::Picture::DecodePicture(bytes);
  if (!picture) {
    Check(!picture.error().empty());
    return 0;
  }
  auto announced = Engine::Picture::ReadSize(bytes);
  Check(announced.has_value());
  Check(picture->width == announced->width && picture->height == announced->height);
  Check(picture->width > 0 && picture->height > 0);
  Check(int64_t{picture->width} * picture->height <= Engine::Picture::kMaxPixels);
  Check(picture->pixels.size() == static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4);
  return 0;
}
