/*
 * Drives the two request hubs against a test server, stepping frames by hand. SyncRequestHub sends
 * one request at a time, shows the indicator and, when a request asks for it, lets a dialog decide
 * what happens after a failure. MultiRequestHub sends up to a fixed number at once, queues the
 * rest in order and reports failures straight to the caller. The tests hand requests in, run
 * frames until the callers' Heard records fill, and compare these with what the server counted and
 * the scripted face recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/transport/NetFixture.hpp"

namespace {

using NetLayer::MultiRequestHub;
using NetLayer::RequestBuilder;
using NetLayer::RespAction;
using NetLayer::RetryResult;
using NetLayer::SyncRequestHub;
using PastureTest::Heard;

class SyncHubTest : public PastureTest::NetTest {
 protected:
  std::string RefusedUrl() { return "http://127.0.0.1:" + std::to_string(PastureTest::RefusedPort()) + "/"; }
  // The hub is shared by the whole process. This reference stays good across a relaunch of the
  // runtime, but not after SingletonRegistry::ResetAll, so a test that calls that must not touch
  // `hub` afterwards.
  SyncRequestHub& hub = SyncRequestHub::Instance();
};

TEST_F(SyncHubTest, BlockingRequestsRunStrictlyOneAfterAnother) {
  Heard first, second;
  auto r1 = Make(server.Url("/hold"), 0, first, RequestBuilder::Create("").SetIndicator(true));
  auto r2 = Make(server.Url("/echo"), 0, second);
  int secondSends = 0;
  bool firstHeardBeforeSecondSent = false;
  // Runs at the moment the second request goes out, which is the only point where one can tell
  // whether the first caller had already been answered.
  r2->onReqSend = [&](NetLayer::WebRequest&, int64_t) {
    ++secondSends;
    firstHeardBeforeSecondSent = !first.actions.empty();
  };
  hub.HandleSend(client, r1);
  hub.HandleSend(client, r2);
  // The builder did not ask for a blocking request. The hub sets the flag itself and makes itself
  // the handler when it takes the request in.
  EXPECT_TRUE(r1->FlowContext().bSync);
  EXPECT_EQ(r1->handler, &hub);

  ASSERT_TRUE(FramesUntil([&] { return server.Holding() == 1; }));
  // While the first answer is held, these extra frames give a hub that sends too early the chance
  // to do so.
  FramesFor(0.5);
  EXPECT_EQ(secondSends, 0);
  EXPECT_EQ(server.RequestCount(), 1u);

  server.gate.Release();
  ASSERT_TRUE(FramesUntil([&] { return !second.actions.empty(); }));
  EXPECT_TRUE(first.Once(RespAction::TRUE));
  EXPECT_TRUE(second.Once(RespAction::TRUE));
  EXPECT_EQ(secondSends, 1);
  EXPECT_TRUE(firstHeardBeforeSecondSent);
  EXPECT_EQ(face.indicator, std::vector<bool>{true}) << "only the first asked for the indicator";
}

// A failing blocking request, then a good one behind it, which must run whatever the decision was.
TEST_F(SyncHubTest, InterruptDecisions) {
  struct Case {
    const char* name;
    bool timeOut;
    bool interrupt;
    RetryResult answer;
    bool cancelable;
    std::optional<RespAction> heard;  // none: the caller hears nothing
  };
  // Without interrupt the caller hears the failure itself. With it the dialog's answer counts,
  // written as {retry, fallback}: fallback passes the failure on, even for a cancelable request,
  // so {false, true} gives FALSE and not CANCEL. With neither, a cancelable request hears CANCEL
  // and any other hears nothing.
  const Case cases[] = {
      {"network error without interrupt", false, false, {}, false, RespAction::FALSE},
      {"time-out without interrupt", true, false, {}, false, RespAction::TIME_OUT},
      {"fallback after a network error", false, true, {false, true}, false, RespAction::FALSE},
      {"fallback after a time-out", true, true, {false, true}, false, RespAction::TIME_OUT},
      {"fallback wins over cancel", false, true, {false, true}, true, RespAction::FALSE},
      {"cancel", false, true, {false, false}, true, RespAction::CANCEL},
      {"cancel after a time-out", true, true, {false, false}, true, RespAction::CANCEL},
      {"given up", false, true, {false, false}, false, std::nullopt},
      {"given up after a time-out", true, true, {false, false}, false, std::nullopt},
  };
  PastureTest::SilentListener silent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The face is shared by all cases, so its records are emptied to let the counts below speak
    // for this case alone.
    face.dialogs.clear();
    face.indicator.clear();
    face.script = {c.answer};
    Heard failing, next;
    auto flags = RequestBuilder::Create("")
                     .SetIndicator(true)
                     .SetAllowExit(true)
                     .SetInterrupt(c.interrupt)
                     .SetSyncCancelable(c.cancelable);
    // The two failures are made differently: a listener that never answers, with a limit of one
    // second, gives the time-out; a port that refuses connections gives the network error and
    // needs no limit.
    auto r1 = Make(c.timeOut ? silent.Url("/") : RefusedUrl(), c.timeOut ? 1.0f : 0.0f, failing, flags);
    auto r2 = Make(server.Url("/echo"), 0, next);
    hub.HandleSend(client, r1);
    hub.HandleSend(client, r2);
    // Waits for the second caller, because in the "given up" cases the first one never hears
    // anything. The frames after it would reveal a late or repeated answer.
    ASSERT_TRUE(FramesUntil([&] { return !next.actions.empty(); }));
    FramesFor(0.2);
    EXPECT_TRUE(next.Once(RespAction::TRUE));
    if (c.heard) {
      EXPECT_TRUE(failing.Once(*c.heard));
    } else {
      EXPECT_TRUE(failing.actions.empty());
    }
    if (c.interrupt) {
      ASSERT_EQ(face.dialogs.size(), 1u);
      EXPECT_TRUE(face.dialogs[0].withExit);
      EXPECT_TRUE(face.dialogs[0].bSync);
      // The indicator goes on for the send and off when a dialog is involved. Without a dialog the
      // face gets no call to turn it off.
      EXPECT_EQ(face.indicator, (std::vector<bool>{true, false}));
    } else {
      EXPECT_TRUE(face.dialogs.empty());
      EXPECT_EQ(face.indicator, std::vector<bool>{true});
    }
  }
}

TEST_F(SyncHubTest, RetryResendsWithAFreshTimeStampAndTheSamePromise) {
  face.script = {RetryResult{true, false}};
  Heard heard;
  // The path /flaky must let the first attempt fail and answer the second, which is why the server
  // counts two requests and only one dialog opens.
  auto r = Make(server.Url("/flaky"), 3, heard, RequestBuilder::Create("").SetInterrupt(true).SetIndicator(true));
  std::vector<int64_t> stamps;
  r->onReqSend = [&](NetLayer::WebRequest&, int64_t t) {
    stamps.push_back(t);
    // Compared inside the callback, because the clock moves on with the frames and a later reading
    // would differ.
    EXPECT_EQ(t, NetLayer::BaseHttpClient::GetTimeStamp()) << "stamped when it goes out";
  };
  hub.HandleSend(client, r);
  ASSERT_TRUE(FramesUntil([&] { return !heard.actions.empty(); }));
  FramesFor(0.3);
  EXPECT_TRUE(heard.Once(RespAction::TRUE));
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_GT(stamps[1], stamps[0]);
  EXPECT_EQ(face.dialogs.size(), 1u);
  // On for the first send, off for the dialog, on again for the resend.
  EXPECT_EQ(face.indicator, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(r->request->text(), "flaky");
}

TEST_F(SyncHubTest, RetryRebuildsThePlatformRequestWithTheSameBody) {
  face.script = {RetryResult{true, false}};
  auto r = RequestBuilder::Create("/echo", "POST").SetBody("payload").SetInterrupt(true).CreateWebRequest("", 0);
  std::vector<bool> assembled;
  const std::string refused = RefusedUrl();
  // Wraps the normal assembly to send the first attempt to a refused port and the retry to the
  // server. SetUrl must come last, since the plain assembly sets the URL on a retry as well and
  // would overwrite it.
  r->AssemblePlatformRequest = [&](NetLayer::WebRequest& w, bool retry) {
    assembled.push_back(retry);
    NetLayer::AssemblePlainRequest(w, retry);
    w.request->SetUrl(retry ? server.Url("/echo") : refused);
  };
  Heard heard;
  // This request comes straight from the builder and not from Make, so the test has to connect the
  // Heard record itself.
  r->promise.Then([&](const NetLayer::WebResponse& resp) { heard.actions.push_back(resp.action); });
  auto firstPlatform = std::weak_ptr<Engine::HttpRequest>();
  hub.HandleSend(client, r);
  // Held weakly, so that the test does not keep the first platform request alive. If it has gone,
  // lock() gives null, which also differs from the new one.
  firstPlatform = r->request;
  ASSERT_TRUE(FramesUntil([&] { return !heard.actions.empty(); }));
  EXPECT_TRUE(heard.Once(RespAction::TRUE));
  EXPECT_EQ(assembled, (std::vector<bool>{false, true}));
  EXPECT_NE(r->request, firstPlatform.lock()) << "a retry sends a new platform request";
  // Two attempts but one request at the server: the first went to the refused port and never
  // arrived.
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "POST");
  EXPECT_EQ(server.Requests()[0].body, "payload");
}

TEST_F(SyncHubTest, OpenDialogHoldsTheQueue) {
  // An empty script entry leaves the dialog open until AnswerHeld is called.
  face.script = {std::nullopt};
  Heard first, second;
  auto r1 = Make(RefusedUrl(), 0, first, RequestBuilder::Create("").SetInterrupt(true));
  auto r2 = Make(server.Url("/echo"), 0, second);
  hub.HandleSend(client, r1);
  hub.HandleSend(client, r2);
  ASSERT_TRUE(FramesUntil([&] { return face.dialogs.size() == 1; }));
  FramesFor(0.5);
  EXPECT_EQ(server.RequestCount(), 0u);
  // Only the second request counts as queued. The failed one, whose dialog is open, has already
  // left the queue.
  EXPECT_EQ(hub.QueuedCount(), 1u);

  face.AnswerHeld(RetryResult{false, true});
  ASSERT_TRUE(FramesUntil([&] { return !second.actions.empty(); }));
  EXPECT_TRUE(first.Once(RespAction::FALSE));
  EXPECT_TRUE(second.Once(RespAction::TRUE));
}

TEST_F(SyncHubTest, RunsAgainInANewRuntime) {
  Heard before;
  // One request is completed first, so that the hub has been at work in the old runtime before
  // that is replaced.
  hub.HandleSend(client, Make(server.Url("/echo"), 0, before));
  ASSERT_TRUE(FramesUntil([&] { return !before.actions.empty(); }));

  // The old runtime's host object and its routines are gone with it; the hub is not.
  Relaunch();
  Heard after;
  hub.HandleSend(client, Make(server.Url("/echo"), 0, after));
  ASSERT_TRUE(FramesUntil([&] { return !after.actions.empty(); }));
  EXPECT_TRUE(after.Once(RespAction::TRUE));
}

// Torn down (a relaunch inside one process) with a request on its way: the request must not call the
// hub that is gone; its caller hears the failure through the client's default handler.
TEST_F(SyncHubTest, TornDownWithARequestOnItsWay) {
  PastureTest::SilentListener silent;
  Heard heard;
  hub.HandleSend(client, Make(silent.Url("/"), 1, heard, RequestBuilder::Create("").SetInterrupt(true)));
  // One frame gets the request on its way before the hub is destroyed on the next line.
  Frame();
  Engine::SingletonRegistry::ResetAll();
  ASSERT_TRUE(FramesUntil([&] { return !heard.actions.empty(); }));
  // The request asked for a dialog, yet its caller gets a plain FALSE and no dialog opens: the
  // hub's rules for failures no longer apply.
  EXPECT_TRUE(heard.Once(RespAction::FALSE));
  EXPECT_TRUE(face.dialogs.empty());
}

class MultiHubTest : public PastureTest::NetTest {};

TEST_F(MultiHubTest, AtMostEightInFlightTheRestQueuedInOrder) {
  MultiRequestHub hub(8);
  std::vector<Heard> heard(10);
  std::vector<int> sendOrder;
  // -1 stands for "no caller has heard yet", so only the first answer stores a count.
  int sendsWhenFirstHeard = -1;
  for (int i = 0; i < 10; ++i) {
    auto r = Make(server.Url("/hold"), 0, heard[i]);
    // The index is captured by value because requests 8 and 9 go out after this loop has ended.
    r->onReqSend = [&sendOrder, i](NetLayer::WebRequest&, int64_t) { sendOrder.push_back(i); };
    r->promise.Then([&](const NetLayer::WebResponse&) {
      if (sendsWhenFirstHeard < 0) sendsWhenFirstHeard = static_cast<int>(sendOrder.size());
    });
    hub.SendInternal(client, r);
  }
  // No frame has run yet, so the first eight are sent from inside SendInternal itself.
  EXPECT_EQ(sendOrder.size(), 8u);
  EXPECT_EQ(hub.InFlightCount(), 8u);
  EXPECT_EQ(hub.QueuedCount(), 2u);
  ASSERT_TRUE(FramesUntil([&] { return server.Holding() == 8; }));
  FramesFor(0.3);
  EXPECT_EQ(sendOrder.size(), 8u);

  server.gate.Release(1);
  ASSERT_TRUE(FramesUntil([&] { return sendsWhenFirstHeard >= 0; }));
  EXPECT_EQ(sendsWhenFirstHeard, 8) << "queued requests go out at the end of the frame";
  EXPECT_EQ(sendOrder.size(), 9u) << "one place came free, one queued request went out";
  EXPECT_EQ(hub.QueuedCount(), 1u);
  // The ninth request is now held in turn and fills the free place, so the tenth must stay queued.
  FramesFor(0.3);
  EXPECT_EQ(sendOrder.size(), 9u);

  // Release(1) let one answer go. Open also has to let through the last request, which has not
  // reached the server yet.
  server.gate.Open();
  ASSERT_TRUE(FramesUntil([&] {
    for (const Heard& h : heard) {
      if (h.actions.empty()) return false;
    }
    return true;
  }));
  for (const Heard& h : heard) EXPECT_TRUE(h.Once(RespAction::TRUE));
  EXPECT_EQ(sendOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(server.MaxHolding(), 8) << "the server saw more than eight at once, or never eight";
  EXPECT_EQ(hub.InFlightCount(), 0u);
}

// A request handed in while others wait goes behind them, even when a place came free this frame.
TEST_F(MultiHubTest, NewRequestsDoNotOvertakeQueuedOnes) {
  MultiRequestHub hub(1);
  std::vector<char> sent;
  auto tagged = [&](char tag, const std::string& path, Heard& heard) {
    auto r = Make(server.Url(path), 0, heard);
    // The tag is copied because the callback runs after this helper has returned; `sent` lives in
    // the test and can be referenced.
    r->onReqSend = [&sent, tag](NetLayer::WebRequest&, int64_t) { sent.push_back(tag); };
    return r;
  };
  Heard a, b, c;
  auto ra = tagged('A', "/hold", a);
  // C is handed in from A's own answer, when A is done but B still waits. Sending it directly
  // would give A, C, B.
  ra->promise.Then([&](const NetLayer::WebResponse&) { hub.SendInternal(client, tagged('C', "/echo", c)); });
  hub.SendInternal(client, ra);
  hub.SendInternal(client, tagged('B', "/echo", b));
  server.gate.Release();
  ASSERT_TRUE(FramesUntil([&] { return !c.actions.empty(); }));
  EXPECT_EQ(sent, (std::vector<char>{'A', 'B', 'C'}));
  EXPECT_TRUE(b.Once(RespAction::TRUE));
}

// A queued request's time-out (and libcurl's own clocks) start when it goes out, not when it is queued.
TEST_F(MultiHubTest, QueuedRequestsStartTheirClockWhenSent) {
  MultiRequestHub hub(1);
  Heard held, queued;
  hub.SendInternal(client, Make(server.Url("/hold"), 0, held));
  hub.SendInternal(client, Make(server.Url("/echo"), 3, queued));
  // Five seconds in the queue are longer than the second request's limit of 3. A clock started on
  // queueing would have run out by now, and the caller would have heard TIME_OUT.
  FramesFor(5);
  EXPECT_TRUE(queued.actions.empty());
  server.gate.Release();
  ASSERT_TRUE(FramesUntil([&] { return !queued.actions.empty(); }));
  EXPECT_TRUE(held.Once(RespAction::TRUE));
  EXPECT_TRUE(queued.Once(RespAction::TRUE));
}

TEST_F(MultiHubTest, FailuresResolveAtOnceWithoutTheDialog) {
  MultiRequestHub hub(8);
  PastureTest::SilentListener silent;
  Heard refused, timedOut;
  // Both flags are set to show that this hub ignores them: below, neither a dialog nor an
  // indicator call is recorded.
  auto flags = RequestBuilder::Create("").SetInterrupt(true).SetIndicator(true);
  hub.SendInternal(client,
                   Make("http://127.0.0.1:" + std::to_string(PastureTest::RefusedPort()) + "/", 0, refused, flags));
  hub.SendInternal(client, Make(silent.Url("/"), 1, timedOut, flags));
  ASSERT_TRUE(FramesUntil([&] { return !refused.actions.empty() && !timedOut.actions.empty(); }));
  EXPECT_TRUE(refused.Once(RespAction::FALSE));
  EXPECT_TRUE(timedOut.Once(RespAction::TIME_OUT));
  EXPECT_TRUE(face.dialogs.empty());
  EXPECT_TRUE(face.indicator.empty());
  // Failed requests have to give their places back too, or the hub would in time stop sending.
  EXPECT_EQ(hub.InFlightCount(), 0u);
}

TEST_F(MultiHubTest, CallersInFlightHearAnswersAfterTheirHubIsGone) {
  Engine::LogCapture log;
  // Held by pointer so that the test can destroy the hub while one request is in flight and
  // another still waits.
  auto hub = std::make_unique<MultiRequestHub>(1);
  Heard inFlight, queued;
  hub->SendInternal(client, Make(server.Url("/hold"), 0, inFlight));
  hub->SendInternal(client, Make(server.Url("/echo"), 0, queued));
  hub.reset();
  EXPECT_TRUE(log.Contains("dropped", Engine::LogLevel::Warn));
  server.gate.Release();
  ASSERT_TRUE(FramesUntil([&] { return !inFlight.actions.empty(); }));
  EXPECT_TRUE(inFlight.Once(RespAction::TRUE));
  FramesFor(0.3);
  // A request dropped from the queue is never answered; the warning in the log is the only sign of
  // it.
  EXPECT_TRUE(queued.actions.empty());
}

}  // namespace
