#include <gtest/gtest.h>

#include "engine/window/Window.hpp"

namespace {

using Engine::Vec2;
using Engine::Window;

TEST(WindowSize, TheFirstWindowTakesMostOfTheDisplayHeightAtNineBySixteen) {
  struct Case {
    Vec2 usable;
    Vec2 expected;
  };
  const Case cases[] = {
      {{1920, 1040}, {497, 884}},   // a desktop: 85 % of the usable height
      {{2560, 1400}, {669, 1190}},
      {{600, 2000}, {510, 906}},    // a narrow display: the width decides
      {{0, 0}, {540, 960}},         // no display to ask
      {{200, 300}, {180, 320}},     // never below the window's minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.x << "x" << c.usable.y);
    const Vec2 fit = Window::FitToDisplay(c.usable, 9.0f / 16.0f, 0.85f);
    EXPECT_EQ(fit.x, c.expected.x);
    EXPECT_EQ(fit.y, c.expected.y);
  }
}

}  // namespace
