#pragma once
// Stand-in for the gift module's controller as far as the board and the main screen use it. Whether
// a skin fragment can be handed out is answered with the value set by SetHasSkinFragmentCanReward
// (false by default: the module has nothing to give before it is initialised). The exchange screen
// records its calls (HookLog) and shows nothing; the pictures of the chosen goods are not there yet
// (nullptr), so the main screen's redeem icon keeps its own picture.

#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

namespace GameGift {

class GameGiftControl {
 public:
  static bool HasSkinFragmentCanReward();
  static void SetHasSkinFragmentCanReward(bool can);

  // The exchange screen for goods (isGoods) or skins.
  static void OpenGameExchangeFullView(bool isGoods);
  // The withdrawal tutorial reached the exchange screen: it shows its guided state.
  static void MarkExchangeGuided();
  // Where the exchange screen's tutorial points (its top), in interface world units.
  static Engine::Vec3 ExchangeTopPosition();
  // The entry picture of the player's chosen goods number `i` (0 ... 2), or nullptr.
  static Engine::SpritePtr ChosenGoodsPicture(int i);
};

}  // namespace GameGift
