#pragma once
// The scene "Splash": seeds the random generator, tells the host the game was entered, makes sure
// the game's host face is the one in force, and opens the loading view.

#include "engine/core/Behaviour.hpp"

namespace Pasture::Mgr {

class SplashMgr : public Engine::Behaviour {
 public:
  static constexpr const char* kSceneName = "Splash";
  void Start() override;
  // A run seeded from outside (--seed) keeps its seed, so it repeats.
  static void KeepSeed(bool keep);
};

}  // namespace Pasture::Mgr
