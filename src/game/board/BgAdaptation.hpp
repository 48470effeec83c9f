#pragma once
// Scales the game background with the shape of the interface's portrait area, so areas wider or
// taller than 9:16 show no edge of it; it follows every change of the screen size. A window wider
// than that area (landscape) keeps the picture centred behind it and fills the sides with copies of
// it, mirrored in turn so their edges meet seamlessly, sky at the top as in the middle.

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/world/Camera.hpp"

namespace Pasture::Manage {

class BgAdaptation : public Engine::Behaviour {
 public:
  // The background's uniform scale for a screen of width x height pixels.
  float ScaleFor(float width, float height) const;
  // Applies ScaleFor(the portrait area of the device screen) to `game`, with side copies enough to
  // cover the screen's width as the main camera sees it.
  void Adapt();
  // How many copies on each side cover a view `viewWidth` wide with pictures `pictureWidth` wide
  // (one in the middle).
  static int SideCopiesFor(float viewWidth, float pictureWidth);

  Engine::Handle<Engine::GameObject> game;
  float hMax = 0.18f;
  float wMax = 0.4f;

 protected:
  void Start() override { Adapt(); }
  void Update() override;

 private:
  uint64_t screenSeen_ = 0;
  float viewSeen_ = 0;  // the main camera's size when last adapted
  Engine::Handle<Engine::Camera> camera_;
  std::vector<Engine::Handle<Engine::GameObject>> sides_;
};

}  // namespace Pasture::Manage
