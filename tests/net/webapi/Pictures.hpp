#pragma once
// Small pictures made at run time for the decoding and download tests: a w x h gradient whose pixel
// (x, y) is (x * 40, y * 40, 200, 255), written as PNG or JPEG by SDL_image.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace PastureTest {

enum class PictureKind { Png, Jpeg };

inline std::string MakePicture(int w, int h, PictureKind kind, const std::filesystem::path& scratch) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    for (int x = 0; x < w; ++x) {
      row[x * 4 + 0] = static_cast<Uint8>(x * 40);
      row[x * 4 + 1] = static_cast<Uint8>(y * 40);
      row[x * 4 + 2] = 200;
      row[x * 4 + 3] = 255;
    }
  }
  std::filesystem::path file = scratch / (kind == PictureKind::Png ? "picture.png" : "picture.jpg");
  int rc = kind == PictureKind::Png ? IMG_SavePNG(s, file.c_str()) : IMG_SaveJPG(s, file.c_str(), 95);
  SDL_FreeSurface(s);
  if (rc != 0) return {};
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace PastureTest
