#pragma once
// Stand-in for the gift module's controller as far as the board uses it. Whether a skin fragment can
// be handed out is answered with the value set by SetHasSkinFragmentCanReward (false by default: the
// module has nothing to give before it is initialised).

namespace GameGift {

class GameGiftControl {
 public:
  static bool HasSkinFragmentCanReward();
  static void SetHasSkinFragmentCanReward(bool can);
};

}  // namespace GameGift
