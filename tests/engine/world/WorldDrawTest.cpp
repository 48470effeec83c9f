/*
 * Renders a small world into a headless 200 x 200 device and reads single pixels back, so the
 * camera, the sprite collection and the drawing are checked as one path. A test makes a camera and
 * solid-colour sprites, begins a frame on the device, lets the drawer render into it and then
 * samples points whose colour follows from the world positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Runtime.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/SpriteRenderer.hpp"
#include "engine/world/WorldRenderer.hpp"

using namespace Engine;

namespace {

// Alpha is 255 in each texel, so a blended pixel in these tests can only come from the renderer's
// own colour.
SpritePtr SolidSprite(uint8_t r, uint8_t g, uint8_t b, int size = 100) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  for (int i = 0; i < size * size; ++i) {
    px[i * 4 + 0] = r, px[i * 4 + 1] = g, px[i * 4 + 2] = b, px[i * 4 + 3] = 255;
  }
  auto s = std::make_shared<Sprite>();
  s->texture = Texture::FromPixels(size, size, px.data(), "solid");
  s->rect = {0, 0, static_cast<float>(size), static_cast<float>(size)};
  s->pixelsPerUnit = static_cast<float>(size);  // one world unit wide
  return s;
}

struct WorldDraw : ::testing::Test {
  Runtime runtime{std::make_unique<VirtualClock>()};
  std::unique_ptr<RenderDevice> device = RenderDevice::CreateHeadless(200, 200);
  CameraWorldDrawer drawer;

  Camera& MakeCamera(float size, Color background) {
    GameObject* go = CreateGameObject("cam");
    go->transform().SetLocalPosition({0, 0, -10});
    auto& cam = go->AddComponent<Camera>();
    cam.SetOrthographic(true);
    cam.SetOrthographicSize(size);
    cam.SetBackgroundColor(background);
    return cam;
  }
  SpriteRenderer& MakeSprite(SpritePtr sprite, Vec3 pos, int order = 0) {
    GameObject* go = CreateGameObject("sprite");
    go->transform().SetLocalPosition(pos);
    auto& sr = go->AddComponent<SpriteRenderer>();
    sr.SetSprite(std::move(sprite));
    sr.SetSortingOrder(order);
    return sr;
  }
  // Rows count upwards from the bottom: a sprite in the upper-right quarter is read at (150, 150).
  Color Pixel(int x, int y) { return device->ReadPixel(x, y); }
};

TEST_F(WorldDraw, CameraClearsAndSpritesLandWhereTheCameraSeesThem) {
  ASSERT_TRUE(device);
  MakeCamera(1.0f, {0, 0, 1, 1});  // 2 world units tall over 200 pixels: 100 px per unit
  MakeSprite(SolidSprite(255, 0, 0), {0.5f, 0.5f, 0});
  device->BeginFrame();
  drawer.Draw(*device, device->size());
  // One unsliced sprite gives one quad; the background clear is not counted.
  EXPECT_EQ(drawer.lastQuadCount(), 1u);
  // The unit square centred at (0.5, 0.5) covers the upper-right quarter of the screen.
  Color inside = Pixel(150, 150), outside = Pixel(50, 50);
  EXPECT_GT(inside.r, 0.9f);
  EXPECT_LT(inside.b, 0.1f);
  EXPECT_GT(outside.b, 0.9f) << "the camera's background fills the rest";
}

TEST_F(WorldDraw, HigherOrderDrawsOnTopAndFadedSpritesBlend) {
  MakeCamera(1.0f, {0, 0, 0, 1});
  // The order-5 sprite is made before the order-1 sprite at the same spot, so creation order alone
  // would leave red on top.
  MakeSprite(SolidSprite(0, 255, 0), {0, 0, 0}, 5);
  MakeSprite(SolidSprite(255, 0, 0), {0, 0, 0}, 1);
  // Spans 0.25 to 1.25 units on both axes, which is pixel 125 and up, so it does not touch the
  // centre pixel read below.
  auto& ghost = MakeSprite(SolidSprite(255, 255, 255), {0.75f, 0.75f, 0}, 9);
  ghost.SetColor({1, 1, 1, 0.5f});
  device->BeginFrame();
  drawer.Draw(*device, device->size());
  Color centre = Pixel(100, 100);
  EXPECT_GT(centre.g, 0.9f);
  EXPECT_LT(centre.r, 0.1f);
  // Pixel 190 is 0.9 units from the centre, outside the two opaque sprites, which end at 0.5 units
  // (pixel 150).
  Color half = Pixel(190, 190);  // only the half-transparent white sprite over black
  EXPECT_NEAR(half.r, 0.5f, 0.06f);
}

}  // namespace
