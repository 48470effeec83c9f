#include "net/webapi/RemoteDataWebApi.hpp"

#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"
#include "net/webapi/parse/Answers.hpp"

namespace NetLayer {
namespace {

// Text for the log: the action, then either the network error or the HTTP status, as in ", status
// 404". A network error returns early and leaves the status out.
std::string Outcome(const WebResponse& r) {
  std::string text(ToString(r.action));
  if (r.request && r.request->request) {
    const Engine::HttpRequest& p = *r.request->request;
    if (p.isNetworkError()) return text + ", " + p.error();
    text += ", status " + std::to_string(p.responseCode());
  }
  return text;
}

// The validator of an answer, when it is one a client may send back.
std::string EtagOf(const Engine::HttpRequest& platform, std::string_view what) {
  const std::string* tag = platform.GetResponseHeader("ETag");
  if (!tag) return {};
  if (!HttpUtils::IsEntityTag(*tag)) {
    Engine::Log::Warn("remote data: {} came with an ETag that is not a valid entity tag ({} bytes); not kept", what,
                      tag->size());
    return {};
  }
  return *tag;
}

// The conditional request's outcome from the plain conversion's. A 304 counts only when a validator
// was sent: a server that answers 304 to an unconditional request has given nothing to use.
ConfigFetch ToFetch(const WebResponse& response, bool encrypted, const std::string& desKey,
                    const std::string& ifNoneMatch, const std::string& what) {
  ConfigFetch out;
  const Engine::HttpRequest* platform = response.request ? response.request->request.get() : nullptr;
  if (platform && response.action == RespAction::TRUE && !platform->isNetworkError() &&
      platform->responseCode() == 304) {
    if (ifNoneMatch.empty()) {
      Engine::Log::Warn("remote data: {} answered 304 to a request without a validator", what);
      return out;
    }
    out.outcome = ConfigFetch::Outcome::NotModified;
    out.etag = EtagOf(*platform, what);
    return out;
  }
  if (!ResponseOk(response)) {
    Engine::Log::Warn("remote data: {} failed ({})", what, Outcome(response));
    return out;
  }
  const std::string& body = platform->body();
  std::optional<std::string> text = encrypted ? Answers::RemoteDataText(body, true, desKey) : std::optional<std::string>(body);
  if (!text) {
    Engine::Log::Warn("remote data: {}: the encrypted answer does not decrypt to the text of a JSON object", what);
    return out;
  }
  out.outcome = ConfigFetch::Outcome::Fresh;
  out.data = std::move(*text);
  out.kept = body;
  out.etag = EtagOf(*platform, what);
  return out;
}

}  // namespace

std::unique_ptr<RemoteDataWebApi> RemoteDataWebApi::FromServerRow(int key) {
  const Network::Config::ServerPrefixCfg* row = Network::Config::FindServerRow(key);
  return row ? std::make_unique<RemoteDataWebApi>(*row) : nullptr;
}

// The first successful call fixes the text for the life of this object, so later changes to the
// device description or key are not picked up. A call that throws stores nothing, and the next one
// tries again.
const std::string& RemoteDataWebApi::DeviceInfo() {
  if (!m_deviceInfo) {
    nlohmann::ordered_json device = nlohmann::ordered_json::parse(AppFace::Instance().GetDevicesInfo(), nullptr, false);
    if (!device.is_object()) throw WebApiError("the host's device description is not a JSON object");
    // Set after parsing, so it replaces a dtype the host may have supplied.
    device["dtype"] = 1;
    std::optional<std::string> encoded = HttpUtils::UrlBase64EncodingWithDES(device.dump(), DesKey());
    if (!encoded) throw WebApiError("the device description cannot be encrypted (DES key shorter than 8 bytes)");
    m_deviceInfo = std::move(*encoded);
  }
  return *m_deviceInfo;
}

void RemoteDataWebApi::PrepareBuilder(RequestBuilder& builder) {
  builder.SetRequestHeader("Content-Type", "application/json");
  builder.SetRequestHeader("X-Encrypt-Device", "1");
  builder.SetQuery("app_key", ApiKey());
  builder.SetQuery("device", DeviceInfo());
  // Null conditions send no query member at all, rather than an encrypted "null".
  if (!builder.Conditions().is_null()) {
    std::optional<std::string> conditions = HttpUtils::UrlBase64EncodingWithDES(builder.Conditions().dump(), DesKey());
    if (!conditions) throw WebApiError("the conditions cannot be encrypted (DES key shorter than 8 bytes)");
    builder.SetQuery("conditions", *conditions);
  }
  // A string body is taken as finished text; dumping it would add quotes and escapes, turning abc
  // into "abc".
  if (!builder.Body().is_null() && !builder.Body().is_string()) builder.SetBody(builder.Body().dump());
}

RemoteDataResponse RemoteDataWebApi::HandleResp(const RequestBuilder&, const WebResponse& response) {
  return ConvertResponse(response, DesKey());
}

RemoteDataResponse RemoteDataWebApi::ConvertResponse(const WebResponse& response, const std::string& desKey) {
  RemoteDataResponse out;
  out.srcResponse = response;
  out.bOK = ResponseOk(response);
  // Must come before the body is read, since a failed response may have no request to read from.
  if (!out.bOK) return out;
  const std::string& body = response.request->request->body();
  // This is the header GetConfigV4 sets on its request; GetConfigV5 does not set it, so its body
  // passes through unchanged, picture bytes included.
  const std::string* encrypted = response.request->headers ? response.request->headers->Get("X-Encrypt-Body") : nullptr;
  std::optional<std::string> text = Answers::RemoteDataText(body, encrypted && !encrypted->empty(), desKey);
  if (!text) throw WebApiError("remote data: the encrypted answer does not decrypt to UTF-8 text of a JSON object");
  out.data = std::move(*text);
  return out;
}

Engine::Promise<std::pair<bool, std::optional<std::string>>> RemoteDataWebApi::GetConfigV4(const std::string& configNames) {
  RequestBuilder builder = RequestBuilder::Create("/api/v4/configurations", "GET");
  builder.SetQuery("config_names", configNames).SetRequestHeader("X-Encrypt-Body", "1");
  return Send<RemoteDataResponse>(builder, [key = DesKey()](const RequestBuilder&, const WebResponse& r) { return ConvertResponse(r, key); })
      .Then([configNames](const RemoteDataResponse& r) {
        if (!r.bOK) {
          // ConvertResponse fills srcResponse even on failure, so "not sent" stands for a result
          // that never went through it.
          Engine::Log::Warn("remote data: configurations {} failed ({})", configNames,
                            r.srcResponse ? Outcome(*r.srcResponse) : std::string("not sent"));
          return std::pair<bool, std::optional<std::string>>(false, std::nullopt);
        }
        return std::pair<bool, std::optional<std::string>>(true, r.data);
      });
}

Engine::Promise<std::pair<bool, std::string>> RemoteDataWebApi::GetConfigV5(const std::string& configName) {
  RequestBuilder builder = RequestBuilder::Create("/api/v5/configurations", "GET");
  builder.SetQuery("config_name", configName);
  // A promise of its own, because a chained Then would resolve with whatever its handler returns;
  // here the handler can leave without answering.
  Engine::Promise<std::pair<bool, std::string>> result;
  Send<RemoteDataResponse>(builder, [key = DesKey()](const RequestBuilder&, const WebResponse& r) { return ConvertResponse(r, key); })
      .Then([result, configName](const RemoteDataResponse& r) mutable {
        if (!r.bOK) {
          // Failures of single files get no answer; the callers keep their placeholders.
          Engine::Log::Warn("remote data: configuration file {} failed ({}); no answer",
                            configName, r.srcResponse ? Outcome(*r.srcResponse) : std::string("not sent"));
          return;
        }
        // An empty file is a success and arrives as an empty string with true.
        result.Resolve(std::pair<bool, std::string>(true, r.data.value_or(std::string())));
      });
  return result;
}

Engine::Promise<ConfigFetch> RemoteDataWebApi::FetchConfigV4(const std::string& configNames, const std::string& ifNoneMatch) {
  RequestBuilder builder = RequestBuilder::Create("/api/v4/configurations", "GET");
  builder.SetQuery("config_names", configNames).SetRequestHeader("X-Encrypt-Body", "1");
  const bool conditional = HttpUtils::IsEntityTag(ifNoneMatch);
  if (conditional) builder.SetRequestHeader("If-None-Match", ifNoneMatch);
  const std::string sent = conditional ? ifNoneMatch : std::string();
  Engine::Promise<ConfigFetch> result;
  Send(builder).Then([result, key = DesKey(), sent, what = "configurations " + configNames](const WebResponse& r) mutable {
    result.Resolve(ToFetch(r, true, key, sent, what));
  });
  return result;
}

Engine::Promise<ConfigFetch> RemoteDataWebApi::FetchConfigV5(const std::string& configName, const std::string& ifNoneMatch) {
  RequestBuilder builder = RequestBuilder::Create("/api/v5/configurations", "GET");
  builder.SetQuery("config_name", configName);
  const bool conditional = HttpUtils::IsEntityTag(ifNoneMatch);
  if (conditional) builder.SetRequestHeader("If-None-Match", ifNoneMatch);
  const std::string sent = conditional ? ifNoneMatch : std::string();
  Engine::Promise<ConfigFetch> result;
  Send(builder).Then([result, sent, what = "configuration file " + configName](const WebResponse& r) mutable {
    result.Resolve(ToFetch(r, false, {}, sent, what));
  });
  return result;
}

std::optional<std::string> RemoteDataWebApi::KeptV4Text(std::string_view kept) {
  return Answers::RemoteDataText(kept, true, DesKey());
}

}  // namespace NetLayer
