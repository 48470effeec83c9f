#pragma once
// What a test of views stands on: a runtime on a virtual clock, an undrawn screen, and the engine's,
// the UI toolkit's and the framework's views registered. A fixture adds its own registrations after
// Start and calls Stop in its TearDown, after undoing its own installations.

#include <memory>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/time/Clock.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/ui/UIMgr.hpp"

namespace PastureTest {

struct HeadlessInterface {
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<Engine::FrontEnd> front;

  void Start(std::unique_ptr<Engine::Clock> clock = std::make_unique<Engine::VirtualClock>()) {
    runtime = std::make_unique<Engine::Runtime>(std::move(clock));
    Engine::FrontEndOptions o;
    o.draw = false;
    front = std::make_unique<Engine::FrontEnd>(*runtime, o);
    Engine::Input::Reset();
    Engine::RegisterEngineComponents();
    Engine::RegisterUIComponents();
    Common::GameCore::RegisterFrameworkViews();
  }

  // The screen and runtime go, then every singleton, the store, the device and the settings.
  void Stop() {
    front.reset();
    runtime.reset();
    Engine::Input::Reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::Device::Reset();
    Engine::Settings::Instance().Reset();
  }
};

}  // namespace PastureTest
