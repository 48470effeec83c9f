/*
 * Provides plain value arithmetic for vectors, quaternions and colours, with no shared state.
 * Angles enter in degrees through Quat::Euler, are combined by quaternion multiplication, act on
 * points through Rotate and come back through EulerAngles. Rotate and Inverse expect unit
 * quaternions, and nothing here renormalises one, so long chains of products can drift.
 */
#pragma once
// Small value types for positions, rotations and colours. Rotations are quaternions; the board and the
// interface mostly turn about z, so helpers for Euler angles in degrees are provided.

#include <cmath>

namespace Engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3&) const = default;
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // t is not clamped, so values outside 0 to 1 extrapolate past a or b.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  float Length() const { return std::sqrt(Dot(*this, *this)); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // A vector too short to have a usable direction gives zero instead of a division by almost
  // nothing.
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-12f ? *this / l : Vec3{};
  }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

// The default is the identity rotation, which is why w starts at 1, unlike in Vec4.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  // Unity-style Euler angles in degrees, applied z, then x, then y.
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
  Vec3 EulerAngles() const;
  // The right operand acts first: (a * b).Rotate(v) equals a.Rotate(b.Rotate(v)). Swapping the
  // operands generally gives another rotation.
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Gives the same result as q * v * inverse(q) with two cross products. For 90 degrees about z
  // and v = (1, 0, 0), t is about (0, 1.414, 0), v + t * w is (1, 1, 0), and the last term takes
  // away the x, leaving (0, 1, 0).
  Vec3 Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  // This is the conjugate, which equals the inverse only at length 1.
  Quat Inverse() const { return {-x, -y, -z, w}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Converts degrees straight to half angles in radians, as quaternions need: 90 degrees becomes
  // pi/4.
  constexpr float k = 3.14159265358979f / 360.0f;
  auto axis = [](float half, int which) {
    float s = std::sin(half), c = std::cos(half);
    if (which == 0) return Quat{s, 0, 0, c};
    if (which == 1) return Quat{0, s, 0, c};
    return Quat{0, 0, s, c};
  };
  // Read from right to left, this applies z, then x, then y. EulerAngles depends on this order, so
  // the two must change together.
  return axis(yDeg * k, 1) * axis(xDeg * k, 0) * axis(zDeg * k, 2);
}

inline Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): y * x * z order.
  constexpr float toDeg = 180.0f / 3.14159265358979f;
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the value slightly past 1, where asin would return NaN.
  sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
  float ax = std::asin(sinX);
  float ay = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
  float az = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  // Negative angles move up a full turn, so -30 is reported as 330. Since asin covers only -90 to
  // 90, an x of 120 comes back as a different set of angles for the same rotation.
  auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
  return {wrap(ax * toDeg), wrap(ay * toDeg), wrap(az * toDeg)};
}

}  // namespace Engine
