// tablepack: scrambles, unscrambles and checks the game's table files, and builds the shipped Data
// folder from the plain tables of assets-src/tables.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "TablePack.hpp"

int main(int argc, char** argv) {
  CLI::App app{
      "tablepack - the game's table files.\n"
      "A table is a JSON array of row objects, one file per row type (<RowType>.json). The game ships it\n"
      "scrambled: the UTF-8 text is read as UTF-16 code units and unit i is XORed with unit (i mod 8) of\n"
      "an 8-character ASCII key; the same operation scrambles and descrambles."};
  app.footer(
      "The key is the member \"tables.scrambleKey\" of the settings file given with --settings; it is never\n"
      "taken from the command line and never printed.\n"
      "Exit status: 0 on success, 1 when a table or a file is bad, 2 on a usage error.");
  // Exactly one subcommand must be given. The last return of main relies on this: whatever is not
  // one of the first three is build.
  app.require_subcommand(1);

  // CLI11 keeps references to these variables and fills them during parse, so they must live until
  // then. The subcommands can share them because only one runs.
  std::string settings;
  auto addSettings = [&](CLI::App* cmd) {
    cmd->add_option("--settings", settings, "settings file holding \"tables.scrambleKey\"")
        ->required()
        ->check(CLI::ExistingFile);
  };

  std::string in;
  std::string out;
  CLI::App* scramble = app.add_subcommand(
      "scramble", "Scramble the plain JSON table IN into OUT (a UTF-8 byte order mark is dropped).");
  addSettings(scramble);
  scramble->add_option("IN", in, "plain JSON table")->required()->check(CLI::ExistingFile);
  // Has no existence check, since the output may be a new file.
  scramble->add_option("OUT", out, "scrambled output file")->required();

  CLI::App* unscramble =
      app.add_subcommand("unscramble", "Descramble the shipped table IN into plain JSON in OUT.");
  addSettings(unscramble);
  unscramble->add_option("IN", in, "scrambled table")->required()->check(CLI::ExistingFile);
  unscramble->add_option("OUT", out, "plain JSON output file")->required();

  std::vector<std::string> files;
  CLI::App* check = app.add_subcommand(
      "check",
      "Check plain or scrambled tables: UTF-8 text, a JSON array of objects, every row with an integer\n"
      "\"key\" (a string \"key\" in MessageCfg), no duplicate keys; the framework's own tables (AudioCfg,\n"
      "LevelTypeCfg, MessageCfg) must also fit their row types. Problems are printed as FILE: problem.");
  addSettings(check);
  // A required list needs at least one file, so Check is never called from here with none.
  check->add_option("FILE", files, "table files")->required()->check(CLI::ExistingFile);

  std::string outDir;
  std::string inDir;
  CLI::App* build = app.add_subcommand(
      "build",
      "Check every IN_DIR/*.json (they must be plain JSON), then write each scrambled as DIR/<Name>.json.\n"
      "Nothing is written when any table has a problem.");
  addSettings(build);
  build->add_option("--out", outDir, "output folder (created when missing)")->required();
  build->add_option("IN_DIR", inDir, "folder of plain tables")->required()->check(CLI::ExistingDirectory);

  try {
    // Parsed by hand rather than with CLI11_PARSE, which would return the library's own error
    // codes. app.exit prints the help or the error and returns such a code; anything but 0 becomes
    // the 2 promised in the footer.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // --help is a "parse error" that exits with 0
  }

  // A subcommand converts to true when it was given on the command line.
  if (*scramble) return TablePack::Scramble(settings, in, out, std::cout, std::cerr);
  if (*unscramble) return TablePack::Unscramble(settings, in, out, std::cout, std::cerr);
  if (*check) {
    std::vector<std::filesystem::path> paths(files.begin(), files.end());
    return TablePack::Check(settings, paths, std::cout, std::cerr);
  }
  return TablePack::Build(settings, inDir, outDir, std::cout, std::cerr);
}
