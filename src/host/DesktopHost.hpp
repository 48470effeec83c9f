#pragma once
// The desktop replacement of the Android host: answers every bridge method the way the phone's host
// does. Rewarded videos and interstitials play in AdOverlay and are answered through the message
// "Response" (key 103 or 104, a colon, the result code); statistics go to Statistics (the JSON-lines
// file); the version code is the build's (the setting "app.versionCode" overrides it); the device
// description and the A/B data are the settings "host.devicesInfo" and "host.abData.<id>".
// Interstitials are paced (InterstitialPacing, the setting "host.interstitial"): a request the pacing
// declines is answered "104:1000", which the game takes as not shown (no failure counted, no network
// check), and one that comes while an interstitial is on screen is not answered at all, since the
// game keeps the first request's wait under the same key and that answer belongs to it.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Singleton.hpp"
#include "host/HostBridge.hpp"
#include "host/InterstitialPacing.hpp"

namespace Engine {
class Runtime;
}

namespace Pasture::Host {

enum class AdMode {
  Manual,  // the player watches or skips
  Ok,      // watched to the end
  Fail,    // skipped
  Code,    // ends with a given result code
};

class DesktopHost : public IHostBridge, public Engine::Singleton<DesktopHost> {
 public:
  static constexpr int32_t kVideoKey = 103;
  static constexpr int32_t kAdsKey = 104;
  // The answer code of an interstitial the host chose not to show.
  static constexpr int32_t kNotShownCode = 1000;

  ~DesktopHost() override;
  // Makes this host the bridge object.
  static void Install();

  void Call(const std::string& method, const BridgeArgs& args) override;
  int32_t CallInt(const std::string& method, const BridgeArgs& args) override;
  std::string CallString(const std::string& method, const BridgeArgs& args) override;

  // How the next videos and interstitials end (until changed).
  void SetAdMode(AdMode mode, int32_t code = 0);
  AdMode adMode() const { return mode_; }
  // "ok", "fail", "manual" or the code; false for anything else.
  bool SetAdMode(const std::string& text);

  // Whether interstitial requests are paced (on by default; automation turns it off to force every one).
  void SetPacing(bool on) { pacingOn_ = on; }
  bool pacing() const { return pacingOn_; }
  // Interstitials requested, shown and declined so far in this run.
  int InterstitialsShown() const { return interstitialsShown_; }
  int InterstitialsDeclined() const { return interstitialsDeclined_; }

  static int32_t BuildVersionCode();
  // Bridge methods answered so far (automation, tests).
  int Calls(const std::string& method) const;

 private:
  void PlayAd(int32_t key, std::string title);
  void RequestInterstitial(int32_t level, const std::string& entrance);
  std::optional<int> AutoCode() const;
  // The pacing of the running engine (made again when the engine was made again); null without one.
  InterstitialPacing* Pacing();

  AdMode mode_ = AdMode::Manual;
  int32_t code_ = 0;
  std::map<std::string, int, std::less<>> calls_;
  bool pacingOn_ = true;
  int interstitialsShown_ = 0;
  int interstitialsDeclined_ = 0;
  const Engine::Runtime* pacingRuntime_ = nullptr;
  // Shared so that an ad answered after a relaunch (or after this host went) reaches no stale pacing.
  std::shared_ptr<InterstitialPacing> pacing_;
};

}  // namespace Pasture::Host
