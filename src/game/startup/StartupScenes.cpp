/*
 * Builds the "Init" and "Splash" scenes from objects with one component each, and registers the
 * view classes the start-up needs.
 */
#include "game/startup/StartupScenes.hpp"

#include "engine/core/Object.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/core/InitMgr.hpp"
#include "game/flow/AppFaceMgr.hpp"
#include "game/flow/CrashReporterFace.hpp"
#include "game/flow/PlatformToGame.hpp"
#include "game/startup/LoadingUI.hpp"
#include "game/startup/NetworkErrorUI.hpp"
#include "game/startup/SplashMgr.hpp"
#include "host/AdOverlay.hpp"

namespace Pasture::Flow {

void BuildInitScene() {
  // The set-up steps are handed to InitMgr as a callback, which ensures PlatformToGame before it
  // installs the host face.
  Engine::CreateGameObject("InitMgr")->AddComponent<Common::GameCore::InitMgr>([] {
    PlatformToGame::Ensure();
    AppFace::AppFaceMgr::Install();
  });
  Engine::CreateGameObject("CrashReporterFace")->AddComponent<CrashReporterFace>();
}

void BuildSplashScene() { Engine::CreateGameObject("SplashMgr")->AddComponent<Mgr::SplashMgr>(); }

void RegisterStartupViews() {
  using Common::GameCore::MVC::ViewClasses;
  // The loading view can bring up the other start-up views, so they are registered together with
  // it.
  ViewClasses::Register<UI::LoadingUI>();
  ViewClasses::Register<UI::NetworkErrorUI>();
  ViewClasses::Register<Host::AdOverlay>();
}

}  // namespace Pasture::Flow
