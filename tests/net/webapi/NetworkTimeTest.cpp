/*
 * Checks how the server's time reaches a caller: as a pair of a success flag and a date, in UTC or
 * shifted to local time. The cases use a working server, a port that refuses connections and a
 * server with canned bad answers. A failed transfer goes through the user's dialog before the
 * device time is used, while a complete but unusable answer falls back at once. Answers come
 * through promises, so the tests have to run frames before they can look at a result.
 */
#include <gtest/gtest.h>

#include "FlakyServer.hpp"
#include "WebApiFixture.hpp"
#include "net/webapi/NetworkTimeWebApi.hpp"

using namespace PastureTest;
using NetLayer::NetworkTimeWebApi;
using TimeResult = std::pair<bool, Engine::DateTime>;

namespace {

class RecordingTime : public NetworkTimeWebApi {
 public:
  using NetworkTimeWebApi::NetworkTimeWebApi;
  // The base class runs first, so the recorded URL is the one it has finished assembling.
  void AssemblePlatformRequest(NetLayer::WebRequest& r, bool retry) override {
    NetworkTimeWebApi::AssemblePlatformRequest(r, retry);
    urls.push_back(r.request->url());
  }
  std::vector<std::string> urls;
};

class NetworkTime : public WebApiTest {
 protected:
  // Gives an empty optional when the frames run out without an answer, so callers assert on it
  // before they read the pair.
  std::optional<TimeResult> Utc(NetworkTimeWebApi& api, bool indicator = false) {
    std::optional<TimeResult> got;
    api.GetUtcTime(indicator).Then([&](const TimeResult& r) { got = r; });
    FramesUntil([&] { return got.has_value(); });
    return got;
  }
};

TEST_F(NetworkTime, ServerTimeComesBackAsUtcAndAsLocalTime) {
  // 1700000000000 milliseconds after the Unix epoch is 14 November 2023, 22:13:20 UTC.
  serverFixedMs = 1700000000000;
  RecordingTime api(Row(1));
  std::optional<TimeResult> utc = Utc(api, true);
  ASSERT_TRUE(utc);
  EXPECT_TRUE(utc->first);
  EXPECT_EQ(utc->second, Engine::DateTime::FromParts(2023, 11, 14, 22, 13, 20));
  EXPECT_EQ(face.indicator, (std::vector<bool>{true, false})) << "shown while blocking, hidden with the answer";
  ASSERT_EQ(api.urls.size(), 1u);
  EXPECT_EQ(api.urls[0], server_->BaseUrl() + "/adv_time/time/getCurrentTime") << "no query, no time stamp";

  // Five hours behind UTC turns 22:13:20 into 17:13:20 on the same day; the server's answer itself
  // stays unchanged.
  clock().SetLocalOffsetSeconds(-5 * 3600);
  std::optional<TimeResult> local;
  api.GetLocalTime(false).Then([&](const TimeResult& r) { local = r; });
  ASSERT_TRUE(FramesUntil([&] { return local.has_value(); }));
  EXPECT_TRUE(local->first);
  EXPECT_EQ(local->second, Engine::DateTime::FromParts(2023, 11, 14, 17, 13, 20));
}

TEST_F(NetworkTime, UnreachableServerAsksTheUserAndFallsBackToTheDeviceTime) {
  RefusingPort nobody;
  UseRows(rows_, nobody.Url());
  clock().SetLocalOffsetSeconds(2 * 3600);
  // With this scripted reply the caller still gets an answer. The next test scripts none, and its
  // caller hears nothing.
  face.script.push_back(NetLayer::RetryResult{false, true});
  NetworkTimeWebApi api(Row(1));
  // Two clock readings bracket the answer, since its exact moment is unknown. Both are local: the
  // fallback is the device's local time even though UTC was asked for, and a UTC reading would lie
  // two hours below the lower bound.
  const Engine::DateTime before = clock().LocalNow();
  std::optional<TimeResult> got = Utc(api);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->first);
  EXPECT_GE(got->second, before);
  EXPECT_LE(got->second, clock().LocalNow());
  ASSERT_EQ(face.dialogs.size(), 1u);
  EXPECT_TRUE(face.dialogs[0].bSync);
}

TEST_F(NetworkTime, GivenUpByTheUserTheCallerHearsNothing) {
  RefusingPort nobody;
  UseRows(rows_, nobody.Url());
  NetworkTimeWebApi api(Row(1));
  bool answered = false;
  api.GetUtcTime(false).Then([&](const TimeResult&) { answered = true; });
  ASSERT_TRUE(FramesUntil([&] { return !face.dialogs.empty(); }));
  // Goes on after the dialog has shown, so an answer that came late would still be caught.
  Settle();
  EXPECT_FALSE(answered);
}

TEST_F(NetworkTime, BadAnswersGiveTheDeviceTime) {
  FlakyServer flaky;
  UseRows(rows_, flaky.BaseUrl());
  // The status 500 case carries a perfectly good body, which shows that the status alone rejects
  // it. The number beyond the calendar is the largest unsigned 64-bit value: valid JSON, but no
  // date.
  struct Case {
    const char* what;
    Canned canned;
    bool dialog;  // a transfer failure asks the user first
  } cases[] = {
      {"not JSON", {Canned::Kind::Answer, 200, "<html>hello</html>", "text/html"}, false},
      {"no currentTime", {Canned::Kind::Answer, 200, R"({"time":1})"}, false},
      {"currentTime as text", {Canned::Kind::Answer, 200, R"({"currentTime":"1700000000000"})"}, false},
      {"currentTime beyond the calendar", {Canned::Kind::Answer, 200, R"({"currentTime":18446744073709551615})"}, false},
      {"truncated JSON", {Canned::Kind::Answer, 200, R"({"currentTime":17000)"}, false},
      {"status 500", {Canned::Kind::Answer, 500, R"({"currentTime":1700000000000})"}, false},
      {"closed mid-answer", {Canned::Kind::CutMidway, 200, R"({"currentTime":1700000000000})"}, true},
  };
  for (const Case& c : cases) {
    flaky.Set("/adv_time/time/getCurrentTime", c.canned);
    face.dialogs.clear();
    // Replaces the script instead of adding to it, because cases without a dialog leave their
    // reply unused.
    face.script.assign(1, NetLayer::RetryResult{false, true});
    NetworkTimeWebApi api(Row(1));
    std::optional<TimeResult> got = Utc(api);
    ASSERT_TRUE(got) << c.what;
    EXPECT_FALSE(got->first) << c.what;
    EXPECT_EQ(face.dialogs.size(), c.dialog ? 1u : 0u) << c.what;
  }
}

}  // namespace
