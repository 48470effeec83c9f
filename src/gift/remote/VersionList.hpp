#pragma once
// Reading the configuration server's answers for the gift module: which version entry applies, the
// module's switch for the user kind, and which server configuration holds each of the eleven tables.
// Pure functions over the answer texts, so they can be tested and fuzzed without a server.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace GameGift::RemoteData {

// The version-entry members naming the tables' configurations, in injection order (GameListCfg,
// GameGoodsCfg, GameSkinCfg, GameChipStageCfg, GameChipItemCfg, GameChipNumCfg, GameChipRewardCfg,
// GameChipOrderCfg, GameSystemCfg, GameAssetsCfg, GameLanguageCfg).
inline constexpr std::array<std::string_view, 11> kTableMembers = {
    "gameList",       "gameGoods",     "gameSkin",   "gameChipStage", "gameChipItem", "gameChipNum",
    "gameChipReward", "gameChipOrder", "gameSystem", "gameAssets",    "gameLanguage"};

// Index of the entry for `versionCode`: the one before the first entry whose "versionCode" is
// greater, or 0 when the first one already is. Entries without a usable "versionCode" count as 0.
size_t FindCurrentVersion(const nlohmann::json& entries, int versionCode);

struct VersionPick {
  bool switchOn = false;
  // Configuration name per table (kTableMembers order); empty when the entry names none.
  std::array<std::string, 11> configNames;
};

// The pick from the body of the "game_version" request. nullopt (reason in `error`) when the body, its
// "game_version" text or the array inside it cannot be read, or the array is empty. An entry whose
// "giftSwitch" is unreadable keeps the switch equal to `isBuyUser` (reason in `switchError`).
std::optional<VersionPick> ReadVersionAnswer(std::string_view body, int versionCode, bool isBuyUser,
                                             std::string* error = nullptr, std::string* switchError = nullptr);

// Injects every table the body of the tables request carries (the members named by `configNames`,
// each a string holding the table's JSON array). Returns how many tables were replaced; a body that
// is not a JSON object injects nothing.
int InjectTables(std::string_view body, const std::array<std::string, 11>& configNames);

}  // namespace GameGift::RemoteData
