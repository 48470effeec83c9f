#pragma once
// A small hidden window on SDL's dummy video driver (no display needed); tests skip when the driver
// is not available.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/window/Window.hpp"

namespace PastureTest {

class DummyWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine::Window::Options o;
    o.width = 100;
    o.height = 80;
    o.hidden = true;
    o.highDpi = false;
    window = Engine::Window::Create(o);
    if (!window) GTEST_SKIP() << "SDL's dummy video driver is not available";
  }
  void TearDown() override {
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  std::unique_ptr<Engine::Window> window;
};

}  // namespace PastureTest
