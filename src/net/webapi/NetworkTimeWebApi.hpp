#pragma once
// The network-time client: one blocking GET of "/adv_time/time/getCurrentTime" (no query, no time
// stamp, no signature, no time-out), with the interrupt dialog on a network failure. The answer is
// {"currentTime": <milliseconds since 1970-01-01 00:00:00 UTC>}.

#include <optional>
#include <string>
#include <utility>

#include "engine/time/DateTime.hpp"
#include "net/webapi/BaseWebApi.hpp"

namespace NetLayer {

struct NetworkTimeResponse {
  std::optional<WebResponse> srcResponse;
  bool bOK = false;
  std::optional<std::string> msg;  // the answer text
};

class NetworkTimeWebApi : public ConfigWebApi {
 public:
  static constexpr const char* kPath = "/adv_time/time/getCurrentTime";

  using ConfigWebApi::ConfigWebApi;
  // With the network-time row of the server table; nullptr when the table has none
  // (the registry logs which row is missing).
  static std::unique_ptr<NetworkTimeWebApi> FromServerRow(int key = Network::Config::ServerPrefixCfg::kNetworkTimeRow);

  void PrepareBuilder(RequestBuilder&) override {}
  void OnRequestSend(WebRequest&, int64_t) override {}

  // (true, server time in UTC) or (false, the device's local date-time). An answer with status 200
  // that holds no readable "currentTime" also gives (false, local time), logged.
  Engine::Promise<std::pair<bool, Engine::DateTime>> GetUtcTime(bool bIndicator);
  // As GetUtcTime, the server time converted to the device's local time.
  Engine::Promise<std::pair<bool, Engine::DateTime>> GetLocalTime(bool bIndicator);

  static NetworkTimeResponse HandleResp(const RequestBuilder& builder, const WebResponse& response);
  // The time an answer text gives, or nullopt.
  static std::optional<Engine::DateTime> ParseCurrentTime(const std::string& text);
};

}  // namespace NetLayer
