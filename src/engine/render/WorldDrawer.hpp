#pragma once
// The hook through which the board world is drawn. The world module implements a WorldDrawer (walk its
// cameras, collect the visible sprite renderers, hand each to RenderDevice::DrawSprite / DrawSpriteQuad)
// and registers it; every frame the front end clears the screen, runs the registered drawers in
// registration order, then draws the UI canvases on top.

#include <vector>

#include "engine/core/Math.hpp"

namespace Engine {

class RenderDevice;

class WorldDrawer {
 public:
  virtual ~WorldDrawer();
  // `screenSize`: the drawable size in pixels (what cameras use as their target size).
  virtual void Draw(RenderDevice& device, Vec2 screenSize) = 0;
};

namespace WorldDrawers {
// The drawer must stay alive until removed (a drawer removes itself when destroyed).
void Add(WorldDrawer* drawer);
void Remove(WorldDrawer* drawer);
// Runs every registered drawer (the front end calls this before the canvases).
void DrawAll(RenderDevice& device, Vec2 screenSize);
size_t count();
}  // namespace WorldDrawers

}  // namespace Engine
