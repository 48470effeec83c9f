/*
 * Keeps running byte counts for each part in one state shared by the whole process, and remembers
 * the highest. Each change adds a signed amount to the current figures; growth then updates the
 * peaks, which the report prints beside them. A signal only raises a flag, and the report comes
 * out at the next poll from ordinary code.
 */
#include "engine/render/MemoryUse.hpp"

#include <fmt/format.h>

#include <csignal>
#include <fstream>
#include <iostream>

namespace Engine::MemoryUse {
namespace {

struct State {
  std::array<Figures, kParts> now{};
  std::array<Figures, kParts> peak{};
  std::array<Figures, kParts> atPeak{};
  int64_t peakSum = 0;
};

State& S() {
  // Never destroyed: textures held by static caches count themselves out while those go at exit.
  static auto* s = new State();
  return *s;
}

// Own peaks and the peak of the sum can fall at different moments. If text reaches 10 MB, shrinks
// to 2 and atlases then grow from 0 to 6, the own peaks are 10 and 6, while the sum peaked at 10
// and atPeak still shows text 10, atlases 0.
void Note(Part part) {
  State& s = S();
  const auto i = static_cast<size_t>(part);
  if (s.now[i].total() > s.peak[i].total()) s.peak[i] = s.now[i];
  int64_t sum = 0;
  for (const Figures& f : s.now) sum += f.total();
  if (sum > s.peakSum) {
    s.peakSum = sum;
    s.atPeak = s.now;
  }
}

double Mb(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The value of a "Key:   123 kB" line of /proc/self/status, in kB; -1 when absent.
int64_t StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The colon must follow the key directly, so a longer name that starts with it does not match;
    // stoll then skips the blanks and stops before the unit.
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':') continue;
    try {
      return std::stoll(line.substr(key.size() + 1));
    } catch (...) {
      return -1;
    }
  }
  return -1;
}

}  // namespace

void AddPixels(Part part, int64_t bytes) {
  S().now[static_cast<size_t>(part)].pixels += bytes;
  // Giving bytes back cannot raise a peak.
  if (bytes > 0) Note(part);
}

void AddDevice(Part part, int64_t bytes) {
  S().now[static_cast<size_t>(part)].device += bytes;
  if (bytes > 0) Note(part);
}

Figures Now(Part part) { return S().now[static_cast<size_t>(part)]; }
Figures Peak(Part part) { return S().peak[static_cast<size_t>(part)]; }
std::array<Figures, kParts> AtPeak() { return S().atPeak; }

const char* Name(Part part) {
  switch (part) {
    case Part::Atlases: return "atlases";
    case Part::Pictures: return "gift pictures";
    case Part::Text: return "text";
    case Part::Variants: return "coloured copies";
    case Part::Captures: return "captures";
    case Part::ScaledCopies: return "scaled copies";
    case Part::Targets: return "frame target";
  }
  return "?";
}

std::string Report() {
  const State& s = S();
  std::string out = fmt::format("{:<16} {:>22} {:>22} {:>22}\n", "memory (MB)", "now: pixels+renderer",
                                "own peak", "at the sum's peak");
  int64_t now = 0, at = 0;
  for (size_t i = 0; i < kParts; ++i) {
    const Figures& n = s.now[i];
    const Figures& p = s.peak[i];
    const Figures& a = s.atPeak[i];
    now += n.total();
    at += a.total();
    out += fmt::format("{:<16} {:>8.1f} ({:5.1f}+{:5.1f}) {:>8.1f} ({:5.1f}+{:5.1f}) {:>8.1f} ({:5.1f}+{:5.1f})\n",
                       Name(static_cast<Part>(i)), Mb(n.total()), Mb(n.pixels), Mb(n.device), Mb(p.total()), Mb(p.pixels),
                       Mb(p.device), Mb(a.total()), Mb(a.pixels), Mb(a.device));
  }
  out += fmt::format("{:<16} {:>8.1f} {:>38.1f}\n", "pictures in all", Mb(now), Mb(at));
  const int64_t hwm = StatusKb("VmHWM"), rss = StatusKb("VmRSS");
  if (hwm >= 0 && rss >= 0) out += fmt::format("process          VmRSS {:.1f} MB, VmHWM {:.1f} MB\n", rss / 1024.0, hwm / 1024.0);
  return out;
}

namespace {
// A signal handler may set a flag of this type, but not format text or write to a stream.
volatile std::sig_atomic_t g_asked = 0;
void Ask(int) { g_asked = 1; }
}  // namespace

void ReportOnSignal(int signo) { std::signal(signo, Ask); }

void ReportIfAsked() {
  if (!g_asked) return;
  // Lowered before printing, so a signal that arrives during the report asks for another one.
  g_asked = 0;
  std::cerr << Report() << std::flush;
}

void ResetForTests() { S() = State{}; }

}  // namespace Engine::MemoryUse
