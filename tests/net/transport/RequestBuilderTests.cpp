/*
 * Checks how a request is described with chained setters and then turned into something a hub can
 * send. A builder collects path, queries, headers, body and flags; CreateWebRequest adds the URL
 * prefix and the fallback time-out, and the request's AssemblePlatformRequest hook then fills the
 * engine's HTTP request. The later tests look at how a request resolves its promise and at the
 * time stamp the client takes from the runtime clock. Nothing is sent here, so no server and no
 * frames are needed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/DateTime.hpp"
#include "net/transport/Transport.hpp"

namespace {

using NetLayer::RequestBuilder;
using NetLayer::RespAction;

TEST(RequestBuilderTest, UrlKeepsQueryOrderAndReplacesInPlace) {
  struct Case {
    const char* name;
    std::function<void(RequestBuilder&)> fill;
    std::string url;
  };
  // A query key set again changes its value but not its place: a=1, b=2, a=3 gives "a=3&b=2", not
  // "b=2&a=3".
  const Case cases[] = {
      {"no queries: bare path", [](RequestBuilder&) {}, "/p"},
      {"replaced key keeps its place",
       [](RequestBuilder& b) { b.SetQuery("a", "1").SetQuery("b", "2").SetQuery("a", "3"); }, "/p?a=3&b=2"},
      {"numbers in their text form",
       [](RequestBuilder& b) { b.SetQuery("n", 5).SetQuery("f", 0.5).SetQuery("l", -7LL); }, "/p?n=5&f=0.5&l=-7"},
      {"JSON values: strings as text, others as JSON",
       [](RequestBuilder& b) {
         b.SetQuery("s", nlohmann::json("x")).SetQuery("o", nlohmann::json{{"k", 1}});
       },
       "/p?s=x&o={\"k\":1}"},
      {"no percent-encoding", [](RequestBuilder& b) { b.SetQuery("a b", "c&d"); }, "/p?a b=c&d"},
      {"SetUrl replaces the path", [](RequestBuilder& b) { b.SetQuery("q", "1").SetUrl("/other"); }, "/other?q=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = RequestBuilder::Create("/p", "GET");
    c.fill(b);
    EXPECT_EQ(b.Url(), c.url);
  }
}

TEST(RequestBuilderTest, CreateWebRequestTakesOverTheBuilder) {
  auto b = RequestBuilder::Create("/a/b", "POST")
               .SetQuery("k", "v")
               .SetBody("{}")
               .SetRequestHeader("H1", "1")
               .SetRequestHeader("H2", "2")
               .SetRequestHeader("H1", "3")
               .SetIndicator(true)
               .SetInterrupt(true)
               .SetAllowExit(true)
               .SetSyncCancelable(true)
               .SetSync(true);
  b.SetBody(nullptr);  // none: ignored
  auto req = b.CreateWebRequest("http://127.0.0.1:1", 7);
  EXPECT_EQ(req->url, "http://127.0.0.1:1/a/b?k=v");
  EXPECT_EQ(req->method, "POST");
  EXPECT_EQ(req->body, "{}");
  // H1 was set twice, first to 1 and then to 3. It is stored once, in its first place and with the
  // last value, so two entries remain.
  ASSERT_EQ(req->headers->size(), 2u);
  EXPECT_EQ(req->headers->Entries()[0], (std::pair<std::string, std::string>{"H1", "3"}));
  const NetLayer::FlowContext& flow = req->FlowContext();
  EXPECT_TRUE(flow.bIndicator);
  EXPECT_TRUE(flow.bInterrupt);
  EXPECT_TRUE(flow.allowExit);
  EXPECT_TRUE(flow.bSyncCancelable);
  EXPECT_FALSE(flow.bSync) << "only the blocking hub marks a request blocking";
  EXPECT_TRUE(b.Sync());

  // The header map is shared with the request, not copied; a copy of the builder has its own.
  RequestBuilder copy = b;
  // The copy has to be taken before this header is set. Otherwise it would contain "Late" as well,
  // and the check that its map is separate would fail.
  b.SetRequestHeader("Late", "x");
  ASSERT_NE(req->headers->Get("Late"), nullptr);
  EXPECT_EQ(copy.headers->Get("Late"), nullptr);

  // With an empty prefix the URL is just the path.
  EXPECT_EQ(RequestBuilder::Create("/x").CreateWebRequest("", 0)->url, "/x");
}

TEST(RequestBuilderTest, TimeOutOfTheBuilderWinsWhenPositive) {
  struct Case {
    float builder, fallback, expected;
  };
  // Zero and negative values in the builder count as "not set": -1 with a fallback of 7 gives 7,
  // while 3 with the same fallback stays 3.
  for (const Case& c : {Case{0, 7, 7}, Case{3, 7, 3}, Case{-1, 7, 7}, Case{0, 0, 0}}) {
    auto req = RequestBuilder::Create("/t").SetTimeOut(c.builder).CreateWebRequest("", c.fallback);
    EXPECT_EQ(req->timeout, c.expected) << c.builder << " / " << c.fallback;
  }
}

TEST(RequestBuilderTest, PlainAssemblyBuildsAndRebuildsThePlatformRequest) {
  struct Case {
    const char* method;
    nlohmann::json body;
    std::optional<std::string> upload;
  };
  // A JSON string is uploaded as its bare text, without quotes, and other JSON in its serialized
  // form. An empty string, a null body and a GET leave the upload body unset, which differs from
  // an empty one.
  const Case cases[] = {
      {"POST", "text", "text"},        {"POST", nlohmann::json{{"a", 1}}, R"({"a":1})"}, {"POST", "", std::nullopt},
      {"POST", nullptr, std::nullopt}, {"GET", "ignored for GET", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + std::string(" ") + c.body.dump());
    auto req = RequestBuilder::Create("/x", c.method)
                   .SetBody(c.body)
                   .SetRequestHeader("B", "1")
                   .SetRequestHeader("A", "2")
                   .CreateWebRequest("http://127.0.0.1:9", 0);
    ASSERT_TRUE(req->AssemblePlatformRequest);
    // The hook is stored on the request but still takes the request as an argument. The flag tells
    // a first assembly (false) from a retry (true).
    req->AssemblePlatformRequest(*req, false);
    ASSERT_TRUE(req->request);
    EXPECT_EQ(req->request->method(), c.method);
    EXPECT_EQ(req->request->url(), "http://127.0.0.1:9/x");
    EXPECT_EQ(req->request->uploadBody(), c.upload);
    ASSERT_EQ(req->request->requestHeaders().size(), 2u);
    // B was set before A, so finding it first shows that headers keep the order of setting and are
    // not sorted.
    EXPECT_EQ(req->request->requestHeaders()[0].first, "B");
  }

  // A retry keeps the request the hub rebuilt (method, body) and sets URL and headers again.
  auto req = RequestBuilder::Create("/y", "POST").SetBody("orig").SetRequestHeader("H", "1").CreateWebRequest("", 0);
  auto rebuilt = std::make_shared<Engine::HttpRequest>();
  rebuilt->SetMethod("POST");
  // The text differs from the builder's "orig" on purpose: a retry that wrote the body again would
  // show up in the check below.
  rebuilt->SetUploadBody("copied");
  req->request = rebuilt;
  req->AssemblePlatformRequest(*req, true);
  EXPECT_EQ(req->request, rebuilt);
  EXPECT_EQ(rebuilt->uploadBody(), "copied");
  EXPECT_EQ(rebuilt->url(), "/y");
  ASSERT_NE(rebuilt->GetRequestHeader("H"), nullptr);
}

TEST(WebRequestTest, ResolvesOnceAndDoesNotKeepItselfAlive) {
  std::weak_ptr<NetLayer::WebRequest> weak;
  std::vector<RespAction> heard;
  {
    auto req = RequestBuilder::Create("/r").CreateWebRequest("", 0);
    weak = req;
    // Listening on a copy still hears what the request resolves later, so copies of a promise
    // share one state.
    NetLayer::ResponsePromise caller = req->promise;
    caller.Then([&](const NetLayer::WebResponse& r) {
      heard.push_back(r.action);
      EXPECT_EQ(r.request, weak.lock());
    });
    req->Resolve(RespAction::TIME_OUT);
    // The first result wins. This second one is ignored, so the caller hears TIME_OUT alone.
    req->Resolve(RespAction::TRUE);
    EXPECT_TRUE(req->IsResolved());
  }
  EXPECT_EQ(heard, std::vector<RespAction>{RespAction::TIME_OUT});
  // The inner block has ended by now, and with it the strong references `req` and `caller`. A
  // request still alive here could only be held by its own promise or callbacks.
  EXPECT_TRUE(weak.expired()) << "the request and its resolved promise hold each other";
}

TEST(BaseHttpClientTest, TimeStampIsUtcMillisecondsOfTheRuntimeClock) {
  struct Case {
    Engine::DateTime utc;
    int64_t ms;
  };
  const Case cases[] = {
      {Engine::DateTime::FromParts(1970, 1, 1, 0, 0, 1, 500), 1500},
      {Engine::DateTime::FromParts(1970, 1, 1).AddTicks(9'999), 0},  // the fraction is cut off
      {Engine::DateTime::FromParts(2026, 1, 1), 1'767'225'600'000},
  };
  for (const Case& c : cases) {
    // The clock's second argument must not show in the result: the first case gives 1500 with or
    // without it. Each runtime ends with its loop pass, before the next one is made.
    Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>(c.utc, 3600)};
    EXPECT_EQ(NetLayer::BaseHttpClient::GetTimeStamp(), c.ms);
  }
}

}  // namespace
