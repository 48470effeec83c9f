#pragma once
// One request of the network layer on its way through the hubs and the client: what to send, the
// platform request that carries it, the promise its outcome resolves, its time-out and its flow flags.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Promise.hpp"
#include "engine/http/Http.hpp"
#include "net/transport/RespAction.hpp"

namespace NetLayer {

class BaseHttpClient;
class IHttpClientHandler;
struct WebRequest;

// A string map that keeps its insertion order; setting an existing key replaces the value in place.
class OrderedStringMap {
 public:
  using Entry = std::pair<std::string, std::string>;
  void Set(std::string key, std::string value);
  const std::string* Get(std::string_view key) const;
  bool Remove(std::string_view key);
  const std::vector<Entry>& Entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

// How a request flows: the indicator, the blocking hub and the interrupt dialog.
struct FlowContext {
  bool bIndicator = false;       // show the waiting indicator while the blocking request runs
  bool bSync = false;            // went through the blocking hub (set by that hub)
  bool bInterrupt = false;       // on failure ask the user (interrupt dialog) instead of failing at once
  bool allowExit = false;        // the interrupt dialog may offer leaving
  bool bSyncCancelable = false;  // the user may cancel the blocking request
};

struct WebResponse {
  WebResponse(std::shared_ptr<WebRequest> request, RespAction action) : request(std::move(request)), action(action) {}
  std::shared_ptr<WebRequest> request;
  RespAction action;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;
using ResponsePromise = Engine::Promise<WebResponse>;

struct WebRequest : std::enable_shared_from_this<WebRequest> {
  // The platform request; built by AssemblePlatformRequest, replaced on a retry.
  std::shared_ptr<Engine::HttpRequest> request;
  // Resolved once per request; the hubs put their own promise in front of the caller's.
  ResponsePromise promise;
  // Seconds of real time; 0 or less: no time-out.
  float timeout = 0;
  // Receives time-outs and network errors; none: the client's default handler. Not owned: handlers are
  // the blocking hub and the clients' default handlers, which outlive their requests.
  IHttpClientHandler* handler = nullptr;
  // The full URL without the time stamp.
  std::string url;
  std::string method = "GET";
  // Body of a POST: a text (JSON string) or any JSON value; null: none.
  nlohmann::json body;
  // Extra request headers in insertion order; shared with the builder that made the request.
  std::shared_ptr<OrderedStringMap> headers = std::make_shared<OrderedStringMap>();
  std::optional<NetLayer::FlowContext> m_flowContext;
  // Builds (retry = false) or rebuilds (retry = true) `request`. CreateWebRequest installs
  // AssemblePlainRequest; the web APIs install their own.
  std::function<void(WebRequest& webRequest, bool retry)> AssemblePlatformRequest;
  // Called right before every send with the current UTC time stamp in milliseconds.
  std::function<void(WebRequest& webRequest, int64_t timestamp)> onReqSend;

  // The flow flags, created empty on first use.
  NetLayer::FlowContext& FlowContext();

  // Resolves the current promise with (this request, action). Use this rather than promise.Resolve: it
  // also drops the request's hold on the resolved promise, whose stored answer points back at the
  // request (the two would otherwise keep each other alive). Later calls do nothing.
  void Resolve(RespAction action);
  bool IsResolved() const { return resolved_; }
  // The body as the text to send: a JSON string as it is, another value as its JSON text, none as "".
  std::string BodyText() const;

 private:
  bool resolved_ = false;
};

// Who decides what a time-out or network error of a request means.
class IHttpClientHandler {
 public:
  virtual ~IHttpClientHandler() = default;
  virtual void OnTimeOut(BaseHttpClient& client, const WebRequestPtr& webRequest) = 0;
  virtual void OnNetworkError(BaseHttpClient& client, const WebRequestPtr& webRequest) = 0;
};

// Builds the platform request straight from the web request: method, URL, the body text (for methods
// other than GET and HEAD, when not empty) and the headers in order. On a retry it keeps the request the
// blocking hub rebuilt (method and body) and sets URL and headers again.
void AssemblePlainRequest(WebRequest& webRequest, bool retry);

}  // namespace NetLayer
