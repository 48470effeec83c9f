/*
 * Puts the gift module behind one switch held in a file-local singleton: screens, rewards and
 * video counting reach the module only while it is on, and callers otherwise get an empty result.
 * InitConfigs lets the module's answer set the switch until DecideSwitch fixes it. Traced calls
 * are recorded whether the switch is on or off. The position getters read the exchange screen's
 * live controls and need it loaded.
 */
#include "game/flow/GiftControl.hpp"

#include <string>

#include "engine/core/Singleton.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/flow/CallTrace.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "engine/ui/RectTransform.hpp"
#include "gift/view/GameExchangeFullView.hpp"

namespace Pasture {
namespace {

struct GiftState : Engine::Singleton<GiftState> {
  bool on = false;
  // The loading settled the switch for this run (DecideSwitch): a late answer of the module no
  // longer turns it.
  bool decided = false;
  std::optional<bool> forcedChip;
};

GameGift::GameGiftControl& Module() { return GameGift::GameGiftControl::Instance(); }

}  // namespace

Engine::Promise<bool> GiftControl::InitConfigs(bool isBuyUser) {
  CallTrace::Record("GameGiftControl.InitConfigs", {isBuyUser ? "true" : "false"});
  return Module().InitConfigs(isBuyUser).Then([](bool on) {
    // After DecideSwitch(false) a late true leaves the switch off, yet the promise still passes
    // true on, so code that needs the switch in force must read Switch().
    if (!GiftState::Instance().decided) GiftState::Instance().on = on;
    return on;
  });
}

void GiftControl::DecideSwitch(bool on) {
  GiftState::Instance().on = on;
  GiftState::Instance().decided = true;
}

bool GiftControl::Switch() { return GiftState::Instance().on; }
// Leaves `decided` alone, so a module answer still on its way can overwrite this value.
void GiftControl::SetSwitch(bool on) { GiftState::Instance().on = on; }

Engine::Promise<void> GiftControl::OpenGameGift() {
  CallTrace::Record("GameGiftControl.OpenGameGift");
  if (Switch()) return Module().OpenGameGift();
  // Resolved before it is returned, so a caller waiting on it goes on even though no screen opens.
  Engine::Promise<void> done;
  done.Resolve();
  return done;
}

void GiftControl::OpenGameExchangeFullView(bool isGoods) {
  CallTrace::Record("GameGiftControl.OpenGameExchangeFullView", {isGoods ? "true" : "false"});
  if (Switch()) Module().OpenGameExchangeFullView(isGoods);
}

bool GiftControl::HasSkinFragmentCanReward() {
  const GiftState& state = GiftState::Instance();
  // A forced answer wins even with the switch off, but TryRewardSkinFragmentsByTimes ignores it:
  // forced true with the switch off shows a chip, and the try still returns a default reward.
  const bool can = state.forcedChip ? *state.forcedChip : state.on && Module().HasSkinFragmentCanReward();
  CallTrace::Record("GameGiftControl.HasSkinFragmentCanReward", {can ? "true" : "false"});
  return can;
}

GameGift::FragmentReward GiftControl::TryRewardSkinFragmentsByTimes() {
  GameGift::FragmentReward reward;
  if (Switch()) reward = Module().TryRewardSkinFragmentsByTimes();
  CallTrace::Record("GameGiftControl.TryRewardSkinFragmentsByTimes", {reward.ok ? "true" : "false"});
  return reward;
}

void GiftControl::WatchRewardVideoAddUp() {
  CallTrace::Record("GameGiftControl.WatchRewardVideoAddUp");
  if (Switch()) Module().WatchRewardVideoAddUp();
}

void GiftControl::SetHasSkinFragmentCanReward(std::optional<bool> can) { GiftState::Instance().forcedChip = can; }

void GiftControl::MarkExchangeGuided() {
  CallTrace::Record("GameGiftControl.MarkExchangeGuided");
  if (!Switch()) return;
  if (auto* view = Common::GameCore::UIMgr::GetView<GameGift::View::GameExchangeFullView>()) view->SetGuide(true);
}

namespace {
// The centre of a control on the screen, from its rectangle's own geometry (right also in the frame
// the screen opened, before the layout pass has written the controls' positions).
Engine::Vec3 CentreOf(Engine::GameObject* go) {
  // A null object or one without a RectTransform gives the origin, so a control path that finds
  // nothing yields a wrong position, not a crash.
  auto* rect = go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
  if (!rect) return {};
  const Engine::Vec2 c = rect->screenRect().center();
  return {c.x, c.y, 0};
}

GameGift::View::GameExchangeFullView* Exchange() {
  return GiftControl::Switch() ? Common::GameCore::UIMgr::GetView<GameGift::View::GameExchangeFullView>() : nullptr;
}
}  // namespace

Engine::Vec3 GiftControl::ExchangeTopPosition() {
  auto* view = Exchange();
  return view && view->IsLoaded() ? CentreOf(view->Find("Panel/GameTypeBt0")) : Engine::Vec3{};
}

Engine::Vec3 GiftControl::ExchangeItemPosition() {
  auto* view = Exchange();
  // Calling front() on an empty list is undefined, so the emptiness check must come before the
  // first item is read.
  if (!view || !view->IsLoaded() || view->Items(0).empty()) return {};
  return CentreOf(view->Items(0).front()->Row());
}

Engine::Vec3 GiftControl::ExchangeBackPosition() {
  auto* view = Exchange();
  return view && view->IsLoaded() ? CentreOf(view->Find("Panel/Top/Close")) : Engine::Vec3{};
}

bool GiftControl::ExchangeOpen() {
  using Common::GameCore::MVC::EViewState;
  return Common::GameCore::UIMgr::GetState<GameGift::View::GameExchangeFullView>() == EViewState::Open;
}

Engine::SpritePtr GiftControl::ChosenGoodsPicture(int i) {
  CallTrace::Record("GameGiftControl.ChosenGoodsPicture", {std::to_string(i)});
  if (!Switch()) return nullptr;
  // The stored choice keys the assets table, and the row's imgEntry selects the picture; a choice
  // without a row ends in nullptr before the remote data is asked.
  const int game = GameGift::GameGiftPrefs::Instance().GetBeGameStarChoose(i);
  const auto* assets = Common::GameCore::ConfigMgr::Instance().GetConfig<GameGift::Config::GameAssetsCfg>(game);
  if (!assets) return nullptr;
  return GameGift::RemoteData::RemoteDataControl::Instance().GetGameAsset(game, assets->imgEntry);
}

}  // namespace Pasture
