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
