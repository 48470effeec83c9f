/*
 * Carries one run of the game through start, restart and shutdown. Boot reads the settings, builds
 * the runtime around a clock, connects a server, runs the registrars and loads a scene. Quit takes
 * this apart, but the embedded server and the virtual clock's last reading stay in the
 * Application, and Relaunch builds the next run on them. Frame-end hooks on the runtime keep the
 * server's time in step with the game's.
 */
#include "app/Application.hpp"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/UiDriver.hpp"

#include "engine/EngineComponents.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/http/Http.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "engine/settings/Developer.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "net/webapi/ServerPrefixCfg.hpp"
#include "server/EmbeddedServer.hpp"

namespace Pasture::App {

// Splits at the first x or X, so "10x20x30" gives width 10 and the height text "20x30", which is
// refused because parsing stops at the second x. The width is checked first; when both parts are
// bad, only its reason is reported.
std::optional<std::pair<int, int>> ParseSize(const std::string& text, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<std::pair<int, int>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return fail("no 'x' between width and height");
  auto whole = [](std::string_view part, const char* name, std::string& why) -> std::optional<int> {
    if (part.empty()) {
      why = std::string("the ") + name + " is missing";
      return std::nullopt;
    }
    long long v = 0;
    // On overflow from_chars leaves v at 0 but still moves ptr past the digits. The error code
    // therefore has to be tested along with v: "99999999999" fits and fails on v, while a number
    // of thirty nines fails on the code.
    auto r = std::from_chars(part.data(), part.data() + part.size(), v);
    const std::string shown(part);
    if (r.ptr != part.data() + part.size() || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) {
      why = std::string("the ") + name + " '" + shown + "' is not a whole number";
      return std::nullopt;
    }
    if (r.ec == std::errc::result_out_of_range || v > kLargestSize) {
      why = std::string("the ") + name + " " + shown + " is over the largest, " + std::to_string(kLargestSize);
      return std::nullopt;
    }
    if (v < 1) {
      why = std::string("the ") + name + " must be at least 1, not " + shown;
      return std::nullopt;
    }
    return static_cast<int>(v);
  };
  const std::string_view all(text);
  std::string why;
  const std::optional<int> w = whole(all.substr(0, x), "width", why);
  if (!w) return fail(why);
  const std::optional<int> h = whole(all.substr(x + 1), "height", why);
  if (!h) return fail(why);
  return std::make_pair(*w, *h);
}
namespace {
// Built on first use, so a registrar can be added during another source file's static
// initialisation. Nothing empties the list, which is why Quit and Relaunch need no new
// registration.
std::vector<Application::Registrar>& Registrars() {
  static std::vector<Application::Registrar> r;
  return r;
}
}  // namespace

void Application::AddRegistrar(Registrar registrar) { Registrars().push_back(std::move(registrar)); }

Application::Application(Options options) : options_(std::move(options)) {}

// Members are destroyed in reverse order, server_ before runtime_. Quitting here first runs the
// hooks and the teardown while both still exist.
Application::~Application() {
  if (runtime_) Quit();
}

// A headless clock starts at nextUtc_, which is filled here on the first boot and by Quit
// afterwards. PASTURE_START_UTC therefore counts only for the first boot: 86400 starts it at
// 1970-01-02 00:00 UTC, and a relaunch carries on from where the clock stopped.
std::unique_ptr<Engine::Clock> Application::MakeClock() {
  if (!options_.headless) return std::make_unique<Engine::RealClock>();
  if (!nextUtc_) {
    // Headless runs start at the machine's present so stored time stamps look natural, unless
    // PASTURE_START_UTC (seconds since 1970) pins the start: a scenario whose play depends on the time
    // of day (the fly box's day count resets at midnight) must not depend on when it runs.
    Engine::RealClock real;
    nextUtc_ = real.UtcNow();
    utcOffset_ = real.LocalOffsetSeconds();
    if (const char* start = std::getenv("PASTURE_START_UTC")) {
      int64_t seconds = 0;
      const std::string_view text(start);
      auto r = std::from_chars(text.data(), text.data() + text.size(), seconds);
      // The whole text must be digits in range, so "100s" falls back to the present. The range is
      // tested before the multiplication by 1000.
      if (r.ec == std::errc() && r.ptr == text.data() + text.size() && seconds >= 0 &&
          seconds <= Engine::DateTime::MaxUnixSeconds) {
        nextUtc_ = Engine::DateTime::FromUnixMilliseconds(seconds * 1000);
      } else {
        Engine::Log::Warn("PASTURE_START_UTC must be whole seconds since 1970; the present is used");
      }
    }
  }
  return std::make_unique<Engine::VirtualClock>(*nextUtc_, utcOffset_);
}

bool Application::Boot() {
  // Must come before DataPath() is read below, since the player's settings.json is looked up in
  // that folder.
  if (!options_.dataDir.empty()) Engine::Device::SetDataPath(options_.dataDir);
  const std::string& data = Engine::Device::DataPath();
  bool settingsOk = Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json", data + "/settings.json");
  if (!options_.settingsFile.empty()) {
    if (auto text = Engine::Assets::ReadFile(options_.settingsFile)) {
      try {
        Engine::Settings::Instance().Merge(nlohmann::json::parse(*text));
      } catch (const nlohmann::json::exception&) {
        Engine::Log::Error("settings file {} is not valid JSON; ignored", options_.settingsFile);
      }
    } else {
      Engine::Log::Error("settings file {} cannot be read; ignored", options_.settingsFile);
    }
  }
  if (!settingsOk) return false;
  Engine::Developer::SetCommandLineSwitch(options_.dev);
  if (!options_.lang.empty()) Engine::Device::SetLanguage(Engine::Device::LanguageFromCode(options_.lang));
  // Runs on every boot, so a relaunch with a seed starts the random sequence over.
  if (options_.seed) Engine::Random::InitState(*options_.seed);
  if (options_.storeFactory) Engine::PlayerStore::UseForTests(options_.storeFactory());

  // ConnectServers reads this runtime's clock and hangs its hooks on it, so the runtime has to
  // exist first.
  runtime_ = std::make_unique<Engine::Runtime>(MakeClock());
  ConnectServers();
  Engine::RegisterEngineComponents();
  UiDriver::Attach(*runtime_, !options_.headless,
                   {static_cast<float>(options_.width), static_cast<float>(options_.height)});  // the headless screen, the interface registrations and commands
  // Registrars run before the scene is chosen, because Has(kFirstScene) can only find scenes
  // already added.
  for (auto& r : Registrars()) r(runtime_->scenes());
  // Without --scene a run takes the start-up road (window and headless alike).
  std::string scene = options_.scene;
  if (scene.empty() && runtime_->scenes().Has(kFirstScene)) scene = kFirstScene;
  if (!scene.empty()) {
    // A failure here leaves runtime_ set, so running() is true although Boot returned false; Quit
    // or the destructor clears it.
    if (!runtime_->scenes().LoadScene(scene)) return false;
    runtime_->Frame();
  }
  Engine::Log::Info("Pasture started (data: {}, {})", data, options_.headless ? "headless" : "window");
  return true;
}

void Application::ConnectServers() {
  std::string prefix = options_.server;
  if (prefix.empty() || prefix == "embedded") {
    const int64_t now = runtime_->clock().UtcNow().ToUnixMilliseconds();
    if (!server_) server_ = Pasture::Server::EmbeddedServer::Start(now);
    prefix = server_ ? server_->BaseUrl() : std::string();
    SyncServerClock();
    // Each hook calls the one it replaces. In a headless run the order at frame end is the earlier
    // hook, the clock sync, then the wait for transfers, so the server has the new time before
    // answers are awaited.
    auto previous = runtime_->onFrameEnd;
    runtime_->onFrameEnd = [this, previous] {
      if (previous) previous();
      SyncServerClock();
    };
  }
  if (options_.headless) {
    // Headless frames take microseconds: without this a loopback answer lands hundreds of frames (game
    // seconds) after its request, as many as the machine's speed makes it, and the loading screen sat
    // full for ten seconds and more on a busy machine. A server that never answers holds the frames
    // back once per request and then counts down on the virtual clock.
    auto previous = runtime_->onFrameEnd;
    runtime_->onFrameEnd = [previous] {
      if (previous) previous();
      Engine::Http::SettleFresh(kHeadlessSettleSeconds);
    };
  }
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  Network::Config::InstallServerRows(prefix);
  Engine::Log::Info("servers: {}", options_.server == "embedded" ? "embedded at " + prefix : prefix);
}

void Application::SyncServerClock() {
  if (!server_ || !runtime_) return;
  server_->SetDeviceTime(runtime_->clock().UtcNow().ToUnixMilliseconds());
  server_->FlushLog();
}

// The order matters: quit hooks run while the world, singletons and store are all alive, the clock
// is read before its runtime goes, and the store closes last. A second call returns at once.
void Application::Quit() {
  if (!runtime_) return;
  runtime_->world().BroadcastQuit();
  if (Engine::VirtualClock* vc = runtime_->virtualClock()) {
    nextUtc_ = vc->UtcNow();
    utcOffset_ = vc->LocalOffsetSeconds();
  }
  UiDriver::Detach();
  runtime_.reset();
  Engine::SingletonRegistry::ResetAll();
  Engine::Resources::ClearCache();
  Engine::PlayerStore::Close();
}

bool Application::Relaunch(double advanceSeconds) {
  Quit();
  // Quit has just saved the clock, so a run stopped at 23:59:30 and advanced by 60 restarts at
  // 00:00:30 the next day. With a real clock nextUtc_ is empty and the advance has no effect.
  if (nextUtc_) nextUtc_ = nextUtc_->AddSeconds(advanceSeconds);
  return Boot();
}

}  // namespace Pasture::App
