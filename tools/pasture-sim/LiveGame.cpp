/*
 * Runs the real application headless inside this process and steers it through text commands,
 * while keeping count of played time and device time. Start has to succeed before anything else is
 * called, as the commands go through the driver it creates. The saved data lives in a memory store
 * owned here, so it outlasts the launches that Leave ends and begins. Host counters are added up
 * before each restart, so totals cover the whole run.
 */
#include "LiveGame.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "app/Application.hpp"
#include "app/Driver.hpp"
#include "app/GameRegistration.hpp"
#include "engine/http/Http.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/store/MemoryStore.hpp"
#include "game/startup/SplashMgr.hpp"
#include "host/DesktopHost.hpp"

namespace Sim {

namespace {

// Hands the bot's one store to each launch; the launch's teardown drops this, not the store.
class SharedStore : public Engine::KeyValueStore {
 public:
  explicit SharedStore(std::shared_ptr<Engine::MemoryStore> store) : store_(std::move(store)) {}
  std::optional<std::string> Get(std::string_view key) override { return store_->Get(key); }
  bool Set(std::string_view key, std::string_view value) override { return store_->Set(key, value); }
  bool Has(std::string_view key) override { return store_->Has(key); }
  bool Delete(std::string_view key) override { return store_->Delete(key); }
  bool DeleteAll() override { return store_->DeleteAll(); }
  bool Commit(std::span<const Engine::StoreChange> changes) override { return store_->Commit(changes); }
  bool Save() override { return store_->Save(); }
  std::vector<std::string> Keys() override { return store_->Keys(); }

 private:
  std::shared_ptr<Engine::MemoryStore> store_;
};

// CountCalls carries these over a restart; for any other method HostCalls gives just what the
// present host reports.
const char* const kCountedCalls[] = {"WatchVideoBridge", "PlayAdsBridge"};

}  // namespace

LiveGame::LiveGame(LiveOptions options) : options_(std::move(options)) {}

// The driver refers to the application and so goes first, and the data folder goes last, once the
// application is gone. app_ is null if Start failed early. The error code keeps remove_all from
// throwing out of the destructor.
LiveGame::~LiveGame() {
  driver_.reset();
  if (app_) app_->Quit();
  app_.reset();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

bool LiveGame::Start(std::string& error) {
  if (!options_.assetsRoot.empty()) Engine::Assets::SetRoot(options_.assetsRoot);
  // The clock's start is pinned: the fly box and the day's limits follow the time of day.
  setenv("PASTURE_START_UTC", std::to_string(options_.startUtc).c_str(), 1);
  // mkdtemp replaces the X's in place, so after the call the string holds the folder's real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "pasture-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary data folder";
    return false;
  }
  dataDir_ = pattern;
  store_ = std::make_shared<Engine::MemoryStore>();

  Pasture::App::Options opt;
  opt.headless = true;
  opt.drive = true;
  opt.dataDir = dataDir_.string();
  opt.scene = "Game";
  opt.seed = options_.seed;
  // Each call wraps the same MemoryStore in a new SharedStore. The lambda holds its own
  // shared_ptr, so the store stays alive as long as the factory does.
  opt.storeFactory = [store = store_] { return std::make_unique<SharedStore>(store); };
  // Static, so the registration happens once per process even when several games are started one
  // after another.
  static bool registered = false;
  if (!registered) {
    Pasture::App::RegisterGame();
    registered = true;
  }
  Pasture::Mgr::SplashMgr::KeepSeed(true);
  app_ = std::make_unique<Pasture::App::Application>(opt);
  if (!app_->Boot()) {
    error = "the game did not start (see the log)";
    return false;
  }
  driver_ = std::make_unique<Pasture::App::Driver>(*app_);
  SettleEachFrame();
  return true;
}

void LiveGame::SettleEachFrame() {
  // Headless frames take microseconds, so a loopback answer would otherwise land some hundreds of frames after its
  // request, as many as the machine's speed makes it: every frame ends with the transfers finished, and each answer
  // comes at the frame after its request.
  Engine::Runtime& rt = app_->runtime();
  // The hook already there is kept and runs first. A second call on the same runtime would nest
  // the hooks and settle twice a frame, so this is meant to be called once per launch.
  auto previous = rt.onFrameEnd;
  rt.onFrameEnd = [previous] {
    if (previous) previous();
    Engine::Http::Settle(30);
  };
}

namespace {
// The variable is read on the first call only. The result is null when it is unset or the file
// cannot be opened, and callers then write no trace.
FILE* Trace() {
  // PASTURE_SIM_TRACE=FILE: every command and its answer, to find where two runs part.
  static FILE* trace = std::getenv("PASTURE_SIM_TRACE") ? std::fopen(std::getenv("PASTURE_SIM_TRACE"), "w") : nullptr;
  return trace;
}
}  // namespace

// A failed command comes back as an ordinary answer, for the caller to judge; Must is the variant
// that throws.
nlohmann::json LiveGame::Do(const std::string& line) {
  nlohmann::json answer = driver_->Execute(line);
  if (FILE* trace = Trace()) std::fprintf(trace, "%s => %s\n", line.c_str(), answer.dump().c_str());
  return answer;
}


// Reads the board without going through a command, so Do's trace would miss it; the line written
// here marks its place in the order.
Pasture::App::BoardState LiveGame::State() {
  if (FILE* trace = Trace()) std::fprintf(trace, "state (read as values)\n");
  return Pasture::App::ReadBoardState();
}

std::vector<Pasture::App::UiDriver::NamedControl> LiveGame::Buttons(const std::string& view) {
  if (FILE* trace = Trace()) std::fprintf(trace, "buttons of %s (read as values)\n", view.c_str());
  std::string error;
  auto buttons = Pasture::App::UiDriver::ButtonsOf(view, error);
  if (!buttons) throw std::runtime_error(fmt::format("'dump {}' failed: {}", view, error));
  return std::move(*buttons);
}

// An answer without an "ok" field counts as failed too.
nlohmann::json LiveGame::Must(const std::string& line) {
  nlohmann::json answer = Do(line);
  if (!answer.value("ok", false)) throw std::runtime_error(fmt::format("'{}' failed: {}", line, answer.dump()));
  return answer;
}

// Time passes in whole frames of 1/60 s, and the clocks add the frames run, not the seconds asked
// for: 0.51 s is 30.6 frames, so 31 run and about 0.517 s is added. Less than half a frame does
// nothing. If the command fails, Must throws before the clocks move.
void LiveGame::Play(double seconds) {
  const long frames = std::lround(seconds * 60);
  if (frames <= 0) return;
  Must(fmt::format("frames {}", frames));
  played_ += static_cast<double>(frames) / 60.0;
  wall_ += static_cast<double>(frames) / 60.0;
}

// The counts are taken before the restart, because the host starts over with each launch, and the
// frame hook is put back after it. Only the wall clock moves on: time away is not play.
void LiveGame::Leave(double seconds) {
  CountCalls();
  Must(fmt::format("restart {}", seconds));
  SettleEachFrame();
  wall_ += seconds;
}

// Adds to the earlier sums, so it must run exactly once per launch that ends; a second run would
// count the same calls twice.
void LiveGame::CountCalls() {
  for (const char* method : kCountedCalls) earlierCalls_[method] += Pasture::Host::DesktopHost::Instance().Calls(method);
  earlierInterstitials_ += Pasture::Host::DesktopHost::Instance().InterstitialsShown();
}

int LiveGame::InterstitialsShown() const {
  return earlierInterstitials_ + Pasture::Host::DesktopHost::Instance().InterstitialsShown();
}

// Earlier launches plus the present one: 3 calls carried over and 2 since the restart give 5. A
// method never carried over counts as 0 before.
int LiveGame::HostCalls(const std::string& method) const {
  auto it = earlierCalls_.find(method);
  return (it == earlierCalls_.end() ? 0 : it->second) + Pasture::Host::DesktopHost::Instance().Calls(method);
}

}  // namespace Sim
