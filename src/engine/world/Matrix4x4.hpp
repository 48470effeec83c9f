#pragma once
// A 4x4 matrix for affine placement in the board world. Points are column vectors (p' = M * p), the
// storage is m[row][col]; the last row of every matrix built here is (0, 0, 0, 1).

#include <optional>

#include "engine/core/Math.hpp"

namespace Engine {

class Transform;

struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static constexpr Matrix4x4 Identity() { return {}; }
  // Translation * rotation * scale: what a Transform does to its local points.
  static Matrix4x4 TRS(Vec3 translation, Quat rotation, Vec3 scale);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  bool operator==(const Matrix4x4& o) const;

  Vec3 MultiplyPoint(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // Directions ignore the translation.
  Vec3 MultiplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Vec3 GetColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
  Vec3 translation() const { return GetColumn(3); }

  // The inverse of an affine matrix; nullopt when it is singular (a zero scale somewhere).
  std::optional<Matrix4x4> InverseAffine() const;
  // Transpose of the inverse of the 3x3 part: turns local surface normals into world normals even
  // under non-uniform scale. nullopt when singular.
  std::optional<Matrix4x4> NormalMatrix() const;
};

// The full local-to-world placement of a transform, parents included.
Matrix4x4 LocalToWorldMatrix(const Transform& transform);

}  // namespace Engine
