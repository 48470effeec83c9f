#pragma once
// The gift module's entry for the game: start-up (switch, tables, icons, the game choice), the
// exchange screen, the fragment rewards the game hands out, and counting watched rewarded videos.

#include <utility>
#include <vector>

#include "engine/core/Promise.hpp"
#include "framework/core/BaseControl.hpp"

namespace GameGift {

// (skin key, fragments) pairs of one reward, in choice-slot order.
using FragmentPackge = std::vector<std::pair<int, float>>;

struct FragmentReward {
  bool ok = false;
  FragmentPackge packge;
};

class GameGiftControl : public Common::GameCore::MVC::BaseControl<GameGiftControl> {
 public:
  // The module's switch for this install; when on, the tables are in and the icons loaded.
  Engine::Promise<bool> InitConfigs(bool isBuyUser);
  // The game choice at start: the chosen games' packs when the choice was made before.
  Engine::Promise<void> OpenGameGift();
  void OpenGameExchangeFullView(bool isGoods);
  // Whether the board should leave a fragment chip: a draw by the least progress of the three games.
  bool HasSkinFragmentCanReward();
  // The first three rewards give the fixed amount to the first skin of the games in slots 0, 1, 2;
  // later ones are drawn (TryRewardSkinFragments). Counts the request either way.
  FragmentReward TryRewardSkinFragmentsByTimes();
  // A drawn amount for a drawn skin of each chosen game; ok when at least one skin got fragments.
  FragmentReward TryRewardSkinFragments();
  // One more video for activation and queue jumps, once the player has redeemed something.
  void WatchRewardVideoAddUp();

  // The least fragment progress over the three chosen games (collected / needed of all their skins).
  static float ChosenProgress();

 protected:
  void Init() override {}
};

}  // namespace GameGift
