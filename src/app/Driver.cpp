/*
 * Turns text lines into game commands and JSON answers. Run reads the lines, Execute splits one
 * into words and offers it first to Builtin and then to a table of registered commands, and Run
 * writes the answer back as a single line. The command table, the usage texts and the gate are
 * process-wide, so modules can fill them before a Driver exists and Driver objects share them. The
 * gate can refuse a registered command just before it runs; built-in commands do not pass through
 * it.
 */
#include "app/Driver.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <set>

#include "engine/device/QuitSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "host/Statistics.hpp"

namespace Pasture::App {
namespace {

// Built on first use, so a module may register at any point of start-up. The map is sorted, which
// gives `help` a stable order for the registered names.
std::map<std::string, Driver::Command>& Commands() {
  static std::map<std::string, Driver::Command> c;
  return c;
}

// Seeded with the built-in commands; AddUsage under one of these names replaces the seeded text.
std::map<std::string, std::string>& Usages() {
  static std::map<std::string, std::string> u{
      {"frames", "N"}, {"wait", "SECONDS"}, {"prefs", "KEY"}, {"prefs-set", "KEY VALUE"}, {"clock", "+SECONDS|-SECONDS"},
      {"restart", "[[-]SECONDS]"}, {"stats", ""}, {"help", ""}, {"quit", ""}};
  return u;
}

// Empty until SetGate is called, so Execute tests it before calling it.
Driver::Gate& CommandGate() {
  static Driver::Gate gate;
  return gate;
}

// Commands of the automation protocol that later modules provide.
const std::set<std::string>& KnownLater() {
  // These names only change the error from "unknown command" to "not available". Execute looks in
  // Commands() first, so a name may stay here after a module has registered it.
  static const std::set<std::string> names{"tap", "tapxy", "drag", "dragxy", "key", "type", "state", "text",
                                           "view", "host", "ads", "background", "foreground", "open", "dump",
                                           "screenshot"};
  return names;
}

// from_chars takes no leading plus, so it is skipped here. The whole word must be used up and the
// value finite: "1.5s", "inf" and an empty word all fail.
bool ParseDouble(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool ParseLong(const std::string& s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Moving the device clock by `seconds` keeps both its universal and its local date inside the range
// dates can have (beyond it they would only saturate, and the game would see time stand still).
bool WithinClockRange(Engine::VirtualClock& clock, double seconds) {
  return clock.UtcNow().CanAddSeconds(seconds) && clock.LocalNow().CanAddSeconds(seconds);
}

}  // namespace

// Quoted and unquoted pieces that touch form one word: `type "a b"c` gives `type` and `a bc`.
// Outside quotes a backslash is an ordinary character, and a quote left open runs to the end of
// the line.
std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // The character after the backslash is taken as it is, so \n gives the letter n. A backslash
      // that ends the line has nothing to escape and is kept.
      if (c == '\\' && i + 1 < line.size()) {
        cur += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // Setting inWord at the opening quote lets "" produce an empty argument instead of
      // vanishing.
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) words.push_back(std::move(cur));
      // The word may just have been moved out; clearing gives the string a known state again.
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(cur));
  return words;
}

Driver::Driver(Application& app) : app_(app) {}

void Driver::AddCommand(const std::string& name, Command command) { Commands()[name] = std::move(command); }

void Driver::AddUsage(const std::string& name, const std::string& usage) { Usages()[name] = usage; }

void Driver::SetGate(Gate gate) { CommandGate() = std::move(gate); }

// Keys in `extra` win over those already present, and an `extra` that is not an object is ignored.
nlohmann::json Driver::Ok(nlohmann::json extra) {
  nlohmann::json out = {{"ok", true}};
  if (extra.is_object()) out.update(extra);
  return out;
}

nlohmann::json Driver::Fail(const std::string& error) { return {{"ok", false}, {"error", error}}; }

// `handled` turns false only when no built-in name matches. A usage error still counts as handled,
// so a registered command with a built-in's name is not reached.
nlohmann::json Driver::Builtin(const std::string& name, const std::vector<std::string>& args, bool& handled) {
  handled = true;
  auto& rt = app_.runtime();
  if (name == "frames") {
    long n = 0;
    if (args.size() != 1 || !ParseLong(args[0], n) || n < 0 || n > 10'000'000) return Fail("usage: frames N");
    // A quit signal ends the loop early and the answer is still ok; the reported frame number
    // shows how far it got.
    for (long i = 0; i < n && !Engine::QuitSignals::Requested(); ++i) rt.Frame();
    return Ok({{"frame", Engine::Time::frameCount()}});
  }
  if (name == "wait") {
    double s = 0;
    if (args.size() != 1 || !ParseDouble(args[0], s) || s < 0 || s > 1e7) return Fail("usage: wait SECONDS");
    rt.RunFor(s);
    return Ok({{"frame", Engine::Time::frameCount()}, {"time", Engine::Time::time()}});
  }
  if (name == "prefs") {
    if (args.size() != 1) return Fail("usage: prefs KEY");
    auto value = Common::GameCore::CommonPrefsMgr::Instance().PeekString(args[0]);
    return Ok({{"value", value ? nlohmann::json(*value) : nlohmann::json(nullptr)}});
  }
  if (name == "prefs-set") {
    if (args.size() != 2) return Fail("usage: prefs-set KEY VALUE");
    if (!Common::GameCore::CommonPrefsMgr::Instance().SetString(args[0], args[1])) return Fail("store refused the write");
    return Ok();
  }
  if (name == "clock") {
    // The sign is required and cut off before parsing, so the rest must not be negative: "-90"
    // leaves 90 and is negated below, while "+-5" leaves -5 and is refused.
    double s = 0;
    // +S winds the device clock forward, -S back (as a player who sets the date by hand).
    if (args.size() != 1 || args[0].size() < 2 || (args[0][0] != '+' && args[0][0] != '-') ||
        !ParseDouble(args[0].substr(1), s) || s < 0)
      return Fail("usage: clock +SECONDS|-SECONDS");
    if (args[0][0] == '-') s = -s;
    Engine::VirtualClock* vc = rt.virtualClock();
    if (!vc) return Fail("clock needs --headless (the real clock cannot be moved)");
    if (!WithinClockRange(*vc, s)) {
      return Fail("clock: " + args[0] + (s < 0 ? " s is before the first date" : " s is beyond the last date") +
                  " the clock can show");
    }
    vc->AdvanceDateTime(s);
    app_.SyncServerClock();  // the embedded server's clock moves with the device's
    return Ok({{"utc", vc->UtcNow().ToIsoString()}});
  }
  if (name == "restart") {
    double s = 0;
    // A negative time starts the next run with the clock wound back.
    if (args.size() > 1 || (args.size() == 1 && !ParseDouble(args[0], s))) return Fail("usage: restart [[-]SECONDS]");
    // Checked before Relaunch, so a refused time leaves the running game alone. Without a virtual
    // clock the check is skipped.
    if (Engine::VirtualClock* vc = rt.virtualClock(); vc && !WithinClockRange(*vc, s)) {
      return Fail("restart: " + args[0] + (s < 0 ? " s is before the first date" : " s is beyond the last date") +
                  " the clock can show");
    }
    if (!app_.Relaunch(s)) return Fail("relaunch failed (see the log)");
    return Ok();
  }
  if (name == "stats") return Ok({{"events", Host::Statistics::Instance().ToJson()}});
  if (name == "help") {
    // Built-ins are listed by hand: a new branch above shows up in `help` only once it is added
    // here, and its arguments only once Usages() has them.
    nlohmann::json names = nlohmann::json::array({"frames", "wait", "prefs", "prefs-set", "clock", "restart", "stats", "help", "quit"});
    for (auto& [n, c] : Commands()) names.push_back(n);
    nlohmann::json usage = nlohmann::json::object();
    for (const auto& n : names) {
      auto it = Usages().find(n.get<std::string>());
      usage[n.get<std::string>()] = it == Usages().end() ? std::string() : it->second;
    }
    return Ok({{"commands", names}, {"usage", usage}});
  }
  handled = false;
  return {};
}

nlohmann::json Driver::Execute(const std::string& line) {
  std::vector<std::string> words = SplitCommandLine(line);
  if (words.empty()) return Fail("empty command");
  std::string name = words[0];
  std::vector<std::string> args(words.begin() + 1, words.end());
  // An exception derived from std::exception costs one failed answer and the session goes on.
  try {
    // `restart` is let through because it is the command that can bring a stopped game back.
    if (!app_.running() && name != "restart") return Fail("the game is not running");
    bool handled = false;
    nlohmann::json r = Builtin(name, args, handled);
    if (handled) return r;
    if (auto it = Commands().find(name); it != Commands().end()) {
      if (CommandGate()) {
        if (std::optional<std::string> refused = CommandGate()(name, args)) return Fail(*refused);
      }
      return it->second(args);
    }
    if (KnownLater().count(name)) return Fail("not available");
    return Fail("unknown command: " + name);
  } catch (const std::exception& e) {
    Engine::Log::Error("driver command '{}' failed: {}", name, e.what());
    return Fail(std::string("internal error: ") + e.what());
  }
}

int Driver::Run(std::istream& in, std::ostream& out) {
  int failures = 0;
  std::string line;
  // A quit signal ends the commands (a blocking read returns on it); the caller quits normally.
  while (!Engine::QuitSignals::Requested() && std::getline(in, line)) {
    auto first = line.find_first_not_of(" \t\r");
    // Blank lines and # lines get no answer, so answers pair up with commands, not with input
    // lines.
    if (first == std::string::npos || line[first] == '#') continue;
    if (line.substr(first) == "quit") break;
    nlohmann::json r = Execute(line);
    if (!r.value("ok", false)) ++failures;
    // Bytes that are not valid UTF-8 are replaced; otherwise dump would throw here, outside
    // Execute's try block. endl flushes, so a script waiting on a pipe sees the answer at once.
    out << r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  }
  return failures;
}

}  // namespace Pasture::App
