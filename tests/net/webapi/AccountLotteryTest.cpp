// The account and lottery clients end to end against the local server's account and lottery
// services: sign-in as a visitor and through outside identities, token refresh and a refused
// refresh, draws under their limits, claims, details, failed codes reported, and what a client
// does with unusable keys or no server.

#include <gtest/gtest.h>

#include <optional>

#include "WebApiFixture.hpp"
#include "engine/log/Log.hpp"
#include "net/webapi/AccountWebApi.hpp"
#include "net/webapi/LotteryWebApi.hpp"
#include "net/webapi/NetLayerPrefs.hpp"

using namespace PastureTest;
using NetLayer::Logic::AccountBody;
using NetLayer::Logic::AccountCfg;
using NetLayer::Logic::AccountWebApi;
using NetLayer::Logic::Logintype;
using NetLayer::Logic::LotteryWebApi;
namespace Code = NetLayer::Logic::LotteryErrorCode;

namespace {

constexpr int kAccountRow = 7;
constexpr int kLotteryRow = 8;

// The scripted face, also keeping the statistics events it is sent.
class RecordingFace : public ScriptedFace {
 public:
  struct Event {
    std::string code, entrance, tab;
    bool operator==(const Event&) const = default;
  };
  void Upload(std::string code, std::string entrance, std::string tab, std::string, std::string) override {
    events.push_back({code, entrance, tab});
  }
  std::vector<Event> events;
};

class Services : public WebApiTest {
 protected:
  void SetUp() override {
    WebApiTest::SetUp();
    // An account row (its DES key is Base64 text) and a lottery row, keys made at run time.
    rows_.push_back({{"key", kAccountRow}, {"prefix", ""}, {"apiKey", RandomToken(16)}, {"apiSecret", RandomToken(32)},
                     {"desKey", RandomToken(12)}, {"signKey", RandomToken(16)}});
    rows_.push_back({{"key", kLotteryRow}, {"prefix", ""}, {"apiKey", RandomToken(16)}, {"apiSecret", RandomToken(32)},
                     {"desKey", RandomToken(8)}, {"signKey", RandomToken(16)}});
    configureServer = [this](Pasture::Server::ServerOptions& o) {
      o.accounts.emplace();
      o.accounts->keys = Keys(kAccountRow);
      o.lottery.emplace();
      o.lottery->keys = Keys(kLotteryRow);
    };
    StartServer(0);
    UseRows(rows_, server_->BaseUrl());
    NetLayer::AppFace::AssembleAppFace(&recording);
  }
  Pasture::Server::ServiceKeys Keys(int key) {
    for (const auto& r : rows_)
      if (r["key"] == key) return {r["apiKey"], r["apiSecret"], r["desKey"], r["signKey"]};
    return {};
  }
  template <class T>
  std::optional<T> Wait(Engine::Promise<T> promise) {
    std::optional<T> got;
    promise.Then([&](const T& v) { got = v; });
    FramesUntil([&] { return got.has_value(); });
    return got;
  }
  static std::optional<NetLayer::Store::AccountToken> Token() {
    return NetLayer::Store::NetLayerPrefs::Instance().CurrentAccountToken();
  }
  std::vector<RecordingFace::Event> Events(const std::string& code) const {
    std::vector<RecordingFace::Event> out;
    for (const auto& e : recording.events)
      if (e.code == code) out.push_back(e);
    return out;
  }

  RecordingFace recording;
};

TEST_F(Services, AVisitorSignsInKeepsItsTokenAndRefreshesIt) {
  AccountWebApi api{AccountCfg(Row(kAccountRow))};
  int logouts = 0;
  api.onLogout = [&] { ++logouts; };
  EXPECT_EQ(Wait(api.Login(AccountBody(), false)), std::optional<bool>(true));
  // The first sign-in registers the visitor.
  EXPECT_EQ(Events("signUp"), (std::vector<RecordingFace::Event>{{"signUp", "VISITOR", "True"}}));
  auto first = Token();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->did, "test-device");
  EXPECT_FALSE(first->access_token.empty());
  EXPECT_FALSE(first->refresh_token.empty());
  EXPECT_GT(first->tokenExpire, Engine::Time::LocalNow().Ticks());

  // Again: the same account, no second sign-up, a new token.
  EXPECT_EQ(Wait(api.LoginVisitor(false)), std::optional<bool>(true));
  EXPECT_EQ(Events("signUp").size(), 1u);
  auto second = Token();
  ASSERT_TRUE(second);
  EXPECT_NE(second->access_token, first->access_token);

  // A refresh gives a new pair; the used refresh token is void afterwards and signs the player out.
  EXPECT_EQ(Wait(api.RefreshToken(false)), std::optional<bool>(true));
  auto refreshed = Token();
  ASSERT_TRUE(refreshed);
  EXPECT_NE(refreshed->refresh_token, second->refresh_token);
  NetLayer::Store::NetLayerPrefs::Instance().SetCurrentAccountToken(*second);
  EXPECT_EQ(Wait(api.RefreshToken(false)), std::optional<bool>(false));
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(api.loginErrorCode, 401);
  EXPECT_TRUE(Events("signUp").size() == 1u);
  EXPECT_EQ(Events("marlcove_error"), (std::vector<RecordingFace::Event>{{"marlcove_error", "Account_-v3-token-refresh", ""}}));
  EXPECT_EQ(recording.dialogs.size(), 0u) << "a refused answer is an answer, not a network failure";
}

TEST_F(Services, AnOutsideIdentityBindsTheVisitorOnceAndSignsInAloneAfterwards) {
  AccountWebApi api{AccountCfg(Row(kAccountRow))};
  ASSERT_EQ(Wait(api.LoginVisitor(false)), std::optional<bool>(true));
  const std::string visitor = "test-device";
  // Not registered yet: the visitor's account takes the identity, one request.
  EXPECT_EQ(Wait(api.Login(AccountBody(Logintype::GOOGLE, visitor, "g-123", "Ann"), false)), std::optional<bool>(true));
  EXPECT_TRUE(ServerHitsReach("/v3/google/login", 1));
  EXPECT_TRUE(api.hasBindOther);
  // Registered now: offered a visitor again, the client signs in once more without it.
  EXPECT_EQ(Wait(api.Login(AccountBody(Logintype::GOOGLE, visitor, "g-123", "Ann"), false)), std::optional<bool>(true));
  EXPECT_TRUE(ServerHitsReach("/v3/google/login", 3));
  EXPECT_EQ(ServerHits("/v3/google/login"), 3);

  // Apple: a sign-up with a visitor is reported.
  EXPECT_EQ(Wait(api.Login(AccountBody(Logintype::IOS, visitor, "apple-9", ""), false)), std::optional<bool>(true));
  EXPECT_EQ(Events("signUp").back(), (RecordingFace::Event{"signUp", "IOS", "True"}));
  // Facebook without a visitor: a new account at once.
  EXPECT_EQ(Wait(api.LoginOtherType(AccountBody(Logintype::FACEBOOK, "", "fb-1", "Bo"))), std::optional<bool>(true));
  EXPECT_TRUE(Events("marlcove_error").empty());
}

TEST_F(Services, RefusedAccountRequestsAnswerFalse) {
  struct Case {
    const char* what;
    std::function<void(Network::Config::ServerPrefixCfg&)> spoil;
    bool sent;
  };
  const Case cases[] = {
      {"wrong client secret", [](auto& row) { row.apiSecret += "x"; }, true},
      {"wrong sign key", [](auto& row) { row.signKey += "x"; }, true},
      {"wrong DES key", [](auto& row) { row.desKey = "QUJDREVGR0hJSktM"; }, true},
      {"DES key too short", [](auto& row) { row.desKey = "QUJD"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Network::Config::ServerPrefixCfg row = Row(kAccountRow);
    c.spoil(row);
    AccountWebApi api{AccountCfg(row)};
    int logouts = 0;
    api.onLogout = [&] { ++logouts; };
    const int before = ServerHits("/v3/visitor/login");
    EXPECT_EQ(Wait(api.LoginVisitor(false)), std::optional<bool>(false));
    EXPECT_FALSE(Token());
    if (c.sent) {
      EXPECT_TRUE(ServerHitsReach("/v3/visitor/login", before + 1));
      EXPECT_EQ(logouts, 1);
    } else {
      EXPECT_EQ(ServerHits("/v3/visitor/login"), before);
    }
  }
  AccountWebApi api{AccountCfg(Row(kAccountRow))};
  Engine::LogCapture log;
  EXPECT_EQ(Wait(api.Login(AccountBody(Logintype::TWITTER, "", "t", ""), false)), std::optional<bool>(false));
  EXPECT_TRUE(log.Contains("不支持的登录类型"));
}

TEST_F(Services, LotteryListsDrawsUnderItsLimitsClaimsOnceAndReadsDetails) {
  LotteryWebApi api(Row(kLotteryRow));
  auto list = Wait(api.GetLotteryActicity(5, false));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->first, Code::SUCCEED);
  ASSERT_TRUE(list->second);
  ASSERT_EQ(list->second->size(), 2u);
  EXPECT_EQ((*list->second)[1].id, 2);
  EXPECT_EQ((*list->second)[1].max_lottery_count, 1);
  ASSERT_EQ((*list->second)[1].awards.size(), 1u);
  EXPECT_EQ((*list->second)[1].awards[0].type, NetLayer::Logic::LotteryAssetType::STAR);

  // Activity 2 allows one draw: the first wins its award, the second is over the limit.
  auto draw = Wait(api.StartLotteryById({2}, 5, false));
  ASSERT_TRUE(draw && draw->second);
  EXPECT_EQ(draw->first, Code::SUCCEED);
  ASSERT_EQ(draw->second->awards.size(), 1u);
  EXPECT_EQ(draw->second->awards[0].id, 21);
  const int64_t play = draw->second->play_id;
  auto again = Wait(api.StartLotteryById({2}, 5, true));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->first, Code::LOTTERY_TIMES_OVER_THE_LIMIT);
  EXPECT_FALSE(again->second);
  EXPECT_EQ(Events("marlcove_error"),
            (std::vector<RecordingFace::Event>{{"marlcove_error", "Lottery_-api-v3-activity", "10014"}}));

  // The prize is claimed once.
  auto claim = Wait(api.ClaimLotteryById(play, 5, false));
  ASSERT_TRUE(claim && claim->second);
  EXPECT_EQ(claim->second->asset, (std::map<std::string, std::string>{{"1003", "5"}}));
  auto twice = Wait(api.ClaimLotteryById(play, 5, false));
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->first, Code::ALREADY_REDEEMED);
  EXPECT_FALSE(twice->second);

  // Details count the draw; an unknown activity has none.
  auto detail = Wait(api.GetLotteryDetailById(2, 5));
  ASSERT_TRUE(detail && detail->second);
  EXPECT_EQ(detail->second->lottery_count, 1);
  EXPECT_EQ(detail->second->lottery_count_per_day, 1);
  auto unknown = Wait(api.GetLotteryDetailById(99, 5));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->first, Code::NO_REWARD);
  EXPECT_FALSE(unknown->second);
}

TEST_F(Services, TheLotteryCountsEachDeviceApartAndTheDailyLimitEndsWithTheDay) {
  LotteryWebApi api(Row(kLotteryRow));
  for (int i = 0; i < 3; ++i) {
    auto draw = Wait(api.StartLotteryById({1}, 1, false));
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->first, Code::SUCCEED) << i;
  }
  auto over = Wait(api.StartLotteryById({1}, 1, false));
  ASSERT_TRUE(over);
  EXPECT_EQ(over->first, Code::LOTTERY_TIMES_OVER_THE_LIMIT);
  // Another device has its own count.
  recording.device = R"({"did":"other-device"})";
  LotteryWebApi other(Row(kLotteryRow));
  auto fresh = Wait(other.StartLotteryById({1}, 1, false));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->first, Code::SUCCEED);
  // A day later the first device draws again (server and client clocks moved together).
  serverShiftMs = 86'400'000;
  clock().AdvanceDateTime(86'400.0);
  recording.device = R"({"did":"test-device","lang":"en"})";
  LotteryWebApi later(Row(kLotteryRow));
  auto nextDay = Wait(later.StartLotteryById({1}, 1, false));
  ASSERT_TRUE(nextDay);
  EXPECT_EQ(nextDay->first, Code::SUCCEED);
}

TEST_F(Services, RefusedLotteryRequestsStillResolve) {
  Network::Config::ServerPrefixCfg row = Row(kLotteryRow);
  row.apiSecret += "x";  // a bad signature: 401
  LotteryWebApi api(row);
  auto list = Wait(api.GetLotteryActicity(5, false));
  ASSERT_TRUE(list) << "a refused request resolves instead of leaving the caller waiting";
  EXPECT_FALSE(list->second);
  // No server at all.
  RefusingPort port;
  row = Row(kLotteryRow);
  row.prefix = port.Url();
  LotteryWebApi offline(row);
  auto none = Wait(offline.StartLotteryById({1}, 5, false));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->second);
}

}  // namespace
