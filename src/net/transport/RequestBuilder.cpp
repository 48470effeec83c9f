/*
 * Collects the parts of a request through chained setters and turns them into a WebRequest. The
 * setters only store values; Url and CreateWebRequest put them together, and the platform request
 * is left for the sending step.
 */
#include "net/transport/RequestBuilder.hpp"

namespace NetLayer {

RequestBuilder RequestBuilder::Create(std::string path, std::string method) {
  return RequestBuilder(std::move(path), std::move(method));
}

RequestBuilder::RequestBuilder(std::string path, std::string method)
    : method(std::move(method)), path(std::move(path)) {}

RequestBuilder::RequestBuilder(const RequestBuilder& o)
    : method(o.method),
      path(o.path),
      conditions(o.conditions),
      queryStr(o.queryStr),
      body(o.body),
      headers(std::make_shared<OrderedStringMap>(o.headers ? *o.headers : OrderedStringMap{})),
      timeout(o.timeout),
      bIndicator(o.bIndicator),
      sync(o.sync),
      bInterrupt(o.bInterrupt),
      allowExit(o.allowExit),
      bSyncCancelable(o.bSyncCancelable) {}

RequestBuilder& RequestBuilder::operator=(const RequestBuilder& o) {
  // Goes through the copy constructor so that assignment separates the header maps as well.
  if (this != &o) *this = RequestBuilder(o);
  return *this;
}

RequestBuilder& RequestBuilder::SetRequestHeader(std::string name, std::string value) {
  if (!headers) headers = std::make_shared<OrderedStringMap>();
  headers->Set(std::move(name), std::move(value));
  return *this;
}

RequestBuilder& RequestBuilder::SetQuery(std::string key, std::string value) {
  queryStr.Set(std::move(key), std::move(value));
  return *this;
}

RequestBuilder& RequestBuilder::SetQuery(std::string key, const nlohmann::json& value) {
  // Strings go in without JSON quotes, other values as their JSON text: "abc" gives abc, 5 gives 5
  // and true gives true.
  return SetQuery(std::move(key), value.is_string() ? value.get<std::string>() : value.dump());
}

RequestBuilder& RequestBuilder::SetMethod(std::string value) {
  method = std::move(value);
  return *this;
}

RequestBuilder& RequestBuilder::SetUrl(std::string value) {
  path = std::move(value);
  return *this;
}

RequestBuilder& RequestBuilder::SetTimeOut(float value) {
  timeout = value;
  return *this;
}

RequestBuilder& RequestBuilder::SetIndicator(bool value) {
  bIndicator = value;
  return *this;
}

RequestBuilder& RequestBuilder::SetInterrupt(bool value) {
  bInterrupt = value;
  return *this;
}

RequestBuilder& RequestBuilder::SetAllowExit(bool value) {
  allowExit = value;
  return *this;
}

RequestBuilder& RequestBuilder::SetSyncCancelable(bool value) {
  bSyncCancelable = value;
  return *this;
}

RequestBuilder& RequestBuilder::SetSync(bool value) {
  sync = value;
  return *this;
}

RequestBuilder& RequestBuilder::SetConditions(nlohmann::json value) {
  conditions = std::move(value);
  return *this;
}

RequestBuilder& RequestBuilder::SetBody(nlohmann::json value) {
  // A null value leaves the earlier body in place, so a body cannot be cleared this way;
  // SetConditions, by contrast, stores null.
  if (!value.is_null()) body = std::move(value);
  return *this;
}

// Path "/a" with x=1 and y=2 gives "/a?x=1&y=2"; without a query the path comes back unchanged,
// with no '?'.
std::string RequestBuilder::Url() const {
  if (queryStr.empty()) return path;
  std::string url = path;
  url += '?';
  bool first = true;
  for (const auto& [k, v] : queryStr) {
    if (!first) url += '&';
    first = false;
    url += k;
    url += '=';
    url += v;
  }
  return url;
}

WebRequestPtr RequestBuilder::CreateWebRequest(std::string_view prefix, float timeoutArg) const {
  auto request = std::make_shared<WebRequest>();
  request->url = std::string(prefix) + Url();
  request->method = method;
  request->body = body;
  // The request shares this builder's map, so a header set on the builder later shows up in the
  // request too. A copied builder has separate headers.
  request->headers = headers ? headers : std::make_shared<OrderedStringMap>();
  // The builder's own time-out wins when positive; 0 or less means the caller's `timeoutArg`.
  request->timeout = timeout > 0 ? timeout : timeoutArg;
  FlowContext& flow = request->FlowContext();
  flow.bIndicator = bIndicator;
  flow.bInterrupt = bInterrupt;
  flow.allowExit = allowExit;
  flow.bSyncCancelable = bSyncCancelable;
  // Only the function is stored here. DoRequest calls it when the request has no platform request
  // yet.
  request->AssemblePlatformRequest = &AssemblePlainRequest;
  return request;
}

}  // namespace NetLayer
