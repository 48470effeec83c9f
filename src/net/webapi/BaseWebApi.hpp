#pragma once
// The base of every client of a server interface: turns a RequestBuilder into a signed, encrypted
// request, sends it through the blocking or the background hub, and hands the answer to the web API's
// own response conversion.
//
//   class ScoreWebApi : public NetLayer::ConfigWebApi {
//    public:
//     using ConfigWebApi::ConfigWebApi;
//     std::string SignHeader() override { return "X-Auth-Token"; }
//     Engine::Promise<ScoreResponse> Top() {
//       auto builder = NetLayer::RequestBuilder::Create("/api/v1/top");
//       return Send<ScoreResponse>(builder, [](const NetLayer::RequestBuilder&, const NetLayer::WebResponse& r) {
//         return ScoreResponse::From(r);
//       });
//     }
//   };
//
// Pipeline of Send: PrepareBuilder adds "api_key", the encrypted "device" and the encrypted
// "conditions"; CreateWebRequest makes the URL (prefix + path + query); AssemblePlatformRequest builds
// the platform request (a POST text body goes out DES-encrypted, JSON headers, the builder's headers);
// right before each send (also on a retry) OnRequestSend appends "timestamp" and puts the signature
// into the SignHeader header.
//
// Failure: a request that cannot be prepared (a DES key shorter than 8 bytes, a device description
// that is not JSON) is not sent; the reason is logged (never a key) and Send resolves with
// RespAction::FALSE at once. An exception inside the response conversion is logged and leaves the
// typed promise unresolved.
//
// Main thread only. The web API may go away while its requests run: they still resolve, signed and
// assembled with what the web API had decided before it went.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Promise.hpp"
#include "net/transport/Transport.hpp"
#include "net/webapi/AppFace.hpp"
#include "net/webapi/HttpUtils.hpp"
#include "net/webapi/ServerPrefixCfg.hpp"

namespace NetLayer {

// Why a request could not be prepared. Its text never holds key material.
class WebApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when the answer is usable: it arrived (TRUE), the platform saw no error and the status is 200.
bool ResponseOk(const WebResponse& response);

class BaseWebApi {
 public:
  template <class T>
  using ResponseHandler = std::function<T(const RequestBuilder& builder, const WebResponse& response)>;

  static constexpr int32_t kBackgroundLimit = 8;

  BaseWebApi();
  virtual ~BaseWebApi();
  BaseWebApi(const BaseWebApi&) = delete;
  BaseWebApi& operator=(const BaseWebApi&) = delete;

  // ---- what the web API is (empty: none)
  virtual std::string Prefix();
  virtual std::string ApiKey();
  // The 8 DES key bytes.
  virtual std::string DesKey();
  // The name of the signature header.
  virtual std::string SignHeader();
  virtual std::string SignKey();
  // Default time-out in seconds; 0: none.
  virtual float TimeOut();

  // ---- the pipeline's steps
  virtual void AssemblePlatformRequest(WebRequest& webRequest, bool retry);
  virtual void OnRequestSend(WebRequest& request, int64_t timestamp);
  virtual void PrepareBuilder(RequestBuilder& builder);

  // ---- parts, made on first use
  const std::shared_ptr<BaseHttpClient>& Client();
  void SetClient(std::shared_ptr<BaseHttpClient> client) { m_client = std::move(client); }
  MultiRequestHub& ReqHub();
  void SetReqHub(std::shared_ptr<MultiRequestHub> hub) { m_reqHub = std::move(hub); }
  // The installed face's device description, DES-encrypted and URL-safe Base64 encoded; made once.
  // Throws WebApiError when it cannot be encrypted.
  virtual const std::string& DeviceInfo();

  // Sends the request; the promise resolves with the transport's answer (never rejected).
  ResponsePromise Send(RequestBuilder& builder);
  // Send, then the web API's conversion of the answer. After a blocking request with the indicator,
  // the indicator is hidden first.
  template <class T>
  Engine::Promise<T> Send(RequestBuilder& builder, ResponseHandler<T> handleResp);

 protected:
  // The platform URL with the time stamp added ("?" or "&" as the URL needs).
  static void AppendTimestamp(Engine::HttpRequest& platform, int64_t timestamp);

  std::shared_ptr<BaseHttpClient> m_client;
  std::shared_ptr<MultiRequestHub> m_reqHub;
  std::optional<std::string> m_deviceInfo;

 private:
  // Requests keep a weak reference to this token; once the web API is gone they stop calling it.
  std::shared_ptr<BaseWebApi*> self_;
};

// A web API whose address and keys come from a ServerPrefixCfg row.
class ConfigWebApi : public BaseWebApi {
 public:
  explicit ConfigWebApi(const Network::Config::ServerPrefixCfg& cfg);

  std::string Prefix() override { return m_cfg.Prefix(); }
  std::string ApiKey() override { return m_cfg.ApiKey(); }
  std::string SignKey() override { return m_cfg.ApiSecret(); }
  std::string DesKey() override { return m_desKey; }
  // The whole DES key text of the row.
  const std::string& DesKeyStr() const { return m_cfg.DesKey(); }
  const Network::Config::ServerPrefixCfg& Cfg() const { return m_cfg; }

 protected:
  Network::Config::ServerPrefixCfg m_cfg;
  std::string m_desKey;
};

// ---- implementation

template <class T>
Engine::Promise<T> BaseWebApi::Send(RequestBuilder& builder, ResponseHandler<T> handleResp) {
  Engine::Promise<T> typed;
  ResponsePromise raw = Send(builder);
  raw.Then([typed, builder, handleResp = std::move(handleResp)](const WebResponse& response) mutable {
    const FlowContext* flow = response.request ? &response.request->FlowContext() : nullptr;
    if (flow && flow->bSync && flow->bIndicator) AppFace::Instance().ShowIndicator(false);
    if (!handleResp) return;
    try {
      typed.Resolve(handleResp(builder, response));
    } catch (const std::exception& e) {
      HttpUtils::LogException(e);
    } catch (...) {
      HttpUtils::LogException("unknown exception in a response conversion");
    }
  });
  return typed;
}

}  // namespace NetLayer
