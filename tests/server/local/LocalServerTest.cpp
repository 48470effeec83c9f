// The local server seen from outside: requests made and signed here with cpp-httplib's client and the
// crypto primitives, independently of the network library's own signing code.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "server/EmbeddedServer.hpp"
#include "server/LocalServer.hpp"
#include "RawClient.hpp"
#include "RedisProcess.hpp"
#include "server/ReplayStore.hpp"
#include "support/TempDir.hpp"

using Pasture::Server::LocalServer;
using Pasture::Server::ServerKeys;
using Pasture::Server::ServerOptions;
namespace Crypto = Engine::Crypto;

namespace {

// Returns `n` random lowercase letters. Letters alone need no escaping in a query string, and
// `Token(8)` gives exactly the 8 bytes a DES key needs. The generator is static and seeded once,
// so successive calls draw different keys.
std::string Token(size_t n) {
  static std::mt19937_64 gen{std::random_device{}()};
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + gen() % 26);
  return s;
}

// The server's clock at the start of each fixture test. It stands still unless a test moves
// `now_`, so time stamps can be placed to the millisecond around it.
constexpr int64_t kNow = 1'750'000'000'000;
// The distance, 300,000 ms, that a time stamp may lie from the server clock in either direction.
// The tests work out their edge cases from it, so it must match the window the server applies.
constexpr int64_t kWindow = 5 * 60 * 1000;

// Runs a real server over a temporary content folder, with one key row drawn for the test and a
// clock the test holds in `now_`. A request is built in steps: `Query` joins the items, `Sign`
// signs that exact text, and `Get` sends both. `SignedGet` does all three at the current `now_`.
// Derived fixtures change only the options, through `Customize`.
class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    PastureTest::WriteFile(content_.Path() / "configs" / "game_version.json", R"([{"versionCode":3}])");
    // 3000 bytes, to exceed the `maxAnswerBytes` of 2048 set below.
    PastureTest::WriteFile(content_.Path() / "configs" / "big.json", std::string(3000, 'x'));
    // The length is given because the text holds a zero byte: without it the string would end
    // after "UPK", 3 bytes instead of 6.
    PastureTest::WriteFile(content_.Path() / "files" / "img_zip_2.upk", std::string("UPK\0\1\2", 6));
    PastureTest::WriteFile(content_.Path() / "static" / "logo.png", "png-bytes");
    keys_ = {ServerKeys{3, Token(16), Token(32), Token(8)}};
    ServerOptions options;
    options.contentDir = content_.Path().string();
    options.keys = keys_;
    // The 4096-byte upload in the size test must exceed this, while the 2-byte bodies of the
    // method test must stay under it.
    options.maxRequestBytes = 1024;
    options.maxAnswerBytes = 2048;
    // Read again whenever the server asks for the time, so a test moves the server's clock by
    // assigning `now_`. The server asks from its own threads, hence the atomic.
    options.clockMs = [this] { return now_.load(); };
    options.onLog = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
    // Called after the defaults are set and before the options are moved away, so an override can
    // replace any of them. The call is made from `SetUp`, not from a constructor, so the derived
    // class's version runs.
    Customize(options);
    server_ = std::make_unique<LocalServer>(std::move(options));
    ASSERT_TRUE(server_->Start());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    client_->set_url_encode(false);  // the target goes out exactly as signed
  }

  // The server writes its access line after the answer is out: it must stop (and finish its lines)
  // before the log it writes into goes.
  void TearDown() override { server_.reset(); }

  // Hook for derived fixtures; the base keeps the options as `SetUp` filled them.
  virtual void Customize(ServerOptions&) {}

  const ServerKeys& Keys() const { return keys_[0]; }

  // Encrypts the description with the row's DES key and makes it fit for a URL. ECB mode uses no
  // random start value, so the same JSON gives the same text each time; the log test relies on
  // that when it searches for `Device()`.
  std::string Device(const std::string& json = R"({"did":"abc","dtype":1})") const {
    return Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt(Keys().desKey, json));
  }
  // The query a client sends: its own items, the app key, the device and the time stamp.
  std::string Query(const std::string& own, int64_t stamp) const {
    // `own` must not be empty, since an `&` follows it directly. `Query("config_name=a", 5)` gives
    // `config_name=a&app_key=...&device=...&timestamp=5`.
    return own + "&app_key=" + Keys().apiKey + "&device=" + Device() + "&timestamp=" + std::to_string(stamp);
  }
  // The signed text is the method, the path and the query, each ended by a newline. The query goes
  // in byte for byte, so the same items in another order need another signature.
  std::string Sign(const std::string& path, const std::string& query) const {
    return Crypto::Base64UrlEncode(Crypto::HmacSha256(Keys().apiSecret, "GET\n" + path + "\n" + query + "\n"));
  }
  // An empty `signature` leaves the header out altogether, which is how the "missing signature"
  // case is made. The encryption wish travels as a header and is not part of what `Sign` covers.
  httplib::Result Get(const std::string& path, const std::string& query, const std::string& signature,
                      bool encrypted = false) {
    httplib::Headers headers;
    if (!signature.empty()) headers.emplace("X-Auth-Token", signature);
    if (encrypted) headers.emplace("X-Encrypt-Body", "1");
    return client_->Get((path + "?" + query).c_str(), headers);
  }
  // Stamps with the current `now_`. Two calls with the same path and items at the same clock value
  // carry the same signature, so the second would be refused as a replay; vary the items or move
  // `now_`.
  httplib::Result SignedGet(const std::string& path, const std::string& own, bool encrypted = false) {
    std::string q = Query(own, now_);
    return Get(path, q, Sign(path, q), encrypted);
  }
  // Parses without exceptions, so a body that is no JSON yields the placeholder text and a
  // readable test failure. The result must hold a response: it is dereferenced unchecked.
  static std::string Error(const httplib::Result& r) {
    auto j = nlohmann::json::parse(r->body, nullptr, false);
    return j.is_object() && j.contains("error") ? j["error"].get<std::string>() : "<no JSON error>";
  }
  // Returns a copy taken under the lock, because the server may still be appending lines from its
  // own threads.
  std::vector<std::string> Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  PastureTest::TempDir content_;
  std::vector<ServerKeys> keys_;
  std::atomic<int64_t> now_{kNow};
  std::unique_ptr<LocalServer> server_;
  std::unique_ptr<httplib::Client> client_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

// The time endpoint is asked without key, stamp or signature: a client can learn the server's time
// before it is able to stamp a request.
TEST_F(Server, TimeIsTheServerClockInMilliseconds) {
  auto r = client_->Get("/adv_time/time/getCurrentTime");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(nlohmann::json::parse(r->body), nlohmann::json({{"currentTime", kNow}}));
  // A jump far back, to show that the clock is read for each request and that an earlier time is
  // passed on as it is.
  now_ = 5;
  EXPECT_EQ(nlohmann::json::parse(client_->Get("/adv_time/time/getCurrentTime")->body)["currentTime"], 5);
}

// A name without a file is left out of the answer as long as another one is found. Each value is
// the file's text as a JSON string, not as nested JSON, so the comparison is with the raw text.
TEST_F(Server, V4ServesNamedConfigurationsAsTextsInPlainOrEncrypted) {
  auto plain = SignedGet("/api/v4/configurations", "config_names=game_version,unknown_one");
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->status, 200) << plain->body;
  EXPECT_EQ(nlohmann::json::parse(plain->body), nlohmann::json({{"game_version", R"([{"versionCode":3}])"}}));

  // The clock has not moved since the first request, but the item list is different, so the
  // signature is new and not a replay.
  auto encrypted = SignedGet("/api/v4/configurations", "config_names=game_version", true);
  ASSERT_TRUE(encrypted);
  ASSERT_EQ(encrypted->status, 200);
  std::optional<std::string> text = Crypto::DesEcbDecrypt(Keys().desKey, encrypted->body);
  ASSERT_TRUE(text);
  EXPECT_EQ(nlohmann::json::parse(*text)["game_version"], R"([{"versionCode":3}])");
}

TEST_F(Server, V5ServesRawFilesByName) {
  auto r = SignedGet("/api/v5/configurations", "config_name=img_zip_2");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, std::string("UPK\0\1\2", 6));
  // Each query is properly signed, so the refusals come from the name and not from the signature.
  // The percent-escaped one is signed in its escaped form and still gets a 400, not a 401: the
  // signature is checked against the query as sent.
  struct Case {
    const char* query;
    int status;
    const char* error;
  } cases[] = {
      {"config_name=img_zip_9", 404, "unknown configuration"},
      {"config_name=..", 400, "bad config_name"},
      {"config_name=../configs/game_version.json", 400, "bad config_name"},
      {"config_name=%2E%2E%2Fsecret", 400, "bad config_name"},
      {"other=1", 400, "bad config_name"},
  };
  for (const Case& c : cases) {
    auto bad = SignedGet("/api/v5/configurations", c.query);
    ASSERT_TRUE(bad) << c.query;
    EXPECT_EQ(bad->status, c.status) << c.query;
    EXPECT_EQ(Error(bad), c.error) << c.query;
  }
  // With no known name at all the answer is 404, unlike the mixed list in the V4 test, which gets
  // 200.
  auto v4 = SignedGet("/api/v4/configurations", "config_names=nothing,here");
  EXPECT_EQ(v4->status, 404);
}

TEST_F(Server, RefusesRequestsThatAreNotSignedByAKnownApp) {
  const std::string path = "/api/v4/configurations";
  const std::string q = Query("config_names=game_version", kNow);
  // The same items and values as `q` in another order, sent with the signature of `q`.
  const std::string swapped = "app_key=" + Keys().apiKey + "&config_names=game_version&device=" + Device() +
                              "&timestamp=" + std::to_string(kNow);
  // Signs the right text with a secret the server does not know.
  const std::string otherSecret =
      Crypto::Base64UrlEncode(Crypto::HmacSha256(Token(32), "GET\n" + path + "\n" + q + "\n"));
  // The expected texts also fix the order of the checks: a request without an app key is told so
  // although its stamp of 1 is stale too. Both oversized stamps must count as unreadable.
  // 9999999999999999999 is above the signed 64-bit maximum of 9223372036854775807, and
  // 18446744073709551617 is 2^64 + 1, which would wrap round to 1 in unsigned arithmetic and be
  // called stale instead.
  struct Case {
    const char* what;
    std::string query;
    std::string signature;
    int status;
    const char* error;
  } cases[] = {
      {"no app key", "config_names=game_version&timestamp=1", Sign(path, q), 401, "missing app key"},
      {"unknown app key", "config_names=game_version&app_key=zz&timestamp=1", Sign(path, q), 401, "unknown app key"},
      {"no time stamp", "config_names=game_version&app_key=" + Keys().apiKey, Sign(path, q), 401, "missing time stamp"},
      {"time stamp not a number", "app_key=" + Keys().apiKey + "&timestamp=12ab", Sign(path, q), 401, "missing time stamp"},
      {"time stamp beyond 64 bits", "app_key=" + Keys().apiKey + "&timestamp=9999999999999999999", Sign(path, q), 401,
       "missing time stamp"},
      {"time stamp of 20 digits", "app_key=" + Keys().apiKey + "&timestamp=18446744073709551617", Sign(path, q), 401,
       "missing time stamp"},
      {"no signature", q, "", 401, "missing signature"},
      {"other secret", q, otherSecret, 401, "bad signature"},
      {"signature of another query order", swapped, Sign(path, q), 401, "bad signature"},
      {"signature of another path", q, Sign("/api/v5/configurations", q), 401, "bad signature"},
  };
  for (const Case& c : cases) {
    auto r = Get(path, c.query, c.signature);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what;
    EXPECT_EQ(Error(r), c.error) << c.what;
  }
}

TEST_F(Server, TimeStampsMustBeInsideTheWindowAndSignaturesAreUsedOnce) {
  const std::string path = "/api/v4/configurations";
  // Both edges belong to the window: an offset of 300,000 ms either way is accepted, 300,001 ms is
  // stale. The offsets all differ, so no case can be mistaken for a replay of another.
  struct Case {
    int64_t stampOffset;
    int status;
  } cases[] = {{-kWindow - 1, 401}, {kWindow + 1, 401}, {-kWindow, 200}, {kWindow, 200}, {0, 200}};
  for (const Case& c : cases) {
    const std::string q = Query("config_names=game_version", kNow + c.stampOffset);
    auto r = Get(path, q, Sign(path, q));
    ASSERT_TRUE(r) << c.stampOffset;
    EXPECT_EQ(r->status, c.status) << c.stampOffset;
    if (c.status == 401) EXPECT_EQ(Error(r), "stale time stamp") << c.stampOffset;
  }

  // Stamp `kNow + 1` was not used in the loop, so its first use must pass and only the second is a
  // replay.
  const std::string q = Query("config_names=game_version", kNow + 1);
  EXPECT_EQ(Get(path, q, Sign(path, q))->status, 200);
  auto replay = Get(path, q, Sign(path, q));
  EXPECT_EQ(replay->status, 401);
  EXPECT_EQ(Error(replay), "replayed request");
  // Once the window has passed, the old request is stale rather than replayed.
  now_ = kNow + kWindow + 2;
  // The stamp is now 300,001 ms old, one past the window. The window therefore takes over from the
  // memory of used signatures, which need not be kept any longer.
  EXPECT_EQ(Error(Get(path, q, Sign(path, q))), "stale time stamp");
}

TEST_F(Server, DeviceDescriptionMustDecryptToAnObject) {
  const std::string path = "/api/v4/configurations";
  // Three ways to fail: text that was never encrypted, eight bytes that fill one DES block but
  // were not made with this key, and a correct encryption of JSON that is an array instead of an
  // object.
  for (const std::string& device : {std::string("plain-text"), Crypto::Base64UrlEncode("12345678"),
                                    Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt(Keys().desKey, "[1,2]"))}) {
    // Built by hand because `Query` would insert a good device. The signature covers the bad one,
    // so the request gets past the signature check.
    const std::string q = "config_names=game_version&app_key=" + Keys().apiKey + "&device=" + device +
                          "&timestamp=" + std::to_string(kNow);
    auto r = Get(path, q, Sign(path, q));
    ASSERT_TRUE(r) << device;
    EXPECT_EQ(r->status, 401) << device << ": a failed check of a signed request is a 401";
    EXPECT_EQ(Error(r), "unreadable device description") << device;
  }
}

TEST_F(Server, SizesAreBoundedAndUnknownPathsAnswerJson) {
  auto big = SignedGet("/api/v4/configurations", "config_names=big");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 500);
  EXPECT_EQ(Error(big), "answer too large");
  // The size is refused before the method is: a POST with a small body to this same path answers
  // 405 in the method test.
  auto upload = client_->Post("/api/v4/configurations", std::string(4096, 'u'), "application/json");
  ASSERT_TRUE(upload);
  EXPECT_EQ(upload->status, 413);
  auto unknown = client_->Get("/api/v9/anything");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(Error(unknown), "not found");
  auto pub = client_->Get("/static/logo.png");
  ASSERT_TRUE(pub);
  EXPECT_EQ(pub->status, 200);
  EXPECT_EQ(pub->body, "png-bytes");
  EXPECT_EQ(pub->get_header_value("Content-Type"), "image/png");
  // The escaped slashes would lead from `static` to a file that does exist in `configs`, so a 404
  // here shows that the path was not followed.
  EXPECT_EQ(client_->Get("/static/..%2Fconfigs%2Fgame_version.json")->status, 404);
}

TEST_F(Server, LogsOneLinePerRequestWithoutSecrets) {
  SignedGet("/api/v4/configurations", "config_names=game_version", true);
  // The same query as the request before, but the forged signature is what gets reported, not a
  // replay.
  Get("/api/v4/configurations", Query("config_names=game_version", kNow), "forged");
  client_->Get("/adv_time/time/getCurrentTime");
  // Stopping lets the server finish its access lines; read earlier, the log might still lack the
  // last one.
  server_->Stop();
  std::vector<std::string> lines = Log();
  ASSERT_EQ(lines.size(), 4u) << "the start line and one per request";
  // Access lines are written once the answer is out, so two requests may log in either order.
  auto count = [&](const std::string& needle) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; });
  };
  EXPECT_EQ(count("GET /api/v4/configurations 200"), 1);
  // The 25 bytes are the body `{"error":"bad signature"}`: 10 characters before the text, 13 of
  // text and 2 after it.
  EXPECT_EQ(count("GET /api/v4/configurations 401 25 bytes (bad signature)"), 1);
  EXPECT_EQ(count("GET /adv_time/time/getCurrentTime 200"), 1);
  for (const std::string& line : lines) {
    // Both signed requests carried the app key and the device in their query, so this also shows
    // that the query stays out of the log. "forged" stands for the signature header.
    for (const std::string& secret : {Keys().apiKey, Keys().apiSecret, Keys().desKey, Device(), std::string("forged")}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  // Refused requests count as well: one 200 and one 401 make 2. The counts can still be read after
  // `Stop`.
  const auto counts = server_->RequestCounts();
  EXPECT_EQ(counts.at("/api/v4/configurations"), 2);
}

// ---- what one peer can make the server hold or write

// A GET with the given header lines after the request line, as a raw request that closes its
// connection after the answer (the tests read up to the close).
std::string RawGet(const std::string& target, const std::string& headerLines, const std::string& body = {}) {
  std::string r = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headerLines;
  if (!body.empty()) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

// Builds numbered header lines. `Lines(10, 100)` gives lines such as `X-Fill-0: vvv...`, 112 bytes
// each with the line end and 1120 bytes in all.
std::string Lines(size_t count, size_t valueBytes) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += "X-Fill-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
  return out;
}

TEST_F(Server, HeaderBlocksAreBoundedInBytesAndLines) {
  // The first case, 1120 bytes of headers, passes although `maxRequestBytes` is 1024, so that
  // limit does not cover headers. The last has fewer lines than the first, so only its size, about
  // 21 KB, can be the cause of the 431.
  struct Case {
    const char* what;
    std::string headers;
    int status;
  } cases[] = {
      {"a few lines", Lines(10, 100), 200},
      {"2000 short lines", Lines(2000, 100), 431},
      {"three lines of 7 KB", Lines(3, 7000), 431},
  };
  for (const Case& c : cases) {
    PastureTest::RawConnection conn(server_->Port());
    ASSERT_TRUE(conn.Ok()) << c.what;
    conn.Send(RawGet("/adv_time/time/getCurrentTime", c.headers));  // may be cut off by the refusal
    EXPECT_EQ(PastureTest::StatusOf(conn.ReadAll()), c.status) << c.what;
  }
}

TEST_F(Server, IdleAndDrippingConnectionsDoNotHoldOffOtherClients) {
  // More connections than the server has workers: idle ones, and ones that send a header line every
  // 200 ms (each line would restart a per-read time-out) for up to 12 s.
  std::vector<std::unique_ptr<PastureTest::RawConnection>> idle;
  for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<PastureTest::RawConnection>(server_->Port()));
  std::atomic<bool> stop{false};
  std::vector<std::thread> drippers;
  for (int i = 0; i < 20; ++i) {
    // The port is copied into the lambda, so the threads do not touch `server_`.
    drippers.emplace_back([&, port = server_->Port()] {
      PastureTest::RawConnection conn(port);
      conn.Send("GET /adv_time/time/getCurrentTime HTTP/1.1\r\n");
      for (int line = 0; line < 60 && !stop; ++line) {
        if (!conn.Send("X-Drip: " + std::to_string(line) + "\r\n")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the drippers are connected
  httplib::Client normal("127.0.0.1", server_->Port());
  normal.set_read_timeout(10, 0);  // shorter than the drip, far longer than an answer takes
  auto r = normal.Get("/adv_time/time/getCurrentTime");
  // The threads are stopped and joined before the assertion: a failing `ASSERT_TRUE` returns from
  // the test at once, and destroying a thread that is still joinable ends the whole process.
  stop = true;
  for (std::thread& t : drippers) t.join();
  ASSERT_TRUE(r) << "no answer while the slow clients held on: " << httplib::to_string(r.error());
  EXPECT_EQ(r->status, 200);
}

class ServerWithShortDeadline : public Server {
 protected:
  // Short enough that a request dripping a line every 50 ms passes it after a few lines.
  void Customize(ServerOptions& o) override { o.limits.requestDeadlineMs = 300; }
};

TEST_F(ServerWithShortDeadline, ARequestThatIsNotWholeInTimeIsAnswered408AndClosed) {
  PastureTest::RawConnection conn(server_->Port());
  conn.Send("GET /adv_time/time/getCurrentTime HTTP/1.1\r\n");
  bool closedWhileDripping = false;
  for (int line = 0; line < 100; ++line) {  // 5 s of dripping: far beyond the deadline
    if (!conn.Send("X-Drip: 1\r\n")) {
      closedWhileDripping = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A send into a connection the peer has just closed can still succeed, so the server's own
    // count is asked too. This test opens no other connection, so 0 means that this one is gone.
    if (server_->OpenConnections() == 0) {
      closedWhileDripping = true;
      break;
    }
  }
  EXPECT_TRUE(closedWhileDripping);
  EXPECT_EQ(PastureTest::StatusOf(conn.ReadAll()), 408);
}

TEST_F(Server, LoggedPathsCannotForgeLinesOrEscapes) {
  // Carries an escaped line feed, escape character and zero byte, around text made to look like an
  // access line of its own.
  client_->Get("/x%0Apasture-server:%20GET%20/forged%20200%1B[31m%00tail");
  server_->Stop();
  std::vector<std::string> lines = Log();
  std::string access;
  for (const std::string& line : lines) {
    // The cast matters where `char` is signed: bytes from 0x80 up would be negative and wrongly
    // count as control characters.
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
    if (line.find("/x") != std::string::npos) access = line;
  }
  EXPECT_EQ(lines.size(), 2u) << "the start line and one access line";
  // Control characters appear as `\x` and two hex digits, while the escaped spaces appear as plain
  // spaces.
  EXPECT_NE(access.find(R"(/x\x0Apasture-server: GET /forged 200\x1B[31m\x00tail 404)"), std::string::npos) << access;
}

TEST_F(Server, PathsThatAreNoEndpointShareOneCounter) {
  for (int i = 0; i < 200; ++i) client_->Get(("/nothing/" + std::to_string(i)).c_str());
  client_->Get("/static/logo.png");
  client_->Get("/static/missing.png");
  client_->Get("/adv_time/time/getCurrentTime");
  const auto counts = server_->RequestCounts();
  // The 200 made-up paths and the static file that does not exist share "(other)", giving 201;
  // only the file that was served has a counter of its own. A client inventing paths therefore
  // cannot make the table grow.
  EXPECT_EQ(counts, (std::map<std::string, int>{
                        {"(other)", 201}, {"/adv_time/time/getCurrentTime", 1}, {"/static/logo.png", 1}}));
}

TEST_F(Server, GetBodiesAreReadAndCheckedAndOtherMethodsOfKnownPathsAnswer405) {
  const std::string path = "/api/v4/configurations";
  const std::string q = Query("config_names=game_version", kNow);
  {
    PastureTest::RawConnection conn(server_->Port());
    conn.Send(RawGet(path + "?" + q, "X-Auth-Token: " + Sign(path, q) + "\r\n", "not-a-cipher"));
    std::string answer = conn.ReadAll();
    EXPECT_EQ(PastureTest::StatusOf(answer), 400) << answer;
    EXPECT_NE(answer.find("undecryptable body"), std::string::npos) << answer;
  }
  struct Case {
    const char* method;
    const char* path;
    int status;
  } cases[] = {
      {"POST", "/api/v4/configurations", 405}, {"PUT", "/api/v5/configurations", 405},
      {"DELETE", "/adv_time/time/getCurrentTime", 405}, {"POST", "/static/logo.png", 405},
      {"POST", "/api/v9/other", 404}, {"GET", "/adv_time/time/getCurrentTime", 200},
  };
  for (const Case& c : cases) {
    PastureTest::RawConnection conn(server_->Port());
    conn.Send(std::string(c.method) + " " + c.path +
              " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}");
    std::string answer = conn.ReadAll();
    EXPECT_EQ(PastureTest::StatusOf(answer), c.status) << c.method << " " << c.path << ": " << answer;
    if (c.status == 405) EXPECT_NE(answer.find("Allow: GET, HEAD"), std::string::npos) << answer;
  }
}

TEST_F(Server, LinksLeadingOutOfTheContentFolderAreNotFollowed) {
  PastureTest::TempDir outside;
  PastureTest::WriteFile(outside.Path() / "secret.txt", "outside");
  namespace fs = std::filesystem;
  // One link out of each of the three served folders, since each is reached through a different
  // endpoint.
  fs::create_symlink(outside.Path() / "secret.txt", content_.Path() / "static" / "out.txt");
  fs::create_symlink(outside.Path() / "secret.txt", content_.Path() / "configs" / "out.json");
  fs::create_symlink(outside.Path() / "secret.txt", content_.Path() / "files" / "out.bin");
  fs::create_symlink(content_.Path() / "static" / "logo.png", content_.Path() / "static" / "in.png");
  EXPECT_EQ(client_->Get("/static/out.txt")->status, 404);
  EXPECT_EQ(SignedGet("/api/v4/configurations", "config_names=out")->status, 404);
  now_ += 1;
  EXPECT_EQ(SignedGet("/api/v5/configurations", "config_name=out")->status, 404);
  auto inside = client_->Get("/static/in.png");
  EXPECT_EQ(inside->status, 200) << "a link that stays inside is served";
  EXPECT_EQ(inside->body, "png-bytes");
}

class ServerWithFewConnections : public Server {
 protected:
  void Customize(ServerOptions& o) override {
    o.limits.maxConnections = 8;
    o.limits.maxConnectionsPerPeer = 6;
  }
};

TEST_F(ServerWithFewConnections, IdleConnectionsBeyondTheLimitsMakeRoomForANewClient) {
  std::vector<std::unique_ptr<PastureTest::RawConnection>> idle;
  for (int i = 0; i < 30; ++i) idle.push_back(std::make_unique<PastureTest::RawConnection>(server_->Port()));
  auto r = client_->Get("/adv_time/time/getCurrentTime");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(r->status, 200);
  EXPECT_LE(server_->OpenConnections(), 6u) << "all from 127.0.0.1: the per-peer limit holds";
  // The oldest idle connections were closed to make room.
  EXPECT_EQ(idle.front()->ReadAll(), "");
}

class ServerWithSmallReplayStore : public Server {
 protected:
  // Two places are enough to fill the store with two accepted requests.
  void Customize(ServerOptions& o) override { o.maxRememberedSignatures = 2; }
};

TEST_F(ServerWithSmallReplayStore, AFullStoreRefusesNewRequestsAndForgetsNoLiveSignature) {
  const std::string path = "/api/v4/configurations";
  // Each stamp gives a different signature, so the stamp alone decides whether a request is new or
  // a replay.
  auto signedAt = [&](int64_t stamp) {
    const std::string q = Query("config_names=game_version", stamp);
    return Get(path, q, Sign(path, q));
  };
  EXPECT_EQ(signedAt(kNow)->status, 200);
  EXPECT_EQ(signedAt(kNow + 1)->status, 200);
  auto full = signedAt(kNow + 2);
  EXPECT_EQ(full->status, 503);
  EXPECT_EQ(Error(full), "too many recent requests");
  EXPECT_EQ(full->get_header_value("Retry-After"), "1");
  // With the store still full, a known signature is reported as a replay and not as 503, so it is
  // looked up before the room is checked.
  EXPECT_EQ(Error(signedAt(kNow)), "replayed request") << "the oldest live signature was forgotten";
  // Once the first stamp has left the window, its place is free again.
  now_ = kNow + kWindow + 1;
  // The clock is at `kNow + 300,001`: the stamp `kNow` has just left the window, while `kNow + 1`
  // is exactly 300,000 ms old and still live. One place is free, this request takes it, and the
  // next one finds the store full again.
  EXPECT_EQ(signedAt(kNow + kWindow + 1)->status, 200);
  EXPECT_EQ(signedAt(kNow + kWindow + 2)->status, 503);
}

TEST(ServerKeysFromSettings, OnlyRowsThatCanSignAreKept) {
  Engine::LogCapture log;
  const std::string secret = Token(20);
  auto keys = Pasture::Server::KeysFromSettings(nlohmann::json::parse(R"([
      {"key": 1, "prefix": "http://x"},
      {"key": 3, "apiKey": "a3", "apiSecret": ")" + secret + R"(", "desKey": "12345678"},
      {"key": 4, "apiKey": "a4", "apiSecret": ")" + secret + R"(", "desKey": "short"},
      {"apiKey": "a5"}
  ])"));
  // Only the row with key 3 has an integer key, an app key, a secret and a DES key of 8 bytes.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, 3);
  EXPECT_EQ(keys[0].apiSecret, secret);
  // Entries are counted from 0, so the third row is entry 2. Its DES key has 5 characters.
  EXPECT_TRUE(log.Contains("entry 2 (key 4) has no usable DES key"));
  EXPECT_TRUE(log.Contains("entry 3 has no integer key"));
  // The row refused for its DES key holds the secret too, so its warning must not quote the row.
  EXPECT_FALSE(log.Contains(secret));
  EXPECT_TRUE(Pasture::Server::KeysFromSettings(nlohmann::json()).empty());
}

TEST(ServerStart, TwoServersCannotShareAPort) {
  PastureTest::TempDir content;
  ServerOptions a;
  a.contentDir = content.Path().string();
  a.onLog = [](const std::string&) {};
  LocalServer first(a);
  ASSERT_TRUE(first.Start());
  ServerOptions b = a;
  b.port = first.Port();
  std::vector<std::string> lines;
  b.onLog = [&](const std::string& line) { lines.push_back(line); };
  LocalServer second(b);
  EXPECT_FALSE(second.Start());
  // Exactly one line: the failure is reported, and no start line comes with it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot listen"), std::string::npos);
  EXPECT_EQ(first.BaseUrl(), "http://127.0.0.1:" + std::to_string(first.Port()));
}

}  // namespace

namespace {

TEST(EmbeddedServerTest, FollowsTheDeviceClockItIsGivenAndTakesKeysFromTheSettings) {
  PastureTest::TempDir content;
  PastureTest::WriteFile(content.Path() / "configs" / "game_version.json", "[]");
  const nlohmann::json saved = Engine::Settings::Instance().Root();
  const ServerKeys keys{3, Token(16), Token(32), Token(8)};
  Engine::Settings::Instance().Merge({{"servers", nlohmann::json::array({{{"key", 3},
                                                                          {"apiKey", keys.apiKey},
                                                                          {"apiSecret", keys.apiSecret},
                                                                          {"desKey", keys.desKey}}})}});
  auto embedded = Pasture::Server::EmbeddedServer::Start(kNow, content.Path().string());
  // Restored before the first assertion, so a failure cannot leave the test's keys to later tests.
  // The signed request below still succeeds, so the server keeps the keys it read at the start.
  Engine::Settings::Instance().Reset(saved);
  ASSERT_TRUE(embedded);
  httplib::Client client("127.0.0.1", embedded->Server().Port());
  client.set_url_encode(false);
  auto time = [&] { return nlohmann::json::parse(client.Get("/adv_time/time/getCurrentTime")->body)["currentTime"]; };
  EXPECT_EQ(time(), kNow);
  embedded->SetDeviceTime(kNow + 3'600'000);  // the driver moved the clock an hour on
  EXPECT_EQ(time(), kNow + 3'600'000);

  // The stamp has to follow the moved clock: `kNow` would now be 3,600,000 ms old, far outside the
  // 300,000 ms window.
  const int64_t stamp = kNow + 3'600'000;
  // An empty object is enough, as the description only has to decrypt to a JSON object.
  const std::string device = Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt(keys.desKey, "{}"));
  const std::string q = "config_names=game_version&app_key=" + keys.apiKey + "&device=" + device +
                        "&timestamp=" + std::to_string(stamp);
  const std::string sig = Crypto::Base64UrlEncode(
      Crypto::HmacSha256(keys.apiSecret, "GET\n/api/v4/configurations\n" + q + "\n"));
  auto r = client.Get(("/api/v4/configurations?" + q).c_str(), {{"X-Auth-Token", sig}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
  EXPECT_TRUE(embedded->BaseUrl().rfind("http://127.0.0.1:", 0) == 0);
}

}  // namespace

namespace {

// Without a log sink the server queues its lines for the owner's thread; FlushLog writes each batch
// once, and lines queued after a flush come with the next one.
TEST(ServerQueuedLog, EveryBatchIsWrittenOnceByTheNextFlush) {
  PastureTest::TempDir content;
  ServerOptions options;
  options.contentDir = content.Path().string();
  LocalServer server(options);
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());
  // Set up before the first flush, because the queued lines reach the engine's log only there.
  Engine::LogCapture log;
  // The access line is queued after the answer is out: flush until it arrives.
  auto flushUntil = [&](const char* path) {
    // Gives up after 2000 rounds of 5 ms, about 10 s; the count returned is then 0 and the
    // expectation fails instead of the test hanging.
    for (int i = 0; i < 2000 && !log.Contains(path); ++i) {
      server.FlushLog();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return log.Count(path);
  };
  client.Get("/first-path");
  EXPECT_EQ(flushUntil("/first-path"), 1);
  client.Get("/second-path");
  EXPECT_EQ(flushUntil("/second-path"), 1);
  server.FlushLog();
  EXPECT_EQ(log.Count("/first-path"), 1) << "a flushed line is not written again";
}

}  // namespace

// ---- kept connections

TEST_F(Server, ConnectionsStayOpenAndAnswerPipelinedRequestsInOrder) {
  const std::string time = "GET /adv_time/time/getCurrentTime HTTP/1.1\r\nHost: x\r\n\r\n";
  {
    PastureTest::RawConnection conn(server_->Port());
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(conn.Send(time));
      const std::string answer = conn.ReadAnswer();
      EXPECT_EQ(PastureTest::StatusOf(answer), 200) << i << ": " << answer;
      EXPECT_NE(answer.find("Connection: keep-alive"), std::string::npos) << answer;
    }
  }
  {
    // Three requests in one write, the second refused, the last closing: three answers in order.
    PastureTest::RawConnection conn(server_->Port());
    ASSERT_TRUE(conn.Send(time + "GET /no/such/path HTTP/1.1\r\nHost: x\r\n\r\n" +
                          "HEAD /adv_time/time/getCurrentTime HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string all = conn.ReadAll();
    std::vector<int> statuses;
    for (size_t at = all.find("HTTP/1.1 "); at != std::string::npos; at = all.find("HTTP/1.1 ", at + 1)) {
      statuses.push_back(std::atoi(all.c_str() + at + 9));
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 404, 200})) << all;
    EXPECT_NE(all.rfind("Connection: close"), std::string::npos) << all;
    EXPECT_EQ(all.substr(all.size() - 4), "\r\n\r\n") << "a HEAD answer has no body";
  }
  struct Case {
    const char* request;
    bool kept;
  } cases[] = {
      {"GET /adv_time/time/getCurrentTime HTTP/1.0\r\n\r\n", false},
      {"GET /adv_time/time/getCurrentTime HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
      {"GET /adv_time/time/getCurrentTime HTTP/1.1\r\nConnection: keep-alive, close\r\n\r\n", false},
      {"GET /adv_time/time/getCurrentTime HTTP/1.1\r\nConnection: Upgrade\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    PastureTest::RawConnection conn(server_->Port());
    ASSERT_TRUE(conn.Send(c.request));
    const std::string answer = conn.ReadAnswer();
    EXPECT_EQ(PastureTest::StatusOf(answer), 200) << c.request;
    EXPECT_EQ(answer.find("Connection: keep-alive") != std::string::npos, c.kept) << c.request << answer;
    // A closed connection reads its end at once; a kept one answers again.
    ASSERT_EQ(conn.Send(time) && !conn.ReadAnswer().empty(), c.kept) << c.request;
  }
}

class ServerWithShortKeepAlive : public Server {
 protected:
  void Customize(ServerOptions& o) override {
    o.limits.keepAliveIdleMs = 200;
    o.limits.maxRequestsPerConnection = 3;
  }
};

TEST_F(ServerWithShortKeepAlive, KeptConnectionsEndAfterTheirIdleTimeAndTheirLastRequest) {
  const std::string time = "GET /adv_time/time/getCurrentTime HTTP/1.1\r\nHost: x\r\n\r\n";
  {
    PastureTest::RawConnection conn(server_->Port());
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(conn.Send(time));
      answers.push_back(conn.ReadAnswer());
    }
    EXPECT_NE(answers[1].find("Connection: keep-alive"), std::string::npos) << answers[1];
    EXPECT_NE(answers[2].find("Connection: close"), std::string::npos) << "the third of three: " << answers[2];
    EXPECT_EQ(conn.ReadAll(), "");
  }
  PastureTest::RawConnection idle(server_->Port());
  ASSERT_TRUE(idle.Send(time));
  ASSERT_EQ(PastureTest::StatusOf(idle.ReadAnswer()), 200);
  // Nothing more is sent: the server closes the connection after its idle time. Had the read only
  // given up on its own time-out, the server would still hold the connection.
  EXPECT_EQ(idle.ReadAll(), "");
  EXPECT_EQ(server_->OpenConnections(), 0u);
}

// ---- caching

TEST_F(Server, AnswersCarryValidatorsAndAMatchingOneAnswers304) {
  auto first = client_->Get("/static/logo.png");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  const std::string etag = first->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  EXPECT_EQ(first->get_header_value("Cache-Control"), "public, max-age=300");
  struct Case {
    std::string ifNoneMatch;
    int status;
  } cases[] = {
      {etag, 304}, {"W/" + etag, 304}, {"\"other\", " + etag, 304}, {"*", 304}, {"\"other\"", 200}, {"", 200},
  };
  for (const Case& c : cases) {
    httplib::Headers h;
    if (!c.ifNoneMatch.empty()) h.emplace("If-None-Match", c.ifNoneMatch);
    auto r = client_->Get("/static/logo.png", h);
    ASSERT_TRUE(r) << c.ifNoneMatch;
    EXPECT_EQ(r->status, c.status) << c.ifNoneMatch;
    EXPECT_EQ(r->get_header_value("ETag"), etag) << c.ifNoneMatch;
    EXPECT_EQ(r->body, c.status == 304 ? "" : "png-bytes") << c.ifNoneMatch;
  }
  // A signed answer is for one client: cacheable only to be revalidated, and every request is signed
  // anew (a replay is refused before any validator is looked at).
  auto v4 = SignedGet("/api/v4/configurations", "config_names=game_version");
  ASSERT_TRUE(v4);
  EXPECT_EQ(v4->get_header_value("Cache-Control"), "private, no-cache");
  const std::string signedTag = v4->get_header_value("ETag");
  ++now_;
  const std::string q = Query("config_names=game_version", now_);
  httplib::Headers h{{"X-Auth-Token", Sign("/api/v4/configurations", q)}, {"If-None-Match", signedTag}};
  auto again = client_->Get(("/api/v4/configurations?" + q).c_str(), h);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_EQ(again->body, "");
}

TEST_F(Server, APublicFileHeldInMemoryFollowsItsFileWithinASecond) {
  ASSERT_EQ(client_->Get("/static/logo.png")->body, "png-bytes");
  ASSERT_EQ(client_->Get("/static/logo.png")->body, "png-bytes");  // from the copy
  PastureTest::WriteFile(content_.Path() / "static" / "logo.png", "new-bytes");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(client_->Get("/static/logo.png")->body, "new-bytes");
  std::filesystem::remove(content_.Path() / "static" / "logo.png");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(client_->Get("/static/logo.png")->status, 404);
}

// ---- a replay store shared through Redis

class ServersOnOneRedis : public Server {
 protected:
  void SetUp() override {
    ASSERT_TRUE(redis_.Ok()) << "redis-server must be installed (scripts/install-deps.sh)";
    Server::SetUp();
  }
  void Customize(ServerOptions& o) override { o.replayStore = redis_.Url(); }

  PastureTest::RedisProcess redis_;
};

TEST_F(ServersOnOneRedis, ARequestAcceptedByOneInstanceIsAReplayForTheOtherAndNothingPassesWithoutRedis) {
  ServerOptions other;
  other.contentDir = content_.Path().string();
  other.keys = keys_;
  other.clockMs = [this] { return now_.load(); };
  other.onLog = [](const std::string&) {};
  other.replayStore = redis_.Url();
  LocalServer second(std::move(other));
  ASSERT_TRUE(second.Start());
  httplib::Client secondClient("127.0.0.1", second.Port());
  secondClient.set_url_encode(false);

  const std::string path = "/api/v4/configurations";
  const std::string q = Query("config_names=game_version", now_);
  const httplib::Headers h{{"X-Auth-Token", Sign(path, q)}};
  auto accepted = client_->Get((path + "?" + q).c_str(), h);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
  for (httplib::Client* c : {client_.get(), &secondClient}) {
    auto replay = c->Get((path + "?" + q).c_str(), h);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 401);
    EXPECT_EQ(Error(replay), "replayed request");
  }
  // A fresh request is new to both.
  ++now_;
  EXPECT_EQ(SignedGet(path, "config_names=game_version")->status, 200);

  redis_.Stop();
  for (int i = 0; i < 2; ++i) {
    ++now_;
    auto refused = SignedGet(path, "config_names=game_version");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503) << "fails closed";
    EXPECT_EQ(Error(refused), "replay store unavailable");
  }
  EXPECT_EQ(client_->Get("/adv_time/time/getCurrentTime")->status, 200) << "unsigned answers go on";
}

// Signatures spread over two Redis shards: each is remembered once by its own shard, a replay is
// refused whichever instance gets it, and a shard that goes away refuses (503) exactly the
// signatures that belong to it while the other shard's go on.
TEST_F(Server, SignaturesSpreadOverRedisShardsFailClosedPerShard) {
  PastureTest::RedisProcess first, second;
  ASSERT_TRUE(first.Ok() && second.Ok()) << "redis-server must be installed (scripts/install-deps.sh)";
  const std::string shards = first.Url() + "," + second.Url();
  ServerOptions o;
  o.contentDir = content_.Path().string();
  o.keys = keys_;
  o.clockMs = [this] { return now_.load(); };
  o.onLog = [](const std::string&) {};
  o.replayStore = shards;
  LocalServer a(o), b(std::move(o));
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  httplib::Client ca("127.0.0.1", a.Port()), cb("127.0.0.1", b.Port());
  ca.set_url_encode(false);
  cb.set_url_encode(false);
  const std::string path = "/api/v4/configurations";
  struct Sent {
    std::string target;
    httplib::Headers headers;
    size_t shard;
  };
  std::vector<Sent> sent;
  size_t perShard[2] = {0, 0};
  for (int i = 0; i < 24; ++i) {
    ++now_;
    const std::string q = Query("config_names=game_version", now_);
    const std::string sig = Sign(path, q);
    const size_t shard = Pasture::Server::ShardedReplayStore::ShardOf(sig, 2);
    ++perShard[shard];
    sent.push_back({path + "?" + q, {{"X-Auth-Token", sig}}, shard});
    auto r = (i % 2 ? ca : cb).Get(sent.back().target.c_str(), sent.back().headers);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << i;
  }
  ASSERT_GT(perShard[0], 0u);
  ASSERT_GT(perShard[1], 0u) << "24 signatures all on one shard";
  for (const Sent& s : sent) {
    for (httplib::Client* c : {&ca, &cb}) EXPECT_EQ(c->Get(s.target.c_str(), s.headers)->status, 401) << "a replay";
  }

  second.Stop();
  int refused = 0, accepted = 0;
  for (int i = 0; i < 24; ++i) {
    ++now_;
    const std::string q = Query("config_names=game_version", now_);
    const std::string sig = Sign(path, q);
    auto r = ca.Get((path + "?" + q).c_str(), {{"X-Auth-Token", sig}});
    ASSERT_TRUE(r);
    if (Pasture::Server::ShardedReplayStore::ShardOf(sig, 2) == 1) {
      EXPECT_EQ(r->status, 503) << "the lost shard's signatures are never accepted unchecked";
      ++refused;
    } else {
      EXPECT_EQ(r->status, 200);
      ++accepted;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
  for (const Sent& s : sent) {
    if (s.shard == 0) EXPECT_EQ(ca.Get(s.target.c_str(), s.headers)->status, 401) << "the live shard still refuses its replays";
  }
}

TEST(ReplayStoreSetting, OnlyMemoryAndRedisAddressesAreStores) {
  std::string many;
  for (size_t i = 0; i <= Pasture::Server::kMaxReplayShards; ++i) many += (i ? ",redis://h:" : "redis://h:") + std::to_string(1000 + i);
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {{"", true},          {"memory", true},           {"redis://127.0.0.1:6379", true},
               {"redis://h:0", false}, {"redis://:6379", false}, {"redis://h:99999", false},
               {"redis://h", false}, {"http://h:1", false},     {"memcached", false},
               {"redis://a:1,redis://b:2", true}, {"redis://a:1,redis://a:2", true},
               {"redis://a:1,", false}, {",redis://a:1", false}, {"redis://a:1,redis://a:1", false},
               {"redis://a:1,memory", false}, {"redis://a:1;redis://b:2", false},
               {many, false}, {many.substr(0, many.rfind(',')), true}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Pasture::Server::MakeReplayStore(c.url, 10, 1000, error) != nullptr, c.ok) << c.url;
    EXPECT_EQ(error.empty(), c.ok) << c.url;
  }
}
