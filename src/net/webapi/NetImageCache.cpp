/*
 * Serves pictures by URL from an in-memory list, and joins or starts a download when the list has
 * no entry. A Get that misses goes to the hub, whose map holds one running fetch per URL, and the
 * callback on the fetch promise decodes, stores and answers. The hub's map and the cache's state
 * each sit behind a shared pointer that callbacks hold weakly, so an answer that comes after its
 * owner is gone finds nothing to update.
 */
#include "net/webapi/NetImageCache.hpp"

#include "engine/image/Picture.hpp"
#include "engine/log/Log.hpp"
#include "net/webapi/BaseWebApi.hpp"

namespace Network {

// ---------------------------------------------------------------------------------- NetImageRequest

NetImageRequest::NetImageRequest()
    : NetLayer::MultiRequestHub(kLimit), running_(std::make_shared<std::unordered_map<std::string, Fetch>>()) {}

// Made at first use, so a client given through SetClient before the first download is used instead
// of a default one.
const std::shared_ptr<NetLayer::BaseHttpClient>& NetImageRequest::Client() {
  if (!m_client) m_client = std::make_shared<NetLayer::BaseHttpClient>();
  return m_client;
}

NetLayer::WebRequestPtr NetImageRequest::Find(const std::string& url) const {
  auto it = running_->find(url);
  return it == running_->end() ? nullptr : it->second.request;
}

NetImageRequest::Fetch NetImageRequest::FetchImage(const std::string& url, float timeOut) {
  // A caller that joins a running download gets it with the first caller's time-out; its own
  // timeOut is ignored.
  if (auto it = running_->find(url); it != running_->end()) return it->second;

  auto request = std::make_shared<NetLayer::WebRequest>();
  request->url = url;
  request->method = "GET";
  request->timeout = timeOut;
  request->request = std::make_shared<Engine::HttpRequest>("GET", url);
  Fetch fetch{request, request->promise};
  running_->emplace(url, fetch);
  // The entry goes first, so a caller answered by this download can start a new one for the URL.
  std::weak_ptr<std::unordered_map<std::string, Fetch>> running = running_;
  fetch.promise.Then([running, url, request](const NetLayer::WebResponse&) {
    auto map = running.lock();
    if (!map) return;
    auto it = map->find(url);
    // Compares the request as well as the URL, so a completion removes its own entry and not that
    // of a later download of the same URL.
    if (it != map->end() && it->second.request == request) map->erase(it);
  });
  SendInternal(Client(), request);
  return fetch;
}

// ------------------------------------------------------------------------------------ NetImageCache

NetImageCache::NetImageCache() : state_(std::make_shared<State>()) {}

NetImageCache::~NetImageCache() = default;

// The pointer leads into the vector, so a later Add, Clear or finished download may invalidate it.
const SpriteCache* NetImageCache::Find(const std::string& url) const {
  for (const SpriteCache& entry : state_->list) {
    if (entry.url == url) return &entry;
  }
  return nullptr;
}

// Static and working on State, because the download callback holds the state but not the cache.
// Keeps one entry per URL; a replaced picture keeps its place in the list.
void NetImageCache::AddTo(State& state, Engine::SpritePtr sprite, const std::string& url) {
  for (SpriteCache& entry : state.list) {
    if (entry.url == url) {
      entry.sprite = std::move(sprite);
      return;
    }
  }
  state.list.push_back(SpriteCache{std::move(sprite), url});
}

void NetImageCache::Add(Engine::SpritePtr sprite, const std::string& url) { AddTo(*state_, std::move(sprite), url); }

Engine::Promise<Engine::SpritePtr> NetImageCache::Get(Engine::Handle<Engine::GameObject> context, const std::string& url,
                                                      bool) {
  Engine::Promise<Engine::SpritePtr> result;
  if (url.empty()) {
    result.Resolve(nullptr);
    return result;
  }
  // Cached pictures are answered without looking at the context; its life matters only after a
  // download.
  if (const SpriteCache* cached = Find(url)) {
    result.Resolve(cached->sprite);
    return result;
  }
  NetImageRequest::Fetch fetch = NetImageRequest::Instance().FetchImage(url, kTimeOutSeconds);
  state_->requestMap[url] = fetch.request;
  std::weak_ptr<State> weak = state_;
  fetch.promise.Then([weak, context, url, result](const NetLayer::WebResponse& response) mutable {
    std::shared_ptr<State> state = weak.lock();
    Engine::SpritePtr sprite;
    // A caller sharing the download finds the picture the first one decoded.
    if (state) {
      for (const SpriteCache& entry : state->list) {
        if (entry.url == url) sprite = entry.sprite;
      }
    }
    if (!sprite && NetLayer::ResponseOk(response)) {
      sprite = Engine::Picture::DecodeSprite(response.request->request->body(), url);
      if (sprite && state) AddTo(*state, sprite, url);
    } else if (!sprite) {
      Engine::Log::Warn("image cache: {} not loaded ({})", url, NetLayer::ToString(response.action));
    }
    // Erased before the answer goes out, so a handler that calls Get for the same URL again does
    // not lose its new entry.
    if (state) state->requestMap.erase(url);
    if (context.IsAlive()) result.Resolve(sprite);
  });
  return result;
}

bool NetImageCache::TryStopRequest(const std::string& url) {
  auto it = state_->requestMap.find(url);
  if (it == state_->requestMap.end()) return false;
  const NetLayer::WebRequestPtr& request = it->second;
  if (!request || request->IsResolved() || !request->request || request->request->isDone()) return false;
  // The download may be shared, so this ends it for every caller of the URL. The map entry stays
  // until the fetch promise resolves.
  request->request->Abort();
  return true;
}

// Touches the list only: a download still running adds its picture afterwards, whatever the set
// holds.
void NetImageCache::Clear(const std::optional<std::unordered_set<std::string>>& keepSet) {
  if (!keepSet) {
    state_->list.clear();
    return;
  }
  std::erase_if(state_->list, [&](const SpriteCache& entry) { return keepSet->count(entry.url) == 0; });
}

}  // namespace Network
