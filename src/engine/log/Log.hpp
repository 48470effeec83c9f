#pragma once
// The engine's log. Every module writes through these four functions; the sink is stderr by default
// (stdout belongs to the automation driver) and tests can capture lines with LogCapture.

#include <fmt/format.h>

#include <functional>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

namespace Log {

void Write(LogLevel level, std::string_view message);

// Lines below this level are dropped. Default: Info (PASTURE_LOG=debug|info|warn|error|off overrides).
void SetLevel(LogLevel level);
LogLevel GetLevel();
// Switches all output on or off without touching the level (the host can silence the game).
void SetEnabled(bool enabled);
bool IsEnabled();
// Also append every line to this file (empty path: stop).
void SetFile(const std::string& path);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= LogLevel::Debug) Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= LogLevel::Info) Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= LogLevel::Warn) Write(LogLevel::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= LogLevel::Error) Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace Log

class LogHistory;

namespace Log {
// The last few hundred lines that reached the log in this run, kept from the first line on.
const LogHistory& Recent();
}  // namespace Log

// Keeps the last `capacity` lines that reached the log (those the level and the on switch let
// through) while it lives: what the in-game log viewer shows. Main thread only, like the log.
class LogHistory {
 public:
  explicit LogHistory(size_t capacity);
  ~LogHistory();
  LogHistory(const LogHistory&) = delete;
  LogHistory& operator=(const LogHistory&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::deque<Line>& Lines() const { return lines_; }
  // Grows with every line kept, so a reader can tell that something changed.
  uint64_t Version() const { return version_; }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  void Add(LogLevel level, std::string_view text);
  size_t capacity_;
  std::deque<Line> lines_;
  uint64_t version_ = 0;
};

// Collects every line written while it lives (in addition to the normal sink). Tests use it to check
// that a failure was reported; nested captures all receive the lines.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  // Number of lines at `level` or above whose text contains `needle`.
  int Count(std::string_view needle, LogLevel atLeast = LogLevel::Debug) const;
  bool Contains(std::string_view needle, LogLevel atLeast = LogLevel::Debug) const {
    return Count(needle, atLeast) > 0;
  }
  std::string Joined() const;

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<Line> lines_;
};

}  // namespace Engine
