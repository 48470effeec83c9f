#pragma once
// The game's one door into the gift module. Every call goes to the module's controller while the
// module's switch is on (InitConfigs at loading decides it); with the switch off the game behaves as
// if the module were absent: no chips on the board, no rewards, no screens.
//
// Calls are told to the call trace, so the board's side of the conversation can be followed in
// automation and tests. A test or the automation may force the chip answer.

#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Promise.hpp"
#include "engine/render/Sprite.hpp"
#include "gift/control/GameGiftControl.hpp"

namespace Pasture {

class GiftControl {
 public:
  // Asks the module for its switch (and, when on, its tables and icons) and keeps the answer.
  static Engine::Promise<bool> InitConfigs(bool isBuyUser);
  static bool Switch();
  static void SetSwitch(bool on);
  // The switch the loading went on with (the module's answer, or its stand-in when the answer did not
  // come in time): kept for the rest of the run, whatever the module answers later.
  static void DecideSwitch(bool on);

  static Engine::Promise<void> OpenGameGift();
  static void OpenGameExchangeFullView(bool isGoods);
  static bool HasSkinFragmentCanReward();
  static GameGift::FragmentReward TryRewardSkinFragmentsByTimes();
  static void WatchRewardVideoAddUp();

  // A fixed chip answer regardless of the module (nullopt: ask the module).
  static void SetHasSkinFragmentCanReward(std::optional<bool> can);

  // The withdrawal tutorial reached the exchange screen: it shows its guided state.
  static void MarkExchangeGuided();
  // Where the exchange screen's tutorial points, in interface world units: its first game-type
  // button, its first exchange item, its close button (the origin while the screen is not there).
  static Engine::Vec3 ExchangeTopPosition();
  static Engine::Vec3 ExchangeItemPosition();
  static Engine::Vec3 ExchangeBackPosition();
  // The exchange screen is showing.
  static bool ExchangeOpen();
  // The entry picture of the player's chosen goods number `i` (0 ... 2), or nullptr (the main
  // screen's redeem icon then keeps its own picture).
  static Engine::SpritePtr ChosenGoodsPicture(int i);
};

}  // namespace Pasture
