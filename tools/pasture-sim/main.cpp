// pasture-sim: balance runs on the real game. `play` lets a bot play it headless and writes a CSV and charts; `sweep`
// plays table variants side by side on every core.

#include <fmt/format.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "Bots.hpp"
#include "Report.hpp"
#include "Variants.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"

namespace fs = std::filesystem;

namespace {

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Every `<bot>.csv` of a folder, in the bots' order: runs of several bots into one folder share charts.
std::vector<Sim::NamedRun> RunsIn(const fs::path& dir) {
  std::vector<Sim::NamedRun> runs;
  for (Sim::BotKind kind : {Sim::BotKind::Greedy, Sim::BotKind::Casual, Sim::BotKind::Video}) {
    const std::string name = Sim::BotName(kind);
    // A bot without a CSV is passed over silently, since a folder need not hold all of them; one
    // whose CSV does not parse is reported and left out of the charts.
    if (auto text = Engine::Assets::ReadFile((dir / (name + ".csv")).string())) {
      std::string error;
      if (auto samples = Sim::ParseCsv(*text, error))
        runs.push_back({name, std::move(*samples)});
      else
        std::cerr << "pasture-sim: " << (dir / (name + ".csv")).string() << ": " << error << '\n';
    }
  }
  return runs;
}

// The initial values double as the command line's defaults, which the help text shows. A sweep
// does not pass a sampling interval on, so its runs use the one set here.
struct PlayArgs {
  std::string bot = "greedy";
  double hours = 1;
  uint64_t seed = 1;
  std::string out = "balance";
  std::string assets;
  double sample = 60;
  bool quiet = false;
};

// Redraws one line in place: the carriage return goes back to its start, and the newline comes
// only at the end. A fraction of 0.5 gives 20 marks, 20 blanks and 50%. It must lie between 0 and
// 1, as above 1 the number of blanks would turn negative.
void Bar(double fraction) {
  const int width = 40;
  const int done = static_cast<int>(fraction * width);
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(done, '#').c_str(), std::string(width - done, ' ').c_str(),
               static_cast<int>(fraction * 100));
  if (fraction >= 1) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Plays one bot, saves its samples, then rebuilds the charts from every bot's CSV in the folder.
// Returns the process's exit code: 2 for an unknown bot, 1 for a failure, 0 for success. Sweep
// tells a failed variant by this code.
int Play(const PlayArgs& a) {
  Sim::BotOptions o;
  if (!Sim::ParseBotKind(a.bot, o.kind)) {
    std::cerr << "pasture-sim: --bot is greedy, casual or video\n";
    return 2;
  }
  o.hours = a.hours;
  o.seed = a.seed;
  o.assetsRoot = a.assets;
  o.sampleSeconds = a.sample;
  // The bar rewrites its line, which makes sense on a terminal but would fill a redirected log
  // with carriage returns.
  if (!a.quiet && isatty(STDERR_FILENO)) o.progress = Bar;
  std::error_code ec;
  // The folder comes before the game, so a path that cannot be created is reported at once and not
  // after hours of play.
  fs::create_directories(a.out, ec);
  if (ec) {
    std::cerr << "pasture-sim: " << a.out << ": " << ec.message() << '\n';
    return 1;
  }
  // The game's own log is for its developers; a balance run shows its warnings only.
  if (!std::getenv("PASTURE_LOG")) Engine::Log::SetLevel(Engine::LogLevel::Warn);
  const auto started = std::chrono::steady_clock::now();
  Sim::BotRun run;
  // An exception here becomes a message and exit code 1.
  try {
    run = Sim::PlayBot(o);
  } catch (const std::exception& e) {
    std::cerr << "pasture-sim: " << e.what() << '\n';
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const fs::path csv = fs::path(a.out) / (a.bot + ".csv");
  if (!WriteText(csv, Sim::ToCsv(run))) {
    std::cerr << "pasture-sim: cannot write " << csv.string() << '\n';
    return 1;
  }
  // Read back after the write above, so the new run is among them, together with what other bots
  // left in the same folder.
  std::vector<Sim::NamedRun> runs = RunsIn(a.out);
  std::string error;
  if (!Sim::WriteCharts(runs, a.out, "", error)) {
    std::cerr << "pasture-sim: " << error << '\n';
    return 1;
  }
  if (!a.quiet) {
    // The table covers all the runs found in the folder; the lines after it speak of this run
    // alone.
    std::cout << Sim::SummaryTable(runs);
    std::cout << fmt::format("{}: {:.1f} h of play in {:.1f} s, {} merges, {} releases\n", a.bot, a.hours, seconds,
                             run.merges, run.releases);
    for (const auto& [view, count] : run.stuckDialogs) {
      std::cout << fmt::format("  {} stayed open under the bot's taps {} times (closed with Back)\n", view, count);
    }
  }
  return 0;
}

struct SweepArgs {
  std::string variants;
  std::string bot = "greedy";
  double hours = 1;
  uint64_t seed = 1;
  std::string out = "sweep";
  std::string tables = PASTURE_SOURCE_DIR "/assets-src/tables";
  // hardware_concurrency may return 0 when the count is unknown. At least one job is needed, or
  // the sweep's loop would never start a run.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

// /proc/self/exe is Linux's link to the running program, so the assets are found beside it
// whatever the working folder is.
fs::path SelfAssets() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
}

// Works in three stages: prepare the tables and assets of all variants, play each in a child
// process running this same program's `play` command, then collect the children's CSV files into
// shared charts. The processes exchange nothing but arguments, files and exit codes.
int Sweep(const SweepArgs& a) {
  std::string error;
  auto text = Engine::Assets::ReadFile(a.variants);
  if (!text) {
    std::cerr << "pasture-sim: cannot read " << a.variants << '\n';
    return 1;
  }
  auto variants = Sim::ParseVariants(*text, error);
  if (!variants) {
    std::cerr << "pasture-sim: " << a.variants << ": " << error << '\n';
    return 1;
  }
  Sim::BotKind kind;
  if (!Sim::ParseBotKind(a.bot, kind)) {
    std::cerr << "pasture-sim: --bot is greedy, casual or video\n";
    return 2;
  }
  // Every variant's assets first: a bad override stops the sweep before anything is played.
  for (const Sim::Variant& v : *variants) {
    const fs::path dir = fs::path(a.out) / v.name;
    std::error_code ec;
    // Clears what an earlier sweep prepared, as a table since gone from the source folder would
    // otherwise be left among the new ones. remove_all deletes the links in assets, not the files
    // they point to.
    fs::remove_all(dir / "assets", ec);
    fs::remove_all(dir / "tables", ec);
    if (!Sim::ApplyVariant(v, a.tables, dir / "tables", error) ||
        !Sim::MakeAssets(SelfAssets(), dir / "tables", dir / "assets", error)) {
      std::cerr << "pasture-sim: " << error << '\n';
      return 1;
    }
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const auto started = std::chrono::steady_clock::now();
  // One process a variant (the game is one per process), `jobs` at a time.
  size_t next = 0, running = 0, failed = 0;
  // Children end in any order; the process id leads back to the variant's name for the failure
  // message.
  std::map<pid_t, std::string> names;
  // Goes on until every variant has been started and every child has been collected. With 4 jobs
  // and 10 variants, four start at once, and each one that ends makes room for the next.
  while (next < variants->size() || running > 0) {
    while (running < a.jobs && next < variants->size()) {
      const fs::path dir = fs::path(a.out) / (*variants)[next].name;
      // Built before the fork, so the child only has to point at these strings. It inherits the
      // working folder, so relative paths still hold, and "{}" prints the hours with enough digits
      // to read back as the same number.
      const std::vector<std::string> argv{self,
                                          "play",
                                          "--quiet",
                                          "--bot",
                                          a.bot,
                                          "--hours",
                                          fmt::format("{}", a.hours),
                                          "--seed",
                                          std::to_string(a.seed),
                                          "--out",
                                          dir.string(),
                                          "--assets",
                                          (dir / "assets").string()};
      const pid_t pid = fork();
      if (pid == 0) {
        // A variant's own log beside its results.
        const int log = open((dir / "run.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Moves the child's error output into the log; execv keeps the descriptor, so the game's
        // messages land there too. If the log cannot be opened, they go on to the sweep's own
        // error output.
        if (log >= 0) dup2(log, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
        // execv finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execv(self.c_str(), args.data());
        // Reached only if execv fails. _exit leaves without running the exit handlers or flushing
        // the buffers copied from the parent, and the nonzero code makes the parent count the
        // variant as failed.
        _exit(127);
      }
      if (pid < 0) {
        std::cerr << "pasture-sim: cannot start a run\n";
        return 1;
      }
      names[pid] = (*variants)[next].name;
      ++running, ++next;
    }
    int status = 0;
    // Blocks until some child ends, whichever is first, so no time is spent polling.
    if (const pid_t done = wait(&status); done > 0) {
      --running;
      // A child killed by a signal has no exit code, so it is tested for first and counts as
      // failed as well.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++failed;
        std::cerr << "pasture-sim: variant " << names[done] << " failed (see "
                  << (fs::path(a.out) / names[done] / "run.log").string() << ")\n";
      }
      // Started minus running is the number finished: with 6 of 10 started and 4 still running, 2
      // are done and the bar stands at 20%.
      if (isatty(STDERR_FILENO)) Bar(static_cast<double>(next - running) / static_cast<double>(variants->size()));
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::vector<Sim::NamedRun> runs;
  // Follows the order of the variants file, not the order in which the runs ended, so charts and
  // table come out in the same order each time.
  for (const Sim::Variant& v : *variants) {
    const fs::path csv = fs::path(a.out) / v.name / (a.bot + ".csv");
    auto body = Engine::Assets::ReadFile(csv.string());
    // No file and an unreadable one end alike, as an empty result: the variant is named and left
    // out, and the rest are still charted.
    auto samples = body ? Sim::ParseCsv(*body, error) : std::nullopt;
    if (!samples) {
      std::cerr << "pasture-sim: " << v.name << ": no result (" << csv.string() << ")\n";
      continue;
    }
    runs.push_back({v.name, std::move(*samples)});
  }
  if (!Sim::WriteCharts(runs, a.out, "sweep_", error)) {
    std::cerr << "pasture-sim: " << error << '\n';
    return 1;
  }
  std::cout << Sim::SummaryTable(runs);
  std::cout << fmt::format("{} variants, {} h of play each, in {:.1f} s on {} jobs\n", variants->size(), a.hours,
                           seconds, a.jobs);
  // One failed child makes the whole sweep return 1, even though the charts of the others have
  // been written.
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pasture balance runs"};
  app.require_subcommand(1);
  // The subcommand callbacks return nothing, so they leave their result here for main to return.
  int exitCode = 0;

  // The options keep references to these fields and fill them during the parse, so the structure
  // must live until the parse is over.
  PlayArgs play;
  CLI::App& p = *app.add_subcommand("play", "a bot plays the real game headless; CSV and charts into --out");
  p.add_option("--bot", play.bot, "greedy, casual or video")
      ->check(CLI::IsMember({"greedy", "casual", "video"}))
      ->capture_default_str();
  p.add_option("--hours", play.hours, "hours of play")->check(CLI::PositiveNumber)->capture_default_str();
  p.add_option("--seed", play.seed, "seed of the game's random generator")->capture_default_str();
  p.add_option("--out", play.out, "folder for <bot>.csv and the charts")->capture_default_str();
  p.add_option("--sample", play.sample, "seconds of play between CSV lines")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  // Has no default to show: left out, it stays empty and is handed to the bot that way.
  p.add_option("--assets", play.assets, "runtime assets folder (default: the one beside this program)");
  p.add_flag("--quiet", play.quiet, "no progress bar and no summary");
  p.callback([&] { exitCode = Play(play); });

  SweepArgs sweep;
  CLI::App& s = *app.add_subcommand("sweep", "plays table variants side by side, one process per variant");
  s.add_option("--variants", sweep.variants, "JSON file of table variants")->required();
  s.add_option("--bot", sweep.bot, "greedy, casual or video")
      ->check(CLI::IsMember({"greedy", "casual", "video"}))
      ->capture_default_str();
  s.add_option("--hours", sweep.hours, "hours of play per variant")->check(CLI::PositiveNumber)->capture_default_str();
  s.add_option("--seed", sweep.seed, "seed of the game's random generator")->capture_default_str();
  s.add_option("--out", sweep.out, "folder for the variants' runs and the charts")->capture_default_str();
  s.add_option("--tables", sweep.tables, "folder of the plain JSON tables")->capture_default_str();
  // Zero is refused, since with no job allowed the sweep would wait for runs that never start.
  s.add_option("--jobs", sweep.jobs, "variants played at once")->check(CLI::PositiveNumber)->capture_default_str();
  s.callback([&] { exitCode = Sweep(sweep); });

  // The chosen callback runs inside this macro, so the whole play or sweep is over when it is
  // passed. On a bad command line or a request for help it returns from main itself with the
  // library's exit code.
  CLI11_PARSE(app, argc, argv);
  return exitCode;
}
