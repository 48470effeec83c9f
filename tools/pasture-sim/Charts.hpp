#pragma once
// Line charts for the balance runs, drawn with cairo to PNG and SVG side by side.

#include <string>
#include <vector>

namespace Sim {

struct Series {
  std::string name;
  std::vector<std::pair<double, double>> points;  // x, y
  bool dashed = false;
};

struct Chart {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  bool logY = false;  // base-10 axis; points at or below 0 are left out
  std::vector<Series> series;
};

// Writes `<base>.png` and `<base>.svg`; false with the reason in `error`.
bool DrawChart(const Chart& chart, const std::string& base, std::string& error);

}  // namespace Sim
