/*
 * Serves the game's bridge calls by method name: each entry point counts the call, checks its
 * arguments, then logs, records, reads a setting or starts an ad. Unknown names and wrong argument
 * lists raise std::invalid_argument. Ads answer later: an interstitial request first passes the
 * pacing, then PlayAd gives AdOverlay a callback that ends the ad in the pacing and posts
 * "Response" to the HostMessages queue. The pacing belongs to the current engine runtime, and
 * running ads hold it only weakly.
 */
#include "host/DesktopHost.hpp"

#include "engine/device/Device.hpp"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "engine/Runtime.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "host/AdOverlay.hpp"
#include "host/Statistics.hpp"

#ifndef PASTURE_VERSION_CODE
#define PASTURE_VERSION_CODE 0
#endif

namespace Pasture::Host {
namespace {

// The reference points into `args`, so it is good only while that list lives. The index counts
// from 0 but the message from 1: a bad args[0] is reported as "argument 1".
const std::string& Text(const BridgeArgs& args, size_t i, const std::string& method) {
  if (i >= args.size() || !std::holds_alternative<std::string>(args[i])) {
    throw std::invalid_argument(method + ": argument " + std::to_string(i + 1) + " must be a string");
  }
  return std::get<std::string>(args[i]);
}

int32_t Int(const BridgeArgs& args, size_t i, const std::string& method) {
  if (i >= args.size() || !std::holds_alternative<int32_t>(args[i])) {
    throw std::invalid_argument(method + ": argument " + std::to_string(i + 1) + " must be an int");
  }
  return std::get<int32_t>(args[i]);
}

// Demands the exact count and runs before Text and Int, which can notice a missing argument but
// not a surplus one.
void Expect(const BridgeArgs& args, size_t n, const std::string& method) {
  if (args.size() != n) {
    throw std::invalid_argument(method + " takes " + std::to_string(n) + " arguments, got " + std::to_string(args.size()));
  }
}

// A setting that is already a string goes out raw, since dump() would wrap it in a second pair of
// quotes; other JSON is serialised. A missing setting becomes "{}", so the result still parses as
// an object.
std::string JsonSetting(const std::string& path) {
  const nlohmann::json* j = Engine::Settings::Instance().Find(path);
  if (!j) return "{}";
  return j->is_string() ? j->get<std::string>() : j->dump();
}

}  // namespace

DesktopHost::~DesktopHost() {
  // Clears the slot only while it still points here, so a bridge installed since then stays in
  // force.
  if (BridgeObject() == this) InstallBridgeObject(nullptr);
}

void DesktopHost::Install() { InstallBridgeObject(&Instance()); }

int32_t DesktopHost::BuildVersionCode() { return PASTURE_VERSION_CODE; }

int DesktopHost::Calls(const std::string& method) const {
  auto it = calls_.find(method);
  return it == calls_.end() ? 0 : it->second;
}

void DesktopHost::Call(const std::string& method, const BridgeArgs& args) {
  // Counted before the checks, so a call refused below with an exception is included.
  ++calls_[method];
  if (method == "EnterGameBridge" || method == "FinishLoadingBridge" || method == "EnterMainSceneBridge") {
    Expect(args, 0, method);
    Engine::Log::Info("host: {}", method);
    return;
  }
  if (method == "WatchVideoBridge") {
    Expect(args, 0, method);
    PlayAd(kVideoKey, "Rewarded video");
    return;
  }
  if (method == "PlayAdsBridge") {
    Expect(args, 2, method);
    const int32_t level = Int(args, 0, method);
    const std::string& entrance = Text(args, 1, method);
    RequestInterstitial(level, entrance);
    return;
  }
  if (method == "Upload103Bridge") {
    Expect(args, 5, method);
    // The whole event is built before Record runs, so a bad argument records nothing. Braces
    // evaluate left to right, hence the exception names the first bad one.
    Statistics::Instance().Record(StatEvent{Text(args, 0, method), Text(args, 1, method), Text(args, 2, method),
                                            Text(args, 3, method), Text(args, 4, method)});
    return;
  }
  throw std::invalid_argument("no void bridge method " + method);
}

int32_t DesktopHost::CallInt(const std::string& method, const BridgeArgs& args) {
  ++calls_[method];
  if (method == "GetVersionCodeBridge") {
    Expect(args, 0, method);
    if (auto code = Engine::Settings::Instance().Int("app.versionCode")) {
      // A setting outside the int32 range falls back to the build's code instead of being cut
      // down: 3000000000 exceeds 2147483647 and is passed over.
      if (*code >= std::numeric_limits<int32_t>::min() && *code <= std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(*code);
      }
    }
    return BuildVersionCode();
  }
  throw std::invalid_argument("no int bridge method " + method);
}

std::string DesktopHost::CallString(const std::string& method, const BridgeArgs& args) {
  ++calls_[method];
  if (method == "GetDevicesInfoBridge") {
    Expect(args, 0, method);
    return JsonSetting("host.devicesInfo");
  }
  if (method == "GetABDataByIdBridge") {
    Expect(args, 1, method);
    return JsonSetting("host.abData." + std::to_string(Int(args, 0, method)));
  }
  throw std::invalid_argument("no string bridge method " + method);
}

void DesktopHost::SetAdMode(AdMode mode, int32_t code) {
  mode_ = mode;
  code_ = code;
}

bool DesktopHost::SetAdMode(const std::string& text) {
  if (text == "ok") return SetAdMode(AdMode::Ok), true;
  if (text == "fail") return SetAdMode(AdMode::Fail), true;
  if (text == "manual") return SetAdMode(AdMode::Manual), true;
  int32_t code = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), code);
  // The number must use up the whole text: "12" gives 12, while "12x" stops at the x and is
  // refused, as is a value too large for int32. A refusal leaves the current mode untouched.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  SetAdMode(AdMode::Code, code);
  return true;
}

std::optional<int> DesktopHost::AutoCode() const {
  switch (mode_) {
    case AdMode::Manual: return std::nullopt;
    case AdMode::Ok: return 1;
    case AdMode::Fail: return 0;
    case AdMode::Code: return code_;
  }
  return std::nullopt;
}

InterstitialPacing* DesktopHost::Pacing() {
  Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  // The pacing keeps a reference to its runtime's clock, so it must not serve another runtime. Its
  // rules are read only here; a later settings change waits for the next pacing.
  if (!pacing_ || pacingRuntime_ != runtime) {
    pacing_ = std::make_shared<InterstitialPacing>(runtime->clock(), InterstitialRules::FromSettings(),
                                                   Engine::Device::DataPath() + "/" + InterstitialPacing::kStateFileName);
    pacingRuntime_ = runtime;
  }
  return pacing_.get();
}

void DesktopHost::RequestInterstitial(int32_t level, const std::string& entrance) {
  // With pacing switched off, or no engine running, this is null and the request goes straight to
  // PlayAd.
  InterstitialPacing* pacing = pacingOn_ ? Pacing() : nullptr;
  if (pacing) {
    // A negative first-start stamp is passed on as unknown, which makes Judge count from its own
    // first sight of the player.
    const int64_t firstRun = Common::GameCore::CommonPrefsMgr::Instance().FirstRunLocalTimestamp();
    const PacingVerdict verdict =
        pacing->Judge(level, firstRun >= 0 ? std::optional<int64_t>(firstRun) : std::nullopt);
    // Must stay ahead of the general refusal below, which posts an answer under the key the first
    // request is still waiting on.
    if (verdict == PacingVerdict::InterstitialOnScreen) {
      ++interstitialsDeclined_;
      Engine::Log::Info("host: interstitial for {} dropped: {}", entrance, ToString(verdict));
      return;
    }
    if (verdict != PacingVerdict::Show) {
      ++interstitialsDeclined_;
      Engine::Log::Info("host: interstitial at level {} for {} not shown: {}", level, entrance, ToString(verdict));
      HostMessages::Instance().Post("Response", std::to_string(kAdsKey) + ":" + std::to_string(kNotShownCode));
      return;
    }
  }
  // Counts requests let through to PlayAd, including one that the overlay then fails to show.
  ++interstitialsShown_;
  Engine::Log::Info("host: interstitial at level {} for {}", level, entrance);
  PlayAd(kAdsKey, "Advertisement");
}

void DesktopHost::PlayAd(int32_t key, std::string title) {
  const bool video = key == kVideoKey;
  // Only the pacing that saw the start hears the end (a relaunch in between makes a new one).
  std::weak_ptr<InterstitialPacing> pacing;
  // Starts are reported even while pacing is switched off, so the counts and end times are right
  // when it is switched on again.
  if (Pacing()) {
    pacing_->AdStarted(video);
    pacing = pacing_;
  }
  // Captures no `this`, so the answer can still be given after this host is gone. The pacing hears
  // the end before the message is queued, so a game that reacts with a new request is judged
  // against it. A watched video posts "103:1".
  auto answer = [key, video, pacing](int code) {
    if (auto p = pacing.lock()) p->AdEnded(video);
    HostMessages::Instance().Post("Response", std::to_string(key) + ":" + std::to_string(code));
  };
  AdOverlay* overlay = Common::GameCore::UIMgr::GetView<AdOverlay>();
  if (!overlay) {
    // Without an interface there is nothing to watch: the ad failed to show.
    Engine::Log::Warn("host: no view manager; ad {} answered as not shown", key);
    answer(0);
    return;
  }
  // Play gets a copy, leaving `answer` usable below. If an earlier ad is still on, its own answer
  // runs first, so the pacing briefly counts both.
  overlay->Play(std::move(title), AutoCode(), answer);
  if (!overlay->IsShown()) {
    Engine::Log::Warn("host: the ad overlay cannot show; ad {} answered as not shown", key);
    // The overlay's copy is dropped before answering here, so that this ad cannot be answered
    // twice.
    overlay->Abandon();
    answer(0);
  }
}

}  // namespace Pasture::Host
