#pragma once
// The three cameras of the game scene (background, board, the board's high layer) and how they are
// sized so the grid fits the screen: the board's extent per column count is a box, and the
// orthographic size is chosen so that box fills the screen's narrower direction.

#include "engine/core/Behaviour.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/Geometry.hpp"

namespace Pasture {

class CameraMgr : public Engine::Behaviour {
 public:
  static CameraMgr* Instance();

  // The board's half extents for 3, 4 or 5 columns, then Adaptation().
  void RefreshGroundCount(int rcCount);
  void Adaptation();
  // All three cameras at once.
  void SetOrthographicSize(float f);
  Engine::Camera* GetCamera() const { return cam_Obj.Get(); }

  Engine::Bounds bounds{Engine::Vec3{0, 0, 0}, Engine::Vec3{22, 0, 10}};
  Engine::Handle<Engine::Camera> cam_Main;
  Engine::Handle<Engine::Camera> cam_Obj;
  Engine::Handle<Engine::Camera> cam_Obj_Hight;

 protected:
  void Awake() override;
};

}  // namespace Pasture
