/*
 * Draws each camera's view in turn: an optional background fill, then the quads of its visible
 * sprites projected to screen points.
 */
#include "engine/world/WorldRenderer.hpp"

#include <cmath>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/SpriteRenderer.hpp"

namespace Engine {

void CameraWorldDrawer::Draw(RenderDevice& device, Vec2 screenSize) {
  lastQuads_ = 0;
  // Rounded to whole pixels, so 719.6 becomes 720.
  const int w = static_cast<int>(std::lround(screenSize.x));
  const int h = static_cast<int>(std::lround(screenSize.y));
  for (Camera* cam : Camera::allCameras()) {
    // Set before the camera is asked for its rectangle, visible items or projection.
    cam->SetTargetSize(w, h);
    // The other clear flags fill nothing here.
    if (cam->clearFlags() == CameraClearFlags::SolidColor) device.FillRect(cam->pixelRect(), cam->backgroundColor());
    for (const DrawItem& item : SpriteRenderer::CollectVisible(*cam)) {
      if (!item.sprite || !item.sprite->texture) continue;
      for (const SpriteQuad& q : item.quads) {
        auto screen = [&](const Vec3& p) {
          Vec3 s = cam->WorldToScreenPoint(p);
          return Vec2{s.x, s.y};
        };
        Quad target{screen(q.corners[0]), screen(q.corners[1]), screen(q.corners[2]), screen(q.corners[3])};
        device.DrawQuad(*item.sprite->texture, q.texels, target, item.color);
        ++lastQuads_;
      }
    }
  }
}

CameraWorldDrawer& InstallWorldDrawer() {
  // Static because WorldDrawers is given its address; the flag keeps repeated calls from adding it
  // twice.
  static CameraWorldDrawer drawer;
  static bool added = false;
  if (!added) {
    WorldDrawers::Add(&drawer);
    added = true;
  }
  return drawer;
}

}  // namespace Engine
