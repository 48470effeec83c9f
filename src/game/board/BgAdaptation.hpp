#pragma once
// Scales the game background with the screen's shape, so screens wider or taller than 9:16 show no
// edge of it; it follows every change of the screen size.

#include "engine/core/Behaviour.hpp"

namespace Pasture::Manage {

class BgAdaptation : public Engine::Behaviour {
 public:
  // The background's uniform scale for a screen of width x height pixels.
  float ScaleFor(float width, float height) const;
  // Applies ScaleFor(the device screen) to `game`.
  void Adapt();

  Engine::Handle<Engine::GameObject> game;
  float hMax = 0.18f;
  float wMax = 0.4f;

 protected:
  void Start() override { Adapt(); }
  void Update() override;

 private:
  uint64_t screenSeen_ = 0;
};

}  // namespace Pasture::Manage
