#include "engine/render/Slicing.hpp"

namespace Engine {

std::vector<SliceCell> ComputeSlices(const Rect& rect, const Rect& source, Vec4 border, float borderScale,
                                     bool fillCenter) {
  float l = border.x * borderScale, b = border.y * borderScale, r = border.z * borderScale, t = border.w * borderScale;
  if (l + r > rect.width && l + r > 0) {
    float k = rect.width / (l + r);
    l *= k, r *= k;
  }
  if (b + t > rect.height && b + t > 0) {
    float k = rect.height / (b + t);
    b *= k, t *= k;
  }
  const float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};
  const float us[4] = {source.x, source.x + border.x, source.x + source.width - border.z, source.x + source.width};
  // Texture rows run downwards: the bottom border sits at the end of the source rectangle.
  const float vs[4] = {source.y + source.height, source.y + source.height - border.y, source.y + border.w, source.y};

  std::vector<SliceCell> cells;
  cells.reserve(9);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
      if (w <= 0 || h <= 0) continue;
      float su = us[i], sw = us[i + 1] - us[i];
      float sv = vs[j + 1], sh = vs[j] - vs[j + 1];
      // Borders that meet leave no pixels to stretch: stretch the pixel on their seam instead.
      if (sw <= 0) su -= 0.5f, sw = 1;
      if (sh <= 0) sv -= 0.5f, sh = 1;
      cells.push_back({{xs[i], ys[j], w, h}, {su, sv, sw, sh}});
    }
  }
  return cells;
}

}  // namespace Engine
