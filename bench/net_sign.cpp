// What a web API does to one request before it goes out: the standard queries (the device text is
// made once per web API and reused), the URL, the platform request with its headers, the DES-encrypted
// body of a POST, the time stamp and the HMAC signature. No transfer happens; the target is at most
// 20 microseconds per request. The primitives are measured beside it for comparison.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "net/webapi/HttpUtils.hpp"
#include "net/webapi/RemoteDataWebApi.hpp"
#include "net/webapi/parse/Answers.hpp"

namespace {

std::string RandomText(size_t n) {
  static std::mt19937_64 gen{std::random_device{}()};
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + gen() % 26);
  return s;
}

// A server row of throwaway keys drawn at start.
Network::Config::ServerPrefixCfg MakeRow() {
  Network::Config::ServerPrefixCfg row;
  row.key = 3;
  row.prefix = "http://127.0.0.1:8480";
  row.apiKey = RandomText(16);
  row.apiSecret = RandomText(32);
  row.desKey = RandomText(8);
  return row;
}

const Network::Config::ServerPrefixCfg& Row() {
  static const Network::Config::ServerPrefixCfg row = MakeRow();
  return row;
}

const std::string kUrl =
    "http://127.0.0.1:8480/api/v4/configurations?config_names=game_version&app_key=0123456789abcdef"
    "&device=" + std::string(160, 'D') + "&timestamp=1700000000000";
const std::string kDevice =
    R"({"app_version_number":10086,"channel":"200","country":"CN","did":"A0000059F1C2E43B5D7A8E96C0D4B3F21",)"
    R"("user_type":1,"lang":"zh","net_type":"WIFI","phone_model":"MI 5","system_version_name":"6.0.1","dtype":1})";

void SignAndEncrypt(benchmark::State& state, const char* method, const std::string& body) {
  NetLayer::RemoteDataWebApi api(Row());
  api.DeviceInfo();  // made once per web API
  int64_t stamp = 1'700'000'000'000;
  for (auto _ : state) {
    NetLayer::RequestBuilder builder = NetLayer::RequestBuilder::Create("/api/v4/configurations", method);
    builder.SetQuery("config_names", "game_version").SetRequestHeader("X-Encrypt-Body", "1");
    if (!body.empty()) builder.SetBody(body);
    api.PrepareBuilder(builder);
    NetLayer::WebRequestPtr request = builder.CreateWebRequest(api.Prefix(), api.TimeOut());
    api.AssemblePlatformRequest(*request, false);
    api.OnRequestSend(*request, ++stamp);
    benchmark::DoNotOptimize(request->request->GetRequestHeader("X-Auth-Token"));
  }
}

void BM_SignAndEncryptGet(benchmark::State& state) { SignAndEncrypt(state, "GET", ""); }
BENCHMARK(BM_SignAndEncryptGet);

void BM_SignAndEncryptPost(benchmark::State& state) {
  SignAndEncrypt(state, "POST", R"({"items":[1,2,3,4,5,6,7,8],"name":")" + std::string(160, 'n') + R"("})");
}
BENCHMARK(BM_SignAndEncryptPost);

void BM_Signature(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(NetLayer::HttpUtils::Signature("GET", kUrl, "", Row().apiSecret));
}
BENCHMARK(BM_Signature);

void BM_DeviceText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(NetLayer::HttpUtils::UrlBase64EncodingWithDES(kDevice, Row().desKey));
}
BENCHMARK(BM_DeviceText);

void BM_DecryptAnswer4KiB(benchmark::State& state) {
  const std::string cipher = *NetLayer::HttpUtils::EncryptString(std::string(4096, 'a'), Row().desKey);
  for (auto _ : state) benchmark::DoNotOptimize(NetLayer::Answers::RemoteDataText(cipher, true, Row().desKey));
}
BENCHMARK(BM_DecryptAnswer4KiB);

}  // namespace

BENCHMARK_MAIN();
