/*
 * Moves a value along a path through waypoints, with equal steps of u covering about equal
 * lengths. PathCurve samples the curve once at construction and keeps the running length at each
 * sample; Evaluate looks up a share of the total length there and has SegmentPoint compute the
 * place between two samples. PathTweener builds its curve in Startup from the getter's value and
 * the waypoints, and Render eases the time and passes the point to the setter.
 */
#include "engine/tween/Path.hpp"

#include <algorithm>

namespace Engine {

namespace {
// Gives p1 at s = 0 and p2 at s = 1, so the curve passes through every waypoint; p0 and p3 only
// shape the bend between.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s) {
  const float s2 = s * s, s3 = s2 * s;
  return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
         0.5f;
}
}  // namespace

// A straight segment needs one sample; the minimum of 1 keeps the divisions by resolution_ valid.
PathCurve::PathCurve(std::vector<Vec3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type), resolution_(type == PathType::Linear ? 1 : std::max(1, resolution)) {
  if (points_.size() < 2) return;
  const size_t segments = points_.size() - 1;
  lengths_.reserve(segments * resolution_ + 1);
  lengths_.push_back(0);
  Vec3 last = points_[0];
  for (size_t i = 0; i < segments; ++i) {
    for (int j = 1; j <= resolution_; ++j) {
      Vec3 p = SegmentPoint(i, static_cast<float>(j) / resolution_);
      total_ += Vec3::Distance(last, p);
      lengths_.push_back(total_);
      last = p;
    }
  }
}

Vec3 PathCurve::SegmentPoint(size_t segment, float s) const {
  const size_t n = points_.size();
  const Vec3 p1 = points_[segment], p2 = points_[segment + 1];
  if (type_ == PathType::Linear) return Vec3::Lerp(p1, p2, s);
  // The ends get mirrored control points, so the curve leaves and arrives along the end segments.
  const Vec3 p0 = segment > 0 ? points_[segment - 1] : p1 * 2.0f - p2;
  const Vec3 p3 = segment + 2 < n ? points_[segment + 2] : p2 * 2.0f - p1;
  return CatmullRom(p0, p1, p2, p3, s);
}

Vec3 PathCurve::Evaluate(float u) const {
  if (points_.empty()) return {};
  if (points_.size() == 1 || total_ <= 0) return u < 1 ? points_.front() : points_.back();
  u = std::clamp(u, 0.0f, 1.0f);
  if (u >= 1) return points_.back();
  const float d = u * total_;
  // First sample at or past d; the point lies between it and the one before.
  const size_t k = static_cast<size_t>(std::lower_bound(lengths_.begin(), lengths_.end(), d) - lengths_.begin());
  // A d of 0 finds entry 0, which has no sample before it.
  if (k == 0) return points_.front();
  const float a = lengths_[k - 1], b = lengths_[k];
  const float f = b > a ? (d - a) / (b - a) : 0.0f;
  // With resolution 10 and k = 13, segment is 1 and j is 2, so s lies between 0.2 and 0.3.
  const size_t segment = (k - 1) / resolution_;
  const int j = static_cast<int>((k - 1) % resolution_);
  return SegmentPoint(segment, (static_cast<float>(j) + f) / resolution_);
}

PathTweener::PathTweener(TweenManager& manager, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                         std::vector<Vec3> waypoints, float duration, PathType type, int resolution)
    : Tween(manager, duration, false),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      waypoints_(std::move(waypoints)),
      type_(type),
      resolution_(resolution) {}

void PathTweener::Startup() {
  const Vec3 start = getter_();
  std::vector<Vec3> points;
  points.reserve(waypoints_.size() + 1);
  points.push_back(start);
  // Relative waypoints are offsets from the start value, not from the waypoint before.
  for (Vec3 w : waypoints_) points.push_back(relative_ ? start + w : w);
  // A from-tween begins at the last waypoint and ends at the value the getter returned.
  if (from_) std::reverse(points.begin(), points.end());
  curve_ = PathCurve(std::move(points), type_, resolution_);
}

void PathTweener::Render(int64_t loop, double pos, int, uint64_t) {
  const float p = duration_ > 0 ? static_cast<float>(pos / duration_) : 1.0f;
  Vec3 v = curve_.Evaluate(Easing::Evaluate(ease_, p));
  if (loopType_ == LoopType::Incremental && loop > 0 && !curve_.points().empty()) {
    // Each loop continues where the last one ended: a path from 0 to 5 runs from 10 to 15 in loop
    // 2.
    v += (curve_.points().back() - curve_.points().front()) * static_cast<float>(loop);
  }
  setter_(v);
}

}  // namespace Engine
