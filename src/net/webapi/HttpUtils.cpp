#include "net/webapi/HttpUtils.hpp"

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "net/transport/WebRequest.hpp"

namespace NetLayer {

std::optional<std::string> HttpUtils::EncryptString(std::string_view pToEncrypt, std::string_view key) {
  return Engine::Crypto::DesEcbEncrypt(key, pToEncrypt);
}

std::optional<std::string> HttpUtils::DecryptBytes(std::string_view inputByteArray, std::string_view key) {
  return Engine::Crypto::DesEcbDecrypt(key, inputByteArray);
}

std::optional<std::string> HttpUtils::DecryptString(std::string_view inputByteArray, std::string_view desKey) {
  return DecryptBytes(inputByteArray, desKey);
}

std::string HttpUtils::UrlBase64Encoding(std::string_view bytes) { return Engine::Crypto::Base64UrlEncode(bytes); }

std::optional<std::string> HttpUtils::UrlBase64EncodingWithDES(std::string_view pToEncoding, std::string_view desKey) {
  std::optional<std::string> cipher = EncryptString(pToEncoding, desKey);
  if (!cipher) return std::nullopt;
  return UrlBase64Encoding(*cipher);
}

// A 24-character text gives its first 8 bytes and a 5-character one all 5, which EncryptString
// then refuses as too short.
std::string HttpUtils::getDESKeyToBytes(std::string_view desKey) { return std::string(desKey.substr(0, 8)); }

// A key of 10 characters gets two 'A's, one of 8 stays unchanged, and an empty key stays empty.
std::string HttpUtils::GetBase64Key(std::string_view key) {
  std::string padded(key);
  while (padded.size() % 4 != 0) padded += 'A';
  return padded;
}

std::optional<std::string> HttpUtils::getDESKeyToBytesLength(std::string_view desKey) {
  std::optional<std::string> bytes = Engine::Crypto::Base64Decode(GetBase64Key(desKey));
  if (!bytes) return std::nullopt;
  // Ten characters are padded to 12 and decode to 9 bytes, of which the last is cut; four
  // characters decode to 3 bytes and get five zero bytes.
  bytes->resize(8, '\0');
  return bytes;
}

std::string_view HttpUtils::PathOf(std::string_view url) {
  size_t start = 0;
  if (size_t scheme = url.find("//"); scheme != std::string_view::npos) start = scheme + 2;
  size_t slash = url.find('/', start);
  return slash == std::string_view::npos ? std::string_view{} : url.substr(slash);
}

std::string HttpUtils::SignatureText(std::string_view method, std::string_view url, std::string_view body) {
  // A '?' in the first position is part of the path, not the start of a query.
  std::string_view base = url;
  std::string_view query;
  if (size_t q = url.find('?'); q != std::string_view::npos && q > 0) {
    base = url.substr(0, q);
    query = url.substr(q + 1);
  }
  std::string_view path = PathOf(base);
  std::string text;
  text.reserve(method.size() + path.size() + query.size() + body.size() + 3);
  text.append(method).append("\n").append(path).append("\n").append(query).append("\n").append(body);
  return text;
}

std::string HttpUtils::Signature(std::string_view method, std::string_view url, std::string_view body,
                                 std::string_view signKey) {
  return UrlBase64Encoding(Engine::Crypto::HmacSha256(signKey, SignatureText(method, url, body)));
}

namespace {

// What a request's signature is computed over: the platform request as it will go out.
struct SignedParts {
  std::string method;
  std::string url;
  std::string body;
};

// The platform request supplies method and URL once it exists, because its URL has the time stamp.
// The body comes from the WebRequest instead, since the platform's upload body is already cipher
// text. A body that is not a JSON string is signed as empty.
SignedParts PartsOf(const WebRequest& webRequest) {
  SignedParts p;
  p.method = webRequest.request ? webRequest.request->method() : webRequest.method;
  p.url = webRequest.request ? webRequest.request->url() : webRequest.url;
  if (webRequest.body.is_string()) p.body = webRequest.body.get<std::string>();
  return p;
}

}  // namespace

std::string HttpUtils::Signature(const WebRequest& webRequest, std::string_view signKey) {
  SignedParts p = PartsOf(webRequest);
  return Signature(p.method, p.url, p.body, signKey);
}

std::optional<std::string> HttpUtils::SignaturePayload(const WebRequest& webRequest, std::string_view signKey,
                                                       std::string_view desKey) {
  SignedParts p = PartsOf(webRequest);
  // An empty body stays an empty line and is not encrypted, so the DES key is not checked in that
  // case.
  if (!p.body.empty()) {
    std::optional<std::string> cipher = EncryptString(p.body, desKey);
    if (!cipher) return std::nullopt;
    p.body = Engine::Crypto::Base64Encode(*cipher);
  }
  return Signature(p.method, p.url, p.body, signKey);
}

std::string HttpUtils::GetBasicAuthHeader(std::string_view username, std::string_view password) {
  std::string pair;
  pair.append(username).append(":").append(password);
  return "Basic " + Engine::Crypto::Base64Encode(pair);
}

bool HttpUtils::IsEntityTag(std::string_view tag) {
  if (tag.size() > kMaxEntityTagBytes) return false;
  if (tag.starts_with("W/")) tag.remove_prefix(2);
  if (tag.size() < 2 || tag.front() != '"' || tag.back() != '"') return false;
  for (char c : tag.substr(1, tag.size() - 2)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7E || c == '"') return false;
  }
  return true;
}

void HttpUtils::LogException(const std::exception& e) { LogException(e.what()); }

void HttpUtils::LogException(std::string_view what) { Engine::Log::Warn("web api: dropped error: {}", what); }

}  // namespace NetLayer
