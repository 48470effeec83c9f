/*
 * Carries points between world, view, viewport (0 to 1 across the camera's rectangle), screen
 * pixels with y up, and window pixels with y down, and finds the cameras of the current world.
 * Longer conversions chain the single steps, and z holds the view depth through all of them, so a
 * screen point needs a meaningful z to be taken back to the world. Nothing is cached: each call
 * reads the transform, the lens and the target size afresh. HalfHeightAt serves both directions
 * between view and viewport, which keeps them inverse to each other.
 */
#include "engine/world/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/device/Device.hpp"
#include "engine/world/Registry.hpp"

namespace Engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Keeps conversions finite for degenerate set-ups (zero size, a point on the camera plane).
constexpr float kTiny = 1e-6f;

// Built on first use, so it exists before the first camera adds itself, whatever the order of
// static construction.
detail::WokenRegistry<Camera>& Cameras() {
  static detail::WokenRegistry<Camera> r;
  return r;
}

// A zero quaternion has no direction to keep and becomes the identity, which avoids a division by
// zero.
Quat Normalized(Quat q) {
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return len > 0 ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : Quat::Identity();
}

// Keeps the sign, so a small negative value does not flip to the other side; zero itself becomes
// positive.
float NonZero(float v) { return std::fabs(v) < kTiny ? (v < 0 ? -kTiny : kTiny) : v; }

}  // namespace

void Camera::Awake() { Cameras().Add(this); }

// The limits keep the tangent of the half angle above zero and finite; it has no finite value at
// 180 degrees.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f); }

// Zero or less in a dimension means that it follows the device screen, each dimension on its own.
void Camera::SetTargetSize(int width, int height) {
  targetWidth_ = std::max(width, 0);
  targetHeight_ = std::max(height, 0);
}

int Camera::targetWidth() const { return targetWidth_ > 0 ? targetWidth_ : Device::ScreenWidth(); }
int Camera::targetHeight() const { return targetHeight_ > 0 ? targetHeight_ : Device::ScreenHeight(); }

// The camera's rectangle is in fractions of the target: {0.5, 0, 0.5, 1} on 1080 x 1920 gives
// {540, 0, 540, 1920}.
Rect Camera::pixelRect() const {
  auto w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Vec3 Camera::forward() const { return Normalized(transform().rotation()).Rotate({0, 0, 1}); }
Vec3 Camera::up() const { return Normalized(transform().rotation()).Rotate({0, 1, 0}); }
Vec3 Camera::right() const { return Normalized(transform().rotation()).Rotate({1, 0, 0}); }

// Scale is fixed at one, so a scaled object does not stretch its camera's view. The inverse below
// relies on this.
Matrix4x4 Camera::cameraToWorldMatrix() const {
  return Matrix4x4::TRS(transform().position(), Normalized(transform().rotation()), Vec3::One());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // A rigid motion always inverts.
  return *cameraToWorldMatrix().InverseAffine();
}

// Half the height of the view at depth z. Orthographic views ignore z; in perspective, 60 degrees
// at z = 10 gives about 5.77. Behind the camera the result is negative.
float Camera::HalfHeightAt(float z) const {
  if (orthographic_) return NonZero(orthographicSize_);
  return NonZero(z) * std::tan(fieldOfView_ * 0.5f * kDegToRad);
}

// With a half height of 5, a view y of 2.5 lands at 0.75. In perspective, points behind the camera
// come out mirrored, because the half sizes are negative there; the negative z that is passed on
// tells them apart.
Vec3 Camera::ViewToViewport(Vec3 v) const {
  float halfH = NonZero(HalfHeightAt(v.z));
  float halfW = NonZero(halfH * aspect());
  return {0.5f + v.x / (2 * halfW), 0.5f + v.y / (2 * halfH), v.z};
}

Vec3 Camera::ViewportToView(Vec3 vp) const {
  float halfH = HalfHeightAt(vp.z);
  float halfW = halfH * aspect();
  return {(vp.x * 2 - 1) * halfW, (vp.y * 2 - 1) * halfH, vp.z};
}

// The position is subtracted before the rotation is undone, the reverse of the order in
// ViewportToWorldPoint.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Quat inv = Normalized(transform().rotation()).Inverse();
  return ViewToViewport(inv.Rotate(world - transform().position()));
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  return transform().position() + Normalized(transform().rotation()).Rotate(ViewportToView(viewport));
}

Vec3 Camera::ViewportToScreenPoint(Vec3 vp) const {
  Rect p = pixelRect();
  return {p.x + vp.x * p.width, p.y + vp.y * p.height, vp.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  Rect p = pixelRect();
  // An empty rectangle would otherwise divide by zero.
  return {(s.x - p.x) / NonZero(p.width), (s.y - p.y) / NonZero(p.height), s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Camera::ScreenExtent Camera::WorldToScreenExtent(const Bounds& b) const {
  // Starts inside out, so the first corner replaces both ends.
  ScreenExtent e{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of the corner number choose the side on x, y and z: corner 5 is +x, -y, +z.
    const Vec3 w{b.center.x + ((corner & 1) ? b.extents.x : -b.extents.x),
                 b.center.y + ((corner & 2) ? b.extents.y : -b.extents.y),
                 b.center.z + ((corner & 4) ? b.extents.z : -b.extents.z)};
    const Vec3 s = WorldToScreenPoint(w);
    e.min = {std::min(e.min.x, s.x), std::min(e.min.y, s.y)};
    e.max = {std::max(e.max.x, s.x), std::max(e.max.y, s.y)};
  }
  return e;
}
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// The flip uses the full target height, not the camera's rectangle, and is its own inverse.
Vec3 Camera::WindowToScreenPoint(Vec3 window) const {
  return {window.x, static_cast<float>(targetHeight()) - window.y, window.z};
}
Vec3 Camera::ScreenToWindowPoint(Vec3 screen) const {
  return {screen.x, static_cast<float>(targetHeight()) - screen.y, screen.z};
}

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
  Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, near_});
  // Orthographic rays are parallel: the viewport position moves the origin and leaves the
  // direction alone.
  if (orthographic_) return Ray(onNear, forward());
  // Through the point from the eye; a zero near plane leaves the eye itself as the origin.
  Vec3 dir = near_ > 0 ? onNear - transform().position() : ViewportToWorldPoint({viewport.x, viewport.y, 1}) - onNear;
  return Ray(onNear, dir);
}

Ray Camera::ScreenPointToRay(Vec3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// Works in view space, where the planes are simple to test. The answer errs towards true: points
// that lie outside different planes, say one to the left and one to the right, count as
// overlapping. No points at all give false.
bool Camera::OverlapsView(std::span<const Vec3> worldPoints) const {
  if (worldPoints.empty()) return false;
  Quat inv = Normalized(transform().rotation()).Inverse();
  Vec3 eye = transform().position();
  float asp = aspect();
  float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
  // Signed distances to the six planes, positive inside; the points miss when all are outside one.
  bool allOut[6] = {true, true, true, true, true, true};
  for (Vec3 w : worldPoints) {
    Vec3 v = inv.Rotate(w - eye);
    float halfH = orthographic_ ? orthographicSize_ : v.z * tanHalf;
    float halfW = halfH * asp;
    float d[6] = {v.x + halfW, halfW - v.x, v.y + halfH, halfH - v.y, v.z - near_, far_ - v.z};
    // An entry stays true only while every point so far is outside that plane. A point exactly on
    // a plane counts as inside.
    for (int i = 0; i < 6; ++i) allOut[i] = allOut[i] && d[i] < 0;
  }
  return std::none_of(std::begin(allOut), std::end(allOut), [](bool b) { return b; });
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cams = Cameras().ActiveInCurrentWorld();
  // Lowest depth first; the stable sort keeps cameras of equal depth in the registry's order.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return cams;
}

// Among several tagged cameras the one of lowest depth wins. Without a tagged one the first in
// depth order serves, and null comes back only when the list is empty.
Camera* Camera::main() {
  std::vector<Camera*> cams = allCameras();
  for (Camera* c : cams) {
    if (c->gameObject().tag() == "MainCamera") return c;
  }
  return cams.empty() ? nullptr : cams.front();
}

}  // namespace Engine
