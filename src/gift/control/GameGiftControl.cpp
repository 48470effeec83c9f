/*
 * Starts the module, opens its screens and hands out skin fragments. It keeps no state of its own:
 * the three choice slots, the fragment counts and the reward counter are read and written through
 * GameGiftPrefs, and the odds come from table rows that InitConfigs brings in. A reward starts
 * from the game in a slot, picks one of that game's skins and an amount, then records the amount
 * and reports it in a FragmentReward. ChosenProgress runs over the same slots and feeds the draw
 * for leaving a chip on the board.
 */
#include "gift/control/GameGiftControl.hpp"

#include <cmath>

#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/BeGameStarDialog.hpp"
#include "gift/view/GameExchangeFullView.hpp"

namespace GameGift {
namespace {

using Config::GameSkinCfg;
using RemoteData::RemoteDataControl;

std::vector<const GameSkinCfg*> SkinsOf(int game) {
  return Common::GameCore::ConfigMgr::Instance().GetAllConfig<GameSkinCfg>(
      {}, [game](const Common::GameCore::IConfig& row) { return static_cast<const GameSkinCfg&>(row).gameType == game; });
}

}  // namespace

// Two steps in sequence: the switch and tables first, then the icons. A false from the first step
// settles the result at once and no icons are loaded. The lambdas hold copies of the promise that
// resolve the one returned here.
Engine::Promise<bool> GameGiftControl::InitConfigs(bool isBuyUser) {
  Engine::Promise<bool> result;
  RemoteDataControl::Instance().InitConfigs(isBuyUser).Then([result](bool on) mutable {
    if (!on) {
      result.Resolve(false);
      return;
    }
    RemoteDataControl::Instance().PreLoadGameIcon().Then([result]() mutable { result.Resolve(true); });
  });
  return result;
}

Engine::Promise<void> GameGiftControl::OpenGameGift() {
  if (GameGiftPrefs::Instance().BeGameStarEnd()) return RemoteDataControl::Instance().RefreshLoadGameAssets();
  Engine::Promise<void> done;
  auto* dialog = Common::GameCore::UIMgr::GetView<View::BeGameStarDialog>();
  if (!dialog) {
    done.Resolve();
    return done;
  }
  dialog->Open(false, 0, [done]() mutable { done.Resolve(); });
  // A dialog without a root will not call back, so the promise is resolved here; otherwise whoever
  // waits on it at start would hang.
  if (!dialog->root()) {
    // Without its template the choice cannot be made: loading goes on without the module's games.
    Engine::Log::Error("GameGiftControl.OpenGameGift: the game choice dialog could not open");
    done.Resolve();
  }
  return done;
}

void GameGiftControl::OpenGameExchangeFullView(bool isGoods) {
  if (auto* view = Common::GameCore::UIMgr::GetView<View::GameExchangeFullView>()) view->Open(isGoods, false);
}

// Starts at 1, so the result is capped there, then keeps the smallest ratio. Slots at 0.5, 0.2 and
// 1.3 give 0.2.
float GameGiftControl::ChosenProgress() {
  float progress = 1;
  for (int slot = 0; slot < 3; ++slot) {
    float total = 0, needed = 0;
    for (const GameSkinCfg* skin : SkinsOf(GameGiftPrefs::Instance().GetBeGameStarChoose(slot))) {
      total += GameGiftPrefs::Instance().GetGameSkinFragmentsCount(skin->id, false, 0);
      needed += static_cast<float>(skin->chip);
    }
    const float ratio = total / needed;  // 0/0 for a slot without skins: NaN, which wins as below
    // std::min alone would keep or drop a NaN depending on argument order; the explicit test makes
    // it stick once any slot produces one.
    progress = std::isnan(ratio) || std::isnan(progress) ? NAN : std::min(progress, ratio);
  }
  return progress;
}

bool GameGiftControl::HasSkinFragmentCanReward() {
  return Config::GameChipItemCfg::RandomChipGenerate(ChosenProgress());
}

FragmentReward GameGiftControl::TryRewardSkinFragmentsByTimes() {
  GameGiftPrefs& prefs = GameGiftPrefs::Instance();
  const int times = prefs.SkinRewardTimes();
  FragmentReward reward;
  // The counter doubles as the slot number: requests 0, 1 and 2 serve slots 0, 1 and 2, and from 3
  // on the reward is drawn.
  if (times < 3) {
    std::vector<const GameSkinCfg*> skins = SkinsOf(prefs.GetBeGameStarChoose(times));
    if (skins.empty()) {
      Engine::Log::Error("GameGiftControl: the game of choice slot {} has no skins", times);
    } else {
      const float amount = Config::GameSystemCfg::getFloat(static_cast<int>(Config::GiftSystemKey::FirstRewardFragments));
      reward.packge.emplace_back(skins.front()->id, amount);
      prefs.GetGameSkinFragmentsCount(skins.front()->id, true, amount);
      reward.ok = true;
    }
  } else {
    reward = TryRewardSkinFragments();
  }
  // Counted even when nothing was given, so a slot without skins cannot block the requests after
  // it.
  prefs.SetSkinRewardTimes(times + 1);
  return reward;
}

FragmentReward GameGiftControl::TryRewardSkinFragments() {
  GameGiftPrefs& prefs = GameGiftPrefs::Instance();
  FragmentReward reward;
  for (int slot = 0; slot < 3; ++slot) {
    const int key = GameSkinCfg::RandomChip(prefs.GetBeGameStarChoose(slot));
    // A slot whose draw finds no skin (-1) is passed over, and the remaining slots still get their
    // own draw.
    if (key <= 0) continue;
    const GameSkinCfg* skin = Common::GameCore::ConfigMgr::Instance().GetConfig<GameSkinCfg>(key);
    if (!skin) continue;
    // The count before this reward decides the weights of the amount, so it is read before the new
    // amount is recorded.
    const float cur = prefs.GetGameSkinFragmentsCount(key, false, 0);
    const float amount = Config::GameChipRewardCfg::RandomChipCount(cur, skin->chip);
    if (amount > 0) {
      reward.packge.emplace_back(key, amount);
      prefs.GetGameSkinFragmentsCount(key, true, amount);
    }
  }
  reward.ok = !reward.packge.empty();
  return reward;
}

void GameGiftControl::WatchRewardVideoAddUp() {
  if (GameGiftPrefs::Instance().IsAddADCount()) GameGiftPrefs::Instance().GameExchangItemADCount(0, false, true, 1);
}

}  // namespace GameGift
