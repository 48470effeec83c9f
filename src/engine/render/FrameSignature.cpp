#include "engine/render/FrameSignature.hpp"

#include <iterator>

namespace Engine {

void FrameSignature::Begin() {
  active_ = true;
  signature_ = kFnvBasis;
  strokes_.clear();
}

uint64_t FrameSignature::End() {
  active_ = false;
  return signature_;
}

DamageRegion FrameSignature::Changes() const {
  // A call found in both frames (same texture, source, place, colour and clip) paints the same
  // pixels; the others mark where the picture changed. Counted as multisets, so calls that come and
  // go (a pop-up, a line of text) leave the rest of the frame alone.
  std::vector<uint64_t> before, after;
  before.reserve(shown_.size());
  after.reserve(strokes_.size());
  for (const Stroke& s : shown_) before.push_back(s.hash);
  for (const Stroke& s : strokes_) after.push_back(s.hash);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<uint64_t> gone, came;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(came));
  DamageRegion changed;
  auto collect = [&changed](const std::vector<Stroke>& strokes, const std::vector<uint64_t>& wanted) {
    for (const Stroke& s : strokes)
      if (std::binary_search(wanted.begin(), wanted.end(), s.hash)) changed.Add(s.box);
  };
  collect(shown_, gone);
  collect(strokes_, came);
  return changed;
}

}  // namespace Engine
