/*
 * Turns the CSV text of a run into samples, and samples into four charts and a plain-text table.
 * Parsing is all or nothing: the first malformed line rejects the text. The charts and the table
 * both take their level times from LevelTimes, where -1 marks a level not reached, and each drops
 * or prints that marker in its own way. Nothing is kept between calls.
 */
#include "Report.hpp"

#include <fmt/format.h>

#include <charconv>
#include <sstream>

#include "Charts.hpp"

namespace Sim {

namespace {

// Splits at each comma and knows no quoting, so a comma inside a value would make an extra field
// and fail the count in ParseCsv.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) out.push_back(field);
  // std::getline yields nothing after a final comma, so the empty last field is added by hand:
  // "a,b," must give three fields. The last column, the dialog, can be empty in this way.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

// Succeeds only if the whole text is a number: "12x" and the empty string are refused, and so is
// an integer too large for T.
template <class T>
bool Number(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    out = static_cast<T>(std::strtod(s.c_str(), &end));
    return !s.empty() && end == s.c_str() + s.size();
  } else {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}

// Negative means never reached. Below an hour the result is minutes and seconds, 754 giving
// "12m34"; from there on it is tenths of an hour, 5400 giving "1.5h".
std::string Hours(double seconds) {
  if (seconds < 0) return "-";
  if (seconds < 3600) return fmt::format("{}m{:02}", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
  return fmt::format("{:.1f}h", seconds / 3600);
}

}  // namespace

std::optional<std::vector<Sample>> ParseCsv(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  std::vector<Sample> out;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before the skips below, so the number in an error message matches the line in the
    // file even after blank lines.
    ++number;
    if (number == 1) continue;  // the header
    if (line.empty()) continue;
    const std::vector<std::string> f = Fields(line);
    Sample s;
    double likes = 0, price = 0;
    // The field count has to be tested first: the short circuit then keeps the indexing within the
    // vector.
    if (f.size() != 12 || !Number(f[0], s.played) || !Number(f[1], s.wall) || !Number(f[2], s.level) ||
        !Number(f[3], s.grounds) || !Number(f[4], likes) || !Number(f[5], price) || !Number(f[6], s.coins) ||
        !Number(f[7], s.diamonds) || !Number(f[8], s.purchases) || !Number(f[9], s.videos) ||
        !Number(f[10], s.interstitials)) {
      error = fmt::format("line {} is not a sample: {}", number, line);
      return std::nullopt;
    }
    s.likes = likes;
    s.quickPrice = price;
    s.dialog = f[11];
    out.push_back(std::move(s));
  }
  // Only a text without a single line ends here. A header alone is valid and gives an empty list.
  if (number == 0) {
    error = "empty file";
    return std::nullopt;
  }
  return out;
}

std::vector<double> LevelTimes(const std::vector<Sample>& samples) {
  // 51 slots let the level itself be the index; slot 0 stays at -1.
  std::vector<double> at(51, -1);
  for (const Sample& s : samples) {
    // A level may rise by several steps between two samples, so all levels up to the current one
    // are filled if still unset. Going from 4 to 7 gives 5, 6 and 7 the same time.
    for (int l = 1; l <= std::min(s.level, 50); ++l) {
      if (at[l] < 0) at[l] = s.played;
    }
  }
  return at;
}

bool WriteCharts(const std::vector<NamedRun>& runs, const std::string& dir, const std::string& prefix,
                 std::string& error) {
  Chart level{"Player level over play time", "hours of play", "player level", false, {}};
  Chart likes{"Likes and the quick-purchase price", "hours of play", "likes (log scale)", true, {}};
  Chart times{"Time to reach each level", "player level", "hours of play (log scale)", true, {}};
  Chart grounds{"Grounds over play time", "hours of play", "open grounds", false, {}};
  for (const NamedRun& r : runs) {
    Series lv{r.name, {}}, lk{r.name + " likes", {}}, pr{r.name + " price", {}, true}, gr{r.name, {}};
    for (const Sample& s : r.samples) {
      const double h = s.played / 3600;
      lv.points.emplace_back(h, s.level);
      lk.points.emplace_back(h, static_cast<double>(s.likes));
      pr.points.emplace_back(h, static_cast<double>(s.quickPrice));
      gr.points.emplace_back(h, s.grounds);
    }
    Series tm{r.name, {}};
    const std::vector<double> at = LevelTimes(r.samples);
    // Level 1 is where play starts, so it is left out. The test also drops levels never reached,
    // and times of zero, which a log scale cannot show.
    for (int l = 2; l <= 50; ++l) {
      if (at[l] > 0) tm.points.emplace_back(l, at[l] / 3600);
    }
    level.series.push_back(std::move(lv));
    likes.series.push_back(std::move(lk));
    likes.series.push_back(std::move(pr));
    times.series.push_back(std::move(tm));
    grounds.series.push_back(std::move(gr));
  }
  // The prefix is joined to the chart name as it is, so a separator has to be part of it: "bots_"
  // gives "bots_level".
  const std::string base = dir + "/" + prefix;
  // Drawing stops at the first failure, whose reason is in `error`; charts drawn before it stay on
  // disk.
  return DrawChart(level, base + "level", error) && DrawChart(likes, base + "likes", error) &&
         DrawChart(times, base + "level_times", error) && DrawChart(grounds, base + "grounds", error);
}

std::string SummaryTable(const std::vector<NamedRun>& runs) {
  std::string out = fmt::format(
      "{:<16} {:>7} {:>5} {:>7} {:>7} {:>7} {:>7} {:>7} {:>7} "
      "{:>9} {:>6} {:>6}\n",
      "run", "played", "level", "grounds", "lv10", "lv20", "lv30", "lv40", "lv50", "purchases", "videos", "ads");
  for (const NamedRun& r : runs) {
    // back() on an empty vector is undefined, so a run without samples gets no line.
    if (r.samples.empty()) continue;
    const Sample& e = r.samples.back();
    const std::vector<double> at = LevelTimes(r.samples);
    out += fmt::format(
        "{:<16} {:>7} {:>5} {:>7} {:>7} {:>7} {:>7} {:>7} {:>7} "
        "{:>9} {:>6} {:>6}\n",
        r.name, Hours(e.played), e.level, e.grounds, Hours(at[10]), Hours(at[20]), Hours(at[30]), Hours(at[40]),
        Hours(at[50]), e.purchases, e.videos, e.interstitials);
  }
  return out;
}

}  // namespace Sim
