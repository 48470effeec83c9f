// One hour of game time on a full board: 25 animals, all grounds open, production, double likes,
// automatic merging and free production running, headless at 60 frames per game second (216 000
// frames). Reports the wall time of the hour, how many times faster than real time that is, and the
// peak resident memory of the process. Arg 0: the store in memory; 1: the SQLite store on disk the
// game ships with. With the disk store it also reports the store's commits in the hour and the bytes
// the process wrote (/proc/self/io: "wchar", everything handed to write(), and "write_bytes", what
// the kernel sent to the device; 0 on a memory file system) per game hour.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/window/FrontEnd.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/MemoryStore.hpp"
#include "engine/store/PlayerStore.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/GameScene.hpp"
#include "game/hooks/HookLog.hpp"

namespace {

constexpr double kHour = 3600;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

// One counter of /proc/self/io ("wchar", "write_bytes"); -1 when unavailable.
double ProcIo(const std::string& name) {
  std::ifstream io("/proc/self/io");
  std::string key;
  double value = 0;
  while (io >> key >> value) {
    if (key == name + ":") return value;
  }
  return -1;
}

void BM_BoardHour(benchmark::State& state) {
  const bool onDisk = state.range(0) == 1;
  Engine::Log::SetLevel(Engine::LogLevel::Warn);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pasture-board-hour-" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  Engine::Device::SetDataPath(data.string());
  Engine::Device::SetScreenSize(1080, 1920);
  Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json", (data / "settings.json").string());

  long merges = 0;
  double seconds = 0;
  double wchar = 0, writeBytes = 0, commits = 0;
  std::string likes;
  for (auto _ : state) {
    state.PauseTiming();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    std::filesystem::remove(data / "prefs.db");
    if (!onDisk) Engine::PlayerStore::UseForTests(std::make_unique<Engine::MemoryStore>());
    auto runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
    // The headless game's screen: not drawn, laid out when input comes.
    Engine::FrontEndOptions screen;
    screen.draw = false;
    screen.layoutEveryFrame = false;
    auto front = std::make_unique<Engine::FrontEnd>(*runtime, screen);

    auto& prefs = Pasture::Manage::GameDataPrefs::Instance();
    prefs.SetPassGroundCount(Pasture::Manage::GameDataPrefs::MaxCount);
    prefs.SetIsInit(true);
    prefs.SetIsGetNoviceGiftPack(true);
    prefs.SetGuide_GameGift(true);
    prefs.SetGuide_PlayerGame(true);
    prefs.SetPassLevel(10);
    for (int i = 0; i < 25; ++i) {
      prefs.Ground_UnitType(i, true, 1);
      prefs.Ground_AnimlLevel(i, true, i % 10 + 1);
    }
    prefs.SetTime_LikeOutputSpeed(2 * static_cast<int64_t>(kHour));
    prefs.SetTime_AutoMerge(2 * static_cast<int64_t>(kHour));
    runtime->scenes().Register(Pasture::Flow::kGameScene, Pasture::Flow::BuildGameScene);
    runtime->scenes().LoadScene(Pasture::Flow::kGameScene);
    // The scene becomes active, then the board starts (and loads its pictures): not part of the hour.
    runtime->Frame();
    runtime->Frame();
    auto& hooks = Pasture::Hooks::HookLog::Instance();
    const int before = hooks.Count("FirstMergeUI.Open") + hooks.Count("BornedUI.Open");
    state.ResumeTiming();

    const double wcharBefore = ProcIo("wchar");
    const double writeBytesBefore = ProcIo("write_bytes");
    const int64_t commitsBefore = Common::GameCore::CommonPrefsMgr::Instance().CommitCount();
    const auto start = std::chrono::steady_clock::now();
    runtime->RunFor(kHour);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    commits = static_cast<double>(Common::GameCore::CommonPrefsMgr::Instance().CommitCount() - commitsBefore);
    wchar = ProcIo("wchar") - wcharBefore;
    writeBytes = ProcIo("write_bytes") - writeBytesBefore;
    merges = hooks.Count("FirstMergeUI.Open") + hooks.Count("BornedUI.Open") - before;
    likes = prefs.LikeCount();
    front.reset();
    runtime.reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(data);
  state.counters["wall_s"] = seconds;
  state.counters["x_realtime"] = kHour / seconds;
  state.counters["merges"] = static_cast<double>(merges);
  state.counters["likes_digits"] = static_cast<double>(likes.size());
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  if (onDisk) {
    state.counters["store_commits"] = commits;
    state.counters["wchar_MB"] = wchar / 1e6;
    state.counters["write_bytes_MB"] = writeBytes / 1e6;
  }
}
BENCHMARK(BM_BoardHour)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
