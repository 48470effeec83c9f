/*
 * Remembers an entity tag and a digest for each key in a small JSON file, and computes digests of
 * files and folders on disk. Find, Put and Forget all work on one map that Load fills on first
 * use; Put and Forget then write the whole map back through Save. Links are not followed: a link
 * counts neither as a file nor as a folder here.
 */
#include "gift/remote/KeptCopies.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "net/webapi/HttpUtils.hpp"

namespace fs = std::filesystem;

namespace GameGift::RemoteData {
namespace {

bool IsRealFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

std::optional<std::string> ReadAll(const fs::path& p, size_t limit) {
  if (!IsRealFile(p)) return std::nullopt;
  std::error_code ec;
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  const auto size = fs::file_size(p, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in || static_cast<size_t>(in.gcount()) != bytes.size()) return std::nullopt;
  return bytes;
}

// The file's folder must be a real one: a link in the module's place is never read or written through.
bool InRealFolder(const fs::path& file) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(file.parent_path(), ec));
}

// Accepts 32 lower-case hex digits, the length of an MD5 in hex; upper-case digits are refused.
bool IsDigest(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Pictures and tables the module keeps are far below this; a larger file is not one of its copies.
constexpr size_t kMaxCopyBytes = size_t{64} << 20;

}  // namespace

std::optional<KeptCopies::Entry> KeptCopies::Find(const std::string& key) {
  Load();
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool KeptCopies::Put(const std::string& key, Entry entry) {
  // Load has to come first: Save writes the whole map, so without it the entries already in the
  // file would be lost.
  Load();
  // The entry stays in memory even when Save fails, so false means only that it is not on disk.
  entries_[key] = std::move(entry);
  return Save();
}

bool KeptCopies::Forget(const std::string& key) {
  Load();
  // An unknown key is already forgotten, so this succeeds without writing the file.
  if (entries_.erase(key) == 0) return true;
  return Save();
}

void KeptCopies::Load() {
  if (loaded_) return;
  // Set before reading, so a missing or unreadable file is tried only once. The map then starts
  // empty, and the next Save replaces the file.
  loaded_ = true;
  std::error_code ec;
  if (!InRealFolder(file_) || !fs::exists(fs::symlink_status(file_, ec))) return;
  const std::optional<std::string> text = ReadAll(file_, kMaxFileBytes);
  // With exceptions switched off, broken text gives a discarded value. That, like the null for an
  // unread file, is not an object and ends in the warning below.
  const nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object()) {
    Engine::Log::Warn("gift download validators {} are unreadable; those downloads are fetched whole again", file_);
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    // value() throws on anything but an object, so other rows are skipped first. A missing field
    // becomes null and fails the string test.
    if (!value.is_object()) continue;
    const nlohmann::json& etag = value.value("etag", nlohmann::json());
    const nlohmann::json& digest = value.value("digest", nlohmann::json());
    if (!etag.is_string() || !digest.is_string()) continue;
    Entry entry{etag.get<std::string>(), digest.get<std::string>()};
    // What came from a server once is checked again: a file edited by hand never puts a header line
    // into a request.
    if (!NetLayer::HttpUtils::IsEntityTag(entry.etag) || !IsDigest(entry.digest)) continue;
    entries_.emplace(key, std::move(entry));
  }
}

bool KeptCopies::Save() {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, entry] : entries_) doc[key] = {{"etag", entry.etag}, {"digest", entry.digest}};
  if (!InRealFolder(file_)) {
    Engine::Log::Warn("gift download validators not written: {} is not a real folder", fs::path(file_).parent_path().string());
    return false;
  }
  if (!WriteWhole(file_, doc.dump(1))) {
    Engine::Log::Warn("gift download validators cannot be written to {}", file_);
    return false;
  }
  return true;
}

bool KeptCopies::WriteWhole(const std::string& path, const std::string& bytes) {
  const fs::path temp = path + ".part";
  std::error_code ec;
  // Clears what an earlier run may have left. If a link has that name, the link itself is removed,
  // so the stream does not write through it.
  fs::remove(temp, ec);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the test, since a full disk may show only when the buffer is written out. The
    // block closes the stream before the rename.
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  // The temporary file sits beside the target, so the rename replaces it in one step and a failed
  // write leaves the old file untouched.
  fs::rename(temp, path, ec);
  if (!ec) return true;
  std::error_code ignored;  // the rename's failure is the answer, whatever the clean-up gives
  fs::remove(temp, ignored);
  return false;
}

std::optional<std::string> KeptCopies::FileDigest(const std::string& path) {
  const std::optional<std::string> bytes = ReadAll(path, kMaxCopyBytes);
  if (!bytes) return std::nullopt;
  return Engine::Crypto::Md5Hex(*bytes);
}

std::optional<std::string> KeptCopies::FolderDigest(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return std::nullopt;
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) entries.push_back(entry.path());
  if (ec) return std::nullopt;
  // Directory order is not fixed; without sorting, the same contents could give different digests.
  std::sort(entries.begin(), entries.end());
  std::string summary;
  for (const fs::path& entry : entries) {
    summary += entry.filename().string();
    // A file name cannot contain NUL, so the name's end stays clear. One row is the name, NUL, the
    // digest and a newline.
    summary += '\0';
    if (IsRealFile(entry)) {
      const std::optional<std::string> digest = FileDigest(entry.string());
      if (!digest) return std::nullopt;
      summary += *digest;
    } else {
      // A subfolder counts by its name and kind only; its contents do not enter the digest.
      summary += fs::is_directory(fs::symlink_status(entry, ec)) ? "folder" : "other";
    }
    summary += '\n';
  }
  return Engine::Crypto::Md5Hex(summary);
}

}  // namespace GameGift::RemoteData
