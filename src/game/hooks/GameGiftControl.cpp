#include "game/hooks/GameGiftControl.hpp"

#include "engine/core/Singleton.hpp"
#include "game/hooks/HookLog.hpp"

namespace GameGift {
namespace {
struct FragmentAnswer : Engine::Singleton<FragmentAnswer> {
  bool can = false;
};
}  // namespace

bool GameGiftControl::HasSkinFragmentCanReward() {
  const bool can = FragmentAnswer::Instance().can;
  Pasture::Hooks::HookLog::Record("GameGiftControl.HasSkinFragmentCanReward", {can ? "true" : "false"});
  return can;
}

void GameGiftControl::SetHasSkinFragmentCanReward(bool can) { FragmentAnswer::Instance().can = can; }

}  // namespace GameGift

namespace GameGift {

Engine::Promise<bool> GameGiftControl::InitConfigs(bool isBuyUser) {
  Pasture::Hooks::HookLog::Record("GameGiftControl.InitConfigs", {isBuyUser ? "true" : "false"});
  Engine::Promise<bool> p;
  p.Resolve(false);
  return p;
}

Engine::Promise<bool> GameGiftControl::OpenGameGift() {
  Pasture::Hooks::HookLog::Record("GameGiftControl.OpenGameGift");
  Engine::Promise<bool> p;
  p.Resolve(true);
  return p;
}

void GameGiftControl::WatchRewardVideoAddUp() { Pasture::Hooks::HookLog::Record("GameGiftControl.WatchRewardVideoAddUp"); }

}  // namespace GameGift
