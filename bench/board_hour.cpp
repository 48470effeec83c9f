// One hour of game time on a full board: all 25 grounds open with an animal on each, production,
// double likes and free production running, headless at 60 frames per game second (216 000 frames),
// from a fixed random seed. Two boards:
//   held       automatic merging off: the 25 animals stay on the board for the whole hour;
//   auto-merge automatic merging on for the hour: the board thins out as animals merge.
// Arg 0: which board (0 held, 1 auto-merge); arg 1: the store in memory (0) or the SQLite store on
// disk the game ships with (1). With the disk store it also reports the store's commits in the hour
// and the bytes the process wrote (/proc/self/io: "wchar", everything handed to write(), and
// "write_bytes", what the kernel sent to the device; 0 on a memory file system) per game hour.
//
// Reports the wall time of the hour, how many times faster than real time that is, the peak resident
// memory of the process and, where the kernel lets a process count its own instructions, the user-space
// instructions of the hour (a figure that compares across machines; scripts/bench.sh documents a
// callgrind run for machines without counters). Its final state (currencies, levels, grounds, merges)
// is checked against board_hour.expect.json beside this file, so a faster frame loop that plays the
// hour differently fails the benchmark. PASTURE_BOARD_HOUR_RECORD=FILE writes the states it saw.
//
// PASTURE_BOARD_HOUR_BEFORE=N plays N hours first (frame by frame, outside RunFor, so a callgrind run
// that counts only RunFor counts only the measured hour), with the boosts topped up each hour as
// before the first: the measured hour is then hour N + 1 of a long session, to show whether an hour
// costs more the longer the game has run. Its final state is not compared with the recorded one.

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/MemoryStore.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "framework/ui/widgets/Widgets.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/ui/language/LanguageText.hpp"

#ifndef PASTURE_BOARD_HOUR_EXPECT
#define PASTURE_BOARD_HOUR_EXPECT ""
#endif

namespace {

constexpr double kHour = 3600;
constexpr uint64_t kSeed = 20260101;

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

// User-space instructions retired by this thread, through the kernel's hardware counters. Many
// machines refuse them (containers, virtual machines without a PMU, perf_event_paranoid > 2): then
// available() is false and why() says what the kernel answered.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof(attr);
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ < 0) why_ = std::strerror(errno);
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  bool available() const { return fd_ >= 0; }
  const std::string& why() const { return why_; }
  void Start() {
    if (fd_ < 0) return;
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
  }
  // Instructions since Start, or -1 when the counter is unavailable or could not be read.
  double Stop() {
    if (fd_ < 0) return -1;
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    uint64_t count = 0;
    if (read(fd_, &count, sizeof(count)) != static_cast<ssize_t>(sizeof(count))) return -1;
    return static_cast<double>(count);
  }

 private:
  int fd_ = -1;
  std::string why_;
};

// What the hour leaves behind: what the player would see and what the store keeps about the board.
nlohmann::ordered_json FinalState(int merges) {
  auto& prefs = Pasture::Manage::GameDataPrefs::Instance();
  nlohmann::ordered_json grounds = nlohmann::ordered_json::array();
  for (int i = 0; i < Pasture::Manage::GameDataPrefs::MaxCount; ++i) {
    grounds.push_back({prefs.Ground_UnitType(i, false), prefs.Ground_AnimlLevel(i, false)});
  }
  char diamonds[32];
  std::snprintf(diamonds, sizeof(diamonds), "%.3f", static_cast<double>(prefs.DiamondCount()));
  return {
      {"likes", prefs.LikeCount()},
      {"coins", prefs.CoinCount()},
      {"diamonds", diamonds},
      {"passLevel", prefs.PassLevel()},
      {"merges", merges},
      {"mergeCount", prefs.Merge_AnimlMergeCount()},
      {"autoMergeLeft", prefs.Time_AutoMerge()},
      {"doubleLikesLeft", prefs.Time_LikeOutputSpeed()},
      {"grounds", grounds},
  };
}

bool g_stateDiffers = false;

int HoursBefore() {
  const char* text = std::getenv("PASTURE_BOARD_HOUR_BEFORE");
  return text && *text ? std::max(0, std::atoi(text)) : 0;
}

std::map<std::string, nlohmann::ordered_json>& SeenStates() {
  static std::map<std::string, nlohmann::ordered_json> seen;
  return seen;
}

// Empty when `state` is the recorded one (or nothing is recorded for `name`), else what differs.
std::string CompareWithExpected(const std::string& name, const nlohmann::ordered_json& state) {
  std::ifstream in(PASTURE_BOARD_HOUR_EXPECT);
  if (!in) return std::string();
  nlohmann::ordered_json expected = nlohmann::ordered_json::parse(in, nullptr, false);
  if (expected.is_discarded() || !expected.contains(name)) return std::string();
  if (expected[name] == state) return std::string();
  return "final state differs from " + std::string(PASTURE_BOARD_HOUR_EXPECT) + "\n  expected " +
         expected[name].dump() + "\n  got      " + state.dump();
}

void BM_BoardHour(benchmark::State& state) {
  const bool autoMerge = state.range(0) == 1;
  const bool onDisk = state.range(1) == 1;
  const std::string board = autoMerge ? "auto-merge" : "held";
  Engine::Log::SetLevel(Engine::LogLevel::Warn);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pasture-board-hour-" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  Engine::Device::SetDataPath(data.string());
  Engine::Device::SetScreenSize(1080, 1920);
  Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json", (data / "settings.json").string());

  InstructionCounter counter;
  double seconds = 0;
  double instructions = -1;
  double wchar = 0, writeBytes = 0, commits = 0, copies = 0, copyBytes = 0;
  nlohmann::ordered_json finalState;
  for (auto _ : state) {
    state.PauseTiming();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    std::filesystem::remove(data / "prefs.db");
    std::filesystem::remove(data / "prefs.db.bak");
    if (!onDisk) Engine::PlayerStore::UseForTests(std::make_unique<Engine::MemoryStore>());
    Engine::Random::InitState(kSeed);
    auto runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
    // The headless game's screen: not drawn, laid out when input comes, values only the picture
    // shows written when something looks.
    Engine::FrontEndOptions screen;
    screen.draw = false;
    screen.layoutEveryFrame = false;
    screen.deferUnseenValues = true;
    auto front = std::make_unique<Engine::FrontEnd>(*runtime, screen);

    auto& prefs = Pasture::Manage::GameDataPrefs::Instance();
    prefs.SetPassGroundCount(Pasture::Manage::GameDataPrefs::MaxCount);
    prefs.SetIsInit(true);
    prefs.SetIsGetNoviceGiftPack(true);
    prefs.SetGuide_GameGift(true);
    prefs.SetGuide_PlayerGame(true);
    prefs.SetPassLevel(10);
    // An established player: every level has been merged into before, so no first-merge dialog (and
    // the new-animal wheel it hands over to, which waits for the player) stops automatic merging.
    for (int level = 1; level <= Pasture::Manage::GameDataPrefs::MaxLevel; ++level) prefs.IsFirstMerge(level, true);
    for (int i = 0; i < 25; ++i) {
      prefs.Ground_UnitType(i, true, 1);
      prefs.Ground_AnimlLevel(i, true, i % 10 + 1);
    }
    prefs.SetTime_LikeOutputSpeed(2 * static_cast<int64_t>(kHour));
    prefs.SetTime_AutoMerge(autoMerge ? 2 * static_cast<int64_t>(kHour) : 0);
    runtime->scenes().Register(Pasture::Flow::kGameScene, Pasture::Flow::BuildGameScene);
    runtime->scenes().LoadScene(Pasture::Flow::kGameScene);
    // The scene becomes active, then the board starts (and loads its pictures): not part of the hour.
    runtime->Frame();
    runtime->Frame();
    for (int hour = 0; hour < HoursBefore(); ++hour) {
      for (int frame = 0; frame < static_cast<int>(kHour) * 60; ++frame) runtime->Frame();
      prefs.SetTime_LikeOutputSpeed(2 * static_cast<int64_t>(kHour));
      prefs.SetTime_AutoMerge(autoMerge ? 2 * static_cast<int64_t>(kHour) : 0);
    }
    // The merge dialogs the measured hour opened (first merges and repeats).
    int dialogs = 0;
    Pasture::CallTrace::SetListener([&dialogs](const std::string& name, const std::vector<std::string>&) {
      dialogs += name == "FirstMergeUI.Open" || name == "BornedUI.Open";
    });
    state.ResumeTiming();

    const double wcharBefore = ProcIo("wchar");
    const double writeBytesBefore = ProcIo("write_bytes");
    const int64_t commitsBefore = Common::GameCore::CommonPrefsMgr::Instance().CommitCount();
    const int64_t copiesBefore = Common::GameCore::CommonPrefsMgr::Instance().CopyCount();
    counter.Start();
    const auto start = std::chrono::steady_clock::now();
    runtime->RunFor(kHour);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    instructions = counter.Stop();
    commits = static_cast<double>(Common::GameCore::CommonPrefsMgr::Instance().CommitCount() - commitsBefore);
    copies = static_cast<double>(Common::GameCore::CommonPrefsMgr::Instance().CopyCount() - copiesBefore);
    std::error_code copyError;
    copyBytes = static_cast<double>(std::filesystem::file_size(data / "prefs.db.bak", copyError));
    if (copyError) copyBytes = 0;
    wchar = ProcIo("wchar") - wcharBefore;
    writeBytes = ProcIo("write_bytes") - writeBytesBefore;

    state.PauseTiming();
    Pasture::CallTrace::SetListener({});
    finalState = FinalState(dialogs);
    front.reset();
    runtime.reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(data);
  SeenStates()[board] = finalState;
  state.SetLabel(board + (onDisk ? ", store on disk" : ", store in memory") +
                 (counter.available() ? std::string() : ", no instruction counter: " + counter.why()));
  state.counters["wall_s"] = seconds;
  state.counters["x_realtime"] = kHour / seconds;
  if (instructions >= 0) {
    state.counters["Ginstr"] = instructions / 1e9;
    state.counters["instr_per_frame"] = instructions / (kHour * 60);
  }
  state.counters["merges"] = finalState.value("merges", 0);
  state.counters["animals"] = [&] {
    int n = 0;
    for (const auto& g : finalState["grounds"]) n += g[0] == 1 ? 1 : 0;
    return n;
  }();
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  if (onDisk) {
    state.counters["store_commits"] = commits;
    // The last good copies taken in the hour (each a whole copy of the store, within wchar_MB).
    state.counters["store_copies"] = copies;
    state.counters["copy_KB"] = copyBytes / 1024.0;
    state.counters["wchar_MB"] = wchar / 1e6;
    state.counters["write_bytes_MB"] = writeBytes / 1e6;
  }
  if (HoursBefore() > 0) state.SetLabel(board + ", hour " + std::to_string(HoursBefore() + 1));
  if (std::string diff = HoursBefore() > 0 ? std::string() : CompareWithExpected(board, finalState); !diff.empty()) {
    g_stateDiffers = true;
    state.SkipWithError(diff.c_str());
  }
}
BENCHMARK(BM_BoardHour)
    ->ArgNames({"automerge", "disk"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The main screen is built whole, as in the game: its buttons and language texts.
  Common::GameCore::RegisterFrameworkWidgets();
  Pasture::RegisterLanguageComponents();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (const char* record = std::getenv("PASTURE_BOARD_HOUR_RECORD"); record && *record) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, s] : SeenStates()) out[name] = s;
    std::ofstream(record) << out.dump(2) << "\n";
  }
  return g_stateDiffers ? 1 : 0;
}
