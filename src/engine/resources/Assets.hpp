#pragma once
// Where the shipped assets live and how a resource path (relative, without extension) maps to a file.

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Assets {

// The assets root: PASTURE_ASSETS when set, else "assets" beside the running program.
const std::string& Root();
void SetRoot(std::string root);

// The file for `path` + the first extension that exists (".json", ".txt", ".bytes", then none).
std::optional<std::string> Resolve(std::string_view path, std::string_view suffix = "");
// The whole text of a text asset ("Data/SeatCfg"), or nullopt when there is no such file.
std::optional<std::string> LoadText(std::string_view path);

// A plain file anywhere (not under the assets root).
std::optional<std::string> ReadFile(const std::string& file);

}  // namespace Engine::Assets
