#pragma once
// The game scene's manager and the game's ad entry points: they count successes and failures in the
// store, report them ("video_show", "video_show_failed", "inter_show", "inter_show_failed" with the
// running count and the placement) and, after a failure, check the network (the error dialog comes
// up when it is down). The entry points work from any scene; the component only marks the scene.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.hpp"

namespace Pasture::Mgr {

class GameMgr : public Engine::Behaviour {
 public:
  static GameMgr* Instance();

  // A rewarded video for `entrance`; `callback(success, code)` when the host answers.
  static void WatchVideo(std::function<void(bool success, int32_t code)> callback, std::string entrance);
  // An interstitial for `entrance` at the stored pass level.
  static void PlayFullAd(std::string entrance, std::function<void(bool)> callback = nullptr);

  void Awake() override;
};

}  // namespace Pasture::Mgr
