#pragma once
// The module's folder packs ("UPK"): a file table followed by the files' bytes, all integers 32-bit
// signed little-endian, offsets from the start of the pack:
//
//   0                 file count
//   4                 file table: per file id, startPos, size, pathLength (4 bytes each), then
//                     pathLength bytes of UTF-8 path ("/" separated, at least one "/")
//   anywhere after    the files' bytes, uncompressed, at startPos
//
// Packs come from a server, so unpacking trusts nothing in them. The whole table is checked before
// anything is written (see ReadUpkTable); the files are then written into a fresh temporary folder
// inside the destination and the finished top-level folders are renamed into place. Links are never
// followed nor created. A refused pack, or one whose writing fails part-way, leaves the destination
// as it was.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.hpp"

namespace GameGift::RemoteData {

// One entry of the file table.
struct OneFileInfor {
  int32_t id = 0;
  int32_t startPos = 0;
  int32_t size = 0;
  int32_t pathLength = 0;
  std::string path;
};

struct UpkTable {
  std::vector<OneFileInfor> files;  // table order
  int64_t totalSize = 0;            // sum of the sizes
  int64_t tableEnd = 0;             // first byte after the file table
};

// Bounds of a pack: picture packs hold a dozen or so files two segments deep, so these leave ample
// room while a hostile table cannot make the unpacker build thousands of files or folders.
inline constexpr int32_t kMaxUpkFiles = 1024;
inline constexpr int32_t kMaxUpkPathBytes = 512;
inline constexpr int kMaxUpkPathSegments = 8;
inline constexpr size_t kMaxUpkSegmentBytes = 255;

// Why a path may not be unpacked, or empty when it may: it must be valid UTF-8 and relative, with at
// least one "/", at most kMaxUpkPathBytes bytes in at most kMaxUpkPathSegments segments of at most
// kMaxUpkSegmentBytes each, and hold no empty, "." or ".." segment, no backslash and no NUL. With
// `packName`, the first segment must be exactly that name.
std::string UnsafeUpkPath(std::string_view path, std::string_view packName = {});

// The checked table of `pack`, or the reason it is refused. Refused: a pack shorter than its
// count, a negative count, one over kMaxUpkFiles or one the bytes cannot hold, an entry or path
// running past the end, a path length over kMaxUpkPathBytes (before its bytes are read), a negative
// startPos or size, file bytes outside the pack or inside the table, two files whose bytes overlap, a
// repeated id, an unsafe path (with `packName`: one outside the folder of that name), a repeated
// path, and a path that is also another file's folder.
Engine::Result<UpkTable> ReadUpkTable(std::string_view pack, std::string_view packName = {});
// The reason used to go to a string pointer in this place: a call still passing nullptr there must not
// compile into a pack name made from a null pointer.
Engine::Result<UpkTable> ReadUpkTable(std::string_view pack, std::nullptr_t) = delete;

// A pack of `files` (path, bytes) in that order: ids 1, 2, ..., the bytes after the table. Paths are
// taken as given (the tools check them before).
std::string BuildUpk(const std::vector<std::pair<std::string, std::string>>& files);

class UPKFolder {
 public:
  // (total size, bytes written so far), after every copied chunk.
  using ProgressDelegate = std::function<void(int64_t total, int64_t written)>;
  using CompleteDelegate = std::function<void()>;

  static constexpr int64_t kChunkBytes = 1024;

  // Unpacks `pack` below the folder `outpath` (which must exist); a file already there under a packed
  // top-level folder is replaced together with that folder. With `packName` (what the game always
  // passes for a downloaded pack) every path must lie in the folder of that name, so a pack can only
  // ever replace its own folder. Runs to the end inside the call. Ok: done and `onComplete` (when
  // given) was called. Failed (logged, with the reason): the pack was refused or could not be
  // written, nothing under `outpath` changed and `onComplete` is not called.
  static Engine::Status UnPackFolder(std::string_view pack, const std::string& outpath, const ProgressDelegate& progress,
                                     const CompleteDelegate& onComplete, std::string_view packName = {});
  // As for ReadUpkTable: nullptr where the reason's pointer used to go does not compile.
  static Engine::Status UnPackFolder(std::string_view pack, const std::string& outpath, const ProgressDelegate& progress,
                                     const CompleteDelegate& onComplete, std::nullptr_t) = delete;
};

}  // namespace GameGift::RemoteData
