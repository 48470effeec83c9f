/*
 * Shared base for the world tests: a fixture that gives each test its own runtime and resets the
 * engine's static state around it, plus helpers that build cameras and sprites with known numbers.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/Layers.hpp"
#include "engine/world/SpriteRenderer.hpp"

namespace WorldTest {

// Compares axis by axis, so a failure names the axis that is off. A tolerance of 0 asks for exact
// equality.
inline void ExpectNear(Engine::Vec3 actual, Engine::Vec3 expected, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct World : ::testing::Test {
  // As a member it exists before the constructor body runs its resets and is destroyed only after
  // the destructor body.
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};

  World() {
    Engine::Device::Reset();
    Engine::SortingLayer::Reset();
    Engine::SpriteRenderer::SetSpriteResolver({});
  }
  ~World() override {
    // A derived fixture may install a resolver that captures itself, so it must not outlast the
    // test.
    Engine::SpriteRenderer::SetSpriteResolver({});
    Engine::Device::Reset();
  }

  Engine::Camera& MakeCamera(Engine::Vec3 position, Engine::Vec3 euler, int width = 1000, int height = 1000,
                             const std::string& name = "Camera") {
    Engine::GameObject* go = Engine::CreateGameObject(name);
    go->transform().SetPosition(position);
    go->transform().SetLocalEulerAngles(euler);
    auto& cam = go->AddComponent<Engine::Camera>();
    cam.SetTargetSize(width, height);
    return cam;
  }

  // A sprite of w x h pixels at 100 pixels per unit.
  static Engine::SpritePtr MakeSprite(float w = 100, float h = 100, Engine::Vec2 pivot = {0.5f, 0.5f},
                                      Engine::Vec4 border = {}, std::string name = "s") {
    auto s = std::make_shared<Engine::Sprite>();
    s->name = std::move(name);
    // The origin is not zero, so a quad that loses the texture offset shows up in comparisons.
    s->rect = {10, 20, w, h};
    s->pivot = pivot;
    s->border = border;
    return s;
  }
};

}  // namespace WorldTest
