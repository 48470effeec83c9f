#pragma once
// The desktop replacement of the Android host: answers every bridge method the way the phone's host
// does. Rewarded videos and interstitials play in AdOverlay and are answered through the message
// "Response" (key 103 or 104, a colon, the result code); statistics go to Statistics (the JSON-lines
// file); the version code is the build's (the setting "app.versionCode" overrides it); the device
// description and the A/B data are the settings "host.devicesInfo" and "host.abData.<id>".

#include <map>
#include <optional>
#include <string>

#include "engine/core/Singleton.hpp"
#include "host/HostBridge.hpp"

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

  static int32_t BuildVersionCode();
  // Bridge methods answered so far (automation, tests).
  int Calls(const std::string& method) const;

 private:
  void PlayAd(int32_t key, std::string title);
  std::optional<int> AutoCode() const;

  AdMode mode_ = AdMode::Manual;
  int32_t code_ = 0;
  std::map<std::string, int, std::less<>> calls_;
};

}  // namespace Pasture::Host
