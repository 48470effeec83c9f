// Arbitrary bytes as a downloaded picture pack. Oracles: the table check and the unpacker agree; an
// accepted pack unpacks to exactly its table (every file, byte for byte, nothing else); a refused
// pack leaves the destination empty.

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

// One scratch directory serves the whole process: the initializer creates it, each input must
// leave it empty, and the exit handler removes it.
fs::path g_dest;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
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
  const auto table = ReadUpkTable(pack);
  // Starts at zero, so the first progress report must already be above 0 and each later one higher
  // than the one before; for a total of 10, reports 4 then 10 pass, 4 then 4 abort.
  int64_t last = 0;
  bool completed = false;
  const bool ok = UPKFolder::UnPackFolder(
      pack, g_dest.string() + "/",
      [&](int64_t total, int64_t written) {
        Check(table && total == table->totalSize && written > last && written <= total);
        last = written;
      },
      [&] { completed = true; });
  Check(completed == ok);
  if (!table) Check(!ok);
  std::size_t files = 0;
  for (auto it = fs::recursive_directory_iterator(g_dest); it != fs::recursive_directory_iterator(); ++it) {
    // Tested before is_regular_file, which follows links and would count a link to a file as a
    // file.
    Check(!it->is_symlink());
    if (it->is_regular_file()) ++files;
  }
  if (ok) {
    // Success without a table has already aborted above, so table is set here.
    Check(files == table->files.size());
    for (const auto& f : table->files)
      Check(Read(g_dest / f.path) == pack.substr(static_cast<std::size_t>(f.startPos), static_cast<std::size_t>(f.size)));
  } else {
    // The file count alone would miss directories left behind, so the destination must be empty as
    // well.
    Check(files == 0 && fs::is_empty(g_dest));
  }
  for (const auto& entry : fs::directory_iterator(g_dest)) fs::remove_all(entry.path());
  return 0;
}
