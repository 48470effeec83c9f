/*
 * Reads, checks, builds and unpacks folder packs. UnPackFolder has ReadUpkTable parse the table,
 * with UnsafeUpkPath judging each path, and touches the disk only once the table has passed. The
 * files go into one temporary folder, then each top-level folder is renamed into place while a
 * folder it replaces waits in a second one. The order matters: a failure while writing needs no
 * undo in the destination, and a failure while moving is undone from the list of finished moves.
 * Both temporary folders remove themselves on return.
 */
#include "gift/packs/UPKFolder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "engine/log/Log.hpp"
#include "engine/text/Utf8.hpp"

namespace fs = std::filesystem;

namespace GameGift::RemoteData {
namespace {

// The caller must have checked that four bytes exist at `at`. The cast to uint8_t stops a byte of
// 0x80 or more from spreading its sign into the higher bits. The bytes 01 02 00 00 give 513.
int32_t ReadInt(std::string_view bytes, int64_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(at + i)]);
  return static_cast<int32_t>(v);
}

void AppendInt(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

using Engine::Fail;

// Folders made here are never links: mkdir does not follow a final link, and an existing entry is
// accepted only when lstat shows a real folder.
bool MakeFolder(const fs::path& folder) {
  // Files of one pack often share folders, so EEXIST is an ordinary result here and not yet a
  // failure.
  if (::mkdir(folder.c_str(), 0755) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Engine::Status WriteFile(const fs::path& file, std::string_view pack, const OneFileInfor& entry, int64_t total,
                         int64_t& written, const UPKFolder::ProgressDelegate& progress) {
  // The target must not exist yet. On a file system that ignores letter case, two paths differing
  // only in case pass the table check, and the second one fails here instead of overwriting the
  // first.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot create " + entry.path + ": " + std::strerror(errno));
  int64_t copied = 0;
  Engine::Status ok;
  // A file of 2500 bytes is copied as 1024, 1024 and 452 bytes, with three progress calls. An
  // empty file is created without any progress call.
  while (ok && copied < entry.size) {
    const int64_t chunk = std::min<int64_t>(UPKFolder::kChunkBytes, entry.size - copied);
    const char* from = pack.data() + entry.startPos + copied;
    int64_t done = 0;
    while (done < chunk) {
      // write may take fewer bytes than asked for, so the inner loop goes on from `done` until the
      // chunk is complete. An interrupted call is simply repeated.
      const ssize_t n = ::write(fd, from + done, static_cast<size_t>(chunk - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = Fail("cannot write " + entry.path + ": " + std::strerror(errno));
        break;
      }
      done += n;
    }
    if (!ok) break;
    copied += chunk;
    written += chunk;
    if (progress) progress(total, written);
  }
  // The descriptor is closed after a failed write too, but a close error is reported only when
  // there is no earlier one, so the first cause is kept.
  if (::close(fd) != 0 && ok) ok = Fail("cannot close " + entry.path + ": " + std::strerror(errno));
  return ok;
}

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// Owns a temporary folder and removes it (without following links) when it goes.
struct TempFolder {
  fs::path path;
  ~TempFolder() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

bool MakeTemp(const fs::path& parent, const char* stem, TempFolder& out) {
  // mkdtemp replaces the six X in place, so `pattern` holds the real name afterwards. `out.path`
  // is set only on success; while it is empty, the destructor removes nothing.
  std::string pattern = (parent / (std::string(stem) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return false;
  out.path = pattern;
  return true;
}

// lstat looks at the entry itself, so a link whose target is gone still counts as present and is
// set aside like a folder.
bool Exists(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// Temporary folders of an unpack that was killed part-way (one process owns the data folder and
// unpacks run one at a time, so none of them is in use): each can hold a whole pack.
void RemoveLeftovers(const fs::path& dest) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dest, ec)) {
    const std::string name = entry.path().filename().string();
    // Both prefixes have 9 characters and mkdtemp fills in 6, hence 15. Together with the folder
    // check this keeps other entries with a similar name from being deleted.
    const bool ours = (name.starts_with(".upk-new-") || name.starts_with(".upk-old-")) && name.size() == 15;
    struct stat st {};
    if (!ours || ::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
    if (removeError) Engine::Log::Warn("UPK: cannot remove the leftover {} ({})", entry.path().string(), removeError.message());
  }
}

}  // namespace

std::string UnsafeUpkPath(std::string_view path, std::string_view packName) {
  if (path.empty()) return "empty path";
  if (path.size() > static_cast<size_t>(kMaxUpkPathBytes))
    return "path longer than " + std::to_string(kMaxUpkPathBytes) + " bytes";
  if (path.find('\0') != std::string_view::npos) return "NUL in path";
  if (path.find('\\') != std::string_view::npos) return "backslash in path";
  if (!Engine::Utf8::IsValid(path)) return "path is not UTF-8";
  if (path.front() == '/') return "absolute path";
  if (path.find('/') == std::string_view::npos) return "path without a folder";
  size_t start = 0;
  int segments = 0;
  while (true) {
    const size_t cut = path.find('/', start);
    // For "pack/img/a.png" the segments are "pack", "img" and "a.png". The last one has no slash
    // after it, and substr with npos takes the rest. A trailing slash leaves an empty last
    // segment, which is refused.
    const std::string_view segment = path.substr(start, cut == std::string_view::npos ? cut : cut - start);
    if (segment.empty()) return "empty path segment";
    if (segment == "." || segment == "..") return "dot segment in path";
    if (segment.size() > kMaxUpkSegmentBytes) return "path segment longer than " + std::to_string(kMaxUpkSegmentBytes) + " bytes";
    if (++segments > kMaxUpkPathSegments) return "path deeper than " + std::to_string(kMaxUpkPathSegments) + " segments";
    if (segments == 1 && !packName.empty() && segment != packName)
      return "path outside the pack's folder " + std::string(packName);
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return {};
}

Engine::Result<UpkTable> ReadUpkTable(std::string_view pack, std::string_view packName) {
  auto refuse = [](std::string why) -> Engine::Result<UpkTable> { return Fail(std::move(why)); };
  const auto packSize = static_cast<int64_t>(pack.size());
  if (packSize < 4) return refuse("shorter than its file count");
  const int32_t count = ReadInt(pack, 0);
  if (count < 0) return refuse("negative file count");
  if (count > kMaxUpkFiles) return refuse("more than " + std::to_string(kMaxUpkFiles) + " files");
  // Every entry takes at least 16 bytes, so a pack of 36 bytes can hold two at most: (36 - 4) / 16
  // = 2. This runs before the reserve, so the memory asked for stays in proportion to the pack.
  if (count > (packSize - 4) / 16) return refuse("file count larger than the pack can hold");

  UpkTable table;
  table.files.reserve(static_cast<size_t>(count));
  int64_t pos = 4;
  std::unordered_set<int32_t> ids;
  std::set<std::string> paths;
  for (int32_t i = 0; i < count; ++i) {
    // `pos` has 64 bits, so adding lengths read from the pack cannot wrap past this check.
    if (pos + 16 > packSize) return refuse("file table runs past the end");
    OneFileInfor entry;
    entry.id = ReadInt(pack, pos);
    entry.startPos = ReadInt(pack, pos + 4);
    entry.size = ReadInt(pack, pos + 8);
    entry.pathLength = ReadInt(pack, pos + 12);
    const std::string at = "entry " + std::to_string(i);
    // The length must be proven to lie inside the pack before the path is copied, and `pos` may
    // only advance by a length that passed.
    if (entry.pathLength < 0 || pos + 16 + entry.pathLength > packSize) return refuse(at + ": path runs past the end");
    if (entry.pathLength > kMaxUpkPathBytes)
      return refuse(at + ": path longer than " + std::to_string(kMaxUpkPathBytes) + " bytes");
    entry.path.assign(pack.substr(static_cast<size_t>(pos + 16), static_cast<size_t>(entry.pathLength)));
    pos += 16 + entry.pathLength;
    if (std::string why = UnsafeUpkPath(entry.path, packName); !why.empty()) return refuse(at + ": " + why);
    if (!ids.insert(entry.id).second) return refuse(at + ": repeated id " + std::to_string(entry.id));
    if (!paths.insert(entry.path).second) return refuse(at + ": repeated path " + entry.path);
    if (entry.startPos < 0 || entry.size < 0) return refuse(at + ": negative offset or size");
    table.totalSize += entry.size;
    table.files.push_back(std::move(entry));
  }
  table.tableEnd = pos;

  // A path that is another file's folder ("a/b" beside "a/b/c").
  for (const std::string& p : paths) {
    auto next = paths.upper_bound(p);
    if (next != paths.end() && next->size() > p.size() && next->compare(0, p.size(), p) == 0 &&
        (*next)[p.size()] == '/')
      return refuse("path " + p + " is also a folder");
  }

  std::vector<std::pair<int64_t, int64_t>> ranges;
  for (const OneFileInfor& f : table.files) {
    // Widened before adding: two large 32-bit values could overflow and make the end look smaller
    // than it is.
    const int64_t end = int64_t{f.startPos} + f.size;
    if (end > packSize) return refuse(f.path + ": bytes outside the pack");
    if (f.size > 0 && f.startPos < table.tableEnd) return refuse(f.path + ": bytes inside the file table");
    // Empty files own no bytes. They are left out of the overlap check and may carry an offset
    // inside the table.
    if (f.size > 0) ranges.emplace_back(f.startPos, end);
  }
  // Once sorted by start, any overlap shows up between two neighbours, so one pass is enough.
  // (100, 150) and (140, 160) are refused because 140 < 150; (100, 150) and (150, 160) only touch
  // and pass.
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i].first < ranges[i - 1].second) return refuse("two files share bytes");
  return table;
}

std::string BuildUpk(const std::vector<std::pair<std::string, std::string>>& files) {
  // The table's length must be known first, because each entry states where its bytes start. Paths
  // of 3 and 5 bytes give 4 + 19 + 21 = 44, so the first file starts at 44.
  int64_t tableBytes = 4;
  for (const auto& f : files) tableBytes += 16 + static_cast<int64_t>(f.first.size());
  std::string out;
  AppendInt(out, static_cast<int32_t>(files.size()));
  int64_t dataPos = tableBytes;
  int32_t id = 1;
  for (const auto& [path, bytes] : files) {
    AppendInt(out, id++);
    AppendInt(out, static_cast<int32_t>(dataPos));
    AppendInt(out, static_cast<int32_t>(bytes.size()));
    AppendInt(out, static_cast<int32_t>(path.size()));
    out += path;
    dataPos += static_cast<int64_t>(bytes.size());
  }
  for (const auto& f : files) out += f.second;
  return out;
}

Engine::Status UPKFolder::UnPackFolder(std::string_view pack, const std::string& outpath, const ProgressDelegate& progress,
                                       const CompleteDelegate& onComplete, std::string_view packName) {
  auto refuse = [&](const std::string& reason) -> Engine::Status {
    Engine::Log::Error("UPK unpack into {} refused: {}", outpath, reason);
    return Fail(reason);
  };
  Engine::Result<UpkTable> table = ReadUpkTable(pack, packName);
  if (!table) return refuse(table.error());

  std::error_code absError;
  // Made absolute at once, so a later change of the working directory, for instance in a callback,
  // cannot redirect the unpack.
  const fs::path dest = fs::absolute(fs::path(outpath), absError).lexically_normal();
  if (absError) return refuse("no destination folder " + outpath);
  struct stat st {};
  if (::stat(dest.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return refuse("no destination folder " + outpath);

  RemoveLeftovers(dest);
  // The temporary folder lies inside the destination so that the later renames stay on one file
  // system, which rename requires.
  TempFolder fresh;
  if (!MakeTemp(dest, ".upk-new-", fresh)) return refuse(std::string("cannot make a temporary folder: ") + std::strerror(errno));

  std::vector<std::string> tops;
  int64_t written = 0;
  try {
    for (const OneFileInfor& entry : table->files) {
      const fs::path target = (fresh.path / entry.path).lexically_normal();
      // The checked segments cannot climb out; this guards the rule itself.
      const auto rel = target.lexically_relative(fresh.path.lexically_normal());
      if (rel.empty() || *rel.begin() == "..") return refuse(entry.path + ": resolves outside the destination");
      fs::path folder = fresh.path;
      const fs::path parent = fs::path(entry.path).parent_path();
      // Built one level at a time, so that MakeFolder checks every level for being a real folder.
      for (const fs::path& segment : parent) {
        folder /= segment;
        if (!MakeFolder(folder)) return refuse("cannot make the folder of " + entry.path + ": " + std::strerror(errno));
      }
      if (Engine::Status wrote = WriteFile(target, pack, entry, table->totalSize, written, progress); !wrote)
        return refuse(wrote.error());
      const std::string top = TopFolder(entry.path);
      // Each top-level folder is listed once, however many files it holds, because it is moved as
      // a whole.
      if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
  } catch (const std::exception& e) {
    return refuse(std::string("progress callback failed: ") + e.what());
  }

  // Move the finished folders into place; a folder of the same name already there is set aside first
  // and restored if a later move fails.
  TempFolder old;
  // Removed on return as well, and the replaced folders held in it go with it.
  if (!MakeTemp(dest, ".upk-old-", old)) return refuse(std::string("cannot make a temporary folder: ") + std::strerror(errno));
  struct Moved {
    std::string top;
    bool hadOld;
  };
  std::vector<Moved> moved;
  auto rollBack = [&] {
    // Undoes the moves from last to first. The new folder goes back to the temporary one first,
    // which frees the place for the old folder.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      ::rename((dest / it->top).c_str(), (fresh.path / it->top).c_str());
      if (it->hadOld) ::rename((old.path / it->top).c_str(), (dest / it->top).c_str());
    }
  };
  for (const std::string& top : tops) {
    const fs::path place = dest / top;
    const bool hadOld = Exists(place);
    if (hadOld && ::rename(place.c_str(), (old.path / top).c_str()) != 0) {
      rollBack();
      return refuse("cannot set aside " + top + ": " + std::strerror(errno));
    }
    if (::rename((fresh.path / top).c_str(), place.c_str()) != 0) {
      // Saved at once, because the renames below may change errno before the message is built.
      const int err = errno;
      // This folder is not in `moved` yet, so rollBack would not know it; its old version is put
      // back here.
      if (hadOld) ::rename((old.path / top).c_str(), place.c_str());
      rollBack();
      return refuse("cannot move " + top + " into place: " + std::strerror(err));
    }
    // Recorded only after both renames worked, so rollBack deals with finished moves alone.
    moved.push_back({top, hadOld});
  }
  // Runs with the new folders in place. A pack with a file count of 0 also gets here, having
  // changed nothing.
  if (onComplete) onComplete();
  return {};
}

}  // namespace GameGift::RemoteData
