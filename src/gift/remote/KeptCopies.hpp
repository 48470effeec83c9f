#pragma once
// What the module remembers of the downloads it keeps (tables, picture packs), so that a later start
// can ask the server whether they changed instead of downloading them again: for each, the server's
// validator (its ETag) and a digest of the copy as it was stored. A copy whose digest no longer
// matches (a file lost, changed or added) is damaged; it is downloaded again without the validator,
// or the server's 304 would keep the damage.
//
// All of it lives in one file of the module's folder (gift/validators.json), read once and replaced
// whole (written beside it, then renamed) at each change, so a crash leaves the old file or the new
// one. A file that is missing, too large, not JSON, or holds entries that are not what this class
// writes counts as knowing nothing about those downloads: they are downloaded again, nothing is lost.
// Keys are the module's own ("pack/" + name, "tables/" + names); they never become paths.

#include <map>
#include <optional>
#include <string>

namespace GameGift::RemoteData {

class KeptCopies {
 public:
  struct Entry {
    std::string etag;    // an entity tag (NetLayer::HttpUtils::IsEntityTag)
    std::string digest;  // Md5Hex of the copy (FileDigest / FolderDigest)
  };

  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  // Kept in `file`; nothing is read before the first Find.
  explicit KeptCopies(std::string file) : file_(std::move(file)) {}

  std::optional<Entry> Find(const std::string& key);
  // Remembers or forgets one download and writes the file; false (logged) when it cannot be written,
  // which only costs a full download next time.
  bool Put(const std::string& key, Entry entry);
  bool Forget(const std::string& key);

  // The digest of a file's bytes; nullopt when it is not a real file or cannot be read.
  static std::optional<std::string> FileDigest(const std::string& path);
  // The digest of a folder's entries: every name, and for real files their bytes; a link or a folder
  // inside counts by its kind only. nullopt when `path` is not a real folder or cannot be read.
  static std::optional<std::string> FolderDigest(const std::string& path);
  // Writes `bytes` beside `path`, then renames that over it: a crash leaves the old copy or the new
  // one, and a link in its place is replaced, never followed. false (nothing left beside it) on failure.
  static bool WriteWhole(const std::string& path, const std::string& bytes);

 private:
  void Load();
  bool Save();

  std::string file_;
  bool loaded_ = false;
  std::map<std::string, Entry> entries_;
};

}  // namespace GameGift::RemoteData
