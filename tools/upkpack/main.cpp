// upkpack: builds, lists and extracts the gift module's folder packs (UPK).

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gift/packs/UPKFolder.hpp"

namespace fs = std::filesystem;
using GameGift::RemoteData::UPKFolder;

namespace {

// Binary mode keeps the bytes exact on platforms that translate line endings. When the file can't
// be opened, the result is false and out keeps its old value.
bool ReadAll(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // For an empty file this inserts nothing and sets failbit on ss, but str() still gives an empty
  // string, so an empty file counts as read.
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Every regular file below `folder`, paths starting with the folder's own name; links are refused.
int Build(const fs::path& folder, const fs::path& out) {
  const fs::path root = fs::path(folder).lexically_normal();
  // A trailing slash survives normalizing and leaves filename() empty, so the name then comes from
  // the parent: art/icons and art/icons/ both give icons.
  const std::string name = (root.has_filename() ? root.filename() : root.parent_path().filename()).string();
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  // With ec passed in, a listing error ends the loop instead of throwing; the test after the loop
  // tells that apart from a normal end.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // symlink_status looks at the entry itself; status() would follow the link and the test below
    // would never see one.
    const fs::file_status status = it->symlink_status();
    if (fs::is_symlink(status)) {
      std::cerr << "upkpack: " << it->path() << " is a link; packs hold no links\n";
      return 1;
    }
    // Directories are skipped as entries but still descended into, so an empty folder leaves no
    // trace in the pack.
    if (!fs::is_regular_file(status)) continue;
    // generic_string puts forward slashes in the pack on every platform: with root art/icons,
    // art/icons/ui/a.png becomes icons/ui/a.png.
    const std::string path = name + "/" + it->path().lexically_relative(root).generic_string();
    if (std::string why = GameGift::RemoteData::UnsafeUpkPath(path); !why.empty()) {
      std::cerr << "upkpack: " << path << ": " << why << "\n";
      return 1;
    }
    std::string bytes;
    if (!ReadAll(it->path(), bytes)) {
      std::cerr << "upkpack: cannot read " << it->path() << "\n";
      return 1;
    }
    files.emplace_back(path, std::move(bytes));
    // Tested after adding, so exactly kMaxUpkFiles files pass and the next one stops the walk.
    if (files.size() > static_cast<size_t>(GameGift::RemoteData::kMaxUpkFiles)) {
      std::cerr << "upkpack: " << folder << " holds more than " << GameGift::RemoteData::kMaxUpkFiles
                << " files; the game refuses such a pack\n";
      return 1;
    }
  }
  if (ec) {
    std::cerr << "upkpack: cannot list " << folder << ": " << ec.message() << "\n";
    return 1;
  }
  // Sorted, so the same folder always gives the same pack.
  std::sort(files.begin(), files.end());
  // The pack is complete in memory before out is opened, so a refusal above leaves an existing
  // pack file as it was.
  const std::string pack = GameGift::RemoteData::BuildUpk(files);
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  o.write(pack.data(), static_cast<std::streamsize>(pack.size()));
  if (!o) {
    std::cerr << "upkpack: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"upkpack - the gift module's picture packs (UPK: a file table, then the files' bytes)."};
  app.footer("Exit status: 0 on success, 1 when a pack or a file is bad or refused, 2 on a usage error.");
  app.require_subcommand(1);

  // All three subcommands bind pack, which is the output for build and the input for the others.
  std::string folder, pack, out;
  CLI::App* build = app.add_subcommand("build", "Pack every file below DIR as DIR's name/relative path into PACK.");
  build->add_option("PACK", pack, "pack file to write")->required();
  build->add_option("DIR", folder, "folder to pack")->required()->check(CLI::ExistingDirectory);

  CLI::App* list = app.add_subcommand("list", "Check PACK and print its table: id, startPos, size, path.");
  list->add_option("PACK", pack, "pack file")->required()->check(CLI::ExistingFile);

  CLI::App* extract = app.add_subcommand("extract", "Unpack PACK into DIR with the game's own unpacker and checks.");
  extract->add_option("PACK", pack, "pack file")->required()->check(CLI::ExistingFile);
  extract->add_option("DIR", out, "existing destination folder")->required()->check(CLI::ExistingDirectory);

  CLI11_PARSE(app, argc, argv);

  // Build takes the folder first, the reverse of the command line's PACK DIR.
  if (*build) return Build(folder, pack);

  std::string bytes;
  if (!ReadAll(pack, bytes)) {
    std::cerr << "upkpack: cannot read " << pack << "\n";
    return 1;
  }
  if (*list) {
    auto table = GameGift::RemoteData::ReadUpkTable(bytes);
    if (!table) {
      std::cerr << "upkpack: " << pack << " refused: " << table.error() << "\n";
      return 1;
    }
    for (const auto& f : table->files) std::cout << f.id << "\t" << f.startPos << "\t" << f.size << "\t" << f.path << "\n";
    std::cout << table->files.size() << " files, " << table->totalSize << " bytes\n";
    return 0;
  }
  // Exactly one subcommand is required and build and list have returned, so this is extract.
  if (Engine::Status unpacked = UPKFolder::UnPackFolder(bytes, out, {}, {}); !unpacked) {
    std::cerr << "upkpack: " << pack << " refused: " << unpacked.error() << "\n";
    return 1;
  }
  return 0;
}
