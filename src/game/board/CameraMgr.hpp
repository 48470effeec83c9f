#pragma once
// The three cameras of the game scene (background, board, the board's high layer) and how they are
// sized so the grid fits the screen: the board's extent per column count is a box, and the
// orthographic size is chosen so that box fills the screen's narrower direction. The board's two
// cameras draw into the interface's area (the centred portrait part of a landscape window); the
// background camera keeps the whole window, so the sides show the background. Every change of the
// screen size fits them again, before anything places overlays from them in that frame.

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
  // Fits the cameras again when the screen size changed since the last fit (cheap otherwise); true
  // when it did. Overlays placed from the board camera call it first.
  bool FollowScreen();
  // The board cameras' rectangle for an interface area inside a screen (normalised, bottom-left).
  static Engine::Rect BoardRect(Engine::Rect area, Engine::Vec2 screen);
  Engine::Camera* GetCamera() const { return cam_Obj.Get(); }

  Engine::Bounds bounds{Engine::Vec3{0, 0, 0}, Engine::Vec3{22, 0, 10}};
  Engine::Handle<Engine::Camera> cam_Main;
  Engine::Handle<Engine::Camera> cam_Obj;
  Engine::Handle<Engine::Camera> cam_Obj_Hight;

 protected:
  void Awake() override;
  void Update() override { FollowScreen(); }

 private:
  uint64_t screenSeen_ = 0;
  bool fitted_ = false;
};

}  // namespace Pasture
