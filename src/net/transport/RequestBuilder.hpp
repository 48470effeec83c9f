#pragma once
// Collects what a web API wants to send and turns it into a WebRequest. Every setter returns the
// builder, so calls chain:
//
//   auto request = NetLayer::RequestBuilder::Create("/api/v1/time", "GET")
//                      .SetQuery("zone", 8)
//                      .SetRequestHeader("Accept", "application/json")
//                      .SetTimeOut(5)
//                      .CreateWebRequest("http://127.0.0.1:8080", 10);

#include <fmt/format.h>

#include <concepts>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "net/transport/WebRequest.hpp"

namespace NetLayer {

class RequestBuilder {
 public:
  static RequestBuilder Create(std::string path, std::string method = "GET");

  RequestBuilder(std::string path, std::string method);
  // A copy is an independent builder (its own headers); only the requests a builder creates share its
  // header map.
  RequestBuilder(const RequestBuilder& other);
  RequestBuilder& operator=(const RequestBuilder& other);
  RequestBuilder(RequestBuilder&&) noexcept = default;
  RequestBuilder& operator=(RequestBuilder&&) noexcept = default;

  // Sets or replaces a header; a replaced header keeps its place.
  RequestBuilder& SetRequestHeader(std::string name, std::string value);
  // Stores the value's text form under `key` (numbers in their shortest decimal form, a JSON value as its
  // string or JSON text); a replaced key keeps its place. Keys and values go into the URL as they are.
  RequestBuilder& SetQuery(std::string key, std::string value);
  RequestBuilder& SetQuery(std::string key, const char* value) { return SetQuery(std::move(key), std::string(value)); }
  RequestBuilder& SetQuery(std::string key, std::string_view value) {
    return SetQuery(std::move(key), std::string(value));
  }
  template <typename T>
  requires(std::integral<T> || std::floating_point<T>) RequestBuilder& SetQuery(std::string key, T value) {
    return SetQuery(std::move(key), fmt::format("{}", value));
  }
  RequestBuilder& SetQuery(std::string key, const nlohmann::json& value);

  RequestBuilder& SetMethod(std::string value);
  // Replaces the path.
  RequestBuilder& SetUrl(std::string value);
  RequestBuilder& SetTimeOut(float value);
  RequestBuilder& SetIndicator(bool value);
  RequestBuilder& SetInterrupt(bool value);
  RequestBuilder& SetAllowExit(bool value);
  RequestBuilder& SetSyncCancelable(bool value);
  RequestBuilder& SetSync(bool value);
  // A value the web API sends as encrypted JSON.
  RequestBuilder& SetConditions(nlohmann::json value);
  // Ignored when `value` is null (none).
  RequestBuilder& SetBody(nlohmann::json value);

  // `path`, then "?" and the queries as key=value joined by "&" in insertion order (the bare path when
  // there are none).
  std::string Url() const;
  const std::string& Path() const { return path; }
  const nlohmann::json& Conditions() const { return conditions; }
  bool Sync() const { return sync; }
  const nlohmann::json& Body() const { return body; }

  // A new request for prefix + Url(): method, body and (shared) headers from the builder, the builder's
  // time-out when above 0 or else `timeout`, and the flow flags (bSync stays false: the blocking hub sets
  // it). Its AssemblePlatformRequest is AssemblePlainRequest.
  WebRequestPtr CreateWebRequest(std::string_view prefix, float timeout) const;

  std::string method;
  std::string path;
  nlohmann::json conditions;  // null: none
  OrderedStringMap queryStr;
  nlohmann::json body;  // null: none
  std::shared_ptr<OrderedStringMap> headers = std::make_shared<OrderedStringMap>();
  float timeout = 0;  // 0: the web API's default
  bool bIndicator = false;
  bool sync = false;
  bool bInterrupt = false;
  bool allowExit = false;
  bool bSyncCancelable = false;
};

}  // namespace NetLayer
