#pragma once
// Table variants for balance sweeps: a JSON file of named overrides of the plain tables, turned into a runtime assets
// folder per variant (the shipped one with only its tables replaced), so each variant is played by the real game
// exactly as a build with those tables would play.
//
// The file, with one variant in which level 12 costs 20 % less:
//   [{"name": "cheaper-12", "tables": {"AnimalTypeCfg": {"12": {"baseCost": "*0.8"}}}}, ...]
// A row is picked by its key (its "key", "nameId" or "id" member, as the table packer reads it); a member's new value
// is either the value itself or, as a string "*F", the old value times F (numbers and decimal-string big numbers
// alike). A variant with no "tables" is the shipped game, the baseline to compare with.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

struct Variant {
  std::string name;  // letters, digits, '-', '_' and '.': it names the variant's output folder
  nlohmann::json tables = nlohmann::json::object();
};

// The variants of a file's text; nullopt with the reason in `error` (a malformed file, a bad name, a duplicate name).
std::optional<std::vector<Variant>> ParseVariants(const std::string& text, std::string& error);

// Applies a variant's overrides to the plain tables of `inDir`, writing every table to `outDir`; false with the reason
// (a table, row or member that does not exist, a factor on a non-number).
bool ApplyVariant(const Variant& variant, const std::filesystem::path& inDir, const std::filesystem::path& outDir,
                  std::string& error);

// A runtime assets folder at `outAssets`: every entry of `baseAssets` linked, except the tables, which are scrambled
// from `plainTables` with the key of the base assets' settings.
bool MakeAssets(const std::filesystem::path& baseAssets, const std::filesystem::path& plainTables,
                const std::filesystem::path& outAssets, std::string& error);

}  // namespace Sim
