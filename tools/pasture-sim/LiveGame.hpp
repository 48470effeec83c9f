#pragma once
// The real game, in this process, headless on its virtual clock: what the balance bots play. Every action goes through
// the automation driver, exactly as a scripted player's would; progress lives in a store in memory that survives
// relaunches ("leave and come back") and is gone with the object, and the data folder (statistics, device id) is a
// temporary one removed at the end.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/BoardCommands.hpp"
#include "app/UiDriver.hpp"

namespace Engine {
class MemoryStore;
}
namespace Pasture::App {
class Application;
class Driver;
}  // namespace Pasture::App

namespace Sim {

struct LiveOptions {
  uint64_t seed = 1;
  // Runtime assets folder (tables, templates, art); empty: the one beside this program.
  std::string assetsRoot;
  // Device time the first launch starts at (seconds since 1970), so runs repeat byte for byte.
  int64_t startUtc = 1767225600;  // 2026-01-01 00:00 UTC
};

class LiveGame {
 public:
  explicit LiveGame(LiveOptions options);
  ~LiveGame();
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  // Boots on the board; false with the reason in `error`.
  bool Start(std::string& error);

  // One driver command; the answer as the driver gives it. A relaunch goes through Leave, not here.
  nlohmann::json Do(const std::string& line);
  // A command that must succeed: throws std::runtime_error with the driver's answer otherwise.
  nlohmann::json Must(const std::string& line);

  // What `state` answers, read as values (no JSON built and taken apart each step).
  Pasture::App::BoardState State();
  // The "...Bt" controls of a view (`dump`'s tree, as values); throws as Must("dump VIEW") would.
  std::vector<Pasture::App::UiDriver::NamedControl> Buttons(const std::string& view);

  // Plays `seconds` of game time.
  void Play(double seconds);
  // Quits as a player closing the app, stays away `seconds`, and opens it again on the same store.
  void Leave(double seconds);

  // Seconds played (in the game) and seconds of the device clock since the first launch.
  double played() const { return played_; }
  double wall() const { return wall_; }

  // The temporary data folder of this game (statistics, device id; never a store).
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Bridge methods the desktop host answered so far in this whole run (videos, interstitials).
  int HostCalls(const std::string& method) const;
  // Interstitials the desktop host showed (not the requests it declined) in this whole run.
  int InterstitialsShown() const;

 private:
  void CountCalls();
  void SettleEachFrame();

  LiveOptions options_;
  std::filesystem::path dataDir_;
  std::shared_ptr<Engine::MemoryStore> store_;
  std::unique_ptr<Pasture::App::Application> app_;
  std::unique_ptr<Pasture::App::Driver> driver_;
  double played_ = 0;
  double wall_ = 0;
  // Host calls of launches already quit (the host starts counting afresh at each launch).
  std::map<std::string, int, std::less<>> earlierCalls_;
  int earlierInterstitials_ = 0;
};

}  // namespace Sim
