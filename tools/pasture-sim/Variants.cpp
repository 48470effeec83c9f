/*
 * Turns the text of a variants file into checked overrides, writes a changed copy of the plain
 * tables for one variant, and packs that copy into an assets folder the game can run on.
 * ParseVariants looks at shape and names only; whether a table, row or member exists comes out in
 * ApplyVariant, which has the real tables at hand. MakeAssets packs a folder of plain tables such
 * as ApplyVariant writes, so for a variant it comes second. Failures are returned with the reason
 * in `error`, and files written before a failure stay on disk.
 */
#include "Variants.hpp"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "TablePack.hpp"
#include "engine/resources/Assets.hpp"

namespace Sim {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Names end up as folder names or are matched against file stems, so a slash is refused, and the
// ban on a leading dot rules out "." and "..".
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    // isalnum is undefined for negative values, which a signed char holds for bytes past 127;
    // hence the cast.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  }
  return true;
}

// Override keys are JSON object names and so always text; a row's key becomes text to be compared
// with them. The number 12 and the string "12" both match "12".
std::string KeyText(const ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  return v.dump();
}

// The member a row is keyed by, as the table packer reads it: "key", else "nameId" or "id".
const ordered_json* RowKey(const ordered_json& row) {
  if (!row.is_object()) return nullptr;
  // The order decides: a row with both "key" and "id" is known by "key" alone.
  for (const char* name : {"key", "nameId", "id"}) {
    if (row.contains(name)) return &row[name];
  }
  return nullptr;
}

// "*F" applied to a number or to a decimal string of digits (big numbers stay whole decimals).
bool Scale(ordered_json& value, double factor, std::string& error) {
  // Integers count as numbers too, so this test must come before is_number, or they would turn
  // into floating values. 150 with factor 0.8 stays an integer, 120; halves round away from zero,
  // so 5 with 0.5 gives 3.
  if (value.is_number_integer()) {
    const double scaled = std::round(static_cast<double>(value.get<int64_t>()) * factor);
    // A 64-bit count at most (2^63 is the first double past it).
    if (!(std::fabs(scaled) < 9223372036854775808.0)) {
      error = "the factor takes " + value.dump() + " out of range";
      return false;
    }
    value = static_cast<int64_t>(scaled);
    return true;
  }
  if (value.is_number()) {
    value = value.get<double>() * factor;
    return true;
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    // Plain digits only: "1500" with 0.8 becomes "1200", while "-5", "1.5" and an empty string
    // fall through to the error at the end.
    if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos) {
      const double scaled = static_cast<double>(std::roundl(std::strtold(s.c_str(), nullptr) * factor));
      if (!std::isfinite(scaled)) {
        error = "the factor takes " + s + " out of range";
        return false;
      }
      // Fixed notation keeps a huge result a string of digits; an exponent would no longer pass
      // the digit test above.
      value = fmt::format("{:.0f}", scaled);
      return true;
    }
  }
  error = "a factor applies only to numbers, not " + value.dump();
  return false;
}

// Changes only a member the row already has, so a misspelt name is an error and not a new member.
bool Override(ordered_json& row, const std::string& member, const nlohmann::json& change, std::string& error) {
  if (!row.contains(member)) {
    error = "no member " + member;
    return false;
  }
  if (change.is_string()) {
    const std::string& text = change.get_ref<const std::string&>();
    if (!text.empty() && text[0] == '*') {
      char* end = nullptr;
      const double factor = std::strtod(text.c_str() + 1, &end);
      // strtod leaves `end` at the start for "*" alone and on the x for "*0.8x". It also reads
      // "inf" and "nan", which the finite test refuses. Zero is a valid factor.
      if (end == text.c_str() + 1 || *end != '\0' || !std::isfinite(factor) || factor < 0) {
        error = "bad factor " + text;
        return false;
      }
      return Scale(row[member], factor, error);
    }
  }
  // The two JSON types keep their objects in different containers, so the value crosses over as
  // text. Its type is not compared with the old one's.
  row[member] = ordered_json::parse(change.dump());
  return true;
}

}  // namespace

std::optional<std::vector<Variant>> ParseVariants(const std::string& text, std::string& error) {
  // With exceptions turned off, malformed text gives a discarded value to test for.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    error = "the variants file must be a JSON array";
    return std::nullopt;
  }
  std::vector<Variant> out;
  std::set<std::string> names;
  for (const nlohmann::json& item : doc) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
      error = "every variant needs a \"name\"";
      return std::nullopt;
    }
    Variant v;
    v.name = item["name"].get<std::string>();
    if (!ValidName(v.name)) {
      error = "variant name \"" + v.name + "\" must be letters, digits, '-', '_' or '.'";
      return std::nullopt;
    }
    // Two variants of one name would share an output folder and overwrite each other's results.
    if (!names.insert(v.name).second) {
      error = "two variants are named " + v.name;
      return std::nullopt;
    }
    if (item.contains("tables")) {
      v.tables = item["tables"];
      if (!v.tables.is_object()) {
        error = v.name + ": \"tables\" must be an object of tables";
        return std::nullopt;
      }
      for (const auto& [table, rows] : v.tables.items()) {
        if (!ValidName(table) || !rows.is_object()) {
          error = v.name + ": " + table + " must name a table and hold an object of rows";
          return std::nullopt;
        }
        for (const auto& [key, members] : rows.items()) {
          if (!members.is_object()) {
            error = v.name + ": " + table + " row " + key + " must be an object of members";
            return std::nullopt;
          }
        }
      }
    }
    out.push_back(std::move(v));
  }
  if (out.empty()) {
    error = "the variants file holds no variant";
    return std::nullopt;
  }
  return out;
}

bool ApplyVariant(const Variant& variant, const fs::path& inDir, const fs::path& outDir, std::string& error) {
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    error = outDir.string() + ": " + ec.message();
    return false;
  }
  std::set<std::string> seen;
  for (const fs::directory_entry& entry : fs::directory_iterator(inDir, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string table = entry.path().stem().string();
    std::optional<std::string> text = Engine::Assets::ReadFile(entry.path().string());
    if (!text) {
      error = entry.path().string() + ": cannot be read";
      return false;
    }
    std::string result = *text;
    if (variant.tables.contains(table)) {
      seen.insert(table);
      // The ordered type keeps each row's members in the file's order when the table is written
      // back.
      ordered_json rows = ordered_json::parse(*text, nullptr, false);
      if (rows.is_discarded() || !rows.is_array()) {
        error = table + ": not a JSON array";
        return false;
      }
      for (const auto& [key, members] : variant.tables[table].items()) {
        ordered_json* row = nullptr;
        for (ordered_json& r : rows) {
          // The scan runs to the end, so of several rows with the same key the last one takes the
          // change.
          if (const ordered_json* k = RowKey(r); k && KeyText(*k) == key) row = &r;
        }
        if (!row) {
          error = fmt::format("{}: {} has no row {}", variant.name, table, key);
          return false;
        }
        for (const auto& [member, change] : members.items()) {
          std::string why;
          if (!Override(*row, member, change, why)) {
            error = fmt::format("{}: {} row {}: {}", variant.name, table, key, why);
            return false;
          }
        }
      }
      result = rows.dump(1);
    }
    std::ofstream out(outDir / entry.path().filename(), std::ios::binary | std::ios::trunc);
    out << result;
    if (!out) {
      error = (outDir / entry.path().filename()).string() + ": cannot be written";
      return false;
    }
  }
  // A folder that cannot be opened makes the loop run zero times. This test comes before the one
  // below, which would otherwise blame a missing table.
  if (ec) {
    error = inDir.string() + ": cannot list the folder";
    return false;
  }
  // A table name that matched no file never came up in the loop, so it shows only now, after the
  // other tables are written.
  for (const auto& [table, rows] : variant.tables.items()) {
    if (!seen.count(table)) {
      error = variant.name + ": there is no table " + table;
      return false;
    }
  }
  return true;
}

bool MakeAssets(const fs::path& baseAssets, const fs::path& plainTables, const fs::path& outAssets,
                std::string& error) {
  std::error_code ec;
  fs::create_directories(outAssets / "Data", ec);
  if (ec) {
    error = outAssets.string() + ": " + ec.message();
    return false;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(baseAssets, ec)) {
    // Data must be a real folder here: through a link the packer would write into the base assets.
    if (entry.path().filename() == "Data") continue;
    const fs::path link = outAssets / entry.path().filename();
    // Creating a link fails where an entry already exists, so one from an earlier call goes first.
    // Removing a link leaves its target alone.
    fs::remove(link, ec);
    // A relative target would be resolved from the link's own folder, not from the working folder,
    // hence the absolute path.
    fs::create_symlink(fs::absolute(entry.path()), link, ec);
    if (ec) {
      error = link.string() + ": " + ec.message();
      return false;
    }
  }
  std::ostringstream log, err;
  if (TablePack::Build(baseAssets / "settings.json", plainTables, outAssets / "Data", log, err) != 0) {
    error = "the variant's tables do not pack: " + err.str();
    return false;
  }
  return true;
}

}  // namespace Sim
