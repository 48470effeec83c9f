/*
 * Maps resource paths to files below one process-wide root and reads them whole. LoadText passes
 * its path to Resolve, which filters it and probes a list of extensions, and hands the hit to
 * ReadFile. The root is worked out on first use, and SetRoot changes later lookups only.
 */
#include "engine/resources/Assets.hpp"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine::Assets {
namespace {

std::string DefaultRoot() {
  if (const char* env = std::getenv("PASTURE_ASSETS"); env && *env) return env;
  std::array<char, 4096> buf{};
  // readlink adds no terminator, so the string is cut at the returned length; on failure n is -1
  // and the relative folder below is used.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n > 0) return (std::filesystem::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path() / "assets").string();
  return "assets";
}

std::string& RootRef() {
  static std::string root = DefaultRoot();
  return root;
}

bool IsSafeRelative(std::string_view path) {
  // Resource paths come from tables and templates: keep them inside the assets root.
  if (path.empty() || path.front() == '/') return false;
  std::filesystem::path p{std::string(path)};
  for (const auto& part : p) {
    // Whole components are compared: "a/../b" is refused, "a..b" passes.
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

const std::string& Root() { return RootRef(); }
void SetRoot(std::string root) { RootRef() = std::move(root); }

std::optional<std::string> Resolve(std::string_view path, std::string_view suffix) {
  std::string rel = std::string(path) + std::string(suffix);
  if (!IsSafeRelative(rel)) return std::nullopt;
  std::filesystem::path base = std::filesystem::path(Root()) / rel;
  static const std::array<const char*, 4> exts{".json", ".txt", ".bytes", ""};
  std::error_code ec;
  for (const char* ext : exts) {
    std::filesystem::path candidate = base;
    // Appended, not replaced, so "Cfg.v2" is tried as "Cfg.v2.json".
    candidate += ext;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::string> LoadText(std::string_view path) {
  auto file = Resolve(path);
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

}  // namespace Engine::Assets
