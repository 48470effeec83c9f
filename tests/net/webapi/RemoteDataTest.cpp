/*
 * Runs the configuration client over real loopback HTTP and checks both ends: the answer a
 * caller's promise gets and the request that went out on the wire. Tests on RemoteData talk to the
 * in-process server that the fixture starts, while those on RemoteDataBadAnswers point the same
 * rows at a server with canned answers. A test starts a request, runs frames until its callback
 * has filled a local variable or a server has counted the hit, and then asserts. The rows are read
 * from global settings, so UseRows has to come before the client is built from Row(3).
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FlakyServer.hpp"
#include "WebApiFixture.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "net/webapi/RemoteDataWebApi.hpp"

using namespace PastureTest;
using NetLayer::RemoteDataWebApi;
using NetLayer::RequestBuilder;
using NetLayer::RespAction;

namespace {

// Records the platform request exactly as it goes out, after the time stamp and the signature.
class RecordingRemoteData : public RemoteDataWebApi {
 public:
  using RemoteDataWebApi::RemoteDataWebApi;
  // Holds copies, so an entry can still be read once its request is gone.
  struct Sent {
    std::string url;
    int64_t timestamp;
    std::map<std::string, std::string> headers;
  };
  // The base runs first because it completes the request; a copy taken before it would miss what
  // it adds. The hook runs once per attempt, so a retried request leaves two entries.
  void OnRequestSend(NetLayer::WebRequest& request, int64_t timestamp) override {
    RemoteDataWebApi::OnRequestSend(request, timestamp);
    Sent s{request.request->url(), timestamp, {}};
    // A header name that occurs twice keeps its last value here.
    for (const auto& [name, value] : request.request->requestHeaders()) s.headers[name] = value;
    sent.push_back(std::move(s));
  }
  std::vector<Sent> sent;
};

using V4Result = std::pair<bool, std::optional<std::string>>;
using V5Result = std::pair<bool, std::string>;

// Failures come back as marker texts instead of an empty string, so a failed comparison shows
// which step went wrong.
std::string Decrypted(const std::string& urlSafe, const std::string& key) {
  auto cipher = Engine::Crypto::Base64UrlDecode(urlSafe);
  if (!cipher) return "<not base64>";
  auto plain = Engine::Crypto::DesEcbDecrypt(key, *cipher);
  return plain ? *plain : "<not decryptable>";
}

// The name is searched together with its separator, so that asking for "key" cannot match the end
// of "app_key=". The value is returned as it stands in the URL, without percent-decoding.
std::string QueryValue(const std::string& url, const std::string& key) {
  size_t at = url.find("&" + key + "=");
  if (at == std::string::npos) at = url.find("?" + key + "=");
  if (at == std::string::npos) return "<missing>";
  // Skips the separator, the name and the '='. For the last parameter the next find gives npos,
  // and substr then stops at the end of the URL.
  at += key.size() + 2;
  return url.substr(at, url.find('&', at) - at);
}

class RemoteData : public WebApiTest {
 protected:
  // The outer optional stays empty when no answer came within the ten seconds of FramesUntil. That
  // differs from an answer whose first is false, which is why callers assert on the optional
  // before they look inside.
  std::optional<V4Result> V4(RemoteDataWebApi& api, const std::string& names) {
    std::optional<V4Result> got;
    api.GetConfigV4(names).Then([&](const V4Result& r) { got = r; });
    FramesUntil([&] { return got.has_value(); });
    return got;
  }
};

TEST_F(RemoteData, V4GoesOutInWireOrderSignedOverFourLinesAndItsEncryptedAnswerIsRead) {
  RecordingRemoteData api(Row(3));
  std::optional<V4Result> got = V4(api, "game_version,gift_language");
  ASSERT_TRUE(got);
  ASSERT_TRUE(got->first);
  nlohmann::json answer = nlohmann::json::parse(got->second.value());
  // Each configuration arrives as a string that itself holds JSON text, so it is compared as text
  // and not as a parsed array.
  EXPECT_EQ(answer["game_version"], R"([{"versionCode":1,"giftSwitch":{"buy":1,"nor":0}}])");
  EXPECT_EQ(answer["gift_language"], R"([{"key":1,"cn":"礼物"}])");

  ASSERT_EQ(api.sent.size(), 1u);
  const auto& sent = api.sent[0];
  const std::string device = QueryValue(sent.url, "device");
  // The signature covers the query as text, so parameter order and the unescaped comma both
  // matter. The device value is taken from the sent URL and its content is checked separately
  // below.
  const std::string query = "config_names=game_version,gift_language&app_key=" + Row(3).ApiKey() + "&device=" + device +
                            "&timestamp=" + std::to_string(sent.timestamp);
  EXPECT_EQ(sent.url, server_->BaseUrl() + "/api/v4/configurations?" + query);
  // The face supplies only did and lang; dtype is appended by the client before the text is
  // encrypted.
  EXPECT_EQ(Decrypted(device, Row(3).DesKey()), R"({"did":"test-device","lang":"en","dtype":1})");
  // Method, path and query each end in a line break, which leaves the fourth line empty for this
  // GET. Scheme, host and port are not part of the signed text.
  const std::string signed_ = "GET\n/api/v4/configurations\n" + query + "\n";
  EXPECT_EQ(sent.headers.at("X-Auth-Token"),
            Engine::Crypto::Base64UrlEncode(Engine::Crypto::HmacSha256(Row(3).ApiSecret(), signed_)));
  EXPECT_EQ(sent.headers.at("X-Encrypt-Body"), "1");
  EXPECT_EQ(sent.headers.at("X-Encrypt-Device"), "1");
  EXPECT_EQ(sent.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(sent.headers.at("Accept"), "application/json");
}

TEST_F(RemoteData, DeviceTextIsMadeOncePerWebApiAndDtypeReplacedInPlace) {
  face.device = R"({"dtype":7,"did":"x"})";
  RecordingRemoteData api(Row(3));
  V4(api, "game_version");
  V4(api, "game_version");
  ASSERT_EQ(api.sent.size(), 2u);
  // The read count is the real proof that the text is kept: ECB encryption of the same text gives
  // the same bytes, so equal device values alone would not show it.
  EXPECT_EQ(face.deviceReads, 1);
  EXPECT_EQ(QueryValue(api.sent[0].url, "device"), QueryValue(api.sent[1].url, "device"));
  // The comparison is on exact text, because the position matters: dtype stays first and only its
  // value changes from 7 to 1.
  EXPECT_EQ(Decrypted(QueryValue(api.sent[0].url, "device"), Row(3).DesKey()), R"({"dtype":1,"did":"x"})");

  // Only a client built after this change sees the new text. With no dtype to replace, the member
  // goes to the end.
  face.device = R"({"did":"y"})";
  RecordingRemoteData fresh(Row(3));
  V4(fresh, "game_version");
  ASSERT_EQ(fresh.sent.size(), 1u);
  EXPECT_EQ(Decrypted(QueryValue(fresh.sent[0].url, "device"), Row(3).DesKey()), R"({"did":"y","dtype":1})");
}

TEST_F(RemoteData, V5AnswersTheRawBytesOfOneFile) {
  // The length is given because the text contains a zero byte, at which the plain constructor
  // would stop. 1 + 3 + 3 + 7 makes 14 bytes: 0x89, PNG, the three control bytes, and " binary"
  // with its space.
  const std::string bytes("\x89PNG\0\x01\xFF binary", 14);
  // The file has an extension and the request below does not: the server finds it by its bare
  // name.
  WriteFile(content_.Path() / "files" / "img_icon_3.png", bytes);
  RemoteDataWebApi api(Row(3));
  std::optional<V5Result> got;
  api.GetConfigV5("img_icon_3").Then([&](const V5Result& r) { got = r; });
  ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
  EXPECT_TRUE(got->first);
  EXPECT_EQ(got->second, bytes);
}

TEST_F(RemoteData, NotFoundGivesV4FalseAndV5NoAnswer) {
  RemoteDataWebApi api(Row(3));
  std::optional<V4Result> v4 = V4(api, "no_such_config");
  ASSERT_TRUE(v4);
  EXPECT_FALSE(v4->first);
  EXPECT_FALSE(v4->second);

  Engine::LogCapture log;
  bool v5Answered = false;
  api.GetConfigV5("no_such_file").Then([&](const V5Result&) { v5Answered = true; });
  // A failed V5 request leaves its promise open, so there is no answer to wait for. The test waits
  // for the server's count instead, then settles so that the client has handled the 404 before
  // silence is asserted.
  ASSERT_TRUE(FramesUntil([&] { return ServerHits("/api/v5/configurations") == 1; }));
  Settle();
  EXPECT_FALSE(v5Answered);
  EXPECT_TRUE(log.Contains("no_such_file failed (TRUE, status 404)", Engine::LogLevel::Warn)) << log.Joined();
}

TEST_F(RemoteData, ServerRefusesWrongKeysAndTimeStampsOutsideItsWindow) {
  struct Case {
    const char* what;
    const char* member;  // a member of the client's row to spoil, or nullptr
    int64_t serverShiftMs;
    const char* reason;
  } cases[] = {
      {"secret", "apiSecret", 0, "bad signature"},
      {"app key", "apiKey", 0, "unknown app key"},
      {"server 6 minutes ahead", nullptr, 6 * 60 * 1000, "stale time stamp"},
      {"server 6 minutes behind", nullptr, -6 * 60 * 1000, "stale time stamp"},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one spoiled member from reaching the next case.
    nlohmann::json rows = rows_;
    // Index 1 is the row with key 3, since the fixture adds the rows for 1 and 3 in that order.
    // Only the client sees the change: the running server keeps the keys it was started with.
    if (c.member) rows[1][c.member] = RandomToken(16);
    UseRows(rows, server_->BaseUrl());
    serverShiftMs = c.serverShiftMs;
    RemoteDataWebApi api(Row(3));
    std::optional<V4Result> got = V4(api, "game_version");
    ASSERT_TRUE(got) << c.what;
    EXPECT_FALSE(got->first) << c.what;
    EXPECT_TRUE(ServerLogShows(std::string("401 ")) && ServerLogShows(c.reason)) << c.what;
  }
  // Within the window it is accepted again.
  UseRows(rows_, server_->BaseUrl());
  // Four minutes pass and six are refused, so the cases bracket the edge of the window without
  // depending on its exact value.
  serverShiftMs = 4 * 60 * 1000;
  RemoteDataWebApi api(Row(3));
  EXPECT_TRUE(V4(api, "game_version").value_or(V4Result{}).first);
}

TEST_F(RemoteData, ShortDesKeyIsLoggedAndFailsAtOnceWithoutTraffic) {
  nlohmann::json rows = rows_;
  // One letter and five random ones make 6 bytes, below the 8 that DES needs.
  const std::string shortKey = "k" + RandomToken(5);
  rows[1]["desKey"] = shortKey;
  UseRows(rows, server_->BaseUrl());
  Engine::LogCapture log;
  RemoteDataWebApi api(Row(3));
  std::optional<V4Result> got;
  api.GetConfigV4("game_version").Then([&](const V4Result& r) { got = r; });
  ASSERT_TRUE(got) << "answered inside the call, no frame needed";
  EXPECT_FALSE(got->first);
  EXPECT_TRUE(log.Contains("DES key shorter than 8 bytes", Engine::LogLevel::Error));
  // The log may name the problem but must not contain the key itself.
  EXPECT_FALSE(log.Contains(shortKey));
  // Gives a request that was sent after all the time to arrive, so that the zero below means
  // something.
  Settle();
  EXPECT_EQ(ServerHits("/api/v4/configurations"), 0);
}

TEST_F(RemoteData, RetriedBlockingRequestGoesOutWithANewTimeStampAndSignature) {
  RefusingPort port;  // the first attempt finds nobody listening
  UseRows(rows_, port.Url());
  RecordingRemoteData api(Row(3));
  // A single retry is scripted; a further interrupt would get the face's default answer, which
  // does not retry.
  face.script.push_back(NetLayer::RetryResult{true, false});
  // The face calls this before it returns its answer, so the server is already listening when the
  // second attempt goes out.
  face.onInterrupt = [&] {
    StartServer(port.Port());  // takes the port over before it is given up: no other socket gets it
    port.Release();
    // Three seconds in nanoseconds, which appear below as at least 3000 ms between the two stamps.
    clock().Advance(3'000'000'000);
  };
  RequestBuilder builder = RequestBuilder::Create("/api/v4/configurations");
  builder.SetQuery("config_names", "game_version").SetRequestHeader("X-Encrypt-Body", "1").SetSync(true).SetInterrupt(true);
  std::vector<RespAction> heard;
  std::optional<long> status;
  api.Send(builder).Then([&](const NetLayer::WebResponse& r) {
    heard.push_back(r.action);
    status = r.request->request->responseCode();
  });
  ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }));
  // Runs on after the first callback, so that a second one would be caught: the caller must hear
  // only the final result, not the refused attempt.
  Settle();
  EXPECT_EQ(heard, std::vector<RespAction>{RespAction::TRUE});
  EXPECT_EQ(status, 200) << "the server accepted the retry's signature";
  ASSERT_EQ(face.dialogs.size(), 1u);
  EXPECT_TRUE(face.dialogs[0].bSync);
  ASSERT_EQ(api.sent.size(), 2u);
  EXPECT_GE(api.sent[1].timestamp, api.sent[0].timestamp + 3000);
  for (const auto& s : api.sent) {
    EXPECT_EQ(QueryValue(s.url, "timestamp"), std::to_string(s.timestamp));
    // First and last occurrence agree only if there is a single one: the retry has to replace the
    // old stamp, not append another.
    EXPECT_EQ(s.url.find("timestamp="), s.url.rfind("timestamp=")) << "one time stamp per attempt: " << s.url;
  }
  EXPECT_NE(api.sent[0].headers.at("X-Auth-Token"), api.sent[1].headers.at("X-Auth-Token"));
}

TEST_F(RemoteData, TwoIdenticalRequestsInOneFrameAreBothAccepted) {
  RecordingRemoteData api(Row(3));
  std::vector<V4Result> got;
  // Same frame, same clock reading: without distinct stamps the second would be the first's replay.
  api.GetConfigV4("game_version").Then([&](const V4Result& r) { got.push_back(r); });
  api.GetConfigV4("game_version").Then([&](const V4Result& r) { got.push_back(r); });
  ASSERT_TRUE(FramesUntil([&] { return got.size() == 2; }));
  EXPECT_TRUE(got[0].first);
  EXPECT_TRUE(got[1].first) << "refused as a replay";
  ASSERT_EQ(api.sent.size(), 2u);
  // The clock stands still between the two calls, so the client moves the second stamp on by one
  // millisecond: t, then t + 1.
  EXPECT_EQ(api.sent[1].timestamp, api.sent[0].timestamp + 1);
  EXPECT_NE(api.sent[0].headers.at("X-Auth-Token"), api.sent[1].headers.at("X-Auth-Token"));
}

// ---- conditional requests

TEST_F(RemoteData, ConditionalFetchesAnswerFreshWithTheValidatorThen304WhileItIsCurrent) {
  using Outcome = NetLayer::ConfigFetch::Outcome;
  WriteFile(content_.Path() / "files" / "pack_1", "pack-bytes");
  RecordingRemoteData api(Row(3));
  // Waits for one fetch through either version. An empty etag asks unconditionally.
  auto fetch = [&](bool v4, const std::string& etag) {
    std::optional<NetLayer::ConfigFetch> got;
    (v4 ? api.FetchConfigV4("game_version", etag) : api.FetchConfigV5("pack_1", etag))
        .Then([&](const NetLayer::ConfigFetch& f) { got = f; });
    FramesUntil([&] { return got.has_value(); });
    return got;
  };
  for (bool v4 : {true, false}) {
    SCOPED_TRACE(v4 ? "v4" : "v5");
    auto first = fetch(v4, "");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->outcome, Outcome::Fresh);
    ASSERT_TRUE(NetLayer::HttpUtils::IsEntityTag(first->etag)) << first->etag;
    if (v4) {
      EXPECT_NE(first->kept, first->data) << "the kept answer is the one that came, still encrypted";
      EXPECT_EQ(api.KeptV4Text(first->kept), first->data);
      // Without its first byte the cipher text is no longer a whole number of 8-byte blocks, so
      // there is no text to return.
      EXPECT_FALSE(api.KeptV4Text(first->kept.substr(1)));
    } else {
      EXPECT_EQ(first->data, "pack-bytes");
      EXPECT_EQ(first->kept, "pack-bytes");
    }
    EXPECT_EQ(api.sent.back().headers.count("If-None-Match"), 0u);

    auto again = fetch(v4, first->etag);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->outcome, Outcome::NotModified);
    EXPECT_EQ(again->etag, first->etag);
    // A 304 carries no content; the caller goes on using the answer it kept.
    EXPECT_EQ(again->data, "");
    EXPECT_EQ(api.sent.back().headers["If-None-Match"], first->etag);

    // A validator the server does not know, and one that is no entity tag (never sent).
    auto other = fetch(v4, "\"other\"");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->outcome, Outcome::Fresh);
    // Sent as it is, the line break would begin a second header line. The client drops such a
    // validator and asks unconditionally, hence Fresh and no If-None-Match.
    auto hostile = fetch(v4, first->etag + "\r\nX-Injected: 1");
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->outcome, Outcome::Fresh);
    EXPECT_EQ(api.sent.back().headers.count("If-None-Match"), 0u);
  }
  // A missing file is a failure that is answered at once.
  auto missing = [&] {
    std::optional<NetLayer::ConfigFetch> got;
    // Unlike GetConfigV5, which leaves its promise open on a 404, the fetch resolves with Failed.
    api.FetchConfigV5("pack_missing", "").Then([&](const NetLayer::ConfigFetch& f) { got = f; });
    FramesUntil([&] { return got.has_value(); });
    return got;
  }();
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->outcome, Outcome::Failed);
}

// ---- a misbehaving configuration server

class RemoteDataBadAnswers : public RemoteData {
 protected:
  void SetUp() override {
    // The base fills rows_ and starts the usual server, so it has to run before the rows are
    // pointed elsewhere.
    RemoteData::SetUp();
    UseRows(rows_, flaky.BaseUrl());
  }
  std::string RowKey() { return NetLayer::HttpUtils::getDESKeyToBytes(Row(3).DesKey()); }
  FlakyServer flaky;
};

TEST_F(RemoteDataBadAnswers, FailuresOfTheTransferOrStatusGiveV4False) {
  // The last body is 8 x 1,048,576 + 16 = 8,388,624 bytes, just 16 over 8 MiB.
  struct Case {
    const char* what;
    Canned canned;
  } cases[] = {
      {"status 500", {Canned::Kind::Answer, 500, R"({"error":"boom"})"}},
      {"status 302 without a target", {Canned::Kind::Answer, 302, ""}},
      {"closed mid-answer", {Canned::Kind::CutMidway, 200, std::string(4096, 'x')}},
      {"larger than the answer cap", {Canned::Kind::Answer, 200, std::string((size_t{8} << 20) + 16, 'h')}},
  };
  for (const Case& c : cases) {
    flaky.Set("/api/v4/configurations", c.canned);
    RemoteDataWebApi api(Row(3));
    std::optional<V4Result> got = V4(api, "game_version");
    ASSERT_TRUE(got) << c.what;
    EXPECT_FALSE(got->first) << c.what;
    EXPECT_FALSE(got->second) << c.what;
  }
}

TEST_F(RemoteDataBadAnswers, AnEncryptedAnswerThatDoesNotDecryptIsLoggedAndLeftUnanswered) {
  // One block under the row's own key whose plain text ends in '8' (0x38): never valid padding,
  // whatever key the run drew.
  const std::string wrongPadding = Engine::Crypto::DesEcbEncrypt(Row(3).DesKey(), "12345678")->substr(0, 8);
  ASSERT_FALSE(Engine::Crypto::DesEcbDecrypt(Row(3).DesKey(), wrongPadding));
  // The bodies fail at different stages. The plain JSON is 21 bytes, no whole number of blocks;
  // 0xC3 opens a two-byte UTF-8 character that 0x28 cannot finish; the array decrypts to good text
  // of the wrong shape.
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"plain JSON where cipher text belongs", R"({"game_version":"[]"})"},
      {"a whole block with wrong padding", wrongPadding},
      {"empty", ""},
      // What a wrong key gives about once in 250 answers: valid padding around bytes that are no text.
      {"valid padding around bytes that are not UTF-8", *Engine::Crypto::DesEcbEncrypt(RowKey(), "{\"a\":\"\xC3\x28\"}")},
      {"UTF-8 that is not a JSON object", *Engine::Crypto::DesEcbEncrypt(RowKey(), "[\"game_version\"]")},
  };
  for (const Case& c : cases) {
    flaky.Set("/api/v4/configurations", {Canned::Kind::Answer, 200, c.body, "application/octet-stream"});
    Engine::LogCapture log;
    RemoteDataWebApi api(Row(3));
    bool answered = false;
    api.GetConfigV4("game_version").Then([&](const V4Result&) { answered = true; });
    const int before = flaky.Hits("/api/v4/configurations");
    ASSERT_TRUE(FramesUntil([&] { return flaky.Hits("/api/v4/configurations") > before; })) << c.what;
    Settle();
    EXPECT_FALSE(answered) << c.what;
    EXPECT_TRUE(log.Contains("does not decrypt")) << c.what << ": " << log.Joined();
  }
}

TEST_F(RemoteDataBadAnswers, A304ToAnUnconditionalRequestAndAnUnusableValidatorGiveNothingToKeep) {
  using Outcome = NetLayer::ConfigFetch::Outcome;
  RemoteDataWebApi api(Row(3));
  auto fetch = [&](const std::string& etag) {
    std::optional<NetLayer::ConfigFetch> got;
    api.FetchConfigV5("pack_1", etag).Then([&](const NetLayer::ConfigFetch& f) { got = f; });
    FramesUntil([&] { return got.has_value(); });
    return got;
  };
  Engine::LogCapture log;
  flaky.Set("/api/v5/configurations", {Canned::Kind::Answer, 304, ""});
  auto unasked = fetch("");
  ASSERT_TRUE(unasked);
  EXPECT_EQ(unasked->outcome, Outcome::Failed) << "a 304 nobody asked for has nothing to keep";
  EXPECT_TRUE(log.Contains("304 to a request without a validator"));

  // The tags are, in turn, 300 characters without quotes, one with a quote inside, and a list of
  // two. Each costs only the validator: the content is still delivered as Fresh.
  for (const std::string& tag : {std::string(300, 'e'), std::string("\"a\"b\""), std::string("\"a\", \"b\"")}) {
    flaky.Set("/api/v5/configurations", {Canned::Kind::Answer, 200, "bytes", "application/octet-stream"});
    flaky.SetHeaders("/api/v5/configurations", {{"ETag", tag}});
    Engine::LogCapture refused;
    auto got = fetch("");
    ASSERT_TRUE(got) << tag;
    EXPECT_TRUE(refused.Contains("not a valid entity tag")) << "the tag arrived and was refused: " << tag;
    EXPECT_EQ(got->outcome, Outcome::Fresh) << tag;
    EXPECT_EQ(got->data, "bytes") << tag;
    EXPECT_EQ(got->etag, "") << "not kept: " << tag;
  }
}

TEST_F(RemoteDataBadAnswers, SlowServerTimesOutAfter120SecondsOfRealTime) {
  flaky.Set("/api/v4/configurations", {Canned::Kind::Hold, 200, "{}"});
  // The timeout then takes some 120 frames instead of two minutes of waiting. The 30 below limits
  // wall time, not virtual time.
  clock().SetFrameStepNanos(1'000'000'000);  // one second of real time per frame
  RemoteDataWebApi api(Row(3));
  std::optional<V4Result> got;
  const double start = Engine::Time::realtimeSinceStartup();
  api.GetConfigV4("game_version").Then([&](const V4Result& r) { got = r; });
  ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }, 30));
  const double waited = Engine::Time::realtimeSinceStartup() - start;
  EXPECT_FALSE(got->first);
  EXPECT_GT(waited, 120.0);
  // The margin above 120 allows for the one-second steps and the few frames an answer needs to be
  // delivered.
  EXPECT_LT(waited, 124.0);
}

}  // namespace
