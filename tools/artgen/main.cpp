// artgen: draws the game's sprite atlases.
//
//   artgen --out DIR [--only TAG]... [--contact-sheet FILE]
//     writes DIR/<tag>.png and DIR/<tag>.json for every atlas (or only the named ones), and optionally
//     one picture of all their sprites for review.
//   artgen --list    prints every atlas and sprite name

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "Atlas.hpp"
#include "Sprites.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Pasture sprite atlas generator"};
  std::string out, sheet;
  std::vector<std::string> only;
  bool list = false;
  app.add_option("--out", out, "folder for the atlases");
  app.add_option("--only", only, "draw only these atlases");
  app.add_option("--contact-sheet", sheet, "also write one PNG showing every sprite drawn");
  app.add_flag("--list", list, "print the atlases and their sprites and exit");
  CLI11_PARSE(app, argc, argv);

  std::vector<Art::AtlasDef> defs = Art::UiAtlases();
  defs.push_back(Art::AnimalAtlas());
  defs.push_back(Art::BoardAtlas());
  defs.push_back(Art::GuideAtlas());
  if (list) {
    for (const auto& d : defs) {
      std::cout << d.tag << ":";
      for (const auto& s : d.sprites) std::cout << " " << s.name;
      std::cout << "\n";
    }
    return 0;
  }
  if (out.empty() && sheet.empty()) {
    std::cerr << "artgen: give --out and/or --contact-sheet\n";
    return 2;
  }
  std::vector<const Art::AtlasDef*> todo;
  for (const auto& name : only) {
    bool found = false;
    for (const auto& d : defs) {
      if (d.tag == name) {
        todo.push_back(&d);
        found = true;
      }
    }
    if (!found) {
      std::cerr << "artgen: no atlas named \"" << name << "\" (see --list)\n";
      return 2;
    }
  }
  if (only.empty()) {
    for (const auto& d : defs) todo.push_back(&d);
  }

  std::vector<Art::RenderedAtlas> rendered;
  for (const Art::AtlasDef* d : todo) {
    rendered.push_back(Art::Render(*d));
    // Two sprites that came out the same are a recipe mistake (a part that never shows, a copied row).
    if (auto dups = Art::DuplicateSprites(rendered.back()); !dups.empty()) {
      for (const auto& dup : dups) std::cerr << "artgen: atlas " << d->tag << ": sprite " << dup << "\n";
      return 1;
    }
    std::string error;
    if (!out.empty() && !Art::Write(rendered.back(), out, &error)) {
      std::cerr << "artgen: " << error << "\n";
      return 1;
    }
  }
  if (!sheet.empty()) {
    std::string error;
    if (!Art::WriteContactSheet(rendered, sheet, &error)) {
      std::cerr << "artgen: " << error << "\n";
      return 1;
    }
  }
  // Lets leak checkers see a clean exit (the sheet's labels load fonts into cairo's caches).
  rendered.clear();
  cairo_debug_reset_static_data();
  FcFini();
  return 0;
}
