#include "game/board/BgAdaptation.hpp"

#include "engine/device/Device.hpp"

namespace Pasture::Manage {

float BgAdaptation::ScaleFor(float width, float height) const {
  if (width <= 0 || height <= 0) return 1;
  const float d = 0.5625f - width / height;
  const float k = d < 0 ? d * (wMax / -0.1875f) : d * 0.4f + d * (hMax / 0.10100001f);
  return 1 + k;
}

void BgAdaptation::Update() {
  if (Engine::Device::ScreenSizeSerial() == screenSeen_) return;
  Adapt();
}

void BgAdaptation::Adapt() {
  screenSeen_ = Engine::Device::ScreenSizeSerial();
  Engine::GameObject* bg = game.Get();
  if (!bg) return;
  const float s = ScaleFor(static_cast<float>(Engine::Device::ScreenWidth()),
                           static_cast<float>(Engine::Device::ScreenHeight()));
  bg->transform().SetLocalScale({s, s, s});
}

}  // namespace Pasture::Manage
