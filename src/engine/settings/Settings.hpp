#pragma once
// Installation settings: keys, IVs, scramble keys and server rows live here, never in code.
// The shipped defaults are `<assets>/settings.json` (made from settings/pasture.json at build time);
// an override file merges over them member by member. Values are never logged.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Settings {
 public:
  static Settings& Instance();

  // Replaces everything with the shipped file and, when it exists, the override file merged over it.
  // Returns false (and logs which file, never its content) when the shipped file is missing or invalid.
  bool Load(const std::string& shippedPath, const std::string& overridePath = "");
  // Merges a JSON object over the current settings (tests and --settings).
  void Merge(const nlohmann::json& patch);
  void Reset(nlohmann::json root = nlohmann::json::object());

  // Dotted path lookups ("prefs.aesKey"); nullopt when absent or of another type.
  std::optional<std::string> String(std::string_view path) const;
  std::optional<long long> Int(std::string_view path) const;
  const nlohmann::json* Find(std::string_view path) const;
  const nlohmann::json& Root() const { return root_; }

 private:
  nlohmann::json root_ = nlohmann::json::object();
};

}  // namespace Engine
