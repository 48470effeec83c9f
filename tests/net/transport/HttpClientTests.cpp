/*
 * Exercises the HTTP client against a loopback server while stepping frames on a virtual clock. A
 * request made by the fixture records each outcome its promise delivers in a Heard, and the test
 * steps frames until one arrives. Once then demands exactly one outcome, so a second resolution
 * fails as surely as a wrong one. The cases cover answers, broken connections, time-outs, the hook
 * before sending, failed preparation and the client's host object.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.hpp"
#include "net/transport/NetFixture.hpp"

namespace {

using NetLayer::RequestBuilder;
using NetLayer::RespAction;
using PastureTest::Heard;

class HttpClientTest : public PastureTest::NetTest {};

TEST_F(HttpClientTest, OutcomesThroughTheDefaultHandler) {
  struct Case {
    const char* name;
    std::string url;
    // TRUE means that an HTTP answer arrived, whatever its status; FALSE means that the transfer
    // itself failed.
    RespAction action;
    long status;
  };
  const Case cases[] = {
      {"answer", server.Url("/echo"), RespAction::TRUE, 200},
      {"HTTP error status is still an answer", server.Url("/status/500"), RespAction::TRUE, 500},
      {"not found is still an answer", server.Url("/status/404"), RespAction::TRUE, 404},
      {"connection refused", "http://127.0.0.1:" + std::to_string(PastureTest::RefusedPort()) + "/", RespAction::FALSE,
       0},
      {"closed mid-answer", server.Url("/cut"), RespAction::FALSE, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    // A time-out of 0 sets no limit, so none of these outcomes can come from the clock.
    auto req = Make(c.url, 0, heard);
    client->Request(req);
    ASSERT_TRUE(FramesUntil([&] { return !heard.actions.empty(); }));
    // Extra frames give a wrong second outcome the chance to show up before Once counts.
    FramesFor(0.2);
    EXPECT_TRUE(heard.Once(c.action));
    ASSERT_TRUE(req->request);
    if (c.action == RespAction::TRUE) EXPECT_EQ(req->request->responseCode(), c.status);
  }
}

// The server holds its answer until after the time-out. The time-out counts the clock's real time: it
// fires at the first end of frame after the limit, whatever the game's time scale, and a long stall
// between two frames counts in full (frame steps are capped, real time is not).
TEST_F(HttpClientTest, TimeOutOnTheRealClock) {
  struct Case {
    const char* name;
    float timeScale;
    bool stall;
  };
  for (const Case& c :
       {Case{"running game", 1, false}, Case{"paused game", 0, false}, Case{"stalled frame", 1, true}}) {
    SCOPED_TRACE(c.name);
    // The scale is global, so it is set for each case and put back to 1 after the loop.
    Engine::Time::SetTimeScale(c.timeScale);
    Heard heard;
    auto req = Make(server.Url("/hold"), 5, heard);
    const double start = Engine::Time::realtimeSinceStartup();
    double firedAt = -1;
    // A second listener on the same promise notes the clock at the moment of the outcome.
    req->promise.Then([&](const NetLayer::WebResponse&) { firedAt = Engine::Time::realtimeSinceStartup(); });
    client->Request(req);
    if (c.stall) {
      Frame();
      // Six seconds in nanoseconds, past the limit of 5. The frame before it gets the request
      // going; the one after it has to notice the elapsed time.
      clock().Advance(6'000'000'000);
      Frame();
    } else {
      FramesFor(4.9);
      EXPECT_TRUE(heard.actions.empty());
      ASSERT_TRUE(FramesUntil([&] { return !heard.actions.empty(); }));
      EXPECT_GT(firedAt - start, 5.0);
      // The limit is checked once per frame, so up to two frames of 1/60 s are allowed on top.
      EXPECT_LE(firedAt - start, 5.0 + 2.0 / 60.0);
    }
    ASSERT_TRUE(heard.Once(RespAction::TIME_OUT));
    EXPECT_TRUE(req->request->isAborted());

    // The late answer (here: the server letting go) changes nothing.
    server.gate.Release();
    FramesFor(0.5);
    EXPECT_TRUE(heard.Once(RespAction::TIME_OUT));
  }
  Engine::Time::SetTimeScale(1);
}

TEST_F(HttpClientTest, NoTimeOutWithoutALimit) {
  Heard heard;
  auto req = Make(server.Url("/hold"), 0, heard);
  client->Request(req);
  // Wait until the server really holds the request; otherwise the clock would jump before it was
  // under way.
  ASSERT_TRUE(FramesUntil([&] { return server.Holding() == 1; }));
  for (int i = 0; i < 5; ++i) {
    // Five jumps of 60 s make 300 s without an outcome.
    clock().Advance(60'000'000'000);
    Frame();
  }
  EXPECT_TRUE(heard.actions.empty());
  server.gate.Release();
  ASSERT_TRUE(FramesUntil([&] { return !heard.actions.empty(); }));
  EXPECT_TRUE(heard.Once(RespAction::TRUE));
}

TEST_F(HttpClientTest, OnReqSendRunsRightBeforeTheSendWithATimeStamp) {
  Heard heard;
  auto req = Make(server.Url("/echo"), 0, heard);
  std::vector<int64_t> stamps;
  req->onReqSend = [&](NetLayer::WebRequest& r, int64_t timestamp) {
    stamps.push_back(timestamp);
    ASSERT_TRUE(r.request);
    EXPECT_FALSE(r.request->isSent());
    // The request has not been sent yet, so the URL changed here is the one the server receives,
    // as the target check at the end shows.
    r.request->SetUrl(r.url + "?timestamp=" + std::to_string(timestamp));
  };
  client->Request(req);
  ASSERT_EQ(stamps.size(), 1u) << "the first step runs inside Request";
  // No frame has been stepped since the send, so the stamp read again must be equal.
  EXPECT_EQ(stamps[0], NetLayer::BaseHttpClient::GetTimeStamp());
  ASSERT_TRUE(FramesUntil([&] { return !heard.actions.empty(); }));
  EXPECT_TRUE(heard.Once(RespAction::TRUE));
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/echo?timestamp=" + std::to_string(stamps[0]));
}

TEST_F(HttpClientTest, RequestThatCannotBePreparedFailsAsANetworkError) {
  Engine::LogCapture log;
  Heard thrown, missing;
  auto a = Make(server.Url("/echo"), 5, thrown);
  a->onReqSend = [](NetLayer::WebRequest&, int64_t) { throw std::runtime_error("no key"); };
  auto b = Make(server.Url("/echo"), 5, missing);
  // Without this function no platform request can be built, which must end like the exception
  // above: one FALSE for the caller.
  b->AssemblePlatformRequest = nullptr;
  client->Request(a);
  client->Request(b);
  ASSERT_TRUE(FramesUntil([&] { return !thrown.actions.empty() && !missing.actions.empty(); }));
  EXPECT_TRUE(thrown.Once(RespAction::FALSE));
  EXPECT_TRUE(missing.Once(RespAction::FALSE));
  EXPECT_TRUE(log.Contains("no key", Engine::LogLevel::Error));
  // Both failures come before the send, so nothing may reach the server.
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, HostObjectSurvivesSceneChanges) {
  NetLayer::HttpBehaviour& host = NetLayer::BaseHttpClient::Behaviour();
  EXPECT_EQ(host.gameObject().name(), "HttpClientLayer");
  EXPECT_EQ(&NetLayer::HttpBehaviour::Instance(), &host);
  // Objects in the persistent scene are kept when scenes change, and the host must be among them.
  EXPECT_EQ(host.gameObject().scene(), &runtime->world().persistentScene());
}

}  // namespace
