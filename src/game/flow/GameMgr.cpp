/*
 * Wraps the host's ad calls so that an answer is counted and reported before the caller hears of
 * it. Both entry points hand GameToPlatform a callback that raises the stored success or failure
 * count, sends the event with the new count and then runs the caller's callback. On failure the
 * network check comes before the counting.
 */
#include "game/flow/GameMgr.hpp"

#include "engine/core/Handle.hpp"
#include "engine/math/Saturate.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/startup/ServerMgr.hpp"

namespace Pasture::Mgr {
namespace {
Engine::Handle<GameMgr>& Current() {
  static Engine::Handle<GameMgr> h;
  return h;
}
}  // namespace

GameMgr* GameMgr::Instance() { return Current().Get(); }

void GameMgr::Awake() { Current() = Engine::Handle<GameMgr>(this); }

void GameMgr::WatchVideo(std::function<void(bool, int32_t)> callback, std::string entrance) {
  GameToPlatform::WatchVideo([callback = std::move(callback), entrance](bool success, int32_t code) {
    auto& prefs = Manage::GameDataPrefs::Instance();
    if (success) {
      Pasture::GiftControl::WatchRewardVideoAddUp();
      // The count stays at the int32 maximum once it is reached instead of overflowing.
      const int32_t n = Engine::SaturatingAdd(prefs.WatchVideoSucceedTimes(), 1);
      prefs.SetWatchVideoSucceedTimes(n);
      GameToPlatform::Upload103("video_show", std::to_string(n), entrance);
    } else {
      ServerMgr::Instance().CheckNetWork();
      const int32_t n = Engine::SaturatingAdd(prefs.WatchVideoFailedTimes(), 1);
      prefs.SetWatchVideoFailedTimes(n);
      GameToPlatform::Upload103("video_show_failed", std::to_string(n), entrance);
    }
    // Runs last, so the caller already finds the raised count in the store; an empty callback is
    // allowed.
    if (callback) callback(success, code);
  });
}

void GameMgr::PlayFullAd(std::string entrance, std::function<void(bool)> callback) {
  // Read when the ad is requested, so a pass level gained before the answer does not change what
  // the host is told.
  const int32_t level = Manage::GameDataPrefs::Instance().PassLevel();
  // An answer code of 1000 or more does not reach this callback, so it raises neither count.
  GameToPlatform::PlayFullAd(level, entrance, [callback = std::move(callback), entrance](bool success) {
    auto& prefs = Manage::GameDataPrefs::Instance();
    if (success) {
      const int32_t n = Engine::SaturatingAdd(prefs.PlayAdsSucceedTimes(), 1);
      prefs.SetPlayAdsSucceedTimes(n);
      GameToPlatform::Upload103("inter_show", std::to_string(n), entrance);
    } else {
      ServerMgr::Instance().CheckNetWork();
      const int32_t n = Engine::SaturatingAdd(prefs.PlayAdsFailedTimes(), 1);
      prefs.SetPlayAdsFailedTimes(n);
      GameToPlatform::Upload103("inter_show_failed", std::to_string(n), entrance);
    }
    if (callback) callback(success);
  });
}

}  // namespace Pasture::Mgr
