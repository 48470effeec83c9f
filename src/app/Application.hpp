#pragma once
// Boots Pasture: settings, device, store, engine runtime, registrations and the first scene; quits
// with the quit hooks and can relaunch on the same store (the automation's restart).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/store/KeyValueStore.hpp"

namespace Pasture::Server {
class EmbeddedServer;
}

namespace Pasture::App {

struct Options {
  bool headless = false;
  bool drive = false;
  std::string script;
  std::string dataDir;
  std::string scene;
  std::optional<uint64_t> seed;
  std::string server = "embedded";
  std::string lang;
  std::string settingsFile;
  // --dev: developer keys and tools act (Engine::Developer::Enabled).
  bool dev = false;
  // --size WxH: the headless screen in pixels or the window in points; 0 x 0: the default.
  int width = 0;
  int height = 0;
  // When set, every boot (relaunches too) keeps its progress in the store this returns instead of
  // the data folder's file: the balance bots play on a store in memory that survives their
  // relaunches and never touches a player's progress.
  std::function<std::unique_ptr<Engine::KeyValueStore>()> storeFactory;
};

// "WxH" (e.g. "1080x1440") as whole pixels, 1 ... kLargestSize each; nullopt for anything else,
// with the reason in `error` when given.
inline constexpr int kLargestSize = 8192;
std::optional<std::pair<int, int>> ParseSize(const std::string& text, std::string* error = nullptr);

class Application {
 public:
  // The scene a run without --scene starts in: the start-up road.
  static constexpr const char* kFirstScene = "Init";
  // Real seconds a headless frame waits at most for each network transfer (see ConnectServers).
  static constexpr double kHeadlessSettleSeconds = 1.0;

  explicit Application(Options options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // False when the installation is unusable (settings missing); the reason is logged.
  bool Boot();
  // A normal quit: quit hooks run, then the world, singletons and the store are torn down.
  void Quit();
  // Quit, move the device clock `advanceSeconds` forward, and start again on the same store.
  bool Relaunch(double advanceSeconds);
  bool running() const { return runtime_ != nullptr; }

  Engine::Runtime& runtime() { return *runtime_; }
  const Options& options() const { return options_; }

  // Modules add their scenes and components here (called on every boot).
  using Registrar = std::function<void(Engine::SceneManager&)>;
  static void AddRegistrar(Registrar registrar);

  // Hands the device clock to the embedded server (done every frame; call it too right after moving
  // the clock between frames, so a request signed with the new time finds the server agreeing).
  void SyncServerClock();

 private:
  std::unique_ptr<Engine::Clock> MakeClock();
  // Points the server rows at the embedded server (started on the first boot, kept across
  // relaunches) or at the --server URL.
  void ConnectServers();

  Options options_;
  std::unique_ptr<Engine::Runtime> runtime_;
  std::unique_ptr<Pasture::Server::EmbeddedServer> server_;
  // Date-time the next virtual clock starts at (kept across relaunches).
  std::optional<Engine::DateTime> nextUtc_;
  int64_t utcOffset_ = 0;
};

}  // namespace Pasture::App
