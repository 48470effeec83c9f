/*
 * Fits a camera's vertical view to its target's shape. Waking resolves the camera and background,
 * starting records the design view and x, and the adapting step computes everything from those
 * recorded values. Repeated calls therefore do not accumulate, but the values must be recorded
 * before the camera is first changed.
 */
#include "framework/ui/widgets/CameraAdapter.hpp"

#include <cmath>
#include <numbers>

#include "engine/log/Log.hpp"
#include "engine/world/Camera.hpp"

namespace Common::GameCore {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
}

void CameraAdapter::Awake() {
  if (!_camera) _camera = Engine::Handle<Engine::Camera>(gameObject().GetComponent<Engine::Camera>());
  if (!background && !backgroundPath.empty()) {
    // The path is looked up from the topmost ancestor, so the background need not be below the
    // camera.
    Engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    Engine::GameObject* bg = root->Find(backgroundPath);
    if (!bg) Engine::Log::Error("CameraAdapter on {}: no background at {}", gameObject().Path(), backgroundPath);
    background = Engine::Handle<Engine::GameObject>(bg);
  }
}

void CameraAdapter::Start() {
  if (!_camera) {
    Engine::Log::Error("CameraAdapter on {} has no camera", gameObject().Path());
    return;
  }
  fieldOfView = camFieldOfView();
  positionX = transform().position().x;
  Adapter();
}

float CameraAdapter::camFieldOfView() const {
  Engine::Camera* cam = _camera.Get();
  if (!cam) return fieldOfView;
  return cam->orthographic() ? cam->orthographicSize() : cam->fieldOfView();
}

void CameraAdapter::SetCamFieldOfView(float value) {
  Engine::Camera* cam = _camera.Get();
  if (!cam) return;
  if (cam->orthographic()) {
    cam->SetOrthographicSize(value);
  } else {
    cam->SetFieldOfView(value);
  }
}

float CameraAdapter::AdaptedFieldOfView(float designFov, float width, float height) {
  // The width test comes first because it guards the division.
  if (width <= 0 || height / width <= kDesignAspect) return designFov;
  // The horizontal angle the design shows at 16:9, then the vertical angle that keeps it here.
  double h = 2.0 * std::atan(std::tan(designFov * kDegToRad / 2.0) * 9.0 / 16.0);
  // With a design angle of 60 on 1080 x 2400, tan(h / 2) is 0.577 * 9 / 16 = 0.325; times 2400 /
  // 1080 that is 0.722, giving about 71.6 degrees.
  double a = 2.0 * std::atan(std::tan(h / 2.0) * height / width);
  return static_cast<float>(a / kDegToRad);
}

void CameraAdapter::Adapter() {
  Engine::Camera* cam = _camera.Get();
  if (!cam) return;
  const float w = static_cast<float>(cam->targetWidth());
  const float h = static_cast<float>(cam->targetHeight());
  Engine::Vec3 pos = transform().position();
  if (w > 0 && h / w > kDesignAspect) {
    const float a = AdaptedFieldOfView(fieldOfView, w, h);
    SetCamFieldOfView(a);
    if (isFixX) {
      // The tangent ratio reduces to 16 * w / (9 * h), so on 1080 x 2400 x becomes 0.8 of its
      // starting value.
      pos.x = static_cast<float>(positionX * std::tan(fieldOfView * kDegToRad / 2.0) / std::tan(a * kDegToRad / 2.0));
      transform().SetPosition(pos);
    }
  } else {
    // Writing the design values back undoes an earlier widening when the target is no longer
    // taller than 16:9.
    SetCamFieldOfView(fieldOfView);
    pos.x = positionX;
    transform().SetPosition(pos);
  }
  if (Engine::GameObject* bg = background.Get()) {
    // The view is read back after being set above: 71.6 over a design of 60 scales the background
    // by about 1.19, replacing its previous scale on all three axes.
    const float s = fieldOfView != 0 ? camFieldOfView() / fieldOfView : 1.0f;
    bg->transform().SetLocalScale({s, s, s});
  }
}

}  // namespace Common::GameCore
