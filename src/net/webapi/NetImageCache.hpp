#pragma once
// Pictures loaded from URLs for views, kept in memory by URL and handed out again without a second
// download. Downloads run through NetImageRequest, a background hub of its own with at most 18 in
// flight, which also merges requests for the same URL: two callers of a URL that is still loading
// share one download and both receive the same picture.
//
//   Network::NetImageCache icons;
//   icons.Get(Engine::Handle<Engine::GameObject>(&view), url).Then([&](const Engine::SpritePtr& s) { ... });
//
// A caller whose context object is gone when the picture arrives (or who gave none) gets no answer;
// the picture is cached all the same. A failed download (time-out, network error, status other than
// 200, bytes that are no picture) caches nothing and answers nullptr.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Promise.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/render/Sprite.hpp"
#include "net/transport/Transport.hpp"

namespace Network {

struct SpriteCache {
  Engine::SpritePtr sprite;
  std::string url;
};

class NetImageRequest : public NetLayer::MultiRequestHub, public Engine::Singleton<NetImageRequest> {
 public:
  static constexpr int32_t kLimit = 18;

  // A download in progress: the request and the promise its outcome resolves.
  struct Fetch {
    NetLayer::WebRequestPtr request;
    NetLayer::ResponsePromise promise;
  };

  // The download of `url`: the running one when there is one, else a new plain GET (no keys, no
  // time stamp, no signature, no extra headers) sent through this hub with its own client.
  Fetch FetchImage(const std::string& url, float timeOut);
  // The request for `url` that is waiting or in flight, or nullptr.
  NetLayer::WebRequestPtr Find(const std::string& url) const;

  const std::shared_ptr<NetLayer::BaseHttpClient>& Client();
  void SetClient(std::shared_ptr<NetLayer::BaseHttpClient> client) { m_client = std::move(client); }

 private:
  friend class Engine::Singleton<NetImageRequest>;
  NetImageRequest();

  std::shared_ptr<NetLayer::BaseHttpClient> m_client;
  // Shared with the completion callbacks, which may run after this hub is torn down.
  std::shared_ptr<std::unordered_map<std::string, Fetch>> running_;
};

class NetImageCache {
 public:
  static constexpr float kTimeOutSeconds = 10;

  NetImageCache();
  ~NetImageCache();
  NetImageCache(const NetImageCache&) = delete;
  NetImageCache& operator=(const NetImageCache&) = delete;

  const SpriteCache* Find(const std::string& url) const;
  // Replaces the picture of an existing entry, or appends a new one.
  void Add(Engine::SpritePtr sprite, const std::string& url);
  // The picture of `url`: at once when cached (nullptr at once for an empty URL), else after its
  // download, if `context` still lives then. `debug` has no effect.
  Engine::Promise<Engine::SpritePtr> Get(Engine::Handle<Engine::GameObject> context, const std::string& url,
                                         bool debug = false);
  // Aborts the running download of `url` (it then ends as a failure); false when there is none.
  bool TryStopRequest(const std::string& url);
  // Keeps only the entries whose URL is in `keepSet`, in their order; nullopt empties the cache.
  void Clear(const std::optional<std::unordered_set<std::string>>& keepSet);
  void Clear() { Clear(std::nullopt); }

  const std::vector<SpriteCache>& List() const { return state_->list; }
  bool IsLoading(const std::string& url) const { return state_->requestMap.count(url) > 0; }

 private:
  struct State {
    std::vector<SpriteCache> list;
    std::unordered_map<std::string, NetLayer::WebRequestPtr> requestMap;
  };
  static void AddTo(State& state, Engine::SpritePtr sprite, const std::string& url);
  // Shared with the download callbacks, which may outlive the cache.
  std::shared_ptr<State> state_;
};

}  // namespace Network
