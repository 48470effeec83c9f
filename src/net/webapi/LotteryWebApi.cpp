#include "net/webapi/LotteryWebApi.hpp"

#include <algorithm>
#include <limits>

#include "engine/log/Log.hpp"
#include "net/webapi/AppFace.hpp"
#include "net/webapi/HttpUtils.hpp"
#include "net/webapi/JsonHelper.hpp"

namespace NetLayer::Logic {

namespace {

// Members read leniently: a member of another type keeps the default.
int32_t Int(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return 0;
  const int64_t v = it->get<int64_t>();
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t Long(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

std::string Text(const nlohmann::json& j, const char* name) { return JsonHelper::optString(j, name).value_or(""); }

nlohmann::json Object(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_object() ? *it : nlohmann::json::object();
}

std::vector<Award> Awards(const nlohmann::json& j) {
  std::vector<Award> out;
  auto it = j.find("awards");
  if (it == j.end() || !it->is_array()) return out;
  for (const auto& a : *it)
    if (a.is_object()) out.push_back(Award::From(a));
  return out;
}

}  // namespace

Award Award::From(const nlohmann::json& j) {
  return {Int(j, "id"), Text(j, "name"), Int(j, "type"), Text(j, "image"), Text(j, "content"), Object(j, "extra")};
}

ActivityDetail ActivityDetail::From(const nlohmann::json& j) {
  ActivityDetail d;
  d.id = Int(j, "id");
  d.name = Text(j, "name");
  d.cover = Text(j, "cover");
  d.group = Int(j, "group");
  d.sequence = Int(j, "sequence");
  d.max_lottery_count_per_day = Int(j, "max_lottery_count_per_day");
  d.max_lottery_count = Int(j, "max_lottery_count");
  d.awards = Awards(j);
  d.extra = Object(j, "extra");
  d.lottery_count_per_day = Int(j, "lottery_count_per_day");
  d.lottery_count = Int(j, "lottery_count");
  return d;
}

ActivityResult ActivityResult::From(const nlohmann::json& j) { return {Long(j, "play_id"), Awards(j)}; }

UserAssetResponse UserAssetResponse::From(const nlohmann::json& j) {
  UserAssetResponse r;
  r.currency = Text(j, "currency");
  const nlohmann::json asset = Object(j, "asset");
  for (const auto& [k, v] : asset.items())
    if (v.is_string()) r.asset[k] = v.get<std::string>();
  return r;
}

LotteryResponse LotteryWebApi::HandleResp(const RequestBuilder& builder, const WebResponse& response) {
  LotteryResponse out;
  out.srcResponse = response;
  if (response.action != RespAction::TRUE || !response.request || !response.request->request) return out;
  const Engine::HttpRequest& platform = *response.request->request;
  out.bHttpOk = !platform.isNetworkError() && platform.responseCode() == 200;
  nlohmann::json answer;
  if (platform.isHttpError()) {
    answer = nlohmann::json::parse(platform.text(), nullptr, false);
  } else {
    std::optional<std::string> plain = HttpUtils::DecryptString(platform.text(), DesKey());
    answer = plain ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json();
    if (answer.is_object() && answer.contains("data")) out.data = answer["data"];
  }
  if (answer.is_object()) {
    out.code = Int(answer, "code");
    out.timestamp = Long(answer, "timestamp");
  }
  if (out.code != LotteryErrorCode::SUCCEED) {
    std::string entrance = "Lottery_" + builder.Path();
    std::replace(entrance.begin() + 8, entrance.end(), '/', '-');
    AppFace::Instance().Upload("marlcove_error", entrance, std::to_string(out.code), "", "");
  }
  return out;
}

template <class T>
Engine::Promise<LotteryResult<T>> LotteryWebApi::Request(const char* path, const char* method, nlohmann::json conditions,
                                                         int64_t showId, bool blocking,
                                                         std::function<T(const nlohmann::json&)> map) {
  RequestBuilder builder = RequestBuilder::Create(path, method);
  builder.SetSync(blocking).SetIndicator(blocking).SetInterrupt(blocking);
  std::optional<std::string> place = HttpUtils::UrlBase64EncodingWithDES(std::to_string(showId), DesKey());
  builder.SetQuery("token", place.value_or(std::string()));
  if (!conditions.is_null()) builder.SetConditions(std::move(conditions));
  return Send<LotteryResponse>(builder, [this](const RequestBuilder& b, const WebResponse& r) { return HandleResp(b, r); })
      .Then([map = std::move(map)](const LotteryResponse& r) {
        LotteryResult<T> result{r.code, std::nullopt};
        if (r.bOk()) result.second = map(r.data);
        return result;
      });
}

Engine::Promise<LotteryResult<std::vector<ActivityDetail>>> LotteryWebApi::GetLotteryActicity(int64_t showId,
                                                                                               bool bIndicator) {
  return Request<std::vector<ActivityDetail>>(kActivityPath, "GET", nullptr, showId, bIndicator, [](const nlohmann::json& d) {
    std::vector<ActivityDetail> list;
    if (d.is_array())
      for (const auto& a : d)
        if (a.is_object()) list.push_back(ActivityDetail::From(a));
    return list;
  });
}

Engine::Promise<LotteryResult<ActivityResult>> LotteryWebApi::StartLotteryById(const std::vector<int64_t>& ids,
                                                                               int64_t showId, bool indicator) {
  nlohmann::json texts = nlohmann::json::array();
  for (int64_t id : ids) texts.push_back(std::to_string(id));
  return Request<ActivityResult>(kActivityPath, "POST", {{"lottery_ids", texts}}, showId, indicator,
                                 [](const nlohmann::json& d) { return ActivityResult::From(d.is_object() ? d : nlohmann::json::object()); });
}

Engine::Promise<LotteryResult<UserAssetResponse>> LotteryWebApi::ClaimLotteryById(int64_t playId, int64_t showId,
                                                                                  bool indicator) {
  return Request<UserAssetResponse>(kClaimPath, "POST", {{"play_id", playId}}, showId, indicator, [](const nlohmann::json& d) {
    return UserAssetResponse::From(d.is_object() ? d : nlohmann::json::object());
  });
}

Engine::Promise<LotteryResult<ActivityDetail>> LotteryWebApi::GetLotteryDetailById(int32_t id, int64_t showId) {
  return Request<ActivityDetail>(kDetailPath, "GET", {{"activity_id", id}}, showId, true, [](const nlohmann::json& d) {
    return ActivityDetail::From(d.is_object() ? d : nlohmann::json::object());
  });
}

}  // namespace NetLayer::Logic
