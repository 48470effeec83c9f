/*
 * Loads the gift module's switch, tables, icons and picture packs and turns them into sprites that
 * views read synchronously. Control starts at InitConfigs, which asks for the version list and
 * then the tables it names; the preload calls come after, since they walk the injected game list.
 * Loads end either in spriteCache as a sprite or in pictureFiles_ as a path that CachedOrDecoded
 * decodes on demand. Three maps of pending promises let callers for the same name share one load.
 * Callbacks and routines hold a raw `this`, so the control must outlive whatever is pending.
 */
#include "gift/remote/RemoteDataControl.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/image/Picture.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Atlas.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/resources/ResMgr.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/core/UIAtlas.hpp"
#include "gift/packs/UPKFolder.hpp"
#include "gift/remote/Bounded.hpp"
#include "gift/remote/VersionList.hpp"
#include "gift/store/GameGiftPrefs.hpp"

namespace fs = std::filesystem;

namespace GameGift::RemoteData {
namespace {

using V4 = std::pair<bool, std::optional<std::string>>;
using V5 = std::pair<bool, std::string>;

std::string DataFolder() { return Engine::Device::DataPath(); }

// Looks at the entry itself, not at what a link points to, so even a dangling link counts as
// occupying the place.
bool Occupied(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// symlink_status does not follow links, so a link to a folder is not a real folder. An error gives
// false, the same as a missing entry.
bool IsRealFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

bool IsRealFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

// Makes `folder` when it is missing; an entry already there counts only when it is a real folder, so
// a link or a file in the module's place is never written through.
bool EnsureRealFolder(const fs::path& folder) {
  if (IsRealFolder(folder)) return true;
  if (Occupied(folder)) return false;
  // The error is ignored on purpose of the check that follows: if something else made the folder
  // in the meantime, the call still succeeds.
  std::error_code ec;
  fs::create_directory(folder, ec);
  return IsRealFolder(folder);
}

// The order matters: create_directory makes one level only, so the gift folder has to exist before
// its two subfolders. The tables folder is not made here; FetchTables adds it when it has
// something to store.
bool EnsureGiftFolders() {
  const bool ok = EnsureRealFolder(RemoteDataControl::GiftFolder()) && EnsureRealFolder(RemoteDataControl::IconsFolder()) &&
                  EnsureRealFolder(RemoteDataControl::PacksFolder());
  if (!ok) Engine::Log::Error("gift folder {} cannot be made (something else is in its place)", RemoteDataControl::GiftFolder());
  return ok;
}

// A picture the module could have downloaded: by its first bytes, one of the formats the loader reads.
bool IsPictureFile(const fs::path& file) {
  if (!IsRealFile(file)) return false;
  std::ifstream in(file, std::ios::binary);
  char head[12] = {};
  in.read(head, sizeof head);
  // The view covers only the bytes actually read, so a shorter file fails the longer signatures
  // instead of matching leftover zeros. For WEBP the size test comes first because substr(8)
  // throws on a view shorter than 8; bytes 4 to 7 are the RIFF length and are not compared.
  const std::string_view h(head, static_cast<size_t>(in.gcount()));
  return h.starts_with("\x89PNG\r\n\x1a\n") || h.starts_with("\xFF\xD8\xFF") || h.starts_with("GIF8") ||
         h.starts_with("BM") || (h.size() == 12 && h.starts_with("RIFF") && h.substr(8) == "WEBP");
}

// A folder an earlier build unpacked a pack into: real, holding pictures and nothing else.
bool IsOldPackFolder(const fs::path& folder) {
  if (!IsRealFolder(folder)) return false;
  std::error_code ec;
  int pictures = 0;
  // One entry that is not a picture (a text file, a subfolder, a link) disqualifies the whole
  // folder, so a folder with mixed contents is never moved. A folder that cannot be opened yields
  // no entries and sets ec, and an empty one leaves the count at 0; both give false.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (!IsPictureFile(entry.path())) return false;
    ++pictures;
  }
  return !ec && pictures > 0;
}

using Fetch = NetLayer::ConfigFetch;

// The key follows the slot, not the requested names, so each slot has one entry that newer answers
// overwrite. The names are covered by the digest instead.
std::string TablesKey(const std::string& slot) { return "tables/" + slot; }
std::string PackKey(const std::string& name) { return "pack/" + name; }

}  // namespace

const std::vector<std::string>& RemoteDataControl::AllStreamingAssetsPathName() {
  // Built once, on first use: 18 names, from img_icon_1 and img_zip_1 to img_icon_9 and img_zip_9.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int i = 1; i <= 9; ++i) {
      out.push_back("img_icon_" + std::to_string(i));
      out.push_back("img_zip_" + std::to_string(i));
    }
    return out;
  }();
  return names;
}

// Patterns of the pictures in a built-in pack. LoadBuiltInPack puts the pack's number in place of
// {0}, so each pattern must contain it: for pack 3, "card_{0}_1" becomes "card_3_1".
const std::vector<std::string>& RemoteDataControl::AllPicNames() {
  static const std::vector<std::string> names = {
      "banner_{0}", "card_{0}_1", "card_{0}_2", "card_{0}_3", "card_{0}_4", "card_{0}_5", "entry_{0}",
      "goods_{0}",  "skin_{0}_1", "skin_{0}_2", "skin_{0}_3", "skin_{0}_4", "skin_{0}_5", "tab_{0}"};
  return names;
}

void RemoteDataControl::Init() {
  // This may leave the pointer null. FetchConfigs then tries once more, and the loaders test it
  // before each request and make do with what is on disk.
  remoteDataWebApi = NetLayer::RemoteDataWebApi::FromServerRow();
}

bool RemoteDataControl::InStreamingAssets(const std::string& name) {
  const auto& names = AllStreamingAssetsPathName();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The leading-dot test also rejects "." and "..". The separator set is built with an explicit
// length of 3, because a plain C string would end before its NUL; a NUL inside a name would cut
// the path short in C calls such as rename.
bool RemoteDataControl::IsPlainName(const std::string& name) {
  return !name.empty() && name.size() <= 200 && name.front() != '.' &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string RemoteDataControl::GiftFolder() { return (fs::path(DataFolder()) / kGiftFolderName).string(); }
std::string RemoteDataControl::IconsFolder() { return (fs::path(GiftFolder()) / "icons").string(); }
std::string RemoteDataControl::PacksFolder() { return (fs::path(GiftFolder()) / "packs").string(); }
std::string RemoteDataControl::TablesFolder() { return (fs::path(GiftFolder()) / "tables").string(); }
std::string RemoteDataControl::ValidatorsFile() { return (fs::path(GiftFolder()) / "validators.json").string(); }

KeptCopies& RemoteDataControl::Kept() {
  if (!kept_) kept_.emplace(ValidatorsFile());
  return *kept_;
}

std::optional<std::string> RemoteDataControl::IconPath(const std::string& iconName) {
  if (!IsPlainName(iconName)) return std::nullopt;
  return (fs::path(IconsFolder()) / iconName).string();
}

std::optional<std::string> RemoteDataControl::PackFolder(const std::string& packgeName) {
  if (!IsPlainName(packgeName)) return std::nullopt;
  return (fs::path(PacksFolder()) / packgeName).string();
}

// Needed only for the move out of the data folder, where downloads once lay beside the game's own
// files. The module's folder name is in the list too, so a game row called "gift" cannot move that
// folder into itself.
bool RemoteDataControl::IsGameDataName(const std::string& name) {
  // The store keeps its family of files beside "prefs.db" (journal, WAL, shared memory, its last good
  // copy), so every "prefs." name is the store's.
  static const char* const kNames[] = {"settings.json", "device-id", "statistics.jsonl", "crashes", "moved-aside",
                                       "downloads",     "log.txt",   "host-ads.json", kGiftFolderName};
  if (name.starts_with("prefs.") || name.starts_with("statistics.")) return true;
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

int RemoteDataControl::MoveOldDownloads() {
  const fs::path data = DataFolder();
  int moved = 0;
  bool ready = false;
  for (const Config::GameListCfg* row : Common::GameCore::ConfigMgr::Instance().GetAllConfig<Config::GameListCfg>()) {
    // Each row is tried twice, first as an icon and then as a pack. Rows that share a name do no
    // harm: after the first move the old path is gone, and the picture test skips it.
    for (const bool pack : {false, true}) {
      const std::string name = pack ? row->PackgeName() : row->imgIcon;
      if (!IsPlainName(name) || InStreamingAssets(name) || IsGameDataName(name)) continue;
      const fs::path old = data / name;
      if (pack ? !IsOldPackFolder(old) : !IsPictureFile(old)) continue;
      // The folders are made only when the first real candidate turns up, and once per run. If
      // they cannot be made nothing has been moved yet, so the count returned is 0.
      if (!ready && !(ready = EnsureGiftFolders())) return moved;
      const fs::path target = *(pack ? PackFolder(name) : IconPath(name));
      // rename would silently replace an existing file or an empty folder, so an occupied target
      // has to be ruled out first.
      if (Occupied(target)) {
        Engine::Log::Warn("gift {} {} is already in the gift folder; the old copy stays in the data folder", pack ? "pack" : "icon", name);
        continue;
      }
      // One rename: the copy is either still at its old place or whole at the new one.
      if (::rename(old.c_str(), target.c_str()) != 0) {
        Engine::Log::Warn("gift {} {} could not be moved into the gift folder ({}); it stays where it was",
                          pack ? "pack" : "icon", name, std::strerror(errno));
        continue;
      }
      ++moved;
    }
  }
  if (moved > 0) Engine::Log::Info("moved {} earlier gift downloads into {}", moved, GiftFolder());
  return moved;
}

Engine::Promise<bool> RemoteDataControl::InitConfigs(bool isBuyUser) {
  Engine::Promise<bool> result;
  // The move runs once the tables are in, so the names of the server's own game list are moved too.
  FetchConfigs(isBuyUser).Then([this, result](bool on) mutable {
    MoveOldDownloads();
    result.Resolve(on);
  });
  return result;
}

// Resolves to isBuyUser when the version list cannot be fetched or read, to false when the list
// switches the module off, and otherwise to true. Once the switch is on, a failed table download
// does not turn it off; the tables already in use simply stay.
Engine::Promise<bool> RemoteDataControl::FetchConfigs(bool isBuyUser) {
  Engine::Promise<bool> result;
  if (!remoteDataWebApi) remoteDataWebApi = NetLayer::RemoteDataWebApi::FromServerRow();
  if (!remoteDataWebApi) {
    result.Resolve(isBuyUser);
    return result;
  }
  FetchTables("game_version", "version").Then([this, result, isBuyUser](const V4& answer) mutable {
    if (!answer.first || !answer.second) {
      result.Resolve(isBuyUser);
      return;
    }
    std::string error, switchError;
    std::optional<VersionPick> pick =
        ReadVersionAnswer(*answer.second, Common::AppFace::Instance().GetVersionCode(), isBuyUser, &error, &switchError);
    if (!pick) {
      Engine::Log::Error("gift version list unreadable: {}", error);
      result.Resolve(isBuyUser);
      return;
    }
    if (!switchError.empty()) Engine::Log::Error("配置项giftSwitch配置错误:\n{}", switchError);
    if (!pick->switchOn) {
      result.Resolve(false);
      return;
    }
    // Joins the table names with commas and skips empty ones: {"a", "", "b"} gives "a,b". With
    // nothing left to ask for, the switch alone is the answer.
    std::string names;
    for (const std::string& n : pick->configNames) {
      if (n.empty()) continue;
      if (!names.empty()) names += ",";
      names += n;
    }
    if (names.empty()) {
      result.Resolve(true);
      return;
    }
    // configNames is copied into the callback because `pick` is gone by the time the tables
    // arrive.
    FetchTables(names, "tables").Then([result, configNames = pick->configNames](const V4& tables) mutable {
      if (tables.first && tables.second) InjectTables(*tables.second, configNames);
      result.Resolve(true);
    });
  });
  return result;
}

// Needs remoteDataWebApi to be set; FetchConfigs checks that before its first call. The stored
// copy is verified first, then the request goes out with or without its validator, and the answer
// decides what is stored.
Engine::Promise<RemoteDataControl::V4Answer> RemoteDataControl::FetchTables(const std::string& names,
                                                                            const std::string& slot) {
  // One file per request of a start, whatever names it asks for: the digest covers the names too, so
  // an answer stored for other names (an older version list) is not current and is replaced, and no
  // stale copies pile up. Nothing a server sends becomes a path.
  const fs::path file = fs::path(TablesFolder()) / slot;
  const std::string key = TablesKey(slot);
  // Binds the stored text to the names it answers. A copy stored for "a,b" no longer matches when
  // "a,b,c" is asked for, so it is downloaded anew although its bytes are intact. The names are
  // captured by value because the digest is computed again in the callback.
  auto digestOf = [names](const std::string& kept) { return Engine::Crypto::Md5Hex(names + '\n' + kept); };
  std::optional<std::string> keptText;
  std::string etag;
  if (std::optional<KeptCopies::Entry> entry = Kept().Find(key)) {
    std::string kept;
    if (IsRealFile(file)) {
      std::ifstream in(file, std::ios::binary);
      kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The copy must pass twice: its digest has to match, and KeptV4Text has to get an answer text
    // out of it. The validator is sent only when that text is at hand, so a "not modified" reply
    // has something to return.
    if (!kept.empty() && digestOf(kept) == entry->digest) keptText = remoteDataWebApi->KeptV4Text(kept);
    if (keptText) {
      etag = entry->etag;
    } else {
      Engine::Log::Warn("gift: the stored answer for {} is damaged or not current; it is downloaded again", names);
      // Forgotten before the request goes out, so that if the download fails, the next start does
      // not offer the validator for this copy either.
      Kept().Forget(key);
    }
  }
  Engine::Promise<V4Answer> result;
  Bounded(remoteDataWebApi->FetchConfigV4(names, etag), requestWait_, Fetch{})
      .Then([this, result, file, key, keptText, digestOf](const Fetch& answer) mutable {
        switch (answer.outcome) {
          case Fetch::Outcome::Failed:
            // The file and its entry are left alone, so a later start can still revalidate them.
            result.Resolve(V4Answer(false, std::nullopt));
            return;
          case Fetch::Outcome::NotModified:
            result.Resolve(V4Answer(true, keptText));
            return;
          case Fetch::Outcome::Fresh:
            break;
        }
        // Kept only with a validator to revalidate it by: without one a stale copy would never be
        // asked about.
        std::error_code ec;
        // The conditions run in order: nothing is written without a validator or before the
        // folders exist. If any of them fails, entry and file are both dropped, so neither remains
        // without the other; the answer just received is still handed to the caller.
        if (answer.etag.empty() || !EnsureGiftFolders() || !EnsureRealFolder(TablesFolder()) ||
            !KeptCopies::WriteWhole(file.string(), answer.kept)) {
          Kept().Forget(key);
          if (IsRealFile(file)) fs::remove(file, ec);
        } else {
          // The entry is written after the file. A crash between the two leaves the new file with
          // an old digest or none, which the next start treats as not current and downloads in
          // full; the other order would record a validator for text never stored.
          Kept().Put(key, {answer.etag, digestOf(answer.kept)});
        }
        // `data` is the text for the caller, while `kept` is the form written to disk, which
        // KeptV4Text turns back into text on a later start.
        result.Resolve(V4Answer(true, answer.data));
      });
  return result;
}

Engine::Promise<void> RemoteDataControl::PreLoadGameIcon() {
  Engine::Promise<void> done;
  std::vector<const Config::GameListCfg*> rows = Common::GameCore::ConfigMgr::Instance().GetAllConfig<Config::GameListCfg>(
      {}, [](const Common::GameCore::IConfig& row) { return static_cast<const Config::GameListCfg&>(row).index > 0; });
  if (rows.empty()) {
    done.Resolve();
    return done;
  }
  // Set to the full row count before the loop, so icons that finish at once cannot bring it to
  // zero early. With three rows, one of them on disk, it goes 3, 2 in the loop and reaches 0 when
  // the second download settles. Failed icons count down too.
  auto remain = std::make_shared<int>(static_cast<int>(rows.size()));
  for (const Config::GameListCfg* row : rows) {
    // An icon already on disk is decoded when a screen shows it; a missing one is fetched now.
    if (const std::optional<std::string> path = IconPath(row->imgIcon);
        path && !InStreamingAssets(row->imgIcon) && IsRealFile(*path)) {
      // Registering the path is enough for GetGameIcon to decode the icon later, and it also lets
      // DropUnusedPictures release it again.
      pictureFiles_[row->imgIcon] = *path;
      if (--*remain <= 0) done.Resolve();
      continue;
    }
    LoadSprite(row->imgIcon).Then([done, remain](const Engine::SpritePtr&) mutable {
      if (--*remain <= 0) done.Resolve();
    });
  }
  return done;
}

// Tries the cache, a load already under way, the built-in atlas, the file on disk and last the
// server. An icon found on disk is used without asking the server, as icons carry no validator.
Engine::Promise<Engine::SpritePtr> RemoteDataControl::LoadSprite(const std::string& iconName) {
  Engine::Promise<Engine::SpritePtr> result;
  // An entry without a sprite does not count as a hit: it marks a load in progress, and the caller
  // should get that load's promise instead.
  if (auto it = spriteCache.find(iconName); it != spriteCache.end() && it->second) {
    result.Resolve(it->second);
    return result;
  }
  if (auto it = loading_.find(iconName); it != loading_.end()) return it->second;
  if (InStreamingAssets(iconName)) {
    Engine::SpritePtr sprite = Common::GameCore::ResMgr::Instance().LoadSpriteWithAtlas(UIAtlas::GameIcon, iconName);
    if (sprite) spriteCache[iconName] = sprite;
    result.Resolve(sprite);
    return result;
  }
  if (!IsPlainName(iconName)) {
    Engine::Log::Error("gift picture name '{}' is not a plain file name; not loaded", iconName);
    result.Resolve(nullptr);
    return result;
  }
  // Registered before any path that can call `finish`, since `finish` may run at once, as it does
  // below when there is no server to ask. An entry added afterwards would never be erased, and
  // later calls would keep getting the old promise.
  loading_.emplace(iconName, result);
  const fs::path path = *IconPath(iconName);
  // The entry is erased before the promise resolves, so a handler that asks for the same icon
  // again starts from the cache or a new load, not from this finished one.
  auto finish = [this, iconName, result](const Engine::SpritePtr& sprite) mutable {
    loading_.erase(iconName);
    result.Resolve(sprite);
  };
  if (IsRealFile(path)) {
    LoadFile(iconName, path.string()).Then(finish);
    return result;
  }
  if (!remoteDataWebApi) {
    finish(nullptr);
    return result;
  }
  Bounded(remoteDataWebApi->GetConfigV5(iconName), requestWait_, V5{false, {}})
      .Then([this, iconName, path, finish](const V5& answer) mutable {
        // The bytes go to disk first and are then loaded from there, so a downloaded icon and a
        // stored one take the same path through LoadFile.
        if (!answer.first || !EnsureGiftFolders() || !KeptCopies::WriteWhole(path.string(), answer.second)) {
          Engine::Log::Warn("gift picture {} could not be downloaded", iconName);
          finish(nullptr);
          return;
        }
        LoadFile(iconName, path.string()).Then(finish);
      });
  return result;
}

Engine::Promise<Engine::SpritePtr> RemoteDataControl::LoadFile(const std::string& cacheKey, const std::string& path) {
  Engine::Promise<Engine::SpritePtr> result;
  // Must come before the cache lookup. While a file loads, its key is already in spriteCache with
  // a null sprite, and a second caller would otherwise be given that null at once instead of
  // waiting.
  if (auto it = fileLoads_.find(cacheKey); it != fileLoads_.end()) return it->second;
  if (auto it = spriteCache.find(cacheKey); it != spriteCache.end()) {
    result.Resolve(it->second);
    return result;
  }
  spriteCache[cacheKey] = nullptr;  // loading
  fileLoads_.emplace(cacheKey, result);
  Bounded(assetWebApi.DownloadAtLocal<Engine::SpritePtr>(path, false), fileWait_, Engine::SpritePtr{})
      .Then([this, cacheKey, result](const Engine::SpritePtr& sprite) mutable {
        fileLoads_.erase(cacheKey);
        if (sprite) {
          spriteCache[cacheKey] = sprite;
        } else {
          spriteCache.erase(cacheKey);  // a later load may try again
        }
        result.Resolve(sprite);
      });
  return result;
}

Engine::Promise<bool> RemoteDataControl::LoadPackge(const std::string& packgeName,
                                                   std::function<void(float)> progressHandle) {
  // A second caller shares the pending request and its result; its own progressHandle is not
  // called.
  if (auto it = packsLoading_.find(packgeName); it != packsLoading_.end()) return it->second;
  Engine::Promise<bool> result;
  if (InStreamingAssets(packgeName)) return LoadBuiltInPack(packgeName);
  if (!IsPlainName(packgeName)) {
    Engine::Log::Error("gift pack name '{}' is not a plain folder name; not loaded", packgeName);
    result.Resolve(false);
    return result;
  }
  const fs::path folder = *PackFolder(packgeName);
  std::string etag;
  if (IsRealFolder(folder)) {
    std::optional<KeptCopies::Entry> entry = Kept().Find(PackKey(packgeName));
    // A copy without a validator is used as it is: there is nothing to ask the server about it.
    if (!entry || !remoteDataWebApi) return LoadFolder(packgeName);
    // A folder that cannot be digested gives nullopt, which never equals the stored digest, so it
    // counts as damaged as well.
    if (KeptCopies::FolderDigest(folder.string()) == entry->digest) {
      etag = entry->etag;
    } else {
      Engine::Log::Warn("gift pack {} is damaged; it is downloaded again", packgeName);
      Kept().Forget(PackKey(packgeName));
    }
  }
  // Reached without a server only when there is no stored folder, because a stored one was already
  // handed to LoadFolder above.
  if (!remoteDataWebApi) {
    result.Resolve(false);
    return result;
  }
  packsLoading_.emplace(packgeName, result);
  Bounded(remoteDataWebApi->FetchConfigV5(packgeName, etag), requestWait_, Fetch{})
      .Then([this, packgeName, result, progressHandle](const Fetch& answer) mutable {
        packsLoading_.erase(packgeName);
        // Checked again because the folder may have appeared or gone during the wait. It also
        // covers a damaged copy whose new download failed: LoadFolder still offers the pictures in
        // it that are recognisable.
        const bool stillStored = IsRealFolder(*PackFolder(packgeName));
        if (answer.outcome == Fetch::Outcome::Fresh) {
          UnpackFresh(packgeName, answer, progressHandle).Then([result](bool ok) mutable { result.Resolve(ok); });
          return;
        }
        if (answer.outcome == Fetch::Outcome::Failed) {
          Engine::Log::Warn("gift pack {} could not be downloaded{}", packgeName, stillStored ? "; the stored copy is used" : "");
        }
        if (!stillStored) {
          result.Resolve(false);
          return;
        }
        LoadFolder(packgeName).Then([result](bool ok) mutable { result.Resolve(ok); });
      });
  return result;
}

Engine::Promise<bool> RemoteDataControl::UnpackFresh(const std::string& packgeName, const Fetch& answer,
                                                    const std::function<void(float)>& progressHandle) {
  Engine::Promise<bool> result;
  // Turns byte counts into a fraction: 512 of 2048 gives 0.25. A total of zero reports nothing,
  // which avoids a division by zero.
  auto progress = [progressHandle](int64_t total, int64_t written) {
    if (progressHandle && total > 0) progressHandle(static_cast<float>(written) / static_cast<float>(total));
  };
  const std::string folder = *PackFolder(packgeName);
  if (!EnsureGiftFolders() || !UPKFolder::UnPackFolder(answer.kept, PacksFolder() + "/", progress, {}, packgeName)) {
    // Refused: whatever was stored stays as it was (with what is known of it), and is used.
    if (IsRealFolder(folder)) return LoadFolder(packgeName);
    result.Resolve(false);  // the game goes on without these pictures
    return result;
  }
  // Taken from the folder as it now lies on disk, because that is what LoadPackge compares on a
  // later load. If the game stops before Put, the old digest no longer fits the new folder and the
  // pack is downloaded in full.
  std::optional<std::string> digest = KeptCopies::FolderDigest(folder);
  if (answer.etag.empty() || !digest) {
    // Any earlier entry describes the replaced copy, so it has to go. Without an entry, LoadPackge
    // uses the folder as it is.
    Kept().Forget(PackKey(packgeName));
  } else {
    Kept().Put(PackKey(packgeName), {answer.etag, *digest});
  }
  return LoadFolder(packgeName);
}

Engine::Promise<bool> RemoteDataControl::LoadBuiltInPack(const std::string& packgeName) {
  Engine::Promise<bool> result;
  // Takes what follows the last underscore: "img_zip_7" gives "7".
  const std::string number = packgeName.substr(packgeName.rfind('_') + 1);
  // The lambda captures nothing and gets its values as parameters. Parameters are copied into the
  // coroutine's frame, while captures would live in the temporary lambda, which is gone before the
  // routine resumes on the next frame.
  StartRoutine([](RemoteDataControl* self, std::string name, std::string num, Engine::Promise<bool> done) -> Engine::Routine {
    co_await Engine::NextFrame{};
    const std::string atlasPath = "UI/Atlas/" + name;
    Engine::AtlasPtr atlas = Engine::Resources::LoadAtlas(atlasPath);
    for (const std::string& pattern : AllPicNames()) {
      std::string pic = pattern;
      pic.replace(pic.find("{0}"), 3, num);
      const std::string key = name + "/" + pic;
      // A picture missing from the atlas is stored as null, so GetGameAsset returns null for it
      // without logging an error. Keys already present are left alone, so sprites in use are not
      // swapped.
      if (!self->spriteCache.count(key)) self->spriteCache[key] = atlas ? atlas->Find(pic) : nullptr;
    }
    done.Resolve(atlas != nullptr);
  }(this, packgeName, number, result));
  return result;
}

// Needs a plain name, since PackFolder is dereferenced unchecked. A folder that cannot be opened
// yields no files and so resolves to false; a single recognised picture is enough for true.
Engine::Promise<bool> RemoteDataControl::LoadFolder(const std::string& packgeName) {
  // The pictures are only looked at here (their header: a picture that is not one is left out);
  // each is decoded when a screen first shows it, so a start-up decodes none of them.
  Engine::Promise<bool> result;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(*PackFolder(packgeName), ec)) {
    if (IsRealFile(entry.path())) files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting makes the result repeatable when two files share a
  // key: of "tab_3.jpg" and "tab_3.png", the later one, the png, wins.
  std::sort(files.begin(), files.end());
  bool any = false;
  for (const fs::path& file : files) {
    std::string key = packgeName + "/" + file.filename().string();
    // Drops the extension, as views ask by bare name: for pack "p", "tab_3.png" is stored under
    // "p/tab_3".
    key = key.substr(0, key.find('.'));
    std::ifstream in(file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (Engine::Picture::DetectFormat(head) == Engine::Picture::PictureFormat::Unknown) {
      Engine::Log::Warn("gift pack {}: {} is not a picture; left out", packgeName, file.filename().string());
      continue;
    }
    pictureFiles_[key] = file.string();
    any = true;
  }
  if (!any) Engine::Log::Warn("gift pack folder {} holds no pictures", packgeName);
  result.Resolve(any);
  return result;
}

Engine::SpritePtr RemoteDataControl::CachedOrDecoded(const std::string& key) {
  if (auto it = spriteCache.find(key); it != spriteCache.end() && it->second) return it->second;
  auto file = pictureFiles_.find(key);
  if (file == pictureFiles_.end()) return nullptr;
  std::ifstream in(file->second, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed without reaching its end, and
  // decoding is skipped. A failure is not remembered, so the next call tries again.
  Engine::SpritePtr sprite = in || in.eof() ? Engine::Picture::DecodeSprite(bytes, file->second) : nullptr;
  if (!sprite) {
    Engine::Log::Warn("gift picture {} could not be read from {}", key, file->second);
    return nullptr;
  }
  spriteCache[key] = sprite;
  return sprite;
}

void RemoteDataControl::DropUnusedPictures() {
  // Several calls within one frame share a single sweep. The flag is cleared before the sweep, so
  // a later call can schedule another.
  if (dropPending_) return;
  dropPending_ = true;
  StartRoutine([](RemoteDataControl* self) -> Engine::Routine {
    co_await Engine::NextFrame{};
    self->dropPending_ = false;
    // Only keys with a known file are considered, because those can be decoded again. Built-in
    // pictures, and icons LoadSprite fetched that no preload has registered since, stay in the
    // cache. A view must hold its SpritePtr for as long as it shows the picture, or the count of 1
    // marks it as unused.
    for (const auto& [key, path] : self->pictureFiles_) {
      auto it = self->spriteCache.find(key);
      // Held by the cache alone: no image shows it.
      if (it != self->spriteCache.end() && it->second && it->second.use_count() == 1) self->spriteCache.erase(it);
    }
  }(this));
}

Engine::Promise<void> RemoteDataControl::RefreshLoadGameAssets() {
  std::vector<int> ids;
  for (int slot = 0; slot < 3; ++slot) ids.push_back(GameGiftPrefs::Instance().GetBeGameStarChoose(slot));
  return PreLoadGameAssets(ids);
}

Engine::Promise<void> RemoteDataControl::PreLoadGameAssets(const std::vector<int>& gameIds) {
  Engine::Promise<void> done;
  if (gameIds.empty()) {
    done.Resolve();
    return done;
  }
  // Counts every id, including those without a game row: these get a promise resolved to false
  // below, so the countdown still reaches zero.
  auto remain = std::make_shared<int>(static_cast<int>(gameIds.size()));
  for (int id : gameIds) {
    const auto* game = Common::GameCore::ConfigMgr::Instance().GetConfig<Config::GameListCfg>(id);
    Engine::Promise<bool> one;
    if (game) {
      one = LoadPackge(game->PackgeName());
    } else {
      one.Resolve(false);
    }
    one.Then([done, remain](bool) mutable {
      if (--*remain <= 0) done.Resolve();
    });
  }
  return done;
}

Engine::SpritePtr RemoteDataControl::GetGameIcon(int gameId) {
  const auto* game = Common::GameCore::ConfigMgr::Instance().GetConfig<Config::GameListCfg>(gameId);
  if (!game) return nullptr;
  if (Engine::SpritePtr sprite = CachedOrDecoded(game->imgIcon)) return sprite;
  // No sprite could be had at this point, so an entry found here is null and means the icon is
  // still loading; that is returned quietly. No entry at all means nothing is loading it, which is
  // logged as an error.
  auto it = spriteCache.find(game->imgIcon);
  if (it == spriteCache.end()) {
    Engine::Log::Error("资源未预加载或配置错误！！！");
    return nullptr;
  }
  return it->second;
}

Engine::SpritePtr RemoteDataControl::GetGameAsset(int gameId, const std::string& spriteName) {
  const auto* game = Common::GameCore::ConfigMgr::Instance().GetConfig<Config::GameListCfg>(gameId);
  if (!game) return nullptr;
  const std::string key = game->PackgeName() + "/" + spriteName;
  if (Engine::SpritePtr sprite = CachedOrDecoded(key)) return sprite;
  // As in GetGameIcon, a null entry is returned without an error; here it can also stand for a
  // picture the built-in atlas does not contain.
  auto it = spriteCache.find(key);
  if (it == spriteCache.end()) {
    Engine::Log::Error("资源未预加载或配置错误！！！ {} {}", key, gameId);
    return nullptr;
  }
  return it->second;
}

}  // namespace GameGift::RemoteData
