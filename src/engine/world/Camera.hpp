#pragma once
// A camera of the board world.
//
// Conventions (shared by every conversion here):
// - World space: +x right, +y up, +z away from a camera that has no rotation. A camera looks along its
//   transform's forward, its local +z; its local +y is the top of the picture and +x its right side.
//   Tilting the board camera down is a positive rotation about x (Euler (40, 0, 0) looks 40 degrees
//   below the horizon).
// - Viewport space: normalised over the camera's own rect, (0,0) bottom-left, (1,1) top-right.
// - Screen space: pixels of the render target, (0,0) at the BOTTOM-left corner, y growing upwards.
//   Window coordinates (what the window system and touch events deliver) have y growing downwards
//   from the top-left; WindowToScreenPoint / ScreenToWindowPoint convert between the two.
// - The z of a screen or viewport point is the distance in world units in front of the camera,
//   measured along its forward (not along the line of sight).
// Camera scale is ignored; only position and rotation place the view.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/world/Geometry.hpp"
#include "engine/world/Layers.hpp"
#include "engine/world/Matrix4x4.hpp"

namespace Engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool v) { orthographic_ = v; }
  // Half the height of the view in world units (orthographic cameras).
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // Vertical field of view in degrees (perspective cameras); kept within 0.01..179.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }
  // Cameras draw in increasing depth; equal depths keep the order in which the cameras woke.
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  // One bit per object layer (LayerMask::Bit).
  uint32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  // The part of the target this camera draws into, normalised, (0,0) bottom-left.
  Rect rect() const { return rect_; }
  void SetRect(Rect r) { rect_ = r; }

  // Pixel size of the whole render target. The renderer sets it from the window; a camera without
  // one follows the device screen size (Device::ScreenWidth/ScreenHeight).
  void SetTargetSize(int width, int height);
  void ClearTargetSize() { targetWidth_ = targetHeight_ = 0; }
  int targetWidth() const;
  int targetHeight() const;
  // The camera's rect in target pixels (origin bottom-left) and its size.
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  // Width over height of the pixel rect (1 when the rect has no height).
  float aspect() const;

  Vec3 forward() const;
  Vec3 up() const;
  Vec3 right() const;
  // World to camera-local space (x right, y up, z forward; no scale) and back.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  Vec3 WindowToScreenPoint(Vec3 window) const;
  Vec3 ScreenToWindowPoint(Vec3 screen) const;
  // The screen-space extent of a world box: the least and the greatest x and y of its eight corners.
  struct ScreenExtent {
    Vec2 min, max;
  };
  ScreenExtent WorldToScreenExtent(const Bounds& box) const;
  // Rays start on the near plane and run away from the camera: along forward for an orthographic
  // camera, through the point from the camera's position for a perspective one. z is ignored.
  Ray ViewportPointToRay(Vec3 viewport) const;
  Ray ScreenPointToRay(Vec3 screen) const;

  // False when the points (e.g. a sprite's corners) lie wholly outside the view volume, beyond one of
  // its six planes. Conservative: true may still mean nothing of it shows.
  bool OverlapsView(std::span<const Vec3> worldPoints) const;

  // The active and enabled cameras of the current world, in draw order (depth, then wake order).
  static std::vector<Camera*> allCameras();
  // The first of allCameras() tagged "MainCamera", else the first of allCameras(); nullptr when none.
  static Camera* main();

 protected:
  // Enrols the camera for allCameras(); a subclass that overrides Awake calls this one.
  void Awake() override;

 private:
  // Camera-local point -> viewport, and back (z passes through).
  Vec3 ViewToViewport(Vec3 v) const;
  Vec3 ViewportToView(Vec3 vp) const;
  float HalfHeightAt(float z) const;

  bool orthographic_ = true;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  float depth_ = 0;
  uint32_t cullingMask_ = LayerMask::kEverything;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color background_{0, 0, 0, 1};
  Rect rect_{0, 0, 1, 1};
  int targetWidth_ = 0;
  int targetHeight_ = 0;
};

}  // namespace Engine
