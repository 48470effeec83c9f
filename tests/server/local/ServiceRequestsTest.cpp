// The account and lottery services refuse what the other signed routes refuse: unknown clients,
// spoiled signatures, time stamps outside the window, replays, unreadable bodies and queries; and
// they stay off when their keys cannot be used.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/crypto/Crypto.hpp"
#include "server/LocalServer.hpp"

namespace {

namespace Crypto = Engine::Crypto;
using Pasture::Server::LocalServer;
using Pasture::Server::ServerOptions;

// The tests build complete HTTP requests as text, hand them to an in-process LocalServer through
// AnswerRaw and compare the status code of the answer. AccountRequest and the raw and enc helpers
// start from a request the server accepts and change one part, so a refusal can be traced to that
// part. Signatures are computed after the change, so a spoiled body or query still carries a
// matching signature unless the signing secret itself was changed. Server clock and time stamps
// both come from kNow, which keeps results independent of the real time.
constexpr int64_t kNow = 1'750'000'000'000;
const Pasture::Server::ServiceKeys kAccount{"client-id", "client-secret", "ZnV6emtleTg", "sign-key"};  // "fuzzkey8"
const Pasture::Server::ServiceKeys kLottery{"lottery-key", "lottery-secret", "lottkey8", ""};

// Reads the three digits after "HTTP/1.1 ", so "HTTP/1.1 401 ..." gives 401. Text of 12 characters
// or fewer gives 0, which matches no expected status.
int Status(const std::string& answer) { return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0; }

// The defaults form a request that is answered with 200. Change fields before calling Raw, which
// derives signature, cipher and length from their values at that moment; auth is already encoded,
// so it has to be replaced whole.
struct AccountRequest {
  std::string path = "/v3/visitor/login";
  std::string body = R"({"device":{"did":"d-1"}})";
  std::string query = "timestamp=" + std::to_string(kNow);
  std::string auth = "Basic " + Crypto::Base64Encode(kAccount.clientId + ":" + kAccount.clientSecret);
  std::string crypto = "des";
  std::string signKey = kAccount.signKey;
  std::string desKey = "fuzzkey8";
  std::string Raw() const {
    // The signature covers the plain body, not the cipher that is sent. A wrong desKey therefore
    // leaves the signature correct for the original body.
    const std::string signature =
        Crypto::Base64UrlEncode(Crypto::HmacSha256(signKey, "POST\n" + path + "\n" + query + "\n" + body));
    const std::string cipher = *Crypto::DesEcbEncrypt(desKey, body);
    // Content-Length counts the encrypted bytes, which DES padding can make longer than body.
    return "POST " + path + "?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + auth +
           "\r\nX-Crypto: " + crypto + "\r\nX-Signature: " + signature + "\r\nContent-Length: " +
           std::to_string(cipher.size()) + "\r\n\r\n" + cipher;
  }
};

// GoogleTest builds a new fixture for each test, so every test gets its own server and log, and a
// request accepted in one test is no replay in another.
class ServiceRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerOptions options;
    options.clockMs = [] { return kNow; };
    options.onLog = [this](const std::string& line) { log_.push_back(line); };
    options.accounts.emplace();
    options.accounts->keys = kAccount;
    options.lottery.emplace();
    options.lottery->keys = kLottery;
    server_ = std::make_unique<LocalServer>(std::move(options));
  }
  bool Logged(const std::string& needle) const {
    for (const auto& l : log_)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<LocalServer> server_;
  std::vector<std::string> log_;
};

TEST_F(ServiceRequests, AccountRequestsAreCheckedBeforeTheyAreRead) {
  struct Case {
    const char* what;
    std::function<void(AccountRequest&)> spoil;
    int status;
  };
  // In these cases 401 answers a bad client, signature or time stamp, and 400 a body that cannot
  // be used. The stale stamp lies 6 * 60 * 1000 = 360,000 ms before kNow.
  const Case cases[] = {
      {"a good request", [](AccountRequest&) {}, 200},
      {"unknown client", [](AccountRequest& r) { r.auth = "Basic " + Crypto::Base64Encode("client-id:other"); }, 401},
      {"no basic authentication", [](AccountRequest& r) { r.auth = "Bearer x"; }, 401},
      {"plain body", [](AccountRequest& r) { r.crypto = "none"; }, 400},
      {"wrong sign key", [](AccountRequest& r) { r.signKey = "other"; }, 401},
      {"wrong DES key", [](AccountRequest& r) { r.desKey = "otherkey"; }, 400},
      {"no time stamp", [](AccountRequest& r) { r.query = "x=1"; }, 401},
      {"stale time stamp", [](AccountRequest& r) { r.query = "timestamp=" + std::to_string(kNow - 6 * 60 * 1000); }, 401},
      {"body without a device", [](AccountRequest& r) { r.body = R"({"open_id":"x"})"; }, 400},
      {"body that is no JSON", [](AccountRequest& r) { r.body = "{device"; }, 400},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AccountRequest r;
    // The counter makes the signed text differ between cases. Without it "plain body", which
    // alters only a header, would repeat the good request's signature and could be refused as a
    // replay. It is set before spoil, so the time stamp cases can replace the whole query.
    r.query = "n=" + std::to_string(++n) + "&timestamp=" + std::to_string(kNow);
    c.spoil(r);
    EXPECT_EQ(Status(server_->AnswerRaw(r.Raw())), c.status);
  }
}

TEST_F(ServiceRequests, AReplayedRequestIsRefusedAndGetIsNotAnAccountMethod) {
  AccountRequest r;
  EXPECT_EQ(Status(server_->AnswerRaw(r.Raw())), 200);
  // Raw gives the same bytes again, since neither HMAC nor DES in ECB mode adds anything random.
  EXPECT_EQ(Status(server_->AnswerRaw(r.Raw())), 401);
  EXPECT_TRUE(Logged("replayed request"));
  EXPECT_EQ(Status(server_->AnswerRaw("GET /v3/visitor/login HTTP/1.1\r\nHost: x\r\n\r\n")), 404);
}

TEST(ServiceKeys, TheServicesRowsOpenNoConfigurations) {
  const nlohmann::json rows = nlohmann::json::parse(R"([
    {"key": 3, "apiKey": "config-key", "apiSecret": "s3", "desKey": "conf8key"},
    {"key": 7, "apiKey": "account-key", "apiSecret": "s7", "desKey": "ZnV6emtleTg", "signKey": "k7"},
    {"key": 8, "apiKey": "lottery-key", "apiSecret": "s8", "desKey": "lott8key"}])");
  // Of rows 3, 7 and 8 only row 3 may come back as a configuration key; the other two belong to
  // the services.
  const auto keys = Pasture::Server::KeysFromSettings(rows);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].apiKey, "config-key");
  const auto account = Pasture::Server::ServiceKeysFromSettings(rows, Pasture::Server::kAccountRow);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->clientId, "account-key");
  EXPECT_EQ(account->signKey, "k7");
  // No row has key 9, so the result is empty.
  EXPECT_FALSE(Pasture::Server::ServiceKeysFromSettings(rows, 9));
}

TEST_F(ServiceRequests, LotteryQueriesMustBeSignedAndReadable) {
  auto raw = [](const std::string& query, const std::string& secret) {
    // The query is signed exactly as sent, with its values already encrypted. The text ends in a
    // newline because the body after it is empty.
    const std::string signature =
        Crypto::Base64UrlEncode(Crypto::HmacSha256(secret, "GET\n/api/v3/activity\n" + query + "\n"));
    return "GET /api/v3/activity?" + query + " HTTP/1.1\r\nHost: x\r\nAuthorization: " + signature + "\r\n\r\n";
  };
  auto enc = [](const std::string& plain) { return Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt("lottkey8", plain)); };
  const std::string stamp = "&timestamp=" + std::to_string(kNow);
  struct Case {
    const char* what;
    std::string query;
    std::string secret;
    int status;
  };
  // A device without an id counts as a failed identification (401), while an unreadable token or
  // conditions value gives 400.
  const Case cases[] = {
      {"good", "api_key=lottery-key&device=" + enc(R"({"did":"a"})") + "&token=" + enc("5") + stamp, "lottery-secret", 200},
      {"bad secret", "api_key=lottery-key&device=" + enc(R"({"did":"a"})") + "&token=" + enc("5") + stamp, "x", 401},
      {"unknown key", "api_key=other&device=" + enc(R"({"did":"a"})") + "&token=" + enc("5") + stamp, "lottery-secret", 401},
      {"device without id", "api_key=lottery-key&device=" + enc("{}") + "&token=" + enc("5") + stamp, "lottery-secret", 401},
      {"place not a number", "api_key=lottery-key&device=" + enc(R"({"did":"a"})") + "&token=" + enc("five") + stamp,
       "lottery-secret", 400},
      {"conditions not JSON", "api_key=lottery-key&device=" + enc(R"({"did":"a"})") + "&token=" + enc("5") +
                                  "&conditions=" + enc("[1") + stamp, "lottery-secret", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Status(server_->AnswerRaw(raw(c.query, c.secret))), c.status);
  }
}

TEST(ServiceOptions, UnusableKeysLeaveTheServiceOff) {
  // Declared before the server because the log callback holds a reference to it and must not
  // outlive it.
  std::vector<std::string> log;
  ServerOptions options;
  options.onLog = [&](const std::string& line) { log.push_back(line); };
  options.accounts.emplace();
  options.accounts->keys = {"id", "secret", "QUJD", "sign"};  // 3 key bytes: not a key
  options.lottery.emplace();
  options.lottery->keys = {"id", "secret", "short", ""};
  LocalServer server(std::move(options));
  bool accountOff = false, lotteryOff = false;
  for (const auto& l : log) {
    accountOff = accountOff || l.find("account service stays off") != std::string::npos;
    lotteryOff = lotteryOff || l.find("lottery service stays off") != std::string::npos;
  }
  EXPECT_TRUE(accountOff);
  EXPECT_TRUE(lotteryOff);
  // The answer is 404 rather than 401: with the service off, the route does not exist, so no
  // credentials are checked.
  EXPECT_EQ(Status(server.AnswerRaw("POST /v3/visitor/login HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")), 404);
}

}  // namespace
