#pragma once
// A manager of its own, made current, stepped by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.hpp"
#include "engine/tween/Tweens.hpp"

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { Engine::TweenManager::SetCurrent(&manager); }
  ~TweenTest() override { Engine::TweenManager::SetCurrent(nullptr); }

  // `frames` updates of `dt` seconds, game time and real time alike.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) manager.Update(dt, dt);
  }

  // A float tween of `value` (the common case in these tests).
  Engine::TweenHandle TweenValue(float& value, float to, float duration) {
    return Engine::Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, to, duration);
  }

  // Appends "name" to the event log; for checking the order callbacks fire in.
  Engine::TweenCallback Record(std::string name) {
    return [this, name] { events.push_back(name); };
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e == name;
    return n;
  }

  Engine::TweenManager manager;
  std::vector<std::string> events;
};
