/*
 * Keeps the data of one request, turns it into the platform request and settles its promise at
 * most once. The string map behind the headers is a plain list, so its lookups scan the entries in
 * order.
 */
#include "net/transport/WebRequest.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"

namespace NetLayer {

void OrderedStringMap::Set(std::string key, std::string value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

const std::string* OrderedStringMap::Get(std::string_view key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return &v;
  }
  return nullptr;
}

bool OrderedStringMap::Remove(std::string_view key) {
  return std::erase_if(entries_, [key](const Entry& e) { return e.first == key; }) > 0;
}

FlowContext& WebRequest::FlowContext() {
  if (!m_flowContext) m_flowContext.emplace();
  return *m_flowContext;
}

void WebRequest::Resolve(RespAction action) {
  if (resolved_) return;
  // Set before the promise is resolved, so a nested Resolve from a callback returns at once.
  resolved_ = true;
  ResponsePromise current = std::move(promise);
  promise = ResponsePromise();
  current.Resolve(WebResponse(shared_from_this(), action));
}

std::string WebRequest::BodyText() const {
  if (body.is_null()) return {};
  // Calling dump on a string would add quotes: the JSON string abc is sent as abc, not as "abc".
  if (body.is_string()) return body.get<std::string>();
  return body.dump();
}

void AssemblePlainRequest(WebRequest& webRequest, bool retry) {
  // A retry that has no platform request yet is built in full, like a first send.
  if (!retry || !webRequest.request) {
    webRequest.request = std::make_shared<Engine::HttpRequest>();
    webRequest.request->SetMethod(webRequest.method);
    std::string text = webRequest.BodyText();
    const std::string& m = webRequest.request->method();
    if (!text.empty() && m != "GET" && m != "HEAD") webRequest.request->SetUploadBody(std::move(text));
  }
  webRequest.request->SetUrl(webRequest.url);
  if (webRequest.headers) {
    for (const auto& [name, value] : *webRequest.headers) webRequest.request->SetRequestHeader(name, value);
  }
}

}  // namespace NetLayer
