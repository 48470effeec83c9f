/*
 * Checks the web API layer: what a signed API adds to a request on its way out, and how errors in
 * keys or answer conversion end. RecordingApi notes each request in OnRequestSend, and the tests
 * rebuild the expected URL, body and signature with the crypto helpers from the same server row.
 * The remaining tests cover the host face, the server rows read from the settings and the stored
 * tokens. These live in process-wide state, so they have to be put back or reset between tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PrefsSetup.hpp"
#include "WebApiFixture.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "net/webapi/BaseWebApi.hpp"
#include "net/webapi/NetLayerPrefs.hpp"

using namespace PastureTest;
using NetLayer::RequestBuilder;

namespace {

// A signed web API over the remote-data row that records each request as it goes out.
class RecordingApi : public NetLayer::ConfigWebApi {
 public:
  using ConfigWebApi::ConfigWebApi;
  std::string SignHeader() override { return "X-Sign"; }
  void OnRequestSend(NetLayer::WebRequest& request, int64_t timestamp) override {
    // The base class has to run first, so that the lists below hold the request after whatever it
    // changes. The four lists grow together: the same index in each means the same request.
    ConfigWebApi::OnRequestSend(request, timestamp);
    urls.push_back(request.request->url());
    stamps.push_back(timestamp);
    headers.push_back(request.request->requestHeaders());
    bodies.push_back(request.request->uploadBody());
  }
  std::vector<std::string> urls;
  std::vector<int64_t> stamps;
  std::vector<Engine::HttpRequest::Headers> headers;
  std::vector<std::optional<std::string>> bodies;
};

class BaseApi : public WebApiTest {
 protected:
  // Any answer ends the wait, a failure included, and the result of the wait is not returned.
  // Callers therefore check the number of recorded URLs before they read one. Send takes the
  // builder by reference and PrepareBuilder may change it, so each request gets its own.
  void SendAndWait(RecordingApi& api, RequestBuilder& builder) {
    bool done = false;
    api.Send(builder).Then([&](const NetLayer::WebResponse&) { done = true; });
    FramesUntil([&] { return done; });
  }
};

TEST_F(BaseApi, StandardQueriesThenTimeStampWithTheRightSeparator) {
  RecordingApi api(Row(3));
  RequestBuilder get = RequestBuilder::Create("/a/b");
  get.SetQuery("x", 1);
  SendAndWait(api, get);
  ASSERT_EQ(api.urls.size(), 1u);
  const std::string device = *NetLayer::HttpUtils::UrlBase64EncodingWithDES(face.device, Row(3).DesKey());
  // The order is part of the check: the caller's query comes first, then the standard ones, and
  // the time stamp last.
  EXPECT_EQ(api.urls[0], server_->BaseUrl() + "/a/b?x=1&api_key=" + Row(3).ApiKey() + "&device=" + device +
                             "&timestamp=" + std::to_string(api.stamps[0]));
}

TEST_F(BaseApi, TimeStampSeparatorFollowsTheUrl) {
  // A web API without standard queries shows both cases on the bare path.
  class Bare : public RecordingApi {
   public:
    using RecordingApi::RecordingApi;
    // Leaving this empty keeps the standard queries out. The time stamp is then the first query of
    // the plain path and needs "?", but follows "q=v" with "&".
    void PrepareBuilder(RequestBuilder&) override {}
  } api(Row(3));
  RequestBuilder plain = RequestBuilder::Create("/p");
  RequestBuilder withQuery = RequestBuilder::Create("/p");
  withQuery.SetQuery("q", "v");
  SendAndWait(api, plain);
  SendAndWait(api, withQuery);
  ASSERT_EQ(api.urls.size(), 2u);
  EXPECT_EQ(api.urls[0], server_->BaseUrl() + "/p?timestamp=" + std::to_string(api.stamps[0]));
  EXPECT_EQ(api.urls[1], server_->BaseUrl() + "/p?q=v&timestamp=" + std::to_string(api.stamps[1]));
}

TEST_F(BaseApi, PostBodyGoesOutAsOneDesBlockAndIsSignedInTheClear) {
  RecordingApi api(Row(3));
  RequestBuilder post = RequestBuilder::Create("/api/v1/x", "POST");
  post.SetBody("{}").SetRequestHeader("Accept", "text/plain").SetRequestHeader("X-One", "1");
  SendAndWait(api, post);
  ASSERT_EQ(api.bodies.size(), 1u);
  ASSERT_TRUE(api.bodies[0]);
  EXPECT_EQ(*api.bodies[0], *Engine::Crypto::DesEcbEncrypt(Row(3).DesKey(), "{}"));
  // The two bytes of "{}" are padded to one DES block of 8.
  EXPECT_EQ(api.bodies[0]->size(), 8u);
  const std::string url = api.urls[0];
  // The signature covers the query as it went out, time stamp included, but without the "?".
  const std::string query = url.substr(url.find('?') + 1);
  const std::string expected =
      Engine::Crypto::Base64UrlEncode(Engine::Crypto::HmacSha256(Row(3).ApiSecret(), "POST\n/api/v1/x\n" + query + "\n{}"));
  std::map<std::string, std::string> h;
  std::vector<std::string> order;
  // The map serves to look up values and the list to check the order, which a map would lose.
  for (const auto& [name, value] : api.headers[0]) {
    h[name] = value;
    order.push_back(name);
  }
  EXPECT_EQ(h["X-Sign"], expected);
  EXPECT_EQ(h["Content-Type"], "application/json");
  EXPECT_EQ(h["Accept"], "text/plain") << "the builder's header replaces the standard one";
  EXPECT_EQ((std::vector<std::string>(order.begin(), order.begin() + 3)),
            (std::vector<std::string>{"Content-Type", "Accept", "X-One"}));
  // The payload variant signs the padded standard Base64 of the cipher text instead of the plain body.
  NetLayer::WebRequest request;
  // Reusing the recorded URL keeps path, query and time stamp the same as above, so only the body
  // part of the signed text differs.
  request.request = std::make_shared<Engine::HttpRequest>("POST", url);
  request.body = "{}";
  const std::string cipher64 = Engine::Crypto::Base64Encode(*Engine::Crypto::DesEcbEncrypt(Row(3).DesKey(), "{}"));
  // The body is passed in the clear together with the DES key; SignaturePayload does the
  // encryption itself.
  EXPECT_EQ(NetLayer::HttpUtils::SignaturePayload(request, Row(3).ApiSecret(), Row(3).DesKey()),
            Engine::Crypto::Base64UrlEncode(
                Engine::Crypto::HmacSha256(Row(3).ApiSecret(), "POST\n/api/v1/x\n" + query + "\n" + cipher64)));
}

TEST_F(BaseApi, ConditionsTravelEncryptedAndAnUnusableDeviceFailsTheRequest) {
  RecordingApi api(Row(3));
  RequestBuilder get = RequestBuilder::Create("/c");
  get.SetConditions({{"level", 3}});
  SendAndWait(api, get);
  ASSERT_EQ(api.urls.size(), 1u);
  const std::string url = api.urls[0];
  // 12 is the length of "&conditions=", so `at` points to the first character of the value, which
  // runs up to the next "&".
  size_t at = url.find("&conditions=") + 12;
  const std::string conditions = url.substr(at, url.find('&', at) - at);
  EXPECT_EQ(Engine::Crypto::DesEcbDecrypt(Row(3).DesKey(), *Engine::Crypto::Base64UrlDecode(conditions)),
            R"({"level":3})");

  nlohmann::json rows = rows_;
  // A DES key has 8 bytes. With these three characters the device query cannot be encrypted, and
  // the request must fail before it is sent.
  rows[1]["desKey"] = "abc";
  UseRows(rows, server_->BaseUrl());
  RecordingApi broken(Row(3));
  Engine::LogCapture log;
  std::optional<NetLayer::RespAction> action;
  RequestBuilder again = RequestBuilder::Create("/c");
  broken.Send(again).Then([&](const NetLayer::WebResponse& r) { action = r.action; });
  // No frame has run since Send, so the failure is already there when Then returns.
  EXPECT_EQ(action, NetLayer::RespAction::FALSE);
  EXPECT_TRUE(log.Contains("GET /c not sent"));
  // Extra time for a request that might still go out late; the list must stay empty after it.
  Settle();
  EXPECT_TRUE(broken.urls.empty());
}

TEST_F(BaseApi, ConversionErrorLeavesTheTypedPromiseUnansweredAndIsLogged) {
  RecordingApi api(Row(3));
  RequestBuilder get = RequestBuilder::Create("/adv_time/time/getCurrentTime");
  Engine::LogCapture log;
  bool converted = false, answered = false;
  // The converter notes that it ran before it throws. The test has to wait for that flag, since
  // the typed promise will never be resolved.
  api.Send<int>(get, [&](const RequestBuilder&, const NetLayer::WebResponse&) -> int {
       converted = true;
       throw NetLayer::WebApiError("cannot map this answer");
     }).Then([&](int) { answered = true; });
  ASSERT_TRUE(FramesUntil([&] { return converted; }));
  Settle();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(log.Contains("cannot map this answer", Engine::LogLevel::Warn));
}

// ---- the host face holder

TEST(NetAppFace, DefaultsUntilAFaceIsInstalled) {
  // Passing null removes an installed face. It comes first because the face is shared by the whole
  // process and another test may have left one.
  NetLayer::AppFace::AssembleAppFace(nullptr);
  nlohmann::json device = nlohmann::json::parse(NetLayer::AppFace::Instance().GetDevicesInfo());
  EXPECT_EQ(device["app_version_number"], 10086);
  EXPECT_EQ(device["channel"], "200");
  EXPECT_EQ(device["country"], "CN");
  EXPECT_EQ(device["did"].get<std::string>().size(), 33u);
  EXPECT_EQ(device["user_type"], 1);
  EXPECT_EQ(device["lang"], "zh");
  EXPECT_EQ(device["net_type"], "WIFI");
  EXPECT_EQ(device["phone_model"], "MI 5");
  EXPECT_EQ(device["system_version_name"], "6.0.1");
  // Nine fields are checked above, so a count of nine rules out any further one.
  EXPECT_EQ(device.size(), 9u);
  std::optional<NetLayer::RetryResult> answer;
  NetLayer::AppFace::Instance().OpenInterrupt({}).Then([&](const NetLayer::RetryResult& r) { answer = r; });
  ASSERT_TRUE(answer);
  // The default face answers at once with neither retry nor fallback. In the blocking hub that
  // means cancel or give up, never an endless retry.
  EXPECT_FALSE(answer->bRetry || answer->bFallback);
  EXPECT_EQ(&NetLayer::HostFace::Get(), &NetLayer::AppFace::Self()) << "the hubs see the same face";

  // The holder keeps the address of this local object, so it has to be removed again before the
  // test returns.
  ScriptedFace face;
  NetLayer::AppFace::AssembleAppFace(&face);
  EXPECT_EQ(&NetLayer::AppFace::Instance(), &face);
  EXPECT_EQ(&NetLayer::HostFace::Get(), &face);
  NetLayer::AppFace::AssembleAppFace(nullptr);
  EXPECT_EQ(&NetLayer::AppFace::Instance(), &NetLayer::AppFace::Self());
  Engine::SingletonRegistry::ResetAll();
  EXPECT_NE(&NetLayer::HostFace::Get(), static_cast<NetLayer::IAppFace*>(&face)) << "no dangling face after teardown";
}

// ---- server rows from the settings

class ServerRows : public ::testing::Test {
 protected:
  void TearDown() override {
    Engine::SingletonRegistry::ResetAll();
    // Comes after the reset, so the saved settings go into the instance that exists from then on.
    Engine::Settings::Instance().Reset(saved_);
  }
  // A copy taken when the fixture is built, before the test body changes the settings.
  nlohmann::json saved_ = Engine::Settings::Instance().Root();
};

TEST_F(ServerRows, RowsComeFromTheSettingsAndBrokenOnesAreLeftOutWithoutTheirKeys) {
  // The secret also goes into two of the rows that are rejected, so the log check below covers the
  // messages about broken rows.
  const std::string secret = RandomToken(24);
  Engine::Settings::Instance().Merge({{"servers", nlohmann::json::array({
      {{"key", 1}, {"prefix", "http://127.0.0.1:1"}, {"apiKey", "k1"}, {"apiSecret", secret}, {"desKey", "d1d1d1d1"}},
      {{"key", "3"}, {"apiSecret", secret}},
      {{"key", 4}, {"apiKey", 12345}, {"apiSecret", secret}},
      {{"key", 5}, {"apiKey", "k5"}, {"signKey", nullptr}},
      "not a row",
  })}});
  Engine::LogCapture log;
  // Entries are counted from 0 and those with keys 1 and 5 survive. Entry 1 has its key as text,
  // entry 2 a number as "apiKey", and entry 4 is no object at all.
  EXPECT_EQ(Network::Config::InstallServerRows(), 2);
  const auto* one = Network::Config::FindServerRow(1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Prefix(), "http://127.0.0.1:1");
  EXPECT_EQ(one->ApiSecret(), secret);
  EXPECT_EQ(one->DesKey(), "d1d1d1d1");
  ASSERT_TRUE(Network::Config::FindServerRow(5));
  // A null text field reads as empty and does not make the row unusable.
  EXPECT_EQ(Network::Config::FindServerRow(5)->SignKey(), "");
  EXPECT_FALSE(Network::Config::FindServerRow(4));
  EXPECT_TRUE(log.Contains("entry 1 has no integer \"key\""));
  EXPECT_TRUE(log.Contains("entry 2 (key 4) has a non-text \"apiKey\""));
  EXPECT_TRUE(log.Contains("entry 4 has no integer \"key\""));
  EXPECT_FALSE(log.Contains(secret));

  // A prefix passed in replaces the one in the settings for row 1 and fills the missing one in row
  // 5.
  EXPECT_EQ(Network::Config::InstallServerRows(std::string("http://127.0.0.1:9")), 2);
  EXPECT_EQ(Network::Config::FindServerRow(1)->Prefix(), "http://127.0.0.1:9");
  EXPECT_EQ(Network::Config::FindServerRow(5)->Prefix(), "http://127.0.0.1:9");
}

TEST_F(ServerRows, WithoutServersNothingIsReachable) {
  Engine::Settings::Instance().Reset();
  Engine::LogCapture log;
  EXPECT_EQ(Network::Config::InstallServerRows(), 0);
  EXPECT_TRUE(log.Contains("no \"servers\" array", Engine::LogLevel::Error));
}

// ---- the network library's stored tokens

class NetPrefs : public PrefsSetup {};

TEST_F(NetPrefs, TokensRoundTripAndDamagedRecordsReadAsAbsent) {
  auto& prefs = NetLayer::Store::NetLayerPrefs::Instance();
  EXPECT_FALSE(prefs.HasLogin());
  EXPECT_FALSE(prefs.CurrentGameToken());
  prefs.SetCurrentGameToken({"tok", 1.5e12});
  prefs.SetCurrentAccountToken({"acc", 42, "ref", "did-1"});
  Restart();
  // The instance is fetched again after the restart, so the values below come from the store and
  // not from the old object's memory.
  auto& again = NetLayer::Store::NetLayerPrefs::Instance();
  EXPECT_TRUE(again.HasLogin());
  ASSERT_TRUE(again.CurrentGameToken());
  EXPECT_EQ(again.CurrentGameToken()->token, "tok");
  EXPECT_DOUBLE_EQ(again.CurrentGameToken()->tokenExpireAt, 1.5e12);
  auto account = again.CurrentAccountToken();
  ASSERT_TRUE(account);
  EXPECT_EQ(account->access_token, "acc");
  EXPECT_EQ(account->tokenExpire, 42);
  EXPECT_EQ(account->refresh_token, "ref");
  EXPECT_EQ(account->did, "did-1");
  // Both sides are parsed, so that neither key order nor the way the number is written matters.
  EXPECT_EQ(nlohmann::json::parse(again.GameToken()), nlohmann::json::parse(R"({"token":"tok","tokenExpireAt":1.5e12})"));

  Engine::LogCapture log;
  // Overwrites the stored text directly, past the typed setter, to imitate a damaged record.
  again.SetString("_account_token", "{not json");
  EXPECT_FALSE(again.CurrentAccountToken());
  EXPECT_TRUE(log.Contains("_account_token is not a readable record"));
  again.ClearGameToken();
  again.ClearAccountToken();
  EXPECT_FALSE(again.HasLogin());
  // The default "x" does not come back: clearing leaves an empty text under the key, and the
  // getters read that as no token.
  EXPECT_EQ(again.GetString("_game_token", "x"), "");
  EXPECT_FALSE(again.CurrentAccountToken());
}

}  // namespace
