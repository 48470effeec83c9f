#include "engine/world/Matrix4x4.hpp"

#include <cmath>
#include <cstring>

#include "engine/core/Object.hpp"

namespace Engine {

Matrix4x4 Matrix4x4::TRS(Vec3 t, Quat q, Vec3 s) {
  Matrix4x4 r;
  // Columns of the rotation are the rotated unit axes; scale stretches each column.
  Vec3 cols[3] = {q.Rotate({1, 0, 0}) * s.x, q.Rotate({0, 1, 0}) * s.y, q.Rotate({0, 0, 1}) * s.z};
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = cols[c].x;
    r.m[1][c] = cols[c].y;
    r.m[2][c] = cols[c].z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

// The right-hand matrix acts on a point first: (A * B) * p equals A * (B * p).
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m[i][j] != o.m[i][j]) return false;
    }
  }
  return true;
}

namespace {
// Inverse of the upper 3x3 block by cofactors; false when the determinant vanishes.
bool Invert3x3(const float a[4][4], float out[3][3]) {
  // Cofactors of the first row. They give the determinant and, since the inverse uses the
  // transposed cofactors, also fill the first column of out.
  float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // Relative threshold: the board's scales are around 1, but a template may scale a whole tree down.
  float scale = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) scale = std::fmax(scale, std::fabs(a[i][j]));
  }
  // The determinant grows with the cube of the scale, so the limit does too. A uniform scale of
  // 0.01 gives a determinant of 1e-6 against a limit of 1e-18 and passes; a zero scale on one axis
  // fails.
  if (scale == 0 || std::fabs(det) <= 1e-12f * scale * scale * scale) return false;
  float inv = 1.0f / det;
  out[0][0] = c00 * inv;
  out[1][0] = c01 * inv;
  out[2][0] = c02 * inv;
  out[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  out[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  out[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  out[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  out[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  out[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  return true;
}
}  // namespace

std::optional<Matrix4x4> Matrix4x4::InverseAffine() const {
  float inv[3][3];
  if (!Invert3x3(m, inv)) return std::nullopt;
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.m[i][j] = inv[i][j];
    // Undoing p' = A * p + t gives p = inv(A) * p' - inv(A) * t. With scale 2 and translation (6,
    // 0, 0) the inverse moves x by -3.
    r.m[i][3] = -(inv[i][0] * m[0][3] + inv[i][1] * m[1][3] + inv[i][2] * m[2][3]);
  }
  return r;
}

std::optional<Matrix4x4> Matrix4x4::NormalMatrix() const {
  float inv[3][3];
  if (!Invert3x3(m, inv)) return std::nullopt;
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    // The swapped indices do the transposing. Scale (2, 1, 1) yields the diagonal (0.5, 1, 1), so
    // transformed normals need normalising again.
    for (int j = 0; j < 3; ++j) r.m[i][j] = inv[j][i];
  }
  return r;
}

namespace {
// Numbers every working out of a world matrix, so a child knows whether its parent's changed since.
uint64_t g_worldVersion = 0;

// The world matrix of `transform`, worked out again only where its own local placement, its parent
// or the parent's world matrix changed since the last time: the same products in the same order as
// building it from the root, so the answer is the same to the last bit.
const Transform::WorldCache& CachedWorld(const Transform& transform) {
  Transform::WorldCache& cache = transform.worldCache();
  const Transform* up = transform.parent();
  const Transform::WorldCache* above = up ? &CachedWorld(*up) : nullptr;
  const uint64_t parentVersion = above ? above->version : 0;
  if (cache.version != 0 && cache.localVersion == transform.localVersion() && cache.parent == up &&
      cache.parentVersion == parentVersion) {
    return cache;
  }
  const Matrix4x4 local = Matrix4x4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  Matrix4x4 world = local;
  if (above) {
    Matrix4x4 parentWorld;
    std::memcpy(parentWorld.m, above->m, sizeof parentWorld.m);
    world = parentWorld * local;
  }
  std::memcpy(cache.m, world.m, sizeof cache.m);
  cache.version = ++g_worldVersion;
  cache.localVersion = transform.localVersion();
  cache.parent = up;
  cache.parentVersion = parentVersion;
  return cache;
}
}  // namespace

Matrix4x4 LocalToWorldMatrix(const Transform& transform) {
  Matrix4x4 world;
  std::memcpy(world.m, CachedWorld(transform).m, sizeof world.m);
  return world;
}

}  // namespace Engine
