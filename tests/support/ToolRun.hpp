/*
 * Start builds a shell command from the path Beside finds and the quoted arguments, drains its
 * output, then reaps it; Read loads a file whole, as raw bytes.
 */
#pragma once
// Runs a tool built beside the test program (tablepack, artgen, sfxgen) and collects its exit status
// and output.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ToolTest {

struct Run {
  // Stays -1 when the pipe cannot open, and is -1 when the shell does not exit normally.
  int status = -1;
  std::string output;  // stdout and stderr
};

inline std::filesystem::path Beside(const std::string& tool) {
  std::array<char, 4096> buf{};
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // The bare name leaves the lookup to the shell's PATH.
  if (n <= 0) return tool;
  return std::filesystem::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path() / tool;
}

inline std::string Quote(const std::string& arg) {
  std::string out = "'";
  // Closes the quotes, adds an escaped quote and reopens them: a'b becomes 'a'\''b'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline Run Start(const std::string& tool, const std::vector<std::string>& args) {
  std::string command = Quote(Beside(tool).string());
  for (const std::string& arg : args) command += " " + Quote(arg);
  // The pipe carries stdout alone, so stderr is folded into it.
  command += " 2>&1";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace ToolTest
