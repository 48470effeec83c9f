#include "game/board/CameraMgr.hpp"

#include "engine/log/Log.hpp"

namespace Pasture {
namespace {
Engine::Handle<CameraMgr>& Current() {
  static Engine::Handle<CameraMgr> h;
  return h;
}
}  // namespace

CameraMgr* CameraMgr::Instance() { return Current().Get(); }

void CameraMgr::Awake() { Current() = Engine::Handle<CameraMgr>(this); }

void CameraMgr::RefreshGroundCount(int rcCount) {
  Engine::Vec3 e = bounds.extents;
  if (rcCount >= 5) {
    e = {8, e.y, 13.5f};
  } else if (rcCount == 4) {
    e = {6.5f, e.y, 12.5f};
  } else {
    e = {5, e.y, 11};
  }
  bounds.extents = e;
  Adaptation();
}

void CameraMgr::Adaptation() {
  Engine::Camera* main = cam_Main.Get();
  if (!main) {
    Engine::Log::Error("CameraMgr: no main camera to fit the board to");
    return;
  }
  const float w = static_cast<float>(main->targetWidth());
  const float h = static_cast<float>(main->targetHeight());
  if (w <= 0 || h <= 0) return;
  // Half the visible width in world units: the main camera looks at the board from its front, so the
  // right edge of the screen lies towards -x.
  const float sx = -main->ScreenToWorldPoint({w, 0, h}).x;
  const float sy = sx * h / w;
  Engine::Log::Info("CameraMgr: ({}, {})", sx, sy);
  const float bx = bounds.extents.x;
  const float bz = bounds.extents.z;
  float size;
  if (bz / bx - sy / sx > 0) {
    size = main->orthographicSize() + bz - sy;
  } else {
    size = main->orthographicSize() + (h / w) * (bx - sx);
  }
  SetOrthographicSize(size);
}

void CameraMgr::SetOrthographicSize(float f) {
  for (const auto& cam : {cam_Main, cam_Obj, cam_Obj_Hight}) {
    if (Engine::Camera* c = cam.Get()) c->SetOrthographicSize(f);
  }
}

}  // namespace Pasture
