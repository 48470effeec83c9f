#pragma once
// Bot players of the real game. They see what a player sees (the board, the counters, the open dialog and its buttons,
// the prices on the buttons) and act only as a player can: drag animals, tap grounds and buttons, buy by quick purchase
// and in the shop, take or refuse rewards, watch the videos the desktop host plays, leave and come back.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LiveGame.hpp"

namespace Sim {

enum class BotKind {
  Greedy,  // plays without pause, never watches a video
  Casual,  // four five-minute visits a day, never watches a video
  Video,   // plays without pause and takes every rewarded video
};
// "greedy", "casual", "video"; false for anything else.
bool ParseBotKind(const std::string& name, BotKind& kind);
std::string BotName(BotKind kind);

// One line of the run's CSV.
struct Sample {
  double played = 0;  // seconds of play
  double wall = 0;    // seconds on the device clock since the first launch
  int level = 1;
  int grounds = 0;
  long double likes = 0;
  long double quickPrice = 0;
  int64_t coins = 0;
  double diamonds = 0;
  int64_t purchases = 0;
  int64_t videos = 0;
  int64_t interstitials = 0;
  std::string dialog;  // the dialog open at that moment, empty for none
};

struct BotRun {
  BotKind kind = BotKind::Greedy;
  std::vector<Sample> samples;       // every sample interval of play, and the end
  int64_t merges = 0;
  int64_t purchases = 0;
  int64_t releases = 0;
  std::map<std::string, int> stuckDialogs;  // dialogs the bot could not close and pressed Back on
};

struct BotOptions {
  BotKind kind = BotKind::Greedy;
  double hours = 1;           // hours of play
  double sampleSeconds = 60;  // seconds of play between CSV lines
  uint64_t seed = 1;
  std::string assetsRoot;  // empty: the shipped assets
  // Told the fraction done now and then (progress bars).
  std::function<void(double)> progress;
};

// Plays one bot's run; throws std::runtime_error when the game cannot be played (it did not start, or a command that
// cannot fail did).
BotRun PlayBot(const BotOptions& options);

// The CSV of a run: a header line, then one line per sample; identical runs give identical bytes.
std::string ToCsv(const BotRun& run);

}  // namespace Sim
