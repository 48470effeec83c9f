#pragma once
// The lottery client: lists the activities of a place in the app, draws, claims a won prize and
// reads one activity. Requests carry "api_key", the encrypted device, the place as the encrypted
// "token" and the encrypted "conditions"; the signature travels in "Authorization" keyed with the
// row's API secret. Answers are DES-encrypted {"code", "timestamp", "data"}.
//
// Every operation resolves once: (code, record) for code 10000, (code, none) for another code, and
// (0 or the code read, none) when no usable answer came (time-out, network or HTTP error), so a
// caller never waits on a request that failed.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/webapi/BaseWebApi.hpp"

namespace NetLayer::Logic {

namespace LotteryErrorCode {
inline constexpr int32_t SUCCEED = 10000;
inline constexpr int32_t WIN_REWARD = 10003;
inline constexpr int32_t NO_REWARD = 10004;
inline constexpr int32_t NO_USER = 10006;
inline constexpr int32_t USER_EXISTS = 10009;
inline constexpr int32_t ALREADY_REDEEMED = 10010;
inline constexpr int32_t UNDERSTOCK = 10013;
inline constexpr int32_t LOTTERY_TIMES_OVER_THE_LIMIT = 10014;
inline constexpr int32_t CONSUMPTION_FAILED = 10016;
inline constexpr int32_t CONSUMPTION_REPEAT = 10017;
inline constexpr int32_t ASSET_NOT_ENOUGH = 10019;
inline constexpr int32_t REDEEM_TIMES_OVER_THE_LIMIT = 10020;
inline constexpr int32_t SDK_LOGIN_FAILED = 10021;
inline constexpr int32_t SDK_SIGNATURE_FAILED = 10022;
inline constexpr int32_t USER_ASSET_MODIFY_FAILED = 10023;
inline constexpr int32_t CUSTOM_ADD_OVER_LIMIT = 10024;
inline constexpr int32_t ENCRYPT_SECRET_KEY_INVALID = 20000;
}  // namespace LotteryErrorCode

namespace LotteryAssetType {
inline constexpr int32_t CASH = 1001;
inline constexpr int32_t POINT = 1002;
inline constexpr int32_t STAR = 1003;
inline constexpr int32_t RAFFLE = 1004;
}  // namespace LotteryAssetType

struct Award {
  int32_t id = 0;
  std::string name;
  int32_t type = 0;
  std::string image;
  std::string content;
  nlohmann::json extra = nlohmann::json::object();
  static Award From(const nlohmann::json& j);
};

struct ActivityDetail {
  int32_t id = 0;
  std::string name;
  std::string cover;
  int32_t group = 0;
  int32_t sequence = 0;
  int32_t max_lottery_count_per_day = 0;
  int32_t max_lottery_count = 0;
  std::vector<Award> awards;
  nlohmann::json extra = nlohmann::json::object();
  int32_t lottery_count_per_day = 0;
  int32_t lottery_count = 0;
  static ActivityDetail From(const nlohmann::json& j);
};

struct ActivityResult {
  int64_t play_id = 0;
  std::vector<Award> awards;
  static ActivityResult From(const nlohmann::json& j);
};

struct UserAssetResponse {
  std::string currency;
  std::map<std::string, std::string> asset;
  static UserAssetResponse From(const nlohmann::json& j);
};

struct Currency {
  std::string country;
  std::string currency;
  double dollar_currency_rate = 0;
  double scale = 0;
};

struct LotteryResponse {
  std::optional<WebResponse> srcResponse;
  int32_t code = 0;
  nlohmann::json data;  // the answer's "data" (a string stays a string)
  int64_t timestamp = 0;
  bool bHttpOk = false;
  bool bOk() const { return bHttpOk && code == LotteryErrorCode::SUCCEED; }
};

template <class T>
using LotteryResult = std::pair<int32_t, std::optional<T>>;

class LotteryWebApi : public ConfigWebApi {
 public:
  static constexpr float kTimeOut = 120;
  static constexpr const char* kActivityPath = "/api/v3/activity";
  static constexpr const char* kClaimPath = "/api/v3/activity/claim";
  static constexpr const char* kDetailPath = "/api/v3/activity/detail";

  using ConfigWebApi::ConfigWebApi;
  std::string SignHeader() override { return "Authorization"; }
  float TimeOut() override { return kTimeOut; }

  Engine::Promise<LotteryResult<std::vector<ActivityDetail>>> GetLotteryActicity(int64_t showId, bool bIndicator);
  Engine::Promise<LotteryResult<ActivityResult>> StartLotteryById(const std::vector<int64_t>& ids, int64_t showId,
                                                                  bool indicator);
  Engine::Promise<LotteryResult<UserAssetResponse>> ClaimLotteryById(int64_t playId, int64_t showId, bool indicator);
  Engine::Promise<LotteryResult<ActivityDetail>> GetLotteryDetailById(int32_t id, int64_t showId);

  LotteryResponse HandleResp(const RequestBuilder& builder, const WebResponse& response);

 private:
  template <class T>
  Engine::Promise<LotteryResult<T>> Request(const char* path, const char* method, nlohmann::json conditions,
                                            int64_t showId, bool blocking,
                                            std::function<T(const nlohmann::json&)> map);
};

}  // namespace NetLayer::Logic
