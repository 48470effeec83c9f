// The account and lottery services' request handling from the bytes a peer sends, up to the answer
// bytes (no socket is opened).
//
// Input layout: byte 0 = mode. Mode % 3 == 0: the rest is one raw request. 1: an account request
// whose plain body is the rest, encrypted and signed here with the fuzzer's keys so that the JSON
// reading and the handlers behind the checks are reached; byte 1 picks the path. 2: a lottery
// request whose rest is split at NUL bytes into the device description, the place and the
// conditions, each encrypted here; byte 1 picks the path and the method.
// Oracles: every answer starts with a status line of a status the services give; a signed account
// body that is not a JSON object with a "device" object is refused with 400; signed requests are
// never refused for their signature.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzInput.hpp"
#include "engine/crypto/Crypto.hpp"
#include "server/LocalServer.hpp"

namespace {

namespace Crypto = Engine::Crypto;

constexpr int64_t kNow = 1'750'000'000'000;
// An account DES key of 8 Base64 bytes ("fuzzkey8" as Base64), the lottery's as plain text.
const Pasture::Server::ServiceKeys kAccount{"fuzz-client", "fuzz-client-secret", "ZnV6emtleTg", "fuzz-sign-key"};
const Pasture::Server::ServiceKeys kLottery{"fuzz-lottery", "fuzz-lottery-secret", "lottkey8", ""};

void Check(bool condition) {
  if (!condition) std::abort();
}

Pasture::Server::LocalServer& Server() {
  static Pasture::Server::LocalServer* server = [] {
    Pasture::Server::ServerOptions options;
    options.clockMs = [] { return kNow; };
    options.onLog = [](const std::string&) {};
    options.maxRememberedSignatures = size_t{1} << 24;
    options.accounts.emplace();
    options.accounts->keys = kAccount;
    options.lottery.emplace();
    options.lottery->keys = kLottery;
    return new Pasture::Server::LocalServer(std::move(options));
  }();
  return *server;
}

int StatusOf(const std::string& answer) {
  Check(answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12);
  const int status = std::atoi(answer.c_str() + 9);
  Check(status == 200 || status == 400 || status == 401 || status == 404 || status == 405 || status == 408 ||
        status == 413 || status == 414 || status == 431 || status == 501 || status == 503);
  return status;
}

// Every signed request gets a query of its own, so that no two share a signature (a replay).
std::string Nonce() {
  static uint64_t n = 0;
  return std::to_string(++n);
}

std::string Account(uint8_t pick, std::string_view body) {
  static const char* kPaths[] = {"/v3/visitor/login", "/v3/facebook/login", "/v3/google/login", "/v3/ios/login",
                                 "/v3/token/refresh"};
  const std::string path = kPaths[pick % 5];
  const std::string query = "nonce=" + Nonce() + "&timestamp=" + std::to_string(kNow);
  const std::string signature = Crypto::Base64UrlEncode(
      Crypto::HmacSha256(kAccount.signKey, "POST\n" + path + "\n" + query + "\n" + std::string(body)));
  const std::string cipher = *Crypto::DesEcbEncrypt("fuzzkey8", body);
  return "POST " + path + "?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
         Crypto::Base64Encode(kAccount.clientId + ":" + kAccount.clientSecret) + "\r\nX-Crypto: des\r\nX-Signature: " +
         signature + "\r\nContent-Length: " + std::to_string(cipher.size()) + "\r\n\r\n" + cipher;
}

std::string Lottery(uint8_t pick, std::string_view rest) {
  static const char* kRoutes[][2] = {{"GET", "/api/v3/activity"}, {"POST", "/api/v3/activity"},
                                     {"POST", "/api/v3/activity/claim"}, {"GET", "/api/v3/activity/detail"}};
  const std::string method = kRoutes[pick % 4][0], path = kRoutes[pick % 4][1];
  auto parts = PastureFuzz::SplitAtNul(rest, 3);
  auto encrypted = [](std::string_view plain) {
    return Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt(kLottery.desKey, plain));
  };
  std::string query = "nonce=" + Nonce() + "&api_key=" + kLottery.clientId + "&device=" + encrypted(parts[0]) +
                      "&token=" + encrypted(parts[1]);
  if (!parts[2].empty()) query += "&conditions=" + encrypted(parts[2]);
  query += "&timestamp=" + std::to_string(kNow);
  const std::string signature =
      Crypto::Base64UrlEncode(Crypto::HmacSha256(kLottery.clientSecret, method + "\n" + path + "\n" + query + "\n"));
  return method + " " + path + "?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + signature +
         "\r\nContent-Length: 0\r\n\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0] % 3, pick = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  if (mode == 0) {
    StatusOf(Server().AnswerRaw(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
    return 0;
  }
  const std::string answer = Server().AnswerRaw(mode == 1 ? Account(pick, rest) : Lottery(pick, rest));
  const int status = StatusOf(answer);
  Check(answer.find("bad signature") == std::string::npos);
  if (mode == 1) {
    const nlohmann::json body = nlohmann::json::parse(rest, nullptr, false);
    const bool readable = body.is_object() && body.contains("device") && body["device"].is_object();
    if (!readable) Check(status == 400 || status == 413 || status == 414 || status == 431);
  }
  return 0;
}
