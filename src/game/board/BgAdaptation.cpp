#include "game/board/BgAdaptation.hpp"

#include <cmath>
#include <string>

#include "engine/device/Device.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/SpriteRenderer.hpp"

namespace Pasture::Manage {

float BgAdaptation::ScaleFor(float width, float height) const {
  if (width <= 0 || height <= 0) return 1;
  const float d = 0.5625f - width / height;
  const float k = d < 0 ? d * (wMax / -0.1875f) : d * 0.4f + d * (hMax / 0.10100001f);
  return 1 + k;
}

int BgAdaptation::SideCopiesFor(float viewWidth, float pictureWidth) {
  if (viewWidth <= pictureWidth || pictureWidth <= 0) return 0;
  return static_cast<int>(std::ceil((viewWidth - pictureWidth) / 2 / pictureWidth));
}

void BgAdaptation::Update() {
  // Every frame: the camera found at the last fitting answers, not a search of all cameras.
  const Engine::Camera* cam = camera_.Get();
  const float view = cam ? cam->orthographicSize() : 0;
  if (Engine::Device::ScreenSizeSerial() == screenSeen_ && view == viewSeen_) return;
  Adapt();
}

void BgAdaptation::Adapt() {
  screenSeen_ = Engine::Device::ScreenSizeSerial();
  Engine::GameObject* bg = game.Get();
  if (!bg) return;
  const Engine::Vec2 screen{static_cast<float>(Engine::Device::ScreenWidth()), static_cast<float>(Engine::Device::ScreenHeight())};
  // A landscape window keeps its interface in a centred portrait area; the picture is made for that.
  const Engine::Rect area = Engine::Canvas::AreaFor(screen, Engine::Canvas::maxAspect());
  const float s = ScaleFor(area.width, area.height);
  bg->transform().SetLocalScale({s, s, s});

  Engine::Camera* cam = Engine::Camera::main();
  camera_ = Engine::Handle<Engine::Camera>(cam);
  viewSeen_ = cam ? cam->orthographicSize() : 0;
  Engine::Transform* image = bg->transform().childCount() > 0 ? bg->transform().GetChild(0) : nullptr;
  const auto* picture = image ? image->gameObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
  if (!picture || !picture->sprite() || screen.y <= 0) return;
  const Engine::Sprite& sprite = *picture->sprite();
  // Widths in world units: the picture's, and what the main camera sees (its size is half the height).
  const float pictureWidth = sprite.rect.width / sprite.pixelsPerUnit * std::fabs(image->localScale().x) * s;
  const float viewWidth = 2 * viewSeen_ * screen.x / screen.y;
  const int perSide = SideCopiesFor(viewWidth, pictureWidth);
  const size_t wanted = static_cast<size_t>(perSide) * 2;
  while (sides_.size() < wanted) {
    const int index = static_cast<int>(sides_.size());
    const int step = index / 2 + 1;        // 1, 1, 2, 2, ...
    const float side = index % 2 ? 1 : -1;  // left, right, left, ...
    Engine::GameObject* copy = Engine::CreateGameObject("ImageSide" + std::to_string(index), bg);
    copy->SetLayer(image->gameObject().layer());
    copy->transform().SetLocalRotation(image->localRotation());
    copy->transform().SetLocalScale(image->localScale());
    const Engine::Vec3 at = image->localPosition();
    copy->transform().SetLocalPosition({at.x + side * static_cast<float>(step) * pictureWidth / s, at.y, at.z});
    auto& r = copy->AddComponent<Engine::SpriteRenderer>();
    r.SetSprite(picture->sprite());
    r.SetColor(picture->color());
    r.SetSortingLayerID(picture->sortingLayerID());
    r.SetSortingOrder(picture->sortingOrder());
    // Every other copy mirrored: each meets its neighbour along the same edge of the picture.
    r.SetFlipX(picture->flipX() != (step % 2 == 1));
    sides_.emplace_back(copy);
  }
  for (size_t i = 0; i < sides_.size(); ++i) {
    if (Engine::GameObject* copy = sides_[i].Get()) copy->SetActive(i < wanted);
  }
}

}  // namespace Pasture::Manage
