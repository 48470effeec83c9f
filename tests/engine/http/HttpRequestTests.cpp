/*
 * Drives HTTP requests against local test servers and checks their results, callbacks and
 * lifetime. A request is set up, sent and then advanced by runtime frames, whose poll also
 * delivers the completion callback. Most tests therefore send, run frames until a condition holds
 * and then read the request. The HTTP facility is shared by all requests in the process, so
 * RunningCount shows whether a test left a transfer behind, and the fixture resets it after each
 * test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/http/FakeResolver.hpp"
#include "engine/http/Http.hpp"
#include "engine/http/LoopbackServer.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Time.hpp"

namespace {

using Engine::HttpRequest;
using PastureTest::LoopbackServer;

class HttpRequestTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so requests still under way are ended while
  // the server and the runtime exist.
  void TearDown() override { Engine::SingletonRegistry::ResetAll(); }

  // Runs frames (the runtime polls HTTP in each) until `done` holds; false after 10 s of wall time.
  bool FramesUntil(const std::function<bool()>& done, double wallSeconds = 10) {
    // The limit uses the steady clock because the runtime has a virtual one, while sockets and
    // server threads need real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      runtime.Frame();
      // A running transfer lets the loop wake as soon as there is network activity. With none
      // running there is nothing to wait on, so the short sleep keeps the loop from spinning.
      if (Engine::Http::RunningCount() > 0) {
        Engine::Http::WaitForActivity(0.005);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  std::shared_ptr<HttpRequest> SendAndWait(std::shared_ptr<HttpRequest> req) {
    req->Send();
    // A timeout here is a failure that does not stop the test, and the caller still gets the
    // request, perhaps unfinished. Send's result is not looked at, since requests that cannot
    // start are also expected to end with isDone and an error.
    EXPECT_TRUE(FramesUntil([&] { return req->isDone(); })) << req->url();
    return req;
  }

  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  LoopbackServer server;
};

TEST_F(HttpRequestTest, OutcomesOfAnswersAndFailures) {
  // The defaults describe a successful GET. In rows with networkError set, status and bodySize are
  // not compared; the row that is cut off mid-answer lists 200, for example, but that value is
  // never checked.
  struct Case {
    const char* name;
    std::string url;
    std::string method = "GET";
    size_t cap = HttpRequest::kDefaultMaxBodyBytes;
    bool networkError = false;
    bool httpError = false;
    long status = 200;
    size_t bodySize = 0;
    std::string errorHas = "";
  };
  const int refused = PastureTest::RefusedPort();
  const Case cases[] = {
      {"plain answer", server.Url("/echo"), "GET", HttpRequest::kDefaultMaxBodyBytes, false, false, 200, 4},
      {"not found", server.Url("/status/404"), "GET", HttpRequest::kDefaultMaxBodyBytes, false, true, 404, 10},
      {"server error", server.Url("/status/500"), "GET", HttpRequest::kDefaultMaxBodyBytes, false, true, 500, 10},
      {"no content", server.Url("/status/204"), "GET", HttpRequest::kDefaultMaxBodyBytes, false, false, 204, 0},
      {"399 is no error", server.Url("/status/399"), "GET", HttpRequest::kDefaultMaxBodyBytes, false, false, 399, 10},
      {"redirect delivered, not followed", server.Url("/redirect"), "GET", HttpRequest::kDefaultMaxBodyBytes, false,
       false, 302, 0},
      {"body at the cap", server.Url("/bytes/65536"), "GET", 65536, false, false, 200, 65536},
      {"announced body above the cap", server.Url("/bytes/1048576"), "GET", 65536, true, false, 200, 0,
       "larger than 65536"},
      {"chunked body above the cap", server.Url("/chunked/1048576"), "GET", 65536, true, false, 200, 0,
       "larger than 65536"},
      {"closed mid-answer", server.Url("/cut"), "GET", HttpRequest::kDefaultMaxBodyBytes, true, false, 200, 0},
      {"connection refused", "http://127.0.0.1:" + std::to_string(refused) + "/", "GET",
       HttpRequest::kDefaultMaxBodyBytes, true, false, 0, 0},
      {"unknown host", "http://nowhere.pasture.test/", "GET", HttpRequest::kDefaultMaxBodyBytes, true, false, 0, 0},
      {"scheme not allowed", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", "GET",
       HttpRequest::kDefaultMaxBodyBytes, true, false, 0, 0},
      {"malformed URL", "http://[::1/", "GET", HttpRequest::kDefaultMaxBodyBytes, true, false, 0, 0},
      {"invalid method", server.Url("/echo"), "GE T", HttpRequest::kDefaultMaxBodyBytes, true, false, 0, 0,
       "invalid method"},
      {"no URL", "", "GET", HttpRequest::kDefaultMaxBodyBytes, true, false, 0, 0, "no URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto req = std::make_shared<HttpRequest>(c.method, c.url);
    req->SetMaxBodyBytes(c.cap);
    int callbacks = 0;
    req->SetOnComplete([&](HttpRequest& r) {
      ++callbacks;
      EXPECT_TRUE(r.isDone());
    });
    SendAndWait(req);
    // isDone can turn true before the callback has run, so this gives the poll more frames to
    // deliver it. The count of exactly 1 then catches both a missing and a repeated callback.
    FramesUntil([&] { return callbacks > 0; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(req->isNetworkError(), c.networkError) << req->error();
    EXPECT_EQ(req->isHttpError(), c.httpError);
    EXPECT_FALSE(req->isAborted());
    if (!c.networkError) {
      EXPECT_EQ(req->responseCode(), c.status);
      EXPECT_EQ(req->body().size(), c.bodySize);
      // Progress must reach 1 even when there is no body to measure, as with the 204 and 302 rows.
      EXPECT_EQ(req->downloadProgress(), 1.0f);
      EXPECT_TRUE(req->error().empty()) << req->error();
    } else {
      EXPECT_FALSE(req->error().empty());
      // A failed transfer may keep the part it received, but not more than the cap: with a 1048576
      // byte answer and a cap of 65536, at most 65536 bytes may remain.
      EXPECT_LE(req->body().size(), c.cap);
    }
    if (!c.errorHas.empty()) EXPECT_NE(req->error().find(c.errorHas), std::string::npos) << req->error();
  }
  EXPECT_EQ(Engine::Http::RunningCount(), 0u);
}

TEST_F(HttpRequestTest, SendsMethodBodyHeadersAndQuery) {
  struct Case {
    std::string method;
    std::optional<std::string> body;
  };
  const Case cases[] = {{"GET", std::nullopt},     {"POST", std::string("{\"a\":1}")}, {"POST", std::nullopt},
                        {"PUT", std::string("x")}, {"DELETE", std::nullopt},           {"patch", std::string("p")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    auto req = std::make_shared<HttpRequest>(c.method, server.Url("/echo?b=2&a=1"));
    // A missing body differs from an empty one: SetUploadBody is then not called at all, and a
    // POST must still go out and arrive with no content.
    if (c.body) req->SetUploadBody(*c.body);
    req->SetRequestHeader("X-One", "1");
    SendAndWait(req);
    ASSERT_FALSE(req->isNetworkError()) << req->error();
    auto seen = server.Requests();
    ASSERT_FALSE(seen.empty());
    // Refers into the local list seen, so it stays valid while later requests reach the server.
    const auto& last = seen.back();
    std::string upper = c.method;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // The row "patch" shows the purpose: the server must see PATCH.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(last.method, upper);
    EXPECT_EQ(last.target, "/echo?b=2&a=1");
    EXPECT_EQ(last.body, c.body.value_or(""));
    EXPECT_EQ(last.headers.count("X-One"), 1u);
    EXPECT_EQ(last.headers.find("X-One")->second, "1");
    EXPECT_EQ(last.headers.count("Expect"), 0u);
    // The two lookups spell the name differently, which shows that response headers are found
    // regardless of case.
    ASSERT_NE(req->GetResponseHeader("x-echo-method"), nullptr);
    EXPECT_EQ(*req->GetResponseHeader("X-ECHO-METHOD"), upper);
  }
}

TEST_F(HttpRequestTest, HeadersGoOutInOrderWithEmptyValues) {
  PastureTest::RawRecorder raw;
  auto req = std::make_shared<HttpRequest>("GET", raw.Url("/h"));
  req->SetRequestHeader("X-B", "2");
  req->SetRequestHeader("X-Empty", "");
  req->SetRequestHeader("X-A", "1");
  req->SetRequestHeader("x-b", "3");
  SendAndWait(req);
  ASSERT_FALSE(req->isNetworkError()) << req->error();
  const std::string head = raw.Head();
  EXPECT_TRUE(head.starts_with("GET /h HTTP/1.1\r\n")) << head;
  // Setting x-b replaces the value 2 with 3 but keeps the first spelling and place, so X-B stays
  // ahead of X-Empty. The empty header matters because libcurl treats a plain "Name:" entry as a
  // request to leave that header out.
  EXPECT_NE(head.find("\r\nX-B: 3\r\nX-Empty:\r\nX-A: 1\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("X-B: 2"), std::string::npos) << head;
}

// Above 1 KiB libcurl would ask for "100 Continue" first and wait for it.
TEST_F(HttpRequestTest, LargeUploadDoesNotWaitForContinue) {
  auto req = std::make_shared<HttpRequest>("POST", server.Url("/echo"));
  req->SetUploadBody(std::string(200000, 'u'));
  req->SetRequestHeader("Content-Type", "application/octet-stream");
  SendAndWait(req);
  ASSERT_FALSE(req->isNetworkError()) << req->error();
  EXPECT_EQ(req->responseCode(), 200);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].body.size(), 200000u);
}

TEST_F(HttpRequestTest, RedirectsAreNotFollowedSoHeadersStayWithTheirHost) {
  LoopbackServer other;
  // The first path redirects within the same server and the second to the port of the other one.
  // Both must stop at the 302, so a token meant for one host is not carried on by the client
  // itself.
  for (const std::string& path : {std::string("/redirect"), "/redirect/" + std::to_string(other.port())}) {
    SCOPED_TRACE(path);
    auto req = std::make_shared<HttpRequest>("GET", server.Url(path));
    req->SetRequestHeader("X-Auth-Token", "signature-for-this-host");
    SendAndWait(req);
    ASSERT_FALSE(req->isNetworkError()) << req->error();
    EXPECT_EQ(req->responseCode(), 302);
    ASSERT_NE(req->GetResponseHeader("Location"), nullptr);
    EXPECT_EQ(req->GetResponseHeader("X-Echo-Method"), nullptr) << "the target's answer is not taken";
  }
  // Zero is expected although two redirects were answered, so the redirect paths do not add to
  // this count; a followed redirect would.
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(other.RequestCount(), 0u) << "the signature header went to another server";
}

TEST_F(HttpRequestTest, HeadAnswersCarryHeadersWithoutABody) {
  // HEAD needs its own handling in libcurl: sent merely as a custom method name, it would leave
  // the transfer waiting for the body that the headers announce.
  auto head = SendAndWait(std::make_shared<HttpRequest>("HEAD", server.Url("/headers")));
  ASSERT_FALSE(head->isNetworkError()) << head->error();
  ASSERT_NE(head->GetResponseHeader("x-test"), nullptr);
  EXPECT_EQ(*head->GetResponseHeader("x-test"), "yes");
  EXPECT_TRUE(head->body().empty());
}

TEST_F(HttpRequestTest, RequestHeadersAreValidatedAndReplacedInPlace) {
  Engine::LogCapture log;
  HttpRequest req("GET", server.Url("/echo"));
  EXPECT_TRUE(req.SetRequestHeader("A", "1"));
  EXPECT_TRUE(req.SetRequestHeader("B", "2"));
  EXPECT_TRUE(req.SetRequestHeader("a", "3"));
  // A line break in the value would end this header and begin another, so the whole call is
  // refused rather than the value trimmed. This and the next two calls make up the 3 logged
  // refusals, and none of them changes the list.
  EXPECT_FALSE(req.SetRequestHeader("C", "x\r\nInjected: 1"));
  EXPECT_FALSE(req.SetRequestHeader("Bad Name", "1"));
  EXPECT_FALSE(req.SetRequestHeader("", "1"));
  ASSERT_EQ(req.requestHeaders().size(), 2u);
  EXPECT_EQ(req.requestHeaders()[0], (std::pair<std::string, std::string>{"A", "3"}));
  EXPECT_EQ(req.requestHeaders()[1], (std::pair<std::string, std::string>{"B", "2"}));
  EXPECT_EQ(log.Count("refused", Engine::LogLevel::Error), 3);
}

TEST_F(HttpRequestTest, FrozenOnceSentAndSentOnce) {
  Engine::LogCapture log;
  auto req = std::make_shared<HttpRequest>("GET", server.Url("/echo"));
  ASSERT_TRUE(req->Send());
  // The change must have no effect on the request under way: /status/500 would give 500, yet the
  // answer is 200 and url still names /echo.
  req->SetUrl(server.Url("/status/500"));
  EXPECT_FALSE(req->SetRequestHeader("X", "1"));
  EXPECT_FALSE(req->Send());
  ASSERT_TRUE(FramesUntil([&] { return req->isDone(); }));
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->url(), server.Url("/echo"));
  EXPECT_TRUE(log.Contains("already sent", Engine::LogLevel::Error));
}

TEST_F(HttpRequestTest, AbortWhileWaitingForAnAnswer) {
  PastureTest::SilentListener silent;
  auto req = std::make_shared<HttpRequest>("GET", silent.Url("/"));
  int callbacks = 0;
  req->SetOnComplete([&](HttpRequest&) { ++callbacks; });
  req->Send();
  // The listener does not answer, so ten frames are enough to get the transfer going without
  // finishing it.
  for (int i = 0; i < 10; ++i) runtime.Frame();
  ASSERT_FALSE(req->isDone());
  EXPECT_EQ(Engine::Http::RunningCount(), 1u);

  req->Abort();
  EXPECT_TRUE(req->isDone());
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_TRUE(req->isAborted());
  EXPECT_EQ(req->error(), "aborted");
  EXPECT_EQ(Engine::Http::RunningCount(), 0u);
  EXPECT_EQ(callbacks, 0) << "completion callbacks run inside the poll, not inside Abort";
  // Abort has already taken the transfer out of the running set, but the callback waits for this
  // frame. The second Abort below finds the request done and must not queue another callback.
  runtime.Frame();
  EXPECT_EQ(callbacks, 1);
  req->Abort();
  runtime.Frame();
  EXPECT_EQ(callbacks, 1);
}

TEST_F(HttpRequestTest, AbortBeforeSend) {
  auto req = std::make_shared<HttpRequest>("GET", server.Url("/echo"));
  int callbacks = 0;
  req->SetOnComplete([&](HttpRequest&) { ++callbacks; });
  req->Abort();
  EXPECT_TRUE(req->isDone());
  EXPECT_TRUE(req->isAborted());
  // An aborted request is finished even if it was never sent, so it cannot be started afterwards.
  // Its callback still comes, once, from the next frame.
  EXPECT_FALSE(req->Send());
  runtime.Frame();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(server.RequestCount(), 0u);
}

// The lookup runs on libcurl's resolver thread and does not answer. Taking the handle away must not wait
// for it: Abort returns while the lookup is still blocked, which the frame would otherwise wait out.
TEST_F(HttpRequestTest, AbortDuringASlowLookupDoesNotWaitForIt) {
  namespace resolver = PastureTest::FakeResolver;
  // The gate is shared by the whole program and must be closed before Send, or the lookup could
  // answer at once and nothing would be left to abort.
  resolver::CloseSlowLookups();
  auto req =
      std::make_shared<HttpRequest>("GET", "http://slow.pasture.test:" + std::to_string(server.port()) + "/echo");
  req->Send();
  // Aborting earlier could come before the resolver thread enters the lookup, and the test would
  // then show nothing about a blocked one.
  ASSERT_TRUE(FramesUntil([&] { return resolver::SlowLookupsInProgress() > 0; }));
  for (int i = 0; i < 5; ++i) runtime.Frame();
  EXPECT_FALSE(req->isDone());

  req->Abort();
  EXPECT_EQ(resolver::SlowLookupsInProgress(), 1) << "Abort waited for the lookup to finish";
  EXPECT_TRUE(req->isAborted());
  runtime.Frame();
  EXPECT_EQ(Engine::Http::RunningCount(), 0u);

  // The abandoned lookup ends on its own once the name server (here: the fake) answers.
  resolver::ReleaseSlowLookups();
  // The abandoned lookup has to drain before the gate is closed again at the end, since closing it
  // requires that none is in progress.
  ASSERT_TRUE(FramesUntil([&] { return resolver::SlowLookupsInProgress() == 0; }));
  auto after = SendAndWait(
      std::make_shared<HttpRequest>("GET", "http://slow.pasture.test:" + std::to_string(server.port()) + "/echo"));
  EXPECT_FALSE(after->isNetworkError()) << after->error();
  EXPECT_EQ(after->text(), "echo");
  resolver::CloseSlowLookups();
}

TEST_F(HttpRequestTest, LibcurlTimeoutIsASafetyNet) {
  PastureTest::SilentListener silent;
  auto req = std::make_shared<HttpRequest>("GET", silent.Url("/"));
  req->SetTimeout(0.2);
  SendAndWait(req);
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_FALSE(req->isAborted());
  // Leaving out the first letter lets the text match both "Timeout" and "timeout". isAborted must
  // be false here, so callers can tell a time limit from their own Abort.
  EXPECT_NE(req->error().find("imeout"), std::string::npos) << req->error();
}

TEST_F(HttpRequestTest, CallbacksMaySendAbortAndDropRequests) {
  PastureTest::SilentListener silent;
  auto waiting = std::make_shared<HttpRequest>("GET", silent.Url("/"));
  waiting->Send();
  std::shared_ptr<HttpRequest> second;
  auto first = std::make_shared<HttpRequest>("GET", server.Url("/echo"));
  // Runs inside the poll and changes the set of requests while it is being worked on: one is
  // aborted and loses the test's reference, and a new one is sent. The poll must therefore not
  // rely on that set staying the same across a callback.
  first->SetOnComplete([&](HttpRequest&) {
    waiting->Abort();
    waiting.reset();
    second = std::make_shared<HttpRequest>("GET", server.Url("/headers"));
    second->Send();
  });
  first->Send();
  // second is null until the callback has run, so the pointer is tested before isDone.
  ASSERT_TRUE(FramesUntil([&] { return second && second->isDone(); }));
  EXPECT_EQ(second->responseCode(), 200);
  EXPECT_EQ(Engine::Http::RunningCount(), 0u);
}

TEST_F(HttpRequestTest, FireAndForgetKeepsItselfAlive) {
  bool called = false;
  {
    auto req = std::make_shared<HttpRequest>("GET", server.Url("/echo"));
    req->SetOnComplete([&](HttpRequest& r) { called = r.responseCode() == 200; });
    // The test's only reference ends with this block, so a sent request must be kept alive
    // elsewhere until its callback has run.
    req->Send();
  }
  ASSERT_TRUE(FramesUntil([&] { return called; }));
}

TEST_F(HttpRequestTest, DestroyedWhileRunningOrAtTeardown) {
  PastureTest::SilentListener silent;
  {
    // This request lives on the stack with no shared pointer, so nothing can extend its life. Its
    // destructor has to withdraw the transfer, or the following frame would reach a dead object.
    HttpRequest owned("GET", silent.Url("/"));
    owned.SetOnComplete([](HttpRequest&) { ADD_FAILURE() << "a destroyed request called back"; });
    owned.Send();
    runtime.Frame();
    EXPECT_EQ(Engine::Http::RunningCount(), 1u);
  }
  EXPECT_EQ(Engine::Http::RunningCount(), 0u);
  runtime.Frame();

  auto shared = std::make_shared<HttpRequest>("GET", silent.Url("/"));
  shared->SetOnComplete([](HttpRequest&) { ADD_FAILURE() << "torn-down requests do not call back"; });
  shared->Send();
  runtime.Frame();
  // Resetting ends the running request as aborted but, unlike Abort, drops its callback. The
  // shared pointer keeps the object readable, and the next frame must cope with the facility being
  // gone.
  Engine::SingletonRegistry::ResetAll();
  EXPECT_TRUE(shared->isDone());
  EXPECT_TRUE(shared->isAborted());
  runtime.Frame();

  // The facility comes back on the next request.
  auto again = SendAndWait(std::make_shared<HttpRequest>("GET", server.Url("/echo")));
  EXPECT_EQ(again->responseCode(), 200);
}

}  // namespace

// Settle finishes the transfers between frames and leaves their callbacks to the next frame's poll,
// so on a virtual clock an answer lands at the frame after its request, however slow the peer is;
// a peer that never answers holds it only as long as it was told.
TEST_F(HttpRequestTest, SettleFinishesTransfersAndLeavesCallbacksToTheNextFrame) {
  auto req = std::make_shared<HttpRequest>("GET", server.Url("/echo"));
  // No frame has the number -1, so it stands for a callback that has not run.
  int64_t answeredAt = -1;
  req->SetOnComplete([&](HttpRequest&) { answeredAt = Engine::Time::frameCount(); });
  ASSERT_TRUE(req->Send());
  const int64_t sentBefore = Engine::Time::frameCount();
  Engine::Http::Settle(10);
  EXPECT_EQ(Engine::Http::RunningCount(), 0u);
  EXPECT_EQ(answeredAt, -1) << "the callback runs in a frame, not in Settle";
  runtime.Frame();
  // Settle itself advances no frame, so the callback sees the number just after the one read at
  // sending.
  EXPECT_EQ(answeredAt, sentBefore + 1);
  EXPECT_EQ(req->text(), "echo");

  PastureTest::SilentListener silent;
  auto stuck = std::make_shared<HttpRequest>("GET", silent.Url("/"));
  ASSERT_TRUE(stuck->Send());
  // Giving up leaves the transfer running, so the count stays at 1 and the test ends it with
  // Abort.
  Engine::Http::Settle(0.05);
  EXPECT_EQ(Engine::Http::RunningCount(), 1u) << "a silent peer is given up on after the limit, not finished";
  stuck->Abort();
}
