#pragma once
// The cells of a 9-sliced sprite: corners keep their size, edges stretch along one axis, the centre
// along both.

#include <vector>

#include "engine/render/Geometry.hpp"

namespace Engine {

struct SliceCell {
  Rect target;  // local units, y up
  Rect source;  // texture pixels, y from the top
};

// The cells that draw a sprite whose texture rectangle is `source` and whose `border` is (left,
// bottom, right, top) in pixels into `rect`. A border pixel covers `borderScale` local units; when the
// rectangle is narrower (or lower) than its two borders together, both shrink in proportion. Cells of
// zero size are left out; so is the centre when `fillCenter` is false.
std::vector<SliceCell> ComputeSlices(const Rect& rect, const Rect& source, Vec4 border, float borderScale,
                                     bool fillCenter = true);

}  // namespace Engine
