#pragma once
// Paths through way-points: straight segments or a Catmull-Rom curve through every point. Positions
// along a path are measured by length, so a tween moves at constant speed before its ease is applied.

#include <functional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/tween/Tween.hpp"

namespace Engine {

enum class PathType { Linear, CatmullRom };

class PathCurve {
 public:
  PathCurve() = default;
  // resolution: samples per curved segment used to measure it (straight segments are exact).
  PathCurve(std::vector<Vec3> points, PathType type, int resolution = 10);

  // u in [0, 1] by length along the path (clamped).
  Vec3 Evaluate(float u) const;
  // Segment i (from point i to i + 1) at its own parameter s in [0, 1].
  Vec3 SegmentPoint(size_t segment, float s) const;
  float Length() const { return total_; }
  const std::vector<Vec3>& points() const { return points_; }

 private:
  std::vector<Vec3> points_;
  PathType type_ = PathType::Linear;
  int resolution_ = 10;
  // Cumulative length at every sample: sample j of segment i sits at index i * resolution + j.
  std::vector<float> lengths_;
  float total_ = 0;
};

// Moves a position from where it is when the tween starts through the way-points. Relative: the
// way-points are offsets from that start. From: runs the path backwards, ending where it started.
class PathTweener final : public Tween {
 public:
  PathTweener(TweenManager& manager, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
              std::vector<Vec3> waypoints, float duration, PathType type, int resolution);

  const PathCurve& curve() const { return curve_; }

 protected:
  void Startup() override;
  void Render(int64_t loop, double pos, int, uint64_t) override;

 private:
  std::function<Vec3()> getter_;
  std::function<void(Vec3)> setter_;
  std::vector<Vec3> waypoints_;
  PathType type_;
  int resolution_;
  PathCurve curve_;
};

}  // namespace Engine
