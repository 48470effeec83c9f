// pasture: the game. `pasture --headless --drive` runs the automation driver on stdin/stdout.

#include <CLI/CLI.hpp>

#include <malloc.h>

#include <csignal>
#include <fstream>
#include <iostream>

#include "app/Application.hpp"
#include "app/Driver.hpp"
#include "app/GameRegistration.hpp"
#include "app/UiDriver.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/device/Device.hpp"
#include "engine/device/OpenUrl.hpp"
#include "engine/device/QuitSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/MemoryUse.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/window/FrontEnd.hpp"
#include "engine/window/Window.hpp"
#include "game/startup/SplashMgr.hpp"

namespace {

void PrintHeadlessHint(const std::string& why) {
  std::cerr << "pasture: " << why << ". Without a display, run headless:\n"
               "  pasture --headless --drive        (commands on stdin, JSON answers on stdout)\n"
               "  pasture --headless --script FILE\n"
               "or give it a virtual display: xvfb-run -s \"-screen 0 1080x1920x24\" pasture\n";
}

// Exit status of a run whose data folder cannot be used.
constexpr int kUnusableDataFolder = 4;

// The data folder is checked before anything shows: a game that keeps nothing must not start.
bool DataFolderUsable(const std::string& path, bool window) {
  const std::optional<std::string> problem = Engine::Device::DataFolderProblem(path);
  if (!problem) return true;
  const std::string message = "Pasture cannot start: " + *problem +
                              ".\nYour progress is kept there, so the game does not run without it. Choose another "
                              "folder with --data DIR, or make this one usable.";
  std::cerr << "pasture: " << message << "\n";
  if (window) Engine::Window::ShowErrorDialog("Pasture", message);
  return false;
}

// The store itself must open too: without it the game would run and keep nothing (another Pasture
// holding the folder is the usual cause). A damaged store is no problem here: it is replaced.
bool StoreUsable(bool window) {
  const std::optional<std::string> problem = Engine::PlayerStore::OpenProblem();
  if (!problem) return true;
  const std::string message = "Pasture cannot start: the saved game " + Engine::PlayerStore::Path() +
                              " cannot be opened (" + *problem +
                              "; is another Pasture running on this folder?). Nothing was changed.";
  std::cerr << "pasture: " << message << "\n";
  if (window) Engine::Window::ShowErrorDialog("Pasture", message);
  Engine::PlayerStore::Close();
  return false;
}

// After a quit that a signal asked for (the quit itself was the normal one): 128 + the signal, as
// a shell reports a process ended by it.
int QuitStatus(int status) {
  const int signo = Engine::QuitSignals::Signal();
  if (signo == 0) return status;
  Engine::Log::Info("quit on signal {} (progress committed)", signo);
  return 128 + signo;
}

}  // namespace

int main(int argc, char** argv) {
  Pasture::App::Options opt;
  CLI::App cli{"Pasture - a merge-and-idle animal game"};
  cli.add_flag("--headless", opt.headless, "run without a window, on a virtual clock (60 frames per game second)");
  cli.add_flag("--drive", opt.drive, "read automation commands from standard input, answer JSON lines");
  cli.add_option("--script", opt.script, "run automation commands from FILE, then exit");
  cli.add_option("--data", opt.dataDir, "data folder (store, statistics, device id); default: the user's data folder");
  cli.add_option("--scene", opt.scene, "start in the named scene");
  cli.add_option("--seed", opt.seed, "seed of the game's random generator");
  cli.add_option("--server", opt.server, "'embedded' (default) or the base URL of a configuration server");
  cli.add_option("--lang", opt.lang, "device language code (en, ja, zh_CN, ...)");
  cli.add_option("--settings", opt.settingsFile, "settings JSON merged over the shipped settings");
  cli.add_flag("--dev", opt.dev, "developer switch: the developer keys of the gift screens and the log viewer act");
  bool memoryReport = false;
  cli.add_flag("--memory-report", memoryReport, "developer figure: at exit, print on stderr what the pictures held by part (now and at peak)");
  std::string size;
  cli.add_option("--size", size, "screen size WxH: headless pixels (default 1080x1920) or window points (default: fitted to the display)");
  CLI11_PARSE(cli, argc, argv);
  const bool dataGiven = cli.count("--data") > 0;
  if (!size.empty()) {
    std::string why;
    std::optional<std::pair<int, int>> wh = Pasture::App::ParseSize(size, &why);
    if (!wh) {
      std::cerr << "pasture: --size wants WxH in whole pixels (e.g. 1080x1440), not " << size << ": " << why << "\n";
      return 2;
    }
    opt.width = wh->first;
    opt.height = wh->second;
  }

  std::signal(SIGPIPE, SIG_IGN);
  if (!opt.headless && (opt.drive || !opt.script.empty())) {
    std::cerr << "pasture: --drive and --script need --headless\n";
    return 2;
  }
  // Before the first frame: a quit asked while the game starts is a normal quit too.
  Engine::QuitSignals::Install();
  if (!opt.headless) {
    if (std::optional<std::string> why = Engine::Window::NoDisplayReason()) {
      PrintHeadlessHint(*why);
      return 2;
    }
  }
  // `--data ""` is a mistake to report, not a wish for the default folder.
  if (!DataFolderUsable(dataGiven ? opt.dataDir : Engine::Device::DataPath(), !opt.headless)) return kUnusableDataFolder;
  if (dataGiven) Engine::Device::SetDataPath(opt.dataDir);
  if (!StoreUsable(!opt.headless)) return kUnusableDataFolder;
  Pasture::App::RegisterGame();
  Pasture::Mgr::SplashMgr::KeepSeed(opt.seed.has_value());
  // A player's click on a web link opens the system browser; automation only records it.
  if (!opt.headless) Engine::Device::SetOpenUrlMode(Engine::Device::OpenUrlMode::Browser);
  // Decoded pictures are large and short-lived while the game loads. glibc raises its mmap threshold
  // after the first such buffer is freed, so later ones came from the heap and stayed resident
  // (about 7 MB of the window's peak); a fixed threshold hands every large buffer back on free.
  if (!opt.headless) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  if (memoryReport) Engine::MemoryUse::ReportOnSignal(SIGUSR1);
  Pasture::App::Application app(opt);
  if (!app.Boot()) {
    std::cerr << "pasture: start-up failed (see the log above)\n";
    return 1;
  }
  if (!opt.headless) {
    Engine::FrontEnd* screen = Pasture::App::UiDriver::Screen();
    if (!screen || !screen->ok()) {
      PrintHeadlessHint("no window could be opened");
      app.Quit();
      return 2;
    }
    // The first frame goes on screen before the sound output opens (slow, and slower still where it
    // fails for want of a sound device); what the game started to play meanwhile carries over.
    screen->Run(1);
    if (auto mixer = Engine::OpenSdlMixerDevice()) Engine::AudioSystem::Instance().HandOver(std::move(mixer));
    screen->Run();
    if (memoryReport) std::cerr << Engine::MemoryUse::Report();
    app.Quit();
    return QuitStatus(0);
  }
  Pasture::App::Driver driver(app);
  int failures = 0;
  if (!opt.script.empty()) {
    std::ifstream in(opt.script);
    if (!in) {
      std::cerr << "pasture: cannot read script " << opt.script << "\n";
      return 1;
    }
    failures = driver.Run(in, std::cout);
  } else if (opt.drive) {
    failures = driver.Run(std::cin, std::cout);
  } else {
    std::cerr << "pasture: headless without commands; running one game minute of the start-up so its problems\n"
                 "show in the log, then quitting. To play or test headless:\n"
                 "  pasture --headless --drive        (commands on stdin, JSON answers on stdout; try `help`)\n"
                 "  pasture --headless --script FILE\n";
    app.runtime().RunFor(60);
  }
  if (memoryReport) std::cerr << Engine::MemoryUse::Report();
  app.Quit();
  return QuitStatus(failures == 0 ? 0 : 3);
}
