/*
 * Fetches whole files over HTTP or from the disk and turns their bytes into sprites, textures or
 * sound clips. Both sources meet in AssetResponse: HandleResp fills it from a network answer,
 * ReadLocal from a file, and the converters and LogFailure work on that struct alone. The
 * converters dereference data unchecked, so ConvertToAsset has to turn away a failed response
 * before it calls them.
 */
#include "net/webapi/AssetWebApi.hpp"

#include <filesystem>
#include <fstream>

#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/image/Picture.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"

namespace NetLayer {
namespace {

constexpr std::string_view kFileScheme = "file://";

// The step is taken by value so that the coroutine frame owns it while suspended; a reference
// could dangle by the next frame.
Engine::Routine RunNextFrame(std::function<void()> step) {
  co_await Engine::NextFrame{};
  step();
}

std::string LastSegment(const std::string& url) {
  std::string_view u = url;
  u = u.substr(0, u.find('?'));
  size_t slash = u.find_last_of('/');
  return std::string(slash == std::string_view::npos ? u : u.substr(slash + 1));
}

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check flushes the buffer, so a write error that appears only then still
  // makes the result false. A folder that could not be made shows up as a failed open.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::string AssetWebApi::LocalUrl(const std::string& url, bool) {
  // On the phone the packaged assets are URLs already; every file here is a plain path.
  return std::string(kFileScheme) + url;
}

AssetResponse AssetWebApi::HandleResp(const RequestBuilder&, const WebResponse& response) {
  AssetResponse out;
  out.srcResponse = response;
  out.bOK = ResponseOk(response);
  if (response.request) out.url = response.request->url;
  // ResponseOk returns true only when both request pointers are set, so they are not checked again
  // here.
  if (out.bOK) out.data = response.request->request->body();
  return out;
}

AssetResponse AssetWebApi::ReadLocal(const std::string& url) {
  AssetResponse out;
  out.url = url;
  std::string path = url.rfind(kFileScheme, 0) == 0 ? url.substr(kFileScheme.size()) : url;
  if (std::optional<std::string> bytes = Engine::Assets::ReadFile(path)) {
    out.bOK = true;
    out.data = std::move(*bytes);
  }
  // srcResponse stays empty, which is how LogFailure tells a disk failure from a network one.
  return out;
}

void AssetWebApi::LogFailure(const AssetResponse& r) {
  std::string why = "no answer";
  if (r.srcResponse) {
    why = std::string(ToString(r.srcResponse->action));
    const WebRequestPtr& req = r.srcResponse->request;
    if (req && req->request) {
      if (req->request->isNetworkError()) {
        why += ", " + req->request->error();
      } else {
        why += ", status " + std::to_string(req->request->responseCode());
      }
    }
  } else if (!r.bOK) {
    why = "cannot read the file";
  }
  Engine::Log::Warn("asset: {} failed ({}); no answer", r.url, why);
}

Engine::SpritePtr AssetWebApi::ToSprite(const AssetResponse& r) { return Engine::Picture::DecodeSprite(*r.data, r.url); }

Engine::TexturePtr AssetWebApi::ToTexture(const AssetResponse& r) { return Engine::Picture::DecodeTexture(*r.data, r.url); }

Engine::AudioClipPtr AssetWebApi::ToClip(const AssetResponse& r) {
  // The audio system plays clips from files, so the bytes go to the data folder first, named after
  // the URL (a later download of the same URL replaces the file).
  const std::string& bytes = *r.data;
  std::string ext;
  // The first four bytes decide the format, whatever extension the URL has.
  if (bytes.rfind("RIFF", 0) == 0) ext = ".wav";
  if (bytes.rfind("OggS", 0) == 0) ext = ".ogg";
  if (ext.empty()) {
    Engine::Log::Warn("asset: {} is neither a WAV nor an Ogg Vorbis clip", r.url);
    return nullptr;
  }
  // The hash covers the whole URL, query included, so two queries on one path get separate files.
  std::filesystem::path file =
      std::filesystem::path(Engine::Device::DataPath()) / "downloads" / (Engine::Crypto::Md5Hex(r.url) + ext);
  if (!WriteFile(file, bytes)) {
    Engine::Log::Error("asset: cannot write {}", file.string());
    return nullptr;
  }
  std::string name = LastSegment(r.url);
  // The clip's name ends at the first dot: "theme.v2.ogg" becomes "theme".
  return Engine::AudioClip::FromFile(name.substr(0, name.find('.')), file.string());
}

void AssetWebApi::NextFrame(std::function<void()> step) {
  HttpBehaviour::Instance().StartRoutine(RunNextFrame(std::move(step)));
}

Engine::Promise<bool> AssetWebApi::DownloadToFile(const std::string& url, const std::string& localPath) {
  std::filesystem::path file(localPath);
  if (file.is_relative()) file = std::filesystem::path(Engine::Device::DataPath()) / file;
  Engine::Promise<bool> result;
  RequestBuilder builder = RequestBuilder::Create(url, "GET");
  // The callback may run after this function has returned, so it holds its own copies of the
  // promise and the path and uses no member of this object.
  Send<AssetResponse>(builder, &AssetWebApi::HandleResp).Then([result, file](const AssetResponse& r) mutable {
    if (!r.bOK || !r.data) {
      LogFailure(r);
      result.Resolve(false);
      return;
    }
    if (!WriteFile(file, *r.data)) {
      Engine::Log::Error("asset: cannot write {}", file.string());
      result.Resolve(false);
      return;
    }
    result.Resolve(true);
  });
  return result;
}

}  // namespace NetLayer
