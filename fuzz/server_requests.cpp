// The local server's request handling from the bytes a peer sends: the front's header checks, the
// HTTP library's parsing and the server's own checks of the query, the headers, the signature, the
// time stamp and the device description, up to the answer bytes (no socket is opened).
//
// Input layout: byte 0 = mode. Even: the rest is one raw request. Odd: the rest is split at NUL
// bytes into the request's own query, its time stamp text, its device description (encrypted and
// signed here with the fuzzer's keys, so the checks behind the signature are reached), extra
// header lines and a body; bit 1 picks the v5 path, bit 2 asks for an encrypted answer.
// Oracles: every answer starts with a status line of a status the server gives; a time stamp that
// is not a decimal int64 is refused as missing.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.hpp"
#include "engine/crypto/Crypto.hpp"
#include "server/LocalServer.hpp"
#include "server/RequestText.hpp"

namespace {

namespace Crypto = Engine::Crypto;

constexpr int64_t kNow = 1'750'000'000'000;
const Pasture::Server::ServerKeys kKeys{3, "fuzz-app-key", "fuzz-secret-0123456789", "fuzzkey8"};

void Check(bool condition) {
  if (!condition) std::abort();
}

Pasture::Server::LocalServer& Server() {
  static Pasture::Server::LocalServer* server = [] {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pasture-fuzz-server-" + std::to_string(::getpid()));
    fs::create_directories(dir / "configs");
    fs::create_directories(dir / "files");
    std::ofstream(dir / "configs" / "game_version.json") << R"([{"versionCode":3}])";
    std::ofstream(dir / "files" / "img_zip_2.upk") << "UPK";
    Pasture::Server::ServerOptions options;
    options.contentDir = dir.string();
    options.keys = {kKeys};
    options.clockMs = [] { return kNow; };
    options.onLog = [](const std::string&) {};
    return new Pasture::Server::LocalServer(std::move(options));
  }();
  return *server;
}

int StatusOf(const std::string& answer) {
  Check(answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12);
  int status = std::atoi(answer.c_str() + 9);
  static const std::set<int> known = {200, 400, 401, 404, 405, 408, 413, 414, 431, 500, 501, 503};
  Check(known.count(status) == 1);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((mode & 1) == 0) {
    StatusOf(Server().AnswerRaw(rest));
    return 0;
  }
  auto parts = PastureFuzz::SplitAtNul(rest, 5);
  const std::string path = (mode & 2) ? "/api/v5/configurations" : "/api/v4/configurations";
  const std::string_view own = parts[0], stamp = parts[1], device = parts[2], extra = parts[3], body = parts[4];
  std::string query = std::string(own) + "&app_key=" + kKeys.apiKey +
                      "&device=" + Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt(kKeys.desKey, device)) +
                      "&timestamp=" + std::string(stamp);
  std::string signature =
      Crypto::Base64UrlEncode(Crypto::HmacSha256(kKeys.apiSecret, "GET\n" + path + "\n" + query + "\n" + std::string(body)));
  std::string cipher = body.empty() ? std::string() : *Crypto::DesEcbEncrypt(kKeys.desKey, body);
  std::string request = "GET " + path + "?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Auth-Token: " + signature + "\r\n";
  if (mode & 4) request += "X-Encrypt-Body: 1\r\n";
  request += std::string(extra);
  if (!cipher.empty()) request += "Content-Length: " + std::to_string(cipher.size()) + "\r\n";
  request += "\r\n" + cipher;
  const std::string answer = Server().AnswerRaw(request);
  const int status = StatusOf(answer);
  const bool plainRequest = extra.empty() && own.find_first_of(" \r\n#?") == std::string_view::npos &&
                            stamp.find_first_of(" \r\n#&") == std::string_view::npos;
  if (plainRequest && !Pasture::Server::ParseMillis(stamp) && stamp.find('&') == std::string_view::npos &&
      own.find("timestamp=") == std::string_view::npos && own.find("app_key=") == std::string_view::npos) {
    Check(status == 401 || status == 414 || status == 400);
  }
  return 0;
}
