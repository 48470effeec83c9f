#pragma once
// The ways a store file turns up damaged, for the tests that bring a store back from its copy.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace PastureTest {

// Inverts every bit of the byte at `at`.
inline void FlipByte(const std::filesystem::path& file, std::streamoff at) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekg(at);
  char c = 0;
  f.get(c);
  f.seekp(at);
  f.put(static_cast<char>(c ^ 0xFF));
}

struct StoreDamage {
  const char* name;
  // Damages the store at `file` (a sound one with entries is there when called).
  std::function<void(const std::filesystem::path& file)> apply;
};

// Damage to the file itself: something unreadable stands where the store was.
inline const std::vector<StoreDamage>& FileDamages() {
  namespace fs = std::filesystem;
  static const std::vector<StoreDamage> damages{
      {"Garbage", [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(3000, 'Z'); }},
      {"Truncated", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
      // The type byte of the prefs table's root page (page 2 of 512 bytes).
      {"FlippedByte", [](const fs::path& file) { FlipByte(file, 512); }},
      {"Folder",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       }},
  };
  return damages;
}

// FileDamages, and links in the store's place that lead nowhere.
inline const std::vector<StoreDamage>& StoreDamages() {
  namespace fs = std::filesystem;
  static const std::vector<StoreDamage> damages = [] {
    std::vector<StoreDamage> all = FileDamages();
    all.insert(all.end(), {
      // A link that leads nowhere holds nothing, but replacing it with a fresh store would let that
      // store's first copy replace the progress kept beside it.
      {"LinkLoop",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_symlink(file.filename(), file);
       }},
      {"DanglingLink",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_symlink("elsewhere/prefs.db", file);
       }},
    });
    return all;
  }();
  return damages;
}

}  // namespace PastureTest
