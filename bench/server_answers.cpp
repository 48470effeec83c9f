// What one answer of the time and configuration server costs on one core, without the network: the
// request bytes in, the answer bytes out (LocalServer::AnswerRaw), for the endpoints the game calls.
// The signed ones are signed afresh per request, as the replay check wants. docs/scaling.md turns
// these into instance counts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/crypto/Crypto.hpp"
#include "server/LocalServer.hpp"

namespace {

namespace fs = std::filesystem;
namespace Crypto = Engine::Crypto;
using Pasture::Server::LocalServer;
using Pasture::Server::ServerKeys;

struct Fixture {
  Fixture() {
    dir = fs::temp_directory_path() / ("pasture-bench-server-" + std::to_string(::getpid()));
    fs::create_directories(dir / "configs");
    fs::create_directories(dir / "files");
    fs::create_directories(dir / "static");
    std::ofstream(dir / "configs" / "game_tables.json") << std::string(27 * 1024, 't');
    std::ofstream(dir / "files" / "gift_pack_1.upk") << std::string(160 * 1024, 'p');
    std::ofstream(dir / "static" / "blob.bin") << std::string(476, 'b');
    Pasture::Server::ServerOptions o;
    o.contentDir = dir.string();
    o.keys = {key};
    o.accessLog = false;
    o.onLog = [](const std::string&) {};
    server = std::make_unique<LocalServer>(std::move(o));
  }
  ~Fixture() {
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Signed(const std::string& path, const std::string& own, bool encrypted) {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // A distinct device per request: every signature is new, as a real client's is.
    const std::string device =
        Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt(key.desKey, "{\"did\":\"" + std::to_string(++serial) + "\"}"));
    const std::string q = own + "&app_key=" + key.apiKey + "&device=" + device + "&timestamp=" + std::to_string(now);
    const std::string sig = Crypto::Base64UrlEncode(Crypto::HmacSha256(key.apiSecret, "GET\n" + path + "\n" + q + "\n"));
    return "GET " + path + "?" + q + " HTTP/1.1\r\nHost: x\r\nX-Auth-Token: " + sig + "\r\n" +
           (encrypted ? "X-Encrypt-Body: 1\r\n" : "") + "\r\n";
  }

  ServerKeys key{3, "bench-app-key", "bench-secret-0123456789abcdef", "8bytekey"};
  fs::path dir;
  std::unique_ptr<LocalServer> server;
  uint64_t serial = 0;
};

Fixture& F() {
  static Fixture f;
  return f;
}

void Run(benchmark::State& state, const std::function<std::string()>& request) {
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string answer = F().server->AnswerRaw(request());
    if (answer.compare(0, 12, "HTTP/1.1 200") != 0) state.SkipWithError(answer.substr(0, 80).c_str());
    bytes += answer.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_Time(benchmark::State& s) {
  Run(s, [] { return std::string("GET /adv_time/time/getCurrentTime HTTP/1.1\r\nHost: x\r\n\r\n"); });
}
void BM_StaticFile(benchmark::State& s) {
  Run(s, [] { return std::string("GET /static/blob.bin HTTP/1.1\r\nHost: x\r\n\r\n"); });
}
void BM_SignedTables(benchmark::State& s) {
  Run(s, [] { return F().Signed("/api/v4/configurations", "config_names=game_tables", true); });
}
void BM_SignedPack(benchmark::State& s) {
  Run(s, [] { return F().Signed("/api/v5/configurations", "config_name=gift_pack_1", false); });
}

}  // namespace

BENCHMARK(BM_Time);
BENCHMARK(BM_StaticFile);
BENCHMARK(BM_SignedTables);
BENCHMARK(BM_SignedPack);
BENCHMARK_MAIN();
