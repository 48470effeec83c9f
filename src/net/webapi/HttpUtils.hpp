#pragma once
// Encoding and signing helpers of the web APIs: DES-ECB (PKCS#7) for bodies, query parameters and
// answers, URL-safe Base64, and the HMAC-SHA256 request signature.
//
// The request signature covers four lines joined by '\n' (no trailing line feed):
//
//   GET
//   /api/v4/configurations
//   config_names=game_version&app_key=...&device=...&timestamp=1700000000000
//   <plain body, or empty>
//
// method, path without scheme and host, the query exactly as it goes on the wire (time stamp
// included), and the body before encryption. The tag is HMAC-SHA256 keyed with the secret, in URL-safe
// Base64 without padding.
//
// Failures (a DES key shorter than 8 bytes, cipher text with bad padding) come back as nullopt; keys
// and plain texts are never logged.

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace NetLayer {

struct WebRequest;

class HttpUtils {
 public:
  // DES-ECB with PKCS#7 padding of the bytes of `pToEncrypt`; the first 8 bytes of `key` are the key.
  static std::optional<std::string> EncryptString(std::string_view pToEncrypt, std::string_view key);
  // The inverse, bytes to bytes; nullopt for a short key, a length that is not a multiple of 8 or
  // wrong padding.
  static std::optional<std::string> DecryptBytes(std::string_view inputByteArray, std::string_view key);
  // DecryptBytes taken as UTF-8 text (invalid sequences are left to the JSON reader to refuse).
  static std::optional<std::string> DecryptString(std::string_view inputByteArray, std::string_view desKey);

  // Standard Base64 without '=' padding, '+' -> '-', '/' -> '_'.
  static std::string UrlBase64Encoding(std::string_view bytes);
  static std::optional<std::string> UrlBase64EncodingWithDES(std::string_view pToEncoding, std::string_view desKey);

  // The first 8 bytes of the key text (all of them when shorter).
  static std::string getDESKeyToBytes(std::string_view desKey);
  // The key with 'A' appended until its length is a multiple of 4.
  static std::string GetBase64Key(std::string_view key);
  // The Base64 decoding of GetBase64Key(desKey), cut or zero-filled to 8 bytes; nullopt when the key
  // holds characters outside the Base64 alphabet.
  static std::optional<std::string> getDESKeyToBytesLength(std::string_view desKey);

  // The text that gets signed for a request to `url` (as sent, time stamp included).
  static std::string SignatureText(std::string_view method, std::string_view url, std::string_view body);
  // The path part of a URL: after the first "//", from its first '/' on ("" when there is none).
  static std::string_view PathOf(std::string_view urlWithoutQuery);
  static std::string Signature(std::string_view method, std::string_view url, std::string_view body,
                               std::string_view signKey);
  // Signature over the platform request as it will be sent (its URL carries the time stamp); the body
  // line is the request's plain body.
  static std::string Signature(const WebRequest& webRequest, std::string_view signKey);
  // As Signature, with the body line replaced by standard Base64 (padded) of the DES-encrypted body;
  // nullopt when the body cannot be encrypted with `desKey`.
  static std::optional<std::string> SignaturePayload(const WebRequest& webRequest, std::string_view signKey,
                                                     std::string_view desKey);

  // Whether `tag` is an entity tag a client may keep and send back in If-None-Match: an optional "W/",
  // then printable ASCII other than '"' between two '"', at most kMaxEntityTagBytes in all. A server's
  // ETag that is not one (too long, control bytes, quotes inside, a list) is not kept.
  static constexpr size_t kMaxEntityTagBytes = 128;
  static bool IsEntityTag(std::string_view tag);

  // "Basic " + standard Base64 of "username:password".
  static std::string GetBasicAuthHeader(std::string_view username, std::string_view password);

  // A JSON value converted to T; nullopt when it does not convert.
  template <class T>
  static std::optional<T> ChangeType(const nlohmann::json& obj) {
    try {
      return obj.get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }

  // Reports a swallowed error (its text only, which never holds keys).
  static void LogException(const std::exception& e);
  static void LogException(std::string_view what);
};

}  // namespace NetLayer
