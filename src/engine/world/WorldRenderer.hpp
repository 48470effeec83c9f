#pragma once
// Draws the board world: every camera in draw order, each clearing its viewport as its flags say and
// drawing the sprite renderers it sees, back to front, before the interface canvases go on top.

#include "engine/render/WorldDrawer.hpp"

namespace Engine {

class CameraWorldDrawer final : public WorldDrawer {
 public:
  void Draw(RenderDevice& device, Vec2 screenSize) override;
  // Quads drawn in the last frame (tests and the frame statistics).
  size_t lastQuadCount() const { return lastQuads_; }

 private:
  size_t lastQuads_ = 0;
};

// Registers the process-wide camera drawer once (the front ends call this at start-up).
CameraWorldDrawer& InstallWorldDrawer();

}  // namespace Engine
