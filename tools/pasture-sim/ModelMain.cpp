// `pasture-sim model`: the arithmetic model of the economy (Sim.hpp) plays the plain tables with a
// greedy player and prints when each player level and each ground is reached, plus snapshots at
// chosen moments of play. Fast enough for sweeps of thousands of table variants; the agreement test
// keeps it honest against the real game.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "ModelMain.hpp"
#include "Sim.hpp"

namespace {

// Integer division peels off days, then hours, minutes and seconds, and the day part is left out
// when zero: 3725 gives "1:02:05" and 93784 gives "1d02:03:04". The hours are not padded in the
// short form, so the callers' right-aligned columns do the lining up.
std::string Clock(int64_t seconds) {
  const int64_t d = seconds / 86400;
  const int64_t h = seconds / 3600 % 24;
  const int64_t m = seconds / 60 % 60;
  const int64_t s = seconds % 60;
  if (d > 0) return fmt::format("{}d{:02}:{:02}:{:02}", d, h, m, s);
  return fmt::format("{}:{:02}:{:02}", h, m, s);
}

// 1234 -> 1.23e3 style for big numbers, plain below 10^6.
std::string Amount(long double v) {
  if (v < 1e6L) return fmt::format("{:.0f}", static_cast<double>(v));
  // The exponent is the floor of the base-10 logarithm, and dividing by that power of ten leaves
  // the mantissa: 1234567 has logarithm 6.09, so exponent 6, and prints as 1.23e6.
  const int exp10 = static_cast<int>(std::floor(std::log10(static_cast<double>(v))));
  const double mant = static_cast<double>(v / std::pow(10.0L, exp10));
  return fmt::format("{:.2f}e{}", mant, exp10);
}

// The column widths must stay equal to those in Header, or titles and values drift apart. Diamonds
// are a fractional amount in the model, so they are rounded to a whole number here.
void Row(std::ostream& out, std::string_view label, const Sim::Snapshot& s) {
  out << fmt::format("{:>10}  {:>11}  {:>11}  {:>5}  {:>7}  {:>10}  {:>10}  {:>8}  {:>8.0f}  {:>7}  {:>5}\n", label,
                     Clock(s.activeSeconds), Clock(s.wallSeconds), s.level, s.grounds, Amount(s.speed),
                     Amount(s.likes), s.coins, s.diamonds, s.merges, s.purchases);
}

void Header(std::ostream& out, std::string_view first) {
  out << fmt::format("{:>10}  {:>11}  {:>11}  {:>5}  {:>7}  {:>10}  {:>10}  {:>8}  {:>8}  {:>7}  {:>5}\n", first,
                     "played", "wall", "level", "grounds", "likes/s", "likes", "coins", "diamonds", "merges", "buys");
}

// The values the command line writes into. The initial values double as the defaults shown in the
// help text, because the options are registered with capture_default_str.
struct ModelArgs {
  std::string tables = "assets-src/tables";
  double hours = 2;
  double sessionMinutes = 0;
  int perDay = 4;
  std::string buy = "quick";
  std::string marks = "1,10,60";
  Sim::Profile profile;
  bool noBoosts = false;
  bool noRelease = false;
  };
// Declared ahead of its body so that the callback in AddModelCommand can name it.
int RunModel(ModelArgs& a);

}  // namespace

void AddModelCommand(CLI::App& root, int& exitCode) {
  CLI::App& app = *root.add_subcommand("model", "the arithmetic model: a greedy player on the plain tables");

  // CLI11 keeps references to the option variables and fills them during parsing, after this
  // function has returned. They therefore live on the heap, and the callback's copy of the shared
  // pointer keeps them alive; plain locals would dangle.
  auto a = std::make_shared<ModelArgs>();
  std::string& tables = a->tables;
  double& hours = a->hours;
  double& sessionMinutes = a->sessionMinutes;
  int& perDay = a->perDay;
  std::string& buy = a->buy;
  std::string& marks = a->marks;
  Sim::Profile& profile = a->profile;
  bool& noBoosts = a->noBoosts;
  bool& noRelease = a->noRelease;
  app.add_option("--tables", tables, "folder of the plain JSON tables")->capture_default_str();
  app.add_option("--hours", hours, "hours of play to simulate (sessions count only their play)")
      ->capture_default_str();
  app.add_option("--session", sessionMinutes, "minutes per session (0: one endless session)")->capture_default_str();
  app.add_option("--per-day", perDay, "sessions per day, evenly spread")->capture_default_str();
  app.add_option("--actions", profile.actionsPerSecond, "player actions per second")->capture_default_str();
  app.add_option("--buy", buy, "quick (quick purchase) or value (the shop's best value)")
      ->check(CLI::IsMember({"quick", "value"}))
      ->capture_default_str();
  app.add_option("--marks", marks, "minutes of play at which to print a snapshot, comma separated")
      ->capture_default_str();
  app.add_option("--seed", profile.seed, "random seed")->capture_default_str();
  app.add_flag("--videos", profile.videos, "watch every rewarded video offered");
  app.add_flag("--no-boosts", noBoosts, "never buy boosts");
  app.add_flag("--no-release", noRelease, "never release animals");
  // `a` is captured by value to share ownership, but `exitCode` by reference, so the caller's
  // variable must outlive the parse.
  app.callback([a, &exitCode] { exitCode = RunModel(*a); });
}

namespace {
int RunModel(ModelArgs& a) {
  std::string& tables = a.tables;
  double& hours = a.hours;
  double& sessionMinutes = a.sessionMinutes;
  int& perDay = a.perDay;
  std::string& buy = a.buy;
  std::string& marks = a.marks;
  Sim::Profile& profile = a.profile;
  bool& noBoosts = a.noBoosts;
  bool& noRelease = a.noRelease;

  // The flags are worded as negatives, while the profile holds positives, so both are turned round
  // here, once parsing is done.
  profile.boosts = !noBoosts;
  profile.release = !noRelease;
  // The option's IsMember check admits just "quick" and "value", so whatever is not "value" is
  // "quick".
  profile.buy = buy == "value" ? Sim::BuyRule::Value : Sim::BuyRule::Quick;
  // Fractions of a second are cut off: 2.5 minutes become 150 seconds. A result of 0 means one
  // endless session, and the sessions per day then have no effect.
  profile.sessionSeconds = static_cast<int>(sessionMinutes * 60);
  profile.sessionsPerDay = perDay;

  std::string error;
  std::optional<Sim::Tables> t = Sim::LoadTables(tables, error);
  if (!t) {
    std::cerr << "pasture-sim: " << error << '\n';
    return 1;
  }
  // Minutes become seconds, so "1,10,60" gives 60, 600 and 3600, and empty items are skipped. The
  // list should be ascending, because Game::Play walks it with a single index and a smaller mark
  // after a larger one is taken late.
  std::vector<int64_t> markSeconds;
  std::stringstream list(marks);
  for (std::string item; std::getline(list, item, ',');) {
    if (!item.empty()) markSeconds.push_back(static_cast<int64_t>(std::stod(item) * 60));
  }

  // The hours are an upper limit on play, not on the wall clock; the run ends sooner if the player
  // reaches the top level.
  const Sim::Report r = Sim::Run(*t, profile, static_cast<int64_t>(hours * 3600), markSeconds);
  std::cout << fmt::format("player: {} actions/s, {} purchase, videos {}, boosts {}, {}\n", profile.actionsPerSecond,
                           buy, profile.videos ? "yes" : "no", profile.boosts ? "yes" : "no",
                           profile.sessionSeconds > 0
                               ? fmt::format("{} sessions of {} min a day", perDay, sessionMinutes)
                               : std::string("one session"));
  Header(std::cout, "level");
  // The first row is the starting state, recorded before the first second is played. A level that
  // a merge jumped over has no row.
  for (const auto& [level, s] : r.levels) Row(std::cout, std::to_string(level), s);
  std::cout << '\n';
  Header(std::cout, "grounds");
  for (const auto& [grounds, s] : r.grounds) Row(std::cout, std::to_string(grounds), s);
  std::cout << '\n';
  Header(std::cout, "at");
  for (const Sim::Snapshot& s : r.marks) Row(std::cout, Clock(s.activeSeconds), s);
  Row(std::cout, "end", r.end);
  // The counters hold purchases, and each purchase added the seconds under that system key, hence
  // the product divided by 3600. With 1200 seconds per purchase, 3 purchases print as 1.0 h.
  // Boosts obtained by video are not in these counters.
  for (const Sim::Snapshot& s : r.marks) {
    std::cout << fmt::format(
        "by {}: {:.1f} h of double likes bought with diamonds, {:.1f} h of automatic merging with coins, "
        "{} videos, {} releases\n",
        Clock(s.activeSeconds), s.doubleBought * t->Sys(116) / 3600.0, s.autoBought * t->Sys(114) / 3600.0, s.videos,
        s.releases);
  }
  return 0;
}
}  // namespace
