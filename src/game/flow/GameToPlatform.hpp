#pragma once
// Every call from the game to its host application, through the host's bridge object
// (Host::BridgeObject). A call the host refuses is logged ("SendMessageToAndroid----------METHOD:
// error ...") and answers the empty result: nothing, 0 or an empty text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Pasture {

class GameToPlatform {
 public:
  static void EnterGame();
  static void FinishLoading();
  static void EnterMainScene();

  // A rewarded video: opens the waiting view, waits under answer key 103 and asks the host. False
  // (with the "wait_moment" toast) while another video is waiting; `action` is then never called.
  // The answer text is the result code: `action(code == 1, code)`; a text that is no integer is a
  // failure with code 0.
  static bool WatchVideo(std::function<void(bool success, int32_t code)> action);
  // An interstitial under answer key 104: `action(code > 0)`; a code of 1000 or more ends the wait
  // without calling `action`. While one waits, the new request's `action` is never called.
  static void PlayFullAd(int32_t totallevel, std::string entrance, std::function<void(bool)> action);

  // A statistics event; empty strings where the caller has nothing to say.
  static void Upload103(std::string_view operationCode, std::string_view statisticsObject,
                        std::string_view entrance = "", std::string_view tab = "", std::string_view remark = "");

  static int32_t GetVersionCode();
  // Asked once per run; an empty answer is asked again next time.
  static std::string GetDevicesInfo();
  static std::string GetABDataById(int32_t id);
};

}  // namespace Pasture
