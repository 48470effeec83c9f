// Arbitrary bytes as a downloaded picture pack named img_zip_3, unpacked beside files named like the
// game's own. Oracles: the table check and the unpacker agree; an accepted pack unpacks to exactly its
// table (every file, byte for byte, nothing else), all of it inside img_zip_3/; a refused pack leaves
// the destination as it was; the game's files are never touched.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log/Log.hpp"
#include "gift/packs/UPKFolder.hpp"

namespace fs = std::filesystem;
using GameGift::RemoteData::ReadUpkTable;
using GameGift::RemoteData::UPKFolder;

namespace {

fs::path g_dest;
constexpr const char* kPackName = "img_zip_3";
// Planted in the destination before every run, as a player's data folder holds them.
constexpr const char* kGameFiles[] = {"prefs.db", "settings.json", "device-id", "crashes/report.txt", "moved-aside/prefs.db"};

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void PlantGameFiles() {
  for (const char* name : kGameFiles) {
    const fs::path file = g_dest / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "game:" << name;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Engine::Log::SetLevel(Engine::LogLevel::Off);
  std::string pattern = (fs::temp_directory_path() / "fuzz-upk-XXXXXX").string();
  Check(::mkdtemp(pattern.data()) != nullptr);
  g_dest = pattern;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dest, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string pack(reinterpret_cast<const char*>(data), size);
  PlantGameFiles();
  const auto table = ReadUpkTable(pack, kPackName);
  int64_t last = 0;
  bool completed = false;
  const bool ok = UPKFolder::UnPackFolder(
      pack, g_dest.string() + "/",
      [&](int64_t total, int64_t written) {
        Check(table && total == table->totalSize && written > last && written <= total);
        last = written;
      },
      [&] { completed = true; }, kPackName).ok();
  Check(completed == ok);
  if (!table) Check(!ok);
  for (const char* name : kGameFiles) Check(Read(g_dest / name) == std::string("game:") + name);
  std::size_t files = 0;
  const fs::path packFolder = g_dest / kPackName;
  if (fs::exists(fs::symlink_status(packFolder))) {
    for (auto it = fs::recursive_directory_iterator(packFolder); it != fs::recursive_directory_iterator(); ++it) {
      Check(!it->is_symlink());
      if (it->is_regular_file()) ++files;
    }
  }
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(g_dest)) {
    (void)entry;
    ++entries;
  }
  // Besides the game's three files and two folders, only the pack's own folder, when one was accepted.
  Check(entries == 5 + (ok && !table->files.empty() ? 1 : 0));
  if (ok) {
    Check(files == table->files.size());
    for (const auto& f : table->files) {
      Check(f.path.starts_with(std::string(kPackName) + "/"));
      Check(Read(g_dest / f.path) == pack.substr(static_cast<std::size_t>(f.startPos), static_cast<std::size_t>(f.size)));
    }
  } else {
    Check(files == 0);
  }
  for (const auto& entry : fs::directory_iterator(g_dest)) fs::remove_all(entry.path());
  return 0;
}
