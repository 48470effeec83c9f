#pragma once
// What a balance run leaves behind: its CSV read back, the charts over one or more runs, and the summary table printed
// at the end.

#include <optional>
#include <string>
#include <vector>

#include "Bots.hpp"

namespace Sim {

struct NamedRun {
  std::string name;  // the bot, or the variant of a sweep
  std::vector<Sample> samples;
};

// The samples of a CSV written by ToCsv; nullopt with the line at fault in `error`.
std::optional<std::vector<Sample>> ParseCsv(const std::string& text, std::string& error);

// Seconds of play at which each player level was first reached (index = level,
// -1 = never).
std::vector<double> LevelTimes(const std::vector<Sample>& samples);

// `<dir>/<prefix>level`, `likes`, `level_times` and `grounds` as PNG and SVG.
bool WriteCharts(const std::vector<NamedRun>& runs, const std::string& dir, const std::string& prefix,
                 std::string& error);

// One line per run: level and grounds at the end, when levels 10/20/30/40/50 came, purchases, videos.
std::string SummaryTable(const std::vector<NamedRun>& runs);

}  // namespace Sim
