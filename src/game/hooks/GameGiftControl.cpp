/*
 * Stands between the game and the gift module and keeps the switch that decides whether calls
 * reach it. InitConfigs goes through regardless and sets the switch from the module's answer; the
 * other module calls are made only while it is on and otherwise give an empty result. Methods that
 * write to the hook log do so whether or not the switch is on, so an entry alone does not show
 * that the module was called.
 */
#include "game/hooks/GameGiftControl.hpp"

#include <string>

#include "engine/core/Singleton.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/hooks/HookLog.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/GameExchangeFullView.hpp"

namespace Pasture::Hooks {
namespace {

struct GiftState : Engine::Singleton<GiftState> {
  bool on = false;
  // Empty means that the module is asked; a set value, true or false, wins over both module and
  // switch.
  std::optional<bool> forcedChip;
};

GameGift::GameGiftControl& Module() { return GameGift::GameGiftControl::Instance(); }

}  // namespace

Engine::Promise<bool> GiftControl::InitConfigs(bool isBuyUser) {
  HookLog::Record("GameGiftControl.InitConfigs", {isBuyUser ? "true" : "false"});
  // Until this promise resolves, Switch() keeps its former value, which is false at the start.
  return Module().InitConfigs(isBuyUser).Then([](bool on) {
    GiftState::Instance().on = on;
    return on;
  });
}

bool GiftControl::Switch() { return GiftState::Instance().on; }
void GiftControl::SetSwitch(bool on) { GiftState::Instance().on = on; }

Engine::Promise<void> GiftControl::OpenGameGift() {
  HookLog::Record("GameGiftControl.OpenGameGift");
  if (Switch()) return Module().OpenGameGift();
  // A promise already resolved lets callers chain on the result without testing the switch.
  Engine::Promise<void> done;
  done.Resolve();
  return done;
}

void GiftControl::OpenGameExchangeFullView(bool isGoods) {
  HookLog::Record("GameGiftControl.OpenGameExchangeFullView", {isGoods ? "true" : "false"});
  if (Switch()) Module().OpenGameExchangeFullView(isGoods);
}

bool GiftControl::HasSkinFragmentCanReward() {
  const GiftState& state = GiftState::Instance();
  // The conditional binds loosest: a forced value ends the matter, and && asks the module only
  // when the switch is on. Forced true with the switch off gives true; nothing forced with the
  // switch off gives false.
  const bool can = state.forcedChip ? *state.forcedChip : state.on && Module().HasSkinFragmentCanReward();
  HookLog::Record("GameGiftControl.HasSkinFragmentCanReward", {can ? "true" : "false"});
  return can;
}

GameGift::FragmentReward GiftControl::TryRewardSkinFragmentsByTimes() {
  GameGift::FragmentReward reward;
  if (Switch()) reward = Module().TryRewardSkinFragmentsByTimes();
  HookLog::Record("GameGiftControl.TryRewardSkinFragmentsByTimes", {reward.ok ? "true" : "false"});
  return reward;
}

void GiftControl::WatchRewardVideoAddUp() {
  HookLog::Record("GameGiftControl.WatchRewardVideoAddUp");
  if (Switch()) Module().WatchRewardVideoAddUp();
}

void GiftControl::SetHasSkinFragmentCanReward(std::optional<bool> can) { GiftState::Instance().forcedChip = can; }

void GiftControl::MarkExchangeGuided() {
  HookLog::Record("GameGiftControl.MarkExchangeGuided");
  if (!Switch()) return;
  if (auto* view = Common::GameCore::UIMgr::GetView<GameGift::View::GameExchangeFullView>()) view->SetGuide(true);
}

Engine::Vec3 GiftControl::ExchangeTopPosition() {
  // A zero vector stands for both a switch that is off and a missing view.
  if (!Switch()) return {};
  auto* view = Common::GameCore::UIMgr::GetView<GameGift::View::GameExchangeFullView>();
  return view ? view->GetTopPos() : Engine::Vec3{};
}

Engine::SpritePtr GiftControl::ChosenGoodsPicture(int i) {
  HookLog::Record("GameGiftControl.ChosenGoodsPicture", {std::to_string(i)});
  if (!Switch()) return nullptr;
  // The stored choice for i is the key for both the asset row and the picture; without a row there
  // is no image entry to ask for, hence null.
  const int game = GameGift::GameGiftPrefs::Instance().GetBeGameStarChoose(i);
  const auto* assets = Common::GameCore::ConfigMgr::Instance().GetConfig<GameGift::Config::GameAssetsCfg>(game);
  if (!assets) return nullptr;
  return GameGift::RemoteData::RemoteDataControl::Instance().GetGameAsset(game, assets->imgEntry);
}

}  // namespace Pasture::Hooks
