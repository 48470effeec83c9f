#pragma once
// Wall-clock bookkeeping of the time the game spends away: when it goes to the background or quits,
// when it comes back, how long it was gone, and the offline time collected for the welcome-back
// reward. One component for the whole run; a second copy removes itself.

#include <cstdint>

#include "engine/core/Behaviour.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/math/BigInt.hpp"

namespace Pasture::Mgr {

class TimeControl : public Engine::Behaviour {
 public:
  static TimeControl* Instance();

  // Stores now as the moment the game went away.
  void GameQuit();
  // Seconds between the last departure and the last return ("Time_RecordOnline" -
  // "Time_RecordOffline"); negative before the first departure. Logs both.
  int64_t GetOffline();
  // Adds the last gap to the collected offline time and tells whether the welcome-back reward is
  // due. Nothing is collected below the player level of SystemType 4.
  bool IsOpenWelcomeBackAward();

  struct WelcomeBackAward {
    Engine::BigInt value;    // likes paid by a claim (a video pays twice this)
    int32_t collected = 0;   // offline seconds collected
    int32_t limit = 0;       // most seconds paid at the player level
    bool atLimit = false;    // collected >= limit: the dialog warns
  };
  // The welcome-back reward at the present like speed (MainUI::GetLikeSpeed, double likes included).
  static WelcomeBackAward GetWelcomeBackAward();

  // The time now in whole seconds since 1970-01-01 00:00:00 of the game clock.
  static int64_t NowSeconds();

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void Resume();
  // Stamps the moment of being alive every second (a bounded-rate write), so a crash costs at most
  // the store's bounded commit interval.
  Engine::Routine KeepAliveIE();
};

}  // namespace Pasture::Mgr
