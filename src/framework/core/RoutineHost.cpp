/*
 * Picks the component that routines run on, asking the installed host first and the fallback
 * second; both are held through handles, so a destroyed one is passed over and the fallback can be
 * made again.
 */
#include "framework/core/RoutineHost.hpp"

namespace Common::GameCore {
namespace {
struct FallbackHost : Engine::Behaviour {};
Engine::Handle<Engine::Behaviour> g_installed;
Engine::Handle<Engine::Behaviour> g_fallback;
}  // namespace

Engine::Behaviour& RoutineHost::Get() {
  if (auto* h = g_installed.Get()) return *h;
  if (auto* h = g_fallback.Get()) return *h;
  Engine::GameObject* go = Engine::CreateGameObject("FrameworkRoutines");
  Engine::DontDestroyOnLoad(go);
  auto& host = go->AddComponent<FallbackHost>();
  g_fallback = Engine::Handle<Engine::Behaviour>(&host);
  return host;
}

void RoutineHost::Install(Engine::Behaviour* host) { g_installed = Engine::Handle<Engine::Behaviour>(host); }

}  // namespace Common::GameCore
