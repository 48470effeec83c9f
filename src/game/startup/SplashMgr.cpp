/*
 * Readies the random generator and the host side for the game, then opens the loading view, which
 * takes over from there.
 */
#include "game/startup/SplashMgr.hpp"

#include "engine/core/Random.hpp"
#include "engine/time/Time.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/flow/AppFaceMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/startup/LoadingUI.hpp"

namespace Pasture::Mgr {
namespace {
bool& SeedKept() {
  static bool kept = false;
  return kept;
}
}  // namespace

void SplashMgr::KeepSeed(bool keep) { SeedKept() = keep; }

void SplashMgr::Start() {
  // KeepSeed(true) has to come before this, or the clock reseeds the generator.
  if (!SeedKept()) Engine::Random::InitState(static_cast<uint64_t>(Engine::Time::LocalNow().Millisecond()));
  GameToPlatform::EnterGame();
  AppFace::AppFaceMgr::Install();
  if (auto* loading = Common::GameCore::UIMgr::GetView<UI::LoadingUI>()) loading->Open();
}

}  // namespace Pasture::Mgr
