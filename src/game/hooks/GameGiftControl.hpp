#pragma once
// Stand-in for the gift module's controller as far as the board and the start-up use it. Whether a
// skin fragment can be handed out is answered with the value set by SetHasSkinFragmentCanReward
// (false by default: the module has nothing to give before it is initialised). Until the module
// lands its switch is off: InitConfigs resolves with false.

#include "engine/core/Promise.hpp"

namespace GameGift {

class GameGiftControl {
 public:
  static bool HasSkinFragmentCanReward();
  static void SetHasSkinFragmentCanReward(bool can);
  // The module's remote configuration; resolves with the gift switch.
  static Engine::Promise<bool> InitConfigs(bool isBuyUser);
  // The module's game-type step (only reached with the switch on).
  static Engine::Promise<bool> OpenGameGift();
  static void WatchRewardVideoAddUp();
};

}  // namespace GameGift
