/*
 * Prepares requests for a server interface, encrypts and signs them, and passes them to the
 * blocking or the background hub. Send runs the preparation inside one try block, so a WebApiError
 * from any step ends as a logged, already resolved FALSE answer. The hooks it installs on the
 * request call back into this object at send time through a weak token. The time stamp and the
 * signature are added there, because a retry needs new ones.
 */
#include "net/webapi/BaseWebApi.hpp"

#include "engine/log/Log.hpp"
#include "net/webapi/parse/Answers.hpp"

namespace NetLayer {

// Both pointers are tested before the dereference, so a request that was never assembled counts as
// a failed answer.
bool ResponseOk(const WebResponse& response) {
  if (!response.request || !response.request->request) return false;
  const Engine::HttpRequest& platform = *response.request->request;
  return Answers::IsUsable({response.action, platform.isNetworkError() || platform.isHttpError(),
                            platform.responseCode(), platform.body()});
}

// The token holds this object's address and dies with it, so a request's weak pointer fails to
// lock afterwards. A copied object would share a token pointing at the wrong instance, hence the
// deleted copy operations.
BaseWebApi::BaseWebApi() : self_(std::make_shared<BaseWebApi*>(this)) {}

BaseWebApi::~BaseWebApi() = default;

std::string BaseWebApi::Prefix() { return {}; }
std::string BaseWebApi::ApiKey() { return {}; }
std::string BaseWebApi::DesKey() { return {}; }
std::string BaseWebApi::SignHeader() { return {}; }
std::string BaseWebApi::SignKey() { return {}; }
float BaseWebApi::TimeOut() { return 0; }

const std::shared_ptr<BaseHttpClient>& BaseWebApi::Client() {
  if (!m_client) m_client = std::make_shared<BaseHttpClient>();
  return m_client;
}

MultiRequestHub& BaseWebApi::ReqHub() {
  if (!m_reqHub) m_reqHub = std::make_shared<MultiRequestHub>(kBackgroundLimit);
  return *m_reqHub;
}

// The result is cached with the DES key of the first successful call; a later key change does not
// alter it. When encryption fails nothing is stored, so the next call tries again.
const std::string& BaseWebApi::DeviceInfo() {
  if (!m_deviceInfo) {
    std::optional<std::string> encoded = HttpUtils::UrlBase64EncodingWithDES(AppFace::Instance().GetDevicesInfo(), DesKey());
    if (!encoded) throw WebApiError("the device description cannot be encrypted (DES key shorter than 8 bytes)");
    m_deviceInfo = std::move(*encoded);
  }
  return *m_deviceInfo;
}

void BaseWebApi::PrepareBuilder(RequestBuilder& builder) {
  builder.SetQuery("api_key", ApiKey());
  builder.SetQuery("device", DeviceInfo());
  if (!builder.Conditions().is_null()) {
    std::optional<std::string> conditions = HttpUtils::UrlBase64EncodingWithDES(builder.Conditions().dump(), DesKey());
    if (!conditions) throw WebApiError("the conditions cannot be encrypted (DES key shorter than 8 bytes)");
    builder.SetQuery("conditions", *conditions);
  }
}

void BaseWebApi::AssemblePlatformRequest(WebRequest& webRequest, bool retry) {
  // A retry keeps the platform request and with it the encrypted body; only the URL and the
  // headers below are set again.
  if (!retry || !webRequest.request) {
    auto platform = std::make_shared<Engine::HttpRequest>();
    platform->SetMethod(webRequest.method);
    if (webRequest.method == "POST" && webRequest.body.is_string()) {
      const std::string& text = webRequest.body.get_ref<const std::string&>();
      if (!text.empty()) {
        std::optional<std::string> cipher = HttpUtils::EncryptString(text, DesKey());
        if (!cipher) throw WebApiError("the body cannot be encrypted (DES key shorter than 8 bytes)");
        platform->SetUploadBody(std::move(*cipher));
      }
    }
    webRequest.request = std::move(platform);
  }
  Engine::HttpRequest& platform = *webRequest.request;
  // This puts back the URL without a time stamp. Otherwise a retry would carry the old stamp and
  // OnRequestSend would append a second one.
  platform.SetUrl(webRequest.url);
  platform.SetRequestHeader("Content-Type", "application/json");
  platform.SetRequestHeader("Accept", "application/json");
  if (webRequest.headers) {
    for (const auto& [name, value] : *webRequest.headers) platform.SetRequestHeader(name, value);
  }
}

void BaseWebApi::AppendTimestamp(Engine::HttpRequest& platform, int64_t timestamp) {
  const std::string& url = platform.url();
  bool hasQuery = url.size() > 1 && url.find('?', 1) != std::string::npos;
  platform.SetUrl(url + (hasQuery ? "&timestamp=" : "?timestamp=") + std::to_string(timestamp));
}

void BaseWebApi::OnRequestSend(WebRequest& request, int64_t timestamp) {
  if (!request.request) return;
  // The stamp has to be in the URL before signing, since Signature reads the platform request's
  // URL.
  AppendTimestamp(*request.request, timestamp);
  std::string header = SignHeader();
  if (!header.empty()) request.request->SetRequestHeader(header, HttpUtils::Signature(request, SignKey()));
}

ResponsePromise BaseWebApi::Send(RequestBuilder& builder) {
  WebRequestPtr request;
  try {
    PrepareBuilder(builder);
    request = builder.CreateWebRequest(Prefix(), TimeOut());
    std::weak_ptr<BaseWebApi*> self = self_;
    request->onReqSend = [self](WebRequest& r, int64_t timestamp) {
      if (auto api = self.lock()) (*api)->OnRequestSend(r, timestamp);
    };
    request->AssemblePlatformRequest = [self](WebRequest& r, bool retry) {
      if (auto api = self.lock()) {
        (*api)->AssemblePlatformRequest(r, retry);
      } else {
        AssemblePlainRequest(r, retry);
      }
    };
    // The first assembly happens here rather than in the hub, so an encryption error still reaches
    // the catch below.
    AssemblePlatformRequest(*request, false);
  } catch (const std::exception& e) {
    Engine::Log::Error("web api: {} {} not sent: {}", builder.method, builder.Path(), e.what());
    // PrepareBuilder may have thrown before a request existed; one is made now so that the caller
    // still gets a promise.
    if (!request) request = builder.CreateWebRequest(Prefix(), TimeOut());
    // Without a platform request ResponseOk reports false for this answer.
    request->request.reset();
    ResponsePromise failed = request->promise;
    request->Resolve(RespAction::FALSE);
    return failed;
  }
  request->promise = ResponsePromise();
  ResponsePromise promise = request->promise;
  if (builder.Sync()) {
    SyncRequestHub::Instance().HandleSend(Client(), request);
  } else {
    ReqHub().SendInternal(Client(), request);
  }
  return promise;
}

// Only the first 8 bytes of the row's key text are kept. A shorter text is kept as it is, and the
// failure appears later, when something has to be encrypted.
ConfigWebApi::ConfigWebApi(const Network::Config::ServerPrefixCfg& cfg)
    : m_cfg(cfg), m_desKey(HttpUtils::getDESKeyToBytes(cfg.DesKey())) {}

}  // namespace NetLayer
