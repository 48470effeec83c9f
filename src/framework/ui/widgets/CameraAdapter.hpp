#pragma once
// Keeps the board's horizontal view on screens taller than 16:9: the camera's vertical view (field
// of view, or orthographic size for an orthographic camera) widens so that the 16:9 design width
// still fits, an optional background grows with it, and with isFixX the camera's x moves so that a
// point at the design edge stays at the edge.
//
// Template keys: "background" (path of an object below this one's root, optional), "isFixX".

#include <string>

#include "engine/core/Behaviour.hpp"

namespace Engine {
class Camera;
}

namespace Common::GameCore {

class CameraAdapter : public Engine::Behaviour {
 public:
  static constexpr float kDesignAspect = 1.7777778f;  // 16:9, height over width

  Engine::Handle<Engine::GameObject> background;
  bool isFixX = false;
  Engine::Handle<Engine::Camera> _camera;
  // The design values, read from the camera at start.
  float fieldOfView = 60;
  float positionX = 0;
  // Path of the background, resolved when the component wakes (templates name it).
  std::string backgroundPath;

  // Field of view in degrees, or the orthographic size of an orthographic camera.
  float camFieldOfView() const;
  void SetCamFieldOfView(float value);

  void Adapter();

  // The widened vertical view for a screen of width x height, from the design value.
  static float AdaptedFieldOfView(float designFov, float width, float height);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace Common::GameCore
