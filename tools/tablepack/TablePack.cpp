/*
 * Turns JSON tables into scrambled ones and back, and checks a table's rows and keys before it is
 * built into the output folder. The commands share one path: take the key from the settings file,
 * read a table's bytes, test or transform them, then write the result. Scrambling and unscrambling
 * are the same XOR step, so the code tells the two forms apart by which one parses as JSON.
 * Helpers hand failures up as an empty optional or false with an error string, and the commands
 * print it and return 1.
 */
#include "TablePack.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "framework/config/AudioCfg.hpp"
#include "framework/config/LevelTypeCfg.hpp"
#include "framework/config/MessageCfg.hpp"
#include "framework/config/RowMapper.hpp"
#include "framework/config/TableCodec.hpp"

namespace TablePack {
namespace fs = std::filesystem;
namespace codec = Common::GameCore::TableCodec;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The one table whose rows are keyed by strings. The name is compared exactly, so a file stem that
// differs in case is held to the integer rule instead.
constexpr std::string_view kMessageTable = "MessageCfg";

// Binary mode keeps line ends and a leading BOM as they are on disk, so the checks and the XOR
// work on the real bytes. An empty file gives an empty string, not nullopt; it fails later, when
// it does not parse.
std::optional<std::string> ReadAll(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes through a temporary file so that a failed run never leaves half a table behind.
bool WriteAll(const fs::path& file, std::string_view bytes, std::string& error) {
  std::error_code ec;
  // A failure here needs no check of its own: without the folder, the temporary file below cannot
  // be opened and that is reported.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  fs::path temp = file;
  // "AudioCfg.json" is first written as "AudioCfg.json.tmp" in the same folder, so the rename
  // stays on one file system.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = fmt::format("{}: cannot be written", file.string());
      return false;
    }
  }
  // The block above has closed the stream by now. An old table of that name stays in place until
  // this rename replaces it.
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = fmt::format("{}: cannot be written", file.string());
    return false;
  }
  return true;
}

// Returns a view into the caller's bytes, so those must outlive it. Text shorter than three bytes
// simply does not match, because substr stops at the end.
std::string_view WithoutBom(std::string_view text) {
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

// Makes a parse failure an ordinary result, so callers can try a text as JSON and go on to the
// next form.
std::optional<nlohmann::json> Parse(std::string_view text, std::string& error) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    std::string_view what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string_view::npos) what.remove_prefix(bracket + 2);
    error = std::string(what);
    return std::nullopt;
  }
}

// dump() would put quotes round a string key, so strings are taken as they are and the number 12
// becomes "12".
std::string KeyText(const nlohmann::json& key) { return key.is_string() ? key.get<std::string>() : key.dump(); }

// The framework's tables are also mapped onto their row types, so a member of the wrong type is
// caught at build time rather than when the game first reads the table.
using Mapper = std::function<Engine::Status(std::string_view)>;

// The rows are filled only to learn whether they can be; they are dropped and the Status alone is
// returned.
template <class Row>
Mapper MapperOf() {
  return [](std::string_view json) {
    std::vector<Row> rows;
    return Common::GameCore::MapJsonRows(json, rows);
  };
}

// std::less<> lets the map be searched with a string_view without building a std::string. A table
// that is not listed here gets the key checks of CheckRows and no type check.
const std::map<std::string, Mapper, std::less<>>& KnownRowTypes() {
  static const std::map<std::string, Mapper, std::less<>> known = {
      {"AudioCfg", MapperOf<Common::GameCore::Config::Data::AudioCfg>()},
      {"LevelTypeCfg", MapperOf<Common::GameCore::LevelTypeCfg>()},
      {"MessageCfg", MapperOf<Common::GameCore::MessageCfg>()},
  };
  return known;
}

// Collects problems rather than stopping at the first, so one run lists every bad row. The row
// count is set only when the document is an array.
void CheckRows(std::string_view tableName, const nlohmann::json& doc, CheckResult& result) {
  if (!doc.is_array()) {
    result.problems.push_back("the table is not a JSON array");
    return;
  }
  const bool byString = tableName == kMessageTable;
  // The key member is "key" unless the table names its rows' keys otherwise ("id", or "nameId" for
  // the animal levels); the first row decides and every row must then use the same member.
  std::string keyName = "key";
  // With a first row of {"id": 5} the key member becomes "id"; if it has both "id" and "nameId",
  // "id" wins. An empty table or a first row that is no object leaves "key".
  if (!doc.empty() && doc.front().is_object() && !doc.front().contains("key")) {
    for (const char* alt : {"id", "nameId"}) {
      if (doc.front().contains(alt)) {
        keyName = alt;
        break;
      }
    }
  }
  std::unordered_map<std::string, std::size_t> firstRow;  // key text -> 1-based row
  std::size_t number = 0;
  for (const nlohmann::json& row : doc) {
    // Counted before the checks can skip the row, so the numbers in the messages are positions in
    // the file, from 1.
    ++number;
    if (!row.is_object()) {
      result.problems.push_back(fmt::format("row {} is not an object", number));
      continue;
    }
    auto key = row.find(keyName);
    if (key == row.end()) {
      result.problems.push_back(fmt::format("row {} has no \"{}\"", number, keyName));
      continue;
    }
    if (byString) {
      if (!key->is_string() || key->get_ref<const std::string&>().empty()) {
        result.problems.push_back(fmt::format("row {}: \"{}\" must be a non-empty string", number, keyName));
        continue;
      }
    } else {
      // The JSON library stores a parsed non-negative integer as unsigned and a negative one as
      // signed, so each kind has its own range test. 2147483648 is unsigned and too large,
      // -2147483648 just fits, and 1.0 is a float and fails both.
      const bool fits = (key->is_number_integer() && !key->is_number_unsigned() &&
                         key->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                         key->get<std::int64_t>() <= std::numeric_limits<int>::max()) ||
                        (key->is_number_unsigned() && key->get<std::uint64_t>() <= std::numeric_limits<int>::max());
      if (!fits) {
        result.problems.push_back(
            fmt::format("row {}: \"{}\" must be a 32-bit integer, not {}", number, keyName, key->dump()));
        continue;
      }
    }
    const std::string text = KeyText(*key);
    // try_emplace keeps the first row of a key, so a key in rows 2, 5 and 9 is reported as 2 and
    // 5, then as 2 and 9.
    auto [it, fresh] = firstRow.try_emplace(text, number);
    if (!fresh) result.problems.push_back(fmt::format("duplicate key {} in rows {} and {}", text, it->second, number));
  }
  result.rows = number;
}

}  // namespace

std::optional<std::string> ReadKey(const fs::path& settingsFile, std::string& error) {
  std::optional<std::string> text = ReadAll(settingsFile, error);
  if (!text) return std::nullopt;
  std::string parseError;
  std::optional<nlohmann::json> doc = Parse(*text, parseError);
  // Broken JSON adds the parser's reason to the message; valid JSON of another type, such as an
  // array, leaves parseError empty and adds nothing.
  if (!doc || !doc->is_object()) {
    error = fmt::format("{}: not a JSON object{}", settingsFile.string(), parseError.empty() ? "" : ": " + parseError);
    return std::nullopt;
  }
  auto tables = doc->find("tables");
  // The order matters: operator[] on a non-const object would insert a missing member as null, so
  // contains() has to come first.
  if (tables == doc->end() || !tables->is_object() || !tables->contains("scrambleKey") ||
      !(*tables)["scrambleKey"].is_string()) {
    error = fmt::format("{}: no string \"tables.scrambleKey\"", settingsFile.string());
    return std::nullopt;
  }
  std::string key = (*tables)["scrambleKey"].get<std::string>();
  if (!codec::IsTableKey(key)) {
    error = fmt::format("{}: \"tables.scrambleKey\" must be {} ASCII characters", settingsFile.string(),
                        codec::kKeyLength);
    return std::nullopt;
  }
  return key;
}

// Works on a copy and leaves the caller's text alone. Since XOR undoes itself, the same call
// serves both directions.
std::optional<std::string> Transform(std::string_view text, std::string_view key, std::string& error) {
  std::string out(WithoutBom(text));
  if (Engine::Status scrambled = codec::ScrambleInPlace(out, key); !scrambled) {
    error = scrambled.error();
    return std::nullopt;
  }
  return out;
}

// Goes from the cheapest doubt to the finest: valid UTF-8, then plain or scrambled, then rows and
// keys, then the row type. The first two end the check at once, as there is nothing to look at
// after them.
CheckResult CheckTable(std::string_view tableName, std::string_view bytes, std::string_view key) {
  CheckResult result;
  std::string error;
  const std::string_view text = WithoutBom(bytes);
  if (!codec::Utf16Length(text)) {
    // The codec runs on a throwaway copy just to obtain its reason for refusing the text.
    std::string copy(text);
    result.problems.push_back("not UTF-8 text: " + codec::ScrambleInPlace(copy, key).error());
    return result;
  }
  // A scrambled table could in theory start like JSON, so decide by what parses.
  std::string plainError;
  std::optional<nlohmann::json> doc = Parse(text, plainError);
  if (doc) {
    result.form = Form::Plain;
    result.plain = std::string(text);
  } else {
    std::optional<std::string> descrambled = Transform(text, key, error);
    std::string scrambledError;
    if (descrambled) doc = Parse(*descrambled, scrambledError);
    // Covers both a text the codec refused and one that did not descramble to JSON. The form stays
    // empty, which marks the text as neither.
    if (!doc) {
      result.problems.push_back(
          fmt::format("neither plain JSON ({}) nor scrambled with the settings' key", plainError));
      return result;
    }
    result.form = Form::Scrambled;
    result.plain = std::move(*descrambled);
  }
  CheckRows(tableName, *doc, result);
  // The mapper runs only on rows that passed so far, so a row with a bad key is not reported a
  // second time in other words.
  if (result.problems.empty()) {
    const auto& known = KnownRowTypes();
    if (auto mapper = known.find(tableName); mapper != known.end()) {
      if (Engine::Status mapped = mapper->second(result.plain); !mapped) {
        result.problems.push_back(fmt::format("does not fit the {} rows: {}", tableName, mapped.error()));
      }
    }
  }
  return result;
}

namespace {

// The flag chooses which side must be JSON, the input when scrambling or the output when
// unscrambling, and the words of the log. Rows are not checked here, so a table with duplicate
// keys can still be converted.
int TransformFile(const fs::path& settings, const fs::path& in, const fs::path& out, bool scramble,
                  std::ostream& log, std::ostream& err) {
  std::string error;
  std::optional<std::string> key = ReadKey(settings, error);
  if (!key) {
    err << "tablepack: " << error << '\n';
    return 1;
  }
  std::optional<std::string> bytes = ReadAll(in, error);
  if (!bytes) {
    err << "tablepack: " << error << '\n';
    return 1;
  }
  std::optional<std::string> result = Transform(*bytes, *key, error);
  if (!result) {
    err << "tablepack: " << in.string() << ": not UTF-8 text: " << error << '\n';
    return 1;
  }
  // Guard against scrambling twice (which unscrambles) and against a wrong key.
  std::string parseError;
  if (scramble && !Parse(WithoutBom(*bytes), parseError)) {
    err << "tablepack: " << in.string() << ": not plain JSON (" << parseError
        << "); is it scrambled already? use unscramble\n";
    return 1;
  }
  if (!scramble && !Parse(*result, parseError)) {
    err << "tablepack: " << in.string() << ": does not descramble to JSON with the settings' key (" << parseError
        << ")\n";
    return 1;
  }
  if (!WriteAll(out, *result, error)) {
    err << "tablepack: " << error << '\n';
    return 1;
  }
  log << (scramble ? "scrambled " : "unscrambled ") << in.string() << " -> " << out.string() << '\n';
  return 0;
}

// The form can be read without a test in the ok line, because CheckTable adds a problem whenever
// it leaves the form empty.
void Report(const fs::path& file, const CheckResult& result, std::ostream& log, std::ostream& err) {
  for (const std::string& problem : result.problems) err << file.string() << ": " << problem << '\n';
  if (result.problems.empty()) {
    log << file.string() << ": ok, " << result.rows << " rows ("
        << (result.form == Form::Plain ? "plain" : "scrambled") << ")\n";
  }
}

}  // namespace

int Scramble(const fs::path& settings, const fs::path& in, const fs::path& out, std::ostream& log,
             std::ostream& err) {
  return TransformFile(settings, in, out, true, log, err);
}

int Unscramble(const fs::path& settings, const fs::path& in, const fs::path& out, std::ostream& log,
               std::ostream& err) {
  return TransformFile(settings, in, out, false, log, err);
}

namespace {

// Reads and checks one table file and reports it; nullopt (reported) when it cannot be read. A table
// that must be plain (a build source) counts a scrambled one as a problem.
std::optional<CheckResult> CheckFile(const fs::path& file, std::string_view key, bool mustBePlain, std::ostream& log,
                                     std::ostream& err) {
  std::string error;
  std::optional<std::string> bytes = ReadAll(file, error);
  if (!bytes) {
    err << "tablepack: " << error << '\n';
    return std::nullopt;
  }
  // The stem drops the folder and the last extension: "Data/MessageCfg.json" is checked as
  // "MessageCfg".
  CheckResult result = CheckTable(file.stem().string(), *bytes, key);
  // Added before Report, so it is printed with the rest and makes the caller count the file as
  // bad.
  if (mustBePlain && result.form == Form::Scrambled) result.problems.push_back("is scrambled; the sources must be plain JSON");
  Report(file, result, log, err);
  return result;
}

}  // namespace

int Check(const fs::path& settings, const std::vector<fs::path>& files, std::ostream& log, std::ostream& err) {
  std::string error;
  std::optional<std::string> key = ReadKey(settings, error);
  if (!key) {
    err << "tablepack: " << error << '\n';
    return 1;
  }
  bool ok = true;
  for (const fs::path& file : files) {
    // Called on its own line, not inside the && below, so the remaining files are still checked
    // and reported after a failure.
    std::optional<CheckResult> result = CheckFile(file, *key, false, log, err);
    ok = ok && result && result->problems.empty();
  }
  return ok ? 0 : 1;
}

int Build(const fs::path& settings, const fs::path& inDir, const fs::path& outDir, std::ostream& log,
          std::ostream& err) {
  std::string error;
  std::optional<std::string> key = ReadKey(settings, error);
  if (!key) {
    err << "tablepack: " << error << '\n';
    return 1;
  }
  std::error_code ec;
  std::vector<fs::path> inputs;
  // A folder that cannot be opened gives an empty loop and sets ec, which is tested afterwards.
  // Subfolders are not entered.
  for (const fs::directory_entry& entry : fs::directory_iterator(inDir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") inputs.push_back(entry.path());
  }
  if (ec) {
    err << "tablepack: " << inDir.string() << ": cannot list the folder\n";
    return 1;
  }
  // The order of a directory listing is unspecified; sorting keeps the reports and the writing in
  // the same order on each run.
  std::sort(inputs.begin(), inputs.end());

  // Everything is checked before anything is written: a bad table fails the build with no output.
  struct Ready {
    fs::path out;
    std::string scrambled;
  };
  std::vector<Ready> ready;
  bool ok = true;
  for (const fs::path& file : inputs) {
    std::optional<CheckResult> result = CheckFile(file, *key, true, log, err);
    if (!result || !result->problems.empty()) {
      ok = false;
      continue;
    }
    // The plain text from the check is used again, already without its BOM, so the file is not
    // read twice.
    std::optional<std::string> scrambled = Transform(result->plain, *key, error);
    if (!scrambled) {
      err << file.string() << ": " << error << '\n';
      ok = false;
      continue;
    }
    ready.push_back({outDir / file.filename(), std::move(*scrambled)});
  }
  if (!ok) {
    err << "tablepack: nothing written\n";
    return 1;
  }
  for (const Ready& table : ready) {
    if (!WriteAll(table.out, table.scrambled, error)) {
      err << "tablepack: " << error << '\n';
      return 1;
    }
  }
  // A folder without .json files also ends here, with 0 tables and exit code 0.
  log << "tablepack: " << ready.size() << " tables -> " << outDir.string() << '\n';
  return 0;
}

}  // namespace TablePack
