#include "game/board/CameraMgr.hpp"

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/ui/Canvas.hpp"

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
  if (!FollowScreen()) Adaptation();
}

Engine::Rect CameraMgr::BoardRect(Engine::Rect area, Engine::Vec2 screen) {
  if (screen.x <= 0 || screen.y <= 0 || area.width <= 0 || area.height <= 0) return {0, 0, 1, 1};
  return {area.x / screen.x, area.y / screen.y, area.width / screen.x, area.height / screen.y};
}

bool CameraMgr::FollowScreen() {
  const uint64_t serial = Engine::Device::ScreenSizeSerial();
  if (fitted_ && serial == screenSeen_) return false;
  fitted_ = true;
  screenSeen_ = serial;
  const Engine::Vec2 screen{static_cast<float>(Engine::Device::ScreenWidth()), static_cast<float>(Engine::Device::ScreenHeight())};
  const Engine::Rect board = BoardRect(Engine::Canvas::AreaFor(screen, Engine::Canvas::maxAspect()), screen);
  // The renderer sets the target size again when it draws; until then the last frame's would stand.
  const int w = Engine::Device::ScreenWidth(), h = Engine::Device::ScreenHeight();
  for (const auto& cam : {cam_Main, cam_Obj, cam_Obj_Hight}) {
    if (Engine::Camera* c = cam.Get()) {
      if (w > 0 && h > 0) c->SetTargetSize(w, h);
      if (c != cam_Main.Get()) c->SetRect(board);
    }
  }
  Adaptation();
  return true;
}

void CameraMgr::Adaptation() {
  // The board camera's own rectangle decides: in a landscape window it is narrower than the screen.
  Engine::Camera* fit = cam_Obj.Get() ? cam_Obj.Get() : cam_Main.Get();
  if (!fit) {
    Engine::Log::Error("CameraMgr: no camera to fit the board to");
    return;
  }
  const Engine::Rect px = fit->pixelRect();
  const float w = px.width;
  const float h = px.height;
  if (w <= 0 || h <= 0) return;
  // Half the visible width in world units: the camera looks at the board from its front, so the
  // right edge of its picture lies towards -x.
  const float sx = -fit->ScreenToWorldPoint({px.x + w, px.y, h}).x;
  const float sy = sx * h / w;
  Engine::Log::Debug("CameraMgr: ({}, {})", sx, sy);
  Engine::Camera* main = fit;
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
