/*
 * Hands each log line to captures, histories, stderr and an optional file, all held in one shared
 * LogState. Captures receive a line before the level and the on switch are looked at; the others
 * get only what passes both. LogCapture and LogHistory objects enter themselves as raw pointers on
 * construction and leave on destruction. Nothing here locks and the sinks are spdlog's
 * single-threaded kind, so everything must stay on one thread.
 */
#include "engine/log/Log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Engine {
namespace {

struct LogState {
  LogLevel level = LogLevel::Info;
  bool enabled = true;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::logger> fileLogger;
  std::vector<LogCapture*> captures;
  std::vector<LogHistory*> histories;
  // Made on the first line and never freed: it is still written to while statics go at exit.
  LogHistory* recent = nullptr;

  LogState() {
    logger = std::make_shared<spdlog::logger>("pasture", std::make_shared<spdlog::sinks::stderr_sink_st>());
    logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    // Opens spdlog's own filter fully, so `level` alone decides; its default would drop Debug
    // lines.
    logger->set_level(spdlog::level::trace);
    // Names must match exactly; any other value, "info" included, keeps Info.
    if (const char* env = std::getenv("PASTURE_LOG")) {
      if (!std::strcmp(env, "debug")) level = LogLevel::Debug;
      else if (!std::strcmp(env, "warn")) level = LogLevel::Warn;
      else if (!std::strcmp(env, "error")) level = LogLevel::Error;
      else if (!std::strcmp(env, "off")) level = LogLevel::Off;
    }
  }
};

// Built on first use, so logging works even from another static's constructor. The LogState
// constructor must not log through Log, as that would re-enter this initialisation.
LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: break;
  }
  return spdlog::level::off;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(message)});
  if (!s.enabled || level < s.level) return;
  // Called for its side effect: the first call creates the history, which registers itself in
  // `histories` in time for the loop to give it this very line.
  Recent();
  for (LogHistory* h : s.histories) h->Add(level, message);
  // The message goes in as an argument, so braces inside it are not read as a format.
  s.logger->log(ToSpd(level), "{}", message);
  if (s.fileLogger) s.fileLogger->log(ToSpd(level), "{}", message);
}

const LogHistory& Recent() {
  LogState& s = State();
  if (!s.recent) s.recent = new LogHistory(400);
  return *s.recent;
}

void SetLevel(LogLevel level) { State().level = level; }

LogLevel GetLevel() {
  // Captures see everything, so formatting must not be skipped while one is active.
  LogState& s = State();
  // With level Warn and a live capture this returns Debug: an Info line is formatted and captured,
  // then Write drops it against `s.level`.
  return s.captures.empty() ? s.level : LogLevel::Debug;
}

void SetEnabled(bool enabled) { State().enabled = enabled; }
bool IsEnabled() { return State().enabled; }

void SetFile(const std::string& path) {
  LogState& s = State();
  // The old file is let go first, so an empty path or a failed open leaves no file logger. Opening
  // with `false` appends to what is there.
  s.fileLogger.reset();
  if (path.empty()) return;
  try {
    s.fileLogger = std::make_shared<spdlog::logger>(
        "pasture-file", std::make_shared<spdlog::sinks::basic_file_sink_st>(path, false));
    s.fileLogger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l %v");
    s.fileLogger->set_level(spdlog::level::trace);
    s.fileLogger->flush_on(spdlog::level::info);
  } catch (const std::exception& e) {
    s.logger->error("cannot open log file {}: {}", path, e.what());
  }
}

}  // namespace Log

// A capacity of 0 becomes 1, so Add never pops from an empty deque.
LogHistory::LogHistory(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) { State().histories.push_back(this); }

LogHistory::~LogHistory() { std::erase(State().histories, this); }

void LogHistory::Add(LogLevel level, std::string_view text) {
  if (lines_.size() >= capacity_) lines_.pop_front();
  lines_.push_back({level, std::string(text)});
  // Still grows when the line count stays at capacity, where the size alone would show no change.
  ++version_;
}

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& v = State().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// An empty needle matches every line, so only the level then counts.
int LogCapture::Count(std::string_view needle, LogLevel atLeast) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.level >= atLeast && l.text.find(needle) != std::string::npos;
  }));
}

std::string LogCapture::Joined() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l.text;
    out += '\n';
  }
  return out;
}

}  // namespace Engine
