// sfxgen: writes the game's sound clips as 16-bit PCM WAV files.
//
//   sfxgen --out DIR [--only NAME]...   writes DIR/<name>.wav for every clip (or only the named ones)
//   sfxgen --list                       prints the clip names

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Clips.hpp"
#include "engine/audio/Wav.hpp"

// A run has three stages: options, choice of clips, then one synthesise, convert and write pass
// for each clip. Exit code 2 means a missing folder or a wrong clip name, 1 a disk failure.
int main(int argc, char** argv) {
  CLI::App app{"Pasture sound clip generator"};
  std::string out;
  std::vector<std::string> only;
  bool list = false;
  app.add_option("--out", out, "folder for the WAV files");
  app.add_option("--only", only, "generate only these clips");
  app.add_flag("--list", list, "print the clip names and exit");
  CLI11_PARSE(app, argc, argv);

  if (list) {
    for (const auto& r : Sfx::Recipes()) std::cout << r.name << "\t" << r.what << "\n";
    return 0;
  }
  if (out.empty()) {
    std::cerr << "sfxgen: --out is required\n";
    return 2;
  }
  // Holds pointers, so the recipes must stay where they are until the last clip is written.
  std::vector<const Sfx::ClipRecipe*> todo;
  if (only.empty()) {
    for (const auto& r : Sfx::Recipes()) todo.push_back(&r);
  } else {
    // Names are resolved before the disk is touched, so one misspelt name stops the run with
    // nothing written.
    for (const auto& name : only) {
      const Sfx::ClipRecipe* r = Sfx::FindRecipe(name);
      if (!r) {
        std::cerr << "sfxgen: no clip named \"" << name << "\" (see --list)\n";
        return 2;
      }
      todo.push_back(r);
    }
  }
  std::error_code ec;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::cerr << "sfxgen: cannot create " << out << ": " << ec.message() << "\n";
    return 1;
  }
  for (const Sfx::ClipRecipe* r : todo) {
    Sfx::Buffer b = r->make();
    std::vector<int16_t> pcm = Sfx::ToPcm16(b);
    std::string bytes = Engine::EncodeWav16(pcm, Sfx::kRate, b.channels);
    std::filesystem::path file = std::filesystem::path(out) / (r->name + ".wav");
    std::ofstream f(file, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream false, so this test covers it too. Clips written
    // earlier stay on disk.
    if (!f) {
      std::cerr << "sfxgen: cannot write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
