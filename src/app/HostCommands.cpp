#include "app/HostCommands.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "app/Driver.hpp"
#include "engine/device/QuitSignals.hpp"
#include "engine/Runtime.hpp"
#include "engine/time/Time.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "game/flow/GameMgr.hpp"
#include "host/DesktopHost.hpp"
#include "host/HostBridge.hpp"

namespace Pasture::App {
namespace {

using nlohmann::json;

constexpr double kDefaultWaitSeconds = 30;
constexpr double kMaxWaitSeconds = 3600;

bool ParseSeconds(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) && out >= 0 && out <= kMaxWaitSeconds;
}

bool StartingUp() {
  const std::string& scene = Engine::Runtime::Current().scenes().activeSceneName();
  return scene == "Init" || scene == "Splash";
}

json Host(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Driver::Fail("usage: host METHOD [PAYLOAD]");
  Host::HostMessages& messages = Host::HostMessages::Instance();
  messages.Post(args[0], args.size() == 2 ? args[1] : std::string());
  Engine::Runtime::Current().Frame();
  return Driver::Ok({{"method", args[0]}, {"payload", args.size() == 2 ? args[1] : ""}, {"delivered", messages.Waiting() == 0}});
}

// `ads ok|fail|CODE|manual` forces how the ads that show end; `ads pacing off` lets every interstitial
// request show (`on` paces them again); `ads` alone reports the interstitials shown and declined.
json Ads(const std::vector<std::string>& args) {
  Host::DesktopHost& host = Host::DesktopHost::Instance();
  constexpr const char* kUsage = "usage: ads ok|fail|CODE|manual, ads pacing on|off, or ads";
  if (args.empty()) {
    return Driver::Ok({{"pacing", host.pacing()},
                       {"interstitials", {{"shown", host.InterstitialsShown()}, {"declined", host.InterstitialsDeclined()}}}});
  }
  if (args.size() == 2 && args[0] == "pacing") {
    if (args[1] != "on" && args[1] != "off") return Driver::Fail(kUsage);
    host.SetPacing(args[1] == "on");
    return Driver::Ok({{"pacing", host.pacing()}});
  }
  if (args.size() != 1 || !host.SetAdMode(args[0])) return Driver::Fail(kUsage);
  return Driver::Ok({{"ads", args[0]}});
}

json WaitFor(const std::vector<std::string>& args) {
  double limit = kDefaultWaitSeconds;
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseSeconds(args[1], limit))) {
    return Driver::Fail("usage: wait-for SCENE|VIEW [SECONDS]");
  }
  Engine::Runtime& rt = Engine::Runtime::Current();
  const std::string& name = args[0];
  const bool isScene = rt.scenes().Has(name);
  auto viewType = Common::GameCore::MVC::ViewClasses::FindByName(name);
  if (!isScene && !viewType) return Driver::Fail("no scene or view class named " + name);
  auto ready = [&] {
    if (isScene) return rt.scenes().activeSceneName() == name;
    return Common::GameCore::UIMgr::GetState(*viewType) == Common::GameCore::MVC::EViewState::Open;
  };
  const double start = Engine::Time::time();
  const int64_t firstFrame = Engine::Time::frameCount();
  // The limit holds in game time (frames are counted, so a real clock cannot stretch it) and in
  // real time: what the start-up waits for includes the servers' answers, which come in real time
  // however fast the headless frames run. Once the game-time part is used up the frames slow to the
  // network's pace instead of racing the game clock ahead.
  const int64_t maxFrames = static_cast<int64_t>(std::ceil(limit * 60));
  const auto wallStart = std::chrono::steady_clock::now();
  const auto wallLimit = std::chrono::duration<double>(limit);
  while (!ready()) {
    if (Engine::QuitSignals::Requested()) return Driver::Fail("a quit signal came while waiting for " + name);
    if (Engine::Time::frameCount() - firstFrame >= maxFrames) {
      if (std::chrono::steady_clock::now() - wallStart >= wallLimit) {
        return Driver::Fail("timed out after " + std::to_string(static_cast<int>(limit)) + " s waiting for " + name +
                            " (scene now: " + rt.scenes().activeSceneName() + ")");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    rt.Frame();
  }
  // A scene that just became active starts its components in the next frame (the board is laid
  // out there): the answer comes when the scene can be used.
  if (isScene) rt.Frame();
  return Driver::Ok({{"ready", name}, {"frames", Engine::Time::frameCount() - firstFrame},
                     {"seconds", Engine::Time::time() - start}});
}

// What a dialog's video button does: the result shows in the statistics and the stored counts.
json Video(const std::vector<std::string>& args) {
  if (args.size() != 1) return Driver::Fail("usage: video ENTRANCE");
  Mgr::GameMgr::WatchVideo(nullptr, args[0]);
  Engine::Runtime::Current().Frame();
  return Driver::Ok({{"entrance", args[0]}});
}

json Pause(bool paused) {
  Engine::Runtime::Current().world().BroadcastPause(paused);
  return Driver::Ok({{"paused", paused}});
}

std::optional<std::string> LoadingGate(const std::string& name, const std::vector<std::string>& args) {
  const bool needsBoard = name == "state" || name == "drag" ||
                          (name == "tap" && !args.empty() && args[0].rfind("ground:", 0) == 0);
  if (needsBoard && StartingUp()) return std::string("loading: the game is still starting (wait-for Game waits for the board)");
  return std::nullopt;
}

// Ends the process by a fatal signal so that tests can follow a crash report from the real binary
// to the next start's announcement. Only automation reaches the driver, and even there only with
// PASTURE_ALLOW_CRASH=1 in the environment, so no stray script ends a game by accident.
json Crash(const std::vector<std::string>& args) {
  static const std::pair<const char*, int> kSignals[] = {
      {"SIGSEGV", SIGSEGV}, {"SIGABRT", SIGABRT}, {"SIGFPE", SIGFPE}, {"SIGBUS", SIGBUS}, {"SIGILL", SIGILL}};
  const char* allowed = std::getenv("PASTURE_ALLOW_CRASH");
  if (!allowed || std::string(allowed) != "1") return Driver::Fail("crash: refused without PASTURE_ALLOW_CRASH=1");
  if (args.size() != 1) return Driver::Fail("usage: crash SIGSEGV|SIGABRT|SIGFPE|SIGBUS|SIGILL");
  for (const auto& [name, sig] : kSignals) {
    if (args[0] == name) {
      std::raise(sig);
      return Driver::Fail("crash: the signal returned");
    }
  }
  return Driver::Fail("usage: crash SIGSEGV|SIGABRT|SIGFPE|SIGBUS|SIGILL");
}

}  // namespace

void RegisterHostCommands() {
  Driver::AddCommand("host", Host);
  Driver::AddCommand("ads", Ads);
  Driver::AddCommand("wait-for", WaitFor);
  Driver::AddCommand("video", Video);
  Driver::AddCommand("background", [](const std::vector<std::string>& args) {
    return args.empty() ? Pause(true) : Driver::Fail("usage: background");
  });
  Driver::AddCommand("foreground", [](const std::vector<std::string>& args) {
    return args.empty() ? Pause(false) : Driver::Fail("usage: foreground");
  });
  Driver::AddCommand("crash", Crash);
  Driver::SetGate(LoadingGate);
  // What `help` shows for every command of the protocol.
  const std::pair<const char*, const char*> usages[] = {
      {"host", "METHOD [PAYLOAD]"},
      {"ads", "ok|fail|CODE|manual | pacing on|off | (nothing: interstitials shown and declined)"},
      {"wait-for", "SCENE|VIEW [SECONDS]"},
      {"video", "ENTRANCE"},
      {"background", ""},
      {"foreground", ""},
      {"state", ""},
      {"grounds", ""},
      {"drag", "ground:I ground:J|VIEW:PATH"},
      {"tap", "VIEW:PATH|ground:I"},
      {"tapxy", "X Y"},
      {"dragxy", "X1 Y1 X2 Y2"},
      {"key", "Escape|Q|W|Z|E|D"},
      {"type", "TEXT"},
      {"text", "VIEW:PATH"},
      {"view", "VIEW"},
      {"open", "VIEW [TEXT...]"},
      {"dump", "VIEW"},
      {"screenshot", "FILE [no-text]"},
      {"crash", "SIGSEGV|SIGABRT|SIGFPE|SIGBUS|SIGILL (only with PASTURE_ALLOW_CRASH=1)"},
  };
  for (const auto& [name, usage] : usages) Driver::AddUsage(name, usage);
}

}  // namespace Pasture::App
