#pragma once
// Downloads of whole files from any URL (no prefix, no keys, no time stamp, no signature), turned into
// a picture, a texture, a sound clip or left as raw bytes, and downloads into the data folder.
//
//   NetLayer::AssetWebApi assets;
//   assets.Download<Engine::SpritePtr>("http://127.0.0.1:8080/static/icon.png")
//       .Then([](const Engine::SpritePtr& sprite) { image.SetSprite(sprite); });
//
// A download that fails (network error, time-out, a status other than 200) leaves the promise
// unresolved and is logged; bytes that do not decode into the asked type resolve with nullptr
// (logged). Local files ("file://" + path) are read straight from the disk: the HTTP facility speaks
// only http and https.

#include <optional>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "net/webapi/BaseWebApi.hpp"

namespace NetLayer {

struct AssetResponse {
  std::optional<WebResponse> srcResponse;  // none for a local file
  bool bOK = false;
  std::optional<std::string> data;  // the answer's bytes
  std::string url;
};

// Which asset types ConvertToAsset can make.
template <class T>
inline constexpr bool kIsAssetType = std::is_same_v<T, Engine::SpritePtr> || std::is_same_v<T, Engine::TexturePtr> ||
                                     std::is_same_v<T, Engine::AudioClipPtr> || std::is_same_v<T, std::string>;

class AssetWebApi : public BaseWebApi {
 public:
  void PrepareBuilder(RequestBuilder&) override {}
  void OnRequestSend(WebRequest&, int64_t) override {}

  // Background GET of `url` unchanged; the answer converted to T.
  template <class T>
  Engine::Promise<T> Download(const std::string& url);
  // The file at `url` read from the disk ("file://" + url on the desktop, whatever `streamingAssets`
  // says: only the phone's packaged assets are URLs already). Resolves on the next frame.
  template <class T>
  Engine::Promise<T> DownloadAtLocal(const std::string& url, bool streamingAssets);
  // The URL DownloadAtLocal reads.
  static std::string LocalUrl(const std::string& url, bool streamingAssets);

  // Downloads `url` into the file `localPath` (relative paths are taken below the data folder;
  // folders are made). Resolves true once written; false on any failure (logged). Unlike Download, a
  // failure is answered: a file download has a result the caller waits for.
  Engine::Promise<bool> DownloadToFile(const std::string& url, const std::string& localPath);

  static AssetResponse HandleResp(const RequestBuilder& builder, const WebResponse& response);
  // T from the response; nullopt when the response has no data (the download failed), nullptr inside
  // when the data does not decode.
  template <class T>
  static std::optional<T> ConvertToAsset(const AssetResponse& response);

 private:
  static Engine::SpritePtr ToSprite(const AssetResponse& response);
  static Engine::TexturePtr ToTexture(const AssetResponse& response);
  static Engine::AudioClipPtr ToClip(const AssetResponse& response);
  static AssetResponse ReadLocal(const std::string& url);
  static void LogFailure(const AssetResponse& response);
  // Resolves `result` with the converted asset; a failed download or conversion is logged and leaves
  // it pending.
  template <class T>
  static void Deliver(Engine::Promise<T>& result, const AssetResponse& response);
  // Runs `step` on the next frame on the network host object.
  static void NextFrame(std::function<void()> step);
};

// ---- implementation

template <class T>
std::optional<T> AssetWebApi::ConvertToAsset(const AssetResponse& response) {
  static_assert(kIsAssetType<T>, "AssetWebApi converts to sprites, textures, sound clips and raw bytes");
  if (!response.bOK || !response.data) return std::nullopt;
  if constexpr (std::is_same_v<T, Engine::SpritePtr>) {
    return ToSprite(response);
  } else if constexpr (std::is_same_v<T, Engine::TexturePtr>) {
    return ToTexture(response);
  } else if constexpr (std::is_same_v<T, Engine::AudioClipPtr>) {
    return ToClip(response);
  } else {
    return *response.data;
  }
}

template <class T>
void AssetWebApi::Deliver(Engine::Promise<T>& result, const AssetResponse& response) {
  std::optional<T> asset = ConvertToAsset<T>(response);
  if (!asset) {
    LogFailure(response);
    return;
  }
  result.Resolve(std::move(*asset));
}

template <class T>
Engine::Promise<T> AssetWebApi::Download(const std::string& url) {
  Engine::Promise<T> result;
  RequestBuilder builder = RequestBuilder::Create(url, "GET");
  Send<AssetResponse>(builder, &AssetWebApi::HandleResp).Then([result](const AssetResponse& r) mutable {
    Deliver(result, r);
  });
  return result;
}

template <class T>
Engine::Promise<T> AssetWebApi::DownloadAtLocal(const std::string& url, bool streamingAssets) {
  Engine::Promise<T> result;
  std::string local = LocalUrl(url, streamingAssets);
  NextFrame([result, local]() mutable { Deliver(result, ReadLocal(local)); });
  return result;
}

}  // namespace NetLayer
