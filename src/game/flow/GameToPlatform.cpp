/*
 * Carries the game's calls to the host bridge and brings the host's ad answers back. Bridge calls
 * run through Guarded, which turns a missing bridge or an exception into a fallback value. An ad
 * is a two-step exchange: a listener is registered with PlatformToGame under an ENotice key, the
 * bridge is called, and the answer text is later parsed into a code and passed to the caller's
 * action. Launch steps and statistics are also written to the call trace before they go to the
 * bridge.
 */
#include "game/flow/GameToPlatform.hpp"

#include <charconv>
#include <exception>

#include "engine/core/Singleton.hpp"
#include "engine/log/Log.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/flow/ENotice.hpp"
#include "game/flow/PlatformToGame.hpp"
#include "game/flow/CallTrace.hpp"
#include "host/HostBridge.hpp"

namespace Pasture {
namespace {

using Common::GameCore::UIMgr;
using Host::BridgeArgs;

struct BridgeCache : Engine::Singleton<BridgeCache> {
  std::string m_devicesInfo;
};

struct MissingBridge : Engine::Singleton<MissingBridge> {
  bool told = false;
};

// R is deduced from the fallback, so the fallback also fixes the return type: 0 for integer calls,
// std::string() for text. Callers cannot tell a failed call from a host that really answered 0 or
// an empty text.
template <typename R, typename F>
R Guarded(const char* method, R fallback, F&& call) {
  try {
    Host::IHostBridge* bridge = Host::BridgeObject();
    if (!bridge) {
      // A run without a host (tools, benchmarks, bare board tests) would otherwise log every
      // statistics event; once per run says it all.
      bool& told = MissingBridge::Instance().told;
      if (!told) Engine::Log::Error("SendMessageToAndroid----------{}: error no host bridge object (not repeated)", method);
      told = true;
      return fallback;
    }
    return call(*bridge);
  } catch (const std::exception& e) {
    Engine::Log::Error("SendMessageToAndroid----------{}: error {}", method, e.what());
    return fallback;
  }
}

std::string ArgText(const Host::BridgeArg& a) {
  return std::holds_alternative<int32_t>(a) ? std::to_string(std::get<int32_t>(a)) : std::get<std::string>(a);
}

// The calls also go into the call trace, the run's record of what the game told its neighbours (tests
// and automation follow the board's statistics there).
void Trace(const char* name, const BridgeArgs& args) {
  std::vector<std::string> text;
  for (const auto& a : args) text.push_back(ArgText(a));
  CallTrace::Record(std::string("GameToPlatform.") + name, std::move(text));
}

void CallVoid(const char* method, BridgeArgs args = {}) {
  // The 0 here and in the lambda only gives Guarded a return type; the result is not used.
  Guarded(method, 0, [&](Host::IHostBridge& b) {
    b.Call(method, args);
    return 0;
  });
}

std::optional<int32_t> ParseCode(const std::string& text) {
  int32_t code = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), code);
  // The whole text must be one number within int32: "12" gives 12, while "12a", " 12", "+12" and
  // an empty text give no code.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return code;
}

void ShowWaiting(bool show) {
  auto* waiting = UIMgr::GetView<Common::GameCore::MVC::WaitingView>();
  if (!waiting) return;
  if (show) {
    waiting->Open();
  } else {
    waiting->Close();
  }
}

}  // namespace

void GameToPlatform::EnterGame() {
  Engine::Log::Info("GameToPlatform.EnterGame");
  Trace("EnterGame", {});
  CallVoid("EnterGameBridge");
}

void GameToPlatform::FinishLoading() {
  Engine::Log::Info("GameToPlatform.FinishLoading");
  Trace("FinishLoading", {});
  CallVoid("FinishLoadingBridge");
}

void GameToPlatform::EnterMainScene() {
  Engine::Log::Info("GameToPlatform.EnterMainScene");
  Trace("EnterMainScene", {});
  CallVoid("EnterMainSceneBridge");
}

bool GameToPlatform::WatchVideo(std::function<void(bool, int32_t)> action) {
  Engine::Log::Info("观看激励视频");
  ShowWaiting(true);
  // The listener is registered before the bridge is called, so an answer that arrives during that
  // call already finds it.
  const bool registered = PlatformToGame::AddListener(ENotice::WatchVideo, [action](const std::string& text) {
    std::optional<int32_t> code = ParseCode(text);
    if (!code) Engine::Log::Warn("video answer '{}' is no result code; taken as a failure", text);
    // Text that is no number becomes 0, and only 1 counts as success: "2" reaches the action as
    // false with code 2, "abc" as false with code 0.
    const int32_t c = code.value_or(0);
    if (action) action(c == 1, c);
    ShowWaiting(false);
  });
  // When the registration is refused, the host is not asked and this action never runs; the player
  // sees a toast instead.
  if (!registered) {
    Common::AppFace::Instance().Upload("all_toast_show", "", "", "", "");
    if (auto* toast = UIMgr::GetView<Common::GameCore::MVC::Toast>()) toast->Open("wait_moment");
    return false;
  }
  CallVoid("WatchVideoBridge");
  return true;
}

void GameToPlatform::PlayFullAd(int32_t totallevel, std::string entrance, std::function<void(bool)> action) {
  Engine::Log::Info("播放插屏广告！{}", entrance);
  const bool registered = PlatformToGame::AddListener(ENotice::PlayAds, [action](const std::string& text) {
    std::optional<int32_t> code = ParseCode(text);
    if (!code) Engine::Log::Warn("interstitial answer '{}' is no result code; taken as a failure", text);
    const int32_t c = code.value_or(0);
    // Codes from 1000 up end here without telling the caller. Below that, 1 to 999 is a success,
    // while 0 and negative codes are failures.
    if (c >= 1000) return;
    if (action) action(c > 0);
  });
  if (!registered) Engine::Log::Warn("an interstitial is still waiting; {} is not shown", entrance);
  CallVoid("PlayAdsBridge", {totallevel, entrance});
}

void GameToPlatform::Upload103(std::string_view operationCode, std::string_view statisticsObject,
                               std::string_view entrance, std::string_view tab, std::string_view remark) {
  Engine::Log::Info("Upload103 code={}, obj={}, ent={}, tab={}, remark={}", operationCode, statisticsObject, entrance,
                    tab, remark);
  // The views are copied into owned strings, so the arguments no longer depend on the caller's
  // buffers.
  BridgeArgs args{std::string(operationCode), std::string(statisticsObject), std::string(entrance),
                  std::string(tab), std::string(remark)};
  // Has to come before the bridge call, which moves the arguments away.
  Trace("Upload103", args);
  CallVoid("Upload103Bridge", std::move(args));
}

int32_t GameToPlatform::GetVersionCode() {
  return Guarded("GetVersionCodeBridge", 0, [](Host::IHostBridge& b) { return b.CallInt("GetVersionCodeBridge", {}); });
}

std::string GameToPlatform::GetDevicesInfo() {
  std::string& cache = BridgeCache::Instance().m_devicesInfo;
  // An empty text does not count as cached, so after a failed call the host is asked again next
  // time; a non-empty one is kept for the run.
  if (cache.empty()) {
    cache = Guarded("GetDevicesInfoBridge", std::string(),
                    [](Host::IHostBridge& b) { return b.CallString("GetDevicesInfoBridge", {}); });
  }
  return cache;
}

std::string GameToPlatform::GetABDataById(int32_t id) {
  // Unlike the device text, nothing is cached here: each call asks the host again, and a failure
  // gives an empty text.
  return Guarded("GetABDataByIdBridge", std::string(),
                 [id](Host::IHostBridge& b) { return b.CallString("GetABDataByIdBridge", {id}); });
}

}  // namespace Pasture
