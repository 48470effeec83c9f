#pragma once
// The automation driver: one command per input line, one JSON object per output line.

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Application.hpp"

namespace Pasture::App {

class Driver {
 public:
  explicit Driver(Application& app);

  // Runs one command line and returns its answer ({"ok":true,...} or {"ok":false,"error":...}).
  nlohmann::json Execute(const std::string& line);
  // Reads commands until end of input or "quit"; returns the number of failed commands.
  int Run(std::istream& in, std::ostream& out);

  using Command = std::function<nlohmann::json(const std::vector<std::string>& args)>;
  // Later modules add their commands (state, tap, drag, screenshot, ...).
  static void AddCommand(const std::string& name, Command command);
  // The arguments `help` shows for a command ("ground:I ground:J").
  static void AddUsage(const std::string& name, const std::string& usage);
  // Asked before a registered command runs: an error text refuses it (the game is still loading).
  using Gate = std::function<std::optional<std::string>(const std::string& name, const std::vector<std::string>& args)>;
  static void SetGate(Gate gate);

  static nlohmann::json Ok(nlohmann::json extra = nlohmann::json::object());
  static nlohmann::json Fail(const std::string& error);

 private:
  nlohmann::json Builtin(const std::string& name, const std::vector<std::string>& args, bool& handled);
  Application& app_;
};

// Splits a command line into words; double quotes group words, backslash escapes inside quotes.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace Pasture::App
