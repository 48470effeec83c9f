#pragma once
// The work of `tablepack`: checking, scrambling and unscrambling table files with the key of a
// settings file, and building the shipped Data folder. The command line lives in main.cpp.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TablePack {

// "tables.scrambleKey" of a settings file; nullopt with a reason (never the key) in `error`.
std::optional<std::string> ReadKey(const std::filesystem::path& settingsFile, std::string& error);

enum class Form { Plain, Scrambled };

struct CheckResult {
  std::optional<Form> form;           // nullopt when the text is neither
  std::size_t rows = 0;
  std::string plain;                  // the plain JSON text (descrambled when needed, BOM removed)
  std::vector<std::string> problems;  // empty = the table is good
};

// Checks one table file's bytes. The file's stem names the table: "MessageCfg" rows are keyed by a
// string "key", every other table by an integer "key" (or "id" / "nameId" when the first row has no
// "key" but one of those); the framework's own tables are also mapped
// onto their row types. The text may be plain JSON or scrambled with `key`.
CheckResult CheckTable(std::string_view tableName, std::string_view bytes, std::string_view key);

// The XOR of the scrambling on a whole file. `text` must be valid UTF-8; a UTF-8 byte order mark is
// dropped first (the runtime reads no BOM).
std::optional<std::string> Transform(std::string_view text, std::string_view key, std::string& error);

// The commands; messages go to `out` / `err`, the result is the process exit code.
int Scramble(const std::filesystem::path& settings, const std::filesystem::path& in,
             const std::filesystem::path& out, std::ostream& log, std::ostream& err);
int Unscramble(const std::filesystem::path& settings, const std::filesystem::path& in,
               const std::filesystem::path& out, std::ostream& log, std::ostream& err);
int Check(const std::filesystem::path& settings, const std::vector<std::filesystem::path>& files, std::ostream& log,
          std::ostream& err);
int Build(const std::filesystem::path& settings, const std::filesystem::path& inDir,
          const std::filesystem::path& outDir, std::ostream& log, std::ostream& err);

}  // namespace TablePack
