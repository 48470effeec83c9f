/*
 * Holds the settings as one JSON tree: Load fills it from the shipped file and patches the
 * override over it, and Merge patches it further. String and Int look up through Find and add a
 * type check. Load, Merge and Reset each leave an object at the root.
 */
#include "engine/settings/Settings.hpp"

#include <filesystem>
#include <fstream>

#include "engine/log/Log.hpp"

namespace Engine {
namespace {

std::optional<nlohmann::json> ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    // A merge patch that is not an object would replace the whole tree, so such files are refused
    // here.
    if (!j.is_object()) return std::nullopt;
    return j;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

Settings& Settings::Instance() {
  static Settings settings;
  return settings;
}

bool Settings::Load(const std::string& shippedPath, const std::string& overridePath) {
  auto shipped = ReadJsonFile(shippedPath);
  if (!shipped) {
    Log::Error("settings: cannot read {} (missing or not a JSON object)", shippedPath);
    root_ = nlohmann::json::object();
    return false;
  }
  root_ = std::move(*shipped);
  if (!overridePath.empty() && std::filesystem::exists(overridePath)) {
    if (auto patch = ReadJsonFile(overridePath)) {
      // Objects merge recursively, arrays are replaced whole, and a null in the patch removes the
      // member.
      root_.merge_patch(*patch);
    } else {
      Log::Error("settings: ignoring override {} (not a JSON object)", overridePath);
    }
  }
  return true;
}

void Settings::Merge(const nlohmann::json& patch) {
  if (patch.is_object()) root_.merge_patch(patch);
}

void Settings::Reset(nlohmann::json root) { root_ = root.is_object() ? std::move(root) : nlohmann::json::object(); }

// Walks one object level per dotted part: "prefs.aesKey" finds "prefs" in the root, then "aesKey"
// inside it. An empty path gives the root. The pointer refers into root_, so don't keep it across
// Load, Merge or Reset.
const nlohmann::json* Settings::Find(std::string_view path) const {
  const nlohmann::json* node = &root_;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string part(path.substr(0, dot));
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return node;
}

std::optional<std::string> Settings::String(std::string_view path) const {
  const nlohmann::json* n = Find(path);
  if (!n || !n->is_string()) return std::nullopt;
  return n->get<std::string>();
}

std::optional<long long> Settings::Int(std::string_view path) const {
  const nlohmann::json* n = Find(path);
  // Accepts signed and unsigned integers; 3.0 is a float and gives nullopt.
  if (!n || !n->is_number_integer()) return std::nullopt;
  return n->get<long long>();
}

}  // namespace Engine
