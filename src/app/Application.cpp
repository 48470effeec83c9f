#include "app/Application.hpp"

#include <charconv>
#include <string_view>

#include "app/UiDriver.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "net/webapi/ServerPrefixCfg.hpp"
#include "server/EmbeddedServer.hpp"

namespace Pasture::App {

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  auto whole = [](std::string_view part) -> std::optional<int> {
    int v = 0;
    auto r = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size() || v < 1 || v > 8192) return std::nullopt;
    return v;
  };
  const std::string_view all(text);
  auto w = whole(all.substr(0, x)), h = whole(all.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::make_pair(*w, *h);
}
namespace {
std::vector<Application::Registrar>& Registrars() {
  static std::vector<Application::Registrar> r;
  return r;
}
}  // namespace

void Application::AddRegistrar(Registrar registrar) { Registrars().push_back(std::move(registrar)); }

Application::Application(Options options) : options_(std::move(options)) {}

Application::~Application() {
  if (runtime_) Quit();
}

std::unique_ptr<Engine::Clock> Application::MakeClock() {
  if (!options_.headless) return std::make_unique<Engine::RealClock>();
  if (!nextUtc_) {
    // Headless runs start at the machine's present so stored time stamps look natural.
    Engine::RealClock real;
    nextUtc_ = real.UtcNow();
    utcOffset_ = real.LocalOffsetSeconds();
  }
  return std::make_unique<Engine::VirtualClock>(*nextUtc_, utcOffset_);
}

bool Application::Boot() {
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
  if (!options_.lang.empty()) Engine::Device::SetLanguage(Engine::Device::LanguageFromCode(options_.lang));
  if (options_.seed) Engine::Random::InitState(*options_.seed);

  runtime_ = std::make_unique<Engine::Runtime>(MakeClock());
  ConnectServers();
  Engine::RegisterEngineComponents();
  UiDriver::Attach(*runtime_, !options_.headless,
                   {static_cast<float>(options_.width), static_cast<float>(options_.height)});  // the headless screen, the interface registrations and commands
  for (auto& r : Registrars()) r(runtime_->scenes());
  // Without --scene a run takes the start-up road (window and headless alike).
  std::string scene = options_.scene;
  if (scene.empty() && runtime_->scenes().Has(kFirstScene)) scene = kFirstScene;
  if (!scene.empty()) {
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
    auto previous = runtime_->onFrameEnd;
    runtime_->onFrameEnd = [this, previous] {
      if (previous) previous();
      SyncServerClock();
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
  if (nextUtc_) nextUtc_ = nextUtc_->AddSeconds(advanceSeconds);
  return Boot();
}

}  // namespace Pasture::App
