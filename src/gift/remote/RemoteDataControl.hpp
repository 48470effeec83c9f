#pragma once
// Everything the gift module fetches: at start the version-dependent switch and the eleven tables;
// the partner games' icons; the picture packs of the chosen games. Pictures come from three sources
// in turn: built into the game (a fixed set of names), files already downloaded, a download from the
// configuration server (kept for later runs). All of them land in one name-keyed sprite cache that the
// views read synchronously.
//
// The data folder is the player's: the module writes only below its own folder in it, "gift/" (icons
// in gift/icons, unpacked packs in gift/packs, the configuration answers in gift/tables, what is known
// of them in gift/validators.json), and a downloaded pack may only fill the folder of its
// own name there. Names from the server are single plain segments below those folders, so none of
// them can reach the store, the settings, the device id or any other file of the game.
//
// Downloaded tables and packs are kept with the server's validator (see KeptCopies): a later start
// sends it back (If-None-Match) and a 304 keeps the stored copy, after checking it is still whole; a
// damaged or missing copy is downloaded again without the validator, a 200 replaces it. A stored pack
// is still used when the server cannot be asked. A copy the server gave no validator for (or that an
// earlier build stored) is used as it is, as before. A revalidation waits as long as a download (the
// headless game's clock may pass a shorter wait before the answer is read); past it, or when the
// server cannot be reached, the stored copy is used.
//
// Every wait on the outside is bounded: a request or file read that never answers, a failed
// download, a refused pack, an empty pack folder, a second load of a loading name, all resolve
// (a null sprite, false) within the wait limits below, so loading and the choice flow go on without
// the pictures.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Promise.hpp"
#include "engine/render/Sprite.hpp"
#include "framework/core/BaseControl.hpp"
#include "gift/remote/KeptCopies.hpp"
#include "net/webapi/AssetWebApi.hpp"
#include "net/webapi/RemoteDataWebApi.hpp"

namespace GameGift::RemoteData {

class RemoteDataControl : public Common::GameCore::MVC::BaseControl<RemoteDataControl> {
 public:
  // Longest real-time waits: a configuration request (beyond the client's own time-out, for answers
  // it leaves pending) and the read of one local picture file.
  static constexpr float kRequestWaitSeconds = NetLayer::RemoteDataWebApi::kTimeOutSeconds + 10;
  static constexpr float kFileWaitSeconds = 10;

  // The switch for this install; when on, the tables are injected before the promise resolves.
  Engine::Promise<bool> InitConfigs(bool isBuyUser);
  // The icons of the listed games with `index` > 0.
  Engine::Promise<void> PreLoadGameIcon();
  // The packs of the three chosen games.
  Engine::Promise<void> RefreshLoadGameAssets();
  Engine::Promise<void> PreLoadGameAssets(const std::vector<int>& gameIds);
  // One icon; nullptr when it could not be had.
  Engine::Promise<Engine::SpritePtr> LoadSprite(const std::string& iconName);
  // One picture pack; false when it could not be had (or holds no pictures). `progressHandle` gets the
  // unpack progress 0..1 of a downloaded pack.
  Engine::Promise<bool> LoadPackge(const std::string& packgeName, std::function<void(float)> progressHandle = {});

  // Cached pictures; nullptr (logged when not even loading) otherwise. A picture of an unpacked pack
  // or an icon file is decoded here, when a screen first asks for it, not when its pack is loaded.
  Engine::SpritePtr GetGameIcon(int gameId);
  Engine::SpritePtr GetGameAsset(int gameId, const std::string& spriteName);
  // From the next frame (when a closed screen's objects are gone), forgets the decoded pictures that
  // nothing shows any more; they are decoded again when next asked for.
  void DropUnusedPictures();
  // Whether `name` is one of the pictures built into the game.
  static bool InStreamingAssets(const std::string& name);
  // A picture or pack name is used as a file name below the module's folder: one plain path segment,
  // not hidden (the unpacker's temporary folders start with "."), at most 200 bytes.
  static bool IsPlainName(const std::string& name);

  // The module's own folder in the data folder and its two parts.
  static constexpr const char* kGiftFolderName = "gift";
  static std::string GiftFolder();
  static std::string IconsFolder();
  static std::string PacksFolder();
  // The stored answers of the configuration requests, and what is known of every kept download.
  static std::string TablesFolder();
  static std::string ValidatorsFile();
  // Where an icon or a pack of that name lives; nullopt for a name that is not plain.
  static std::optional<std::string> IconPath(const std::string& iconName);
  static std::optional<std::string> PackFolder(const std::string& packgeName);
  // Whether `name` is (or belongs to) a file or folder the game itself keeps in the data folder.
  static bool IsGameDataName(const std::string& name);

  // Earlier builds downloaded icons and unpacked packs straight into the data folder. Moves the ones
  // the listed games name into the module's folder: only a real folder of pictures or a real picture
  // file, never a name the game uses, never over something already there. A move that fails leaves
  // the old copy where it was. Returns how many were moved. Run once at every start (InitConfigs);
  // after the first, nothing is left to move.
  int MoveOldDownloads();

  // Tests shorten the waits.
  void SetWaitSeconds(float request, float file) {
    requestWait_ = request;
    fileWait_ = file;
  }
  bool IsCached(const std::string& key) const { return spriteCache.count(key) > 0; }
  // Whether the picture under `key` is decoded and held now.
  bool IsDecoded(const std::string& key) const {
    auto it = spriteCache.find(key);
    return it != spriteCache.end() && it->second != nullptr;
  }

  static const std::vector<std::string>& AllStreamingAssetsPathName();
  static const std::vector<std::string>& AllPicNames();

 protected:
  void Init() override;

 private:
  Engine::Promise<bool> FetchConfigs(bool isBuyUser);
  // The v4 answer for `names`: revalidated against its stored copy (gift/tables/`slot`) when there is
  // a sound one for these names, stored with its validator when it came whole.
  using V4Answer = std::pair<bool, std::optional<std::string>>;
  Engine::Promise<V4Answer> FetchTables(const std::string& names, const std::string& slot);
  // After a 200 for pack `packgeName`: unpacks it and remembers its validator.
  Engine::Promise<bool> UnpackFresh(const std::string& packgeName, const NetLayer::ConfigFetch& answer,
                                    const std::function<void(float)>& progressHandle);
  Engine::Promise<bool> LoadFolder(const std::string& packgeName);
  Engine::Promise<Engine::SpritePtr> LoadFile(const std::string& cacheKey, const std::string& path);
  Engine::Promise<bool> LoadBuiltInPack(const std::string& packgeName);
  // The cached picture under `key`, else the one decoded now from its file in pictureFiles_.
  Engine::SpritePtr CachedOrDecoded(const std::string& key);

  std::unique_ptr<NetLayer::RemoteDataWebApi> remoteDataWebApi;
  NetLayer::AssetWebApi assetWebApi;
  // A key present with no sprite marks a picture still loading.
  std::map<std::string, Engine::SpritePtr> spriteCache;
  std::map<std::string, Engine::Promise<Engine::SpritePtr>> loading_;
  std::map<std::string, Engine::Promise<bool>> packsLoading_;
  std::map<std::string, Engine::Promise<Engine::SpritePtr>> fileLoads_;
  // Pictures on disk by cache key (unpacked packs, icon files): decoded on first use.
  std::map<std::string, std::string> pictureFiles_;
  // Made on first use, in the data folder of that moment.
  KeptCopies& Kept();
  std::optional<KeptCopies> kept_;
  bool dropPending_ = false;
  float requestWait_ = kRequestWaitSeconds;
  float fileWait_ = kFileWaitSeconds;
};

}  // namespace GameGift::RemoteData
