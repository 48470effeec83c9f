#include "game/hooks/GameGiftControl.hpp"

#include <string>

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

void GameGiftControl::OpenGameExchangeFullView(bool isGoods) {
  Pasture::Hooks::HookLog::Record("GameGiftControl.OpenGameExchangeFullView", {isGoods ? "true" : "false"});
}

void GameGiftControl::MarkExchangeGuided() { Pasture::Hooks::HookLog::Record("GameGiftControl.MarkExchangeGuided"); }

Engine::Vec3 GameGiftControl::ExchangeTopPosition() { return {}; }

Engine::SpritePtr GameGiftControl::ChosenGoodsPicture(int i) {
  Pasture::Hooks::HookLog::Record("GameGiftControl.ChosenGoodsPicture", {std::to_string(i)});
  return nullptr;
}

}  // namespace GameGift
