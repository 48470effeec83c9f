#pragma once
// The remote-data client: named configurations from the configuration server (the gift module's
// version list, tables, icons and picture packs), signed with the row's secret and sent with the
// encrypted device description.
//
// Wire format of one request (query order as sent):
//   GET <prefix>/api/v4/configurations?config_names=<a,b>&app_key=<key>&device=<enc>&timestamp=<ms>
//   GET <prefix>/api/v5/configurations?config_name=<a>&app_key=<key>&device=<enc>&timestamp=<ms>
//   headers: Content-Type/Accept application/json, X-Encrypt-Device: 1, X-Auth-Token: <signature>,
//            v4 also X-Encrypt-Body: 1 (the answer comes DES-encrypted)
// <enc> is the host face's device JSON with "dtype": 1, DES-encrypted, URL-safe Base64.

#include <optional>
#include <string_view>
#include <string>
#include <utility>

#include "net/webapi/BaseWebApi.hpp"

namespace NetLayer {

struct RemoteDataResponse {
  std::optional<WebResponse> srcResponse;
  bool bOK = false;
  std::optional<std::string> data;  // the answer text (decrypted when it came encrypted)
};

// The outcome of a conditional request for configurations (v4) or one configuration file (v5).
struct ConfigFetch {
  enum class Outcome { Failed, Fresh, NotModified };
  Outcome outcome = Outcome::Failed;
  // Fresh: the answer as the game uses it (v4: the decrypted text; v5: the file's bytes).
  std::string data;
  // Fresh: the answer as it came, what a client keeps to use again after a 304 (v4: still encrypted).
  std::string kept;
  // Fresh or NotModified: the server's validator, when it is one a client may send back (see
  // HttpUtils::IsEntityTag); empty otherwise.
  std::string etag;
};

class RemoteDataWebApi : public ConfigWebApi {
 public:
  static constexpr float kTimeOutSeconds = 120;

  using ConfigWebApi::ConfigWebApi;
  // With the remote-data row of the server table; nullptr when the table has none
  // (the registry logs which row is missing).
  static std::unique_ptr<RemoteDataWebApi> FromServerRow(int key = Network::Config::ServerPrefixCfg::kRemoteDataRow);

  std::string SignHeader() override { return "X-Auth-Token"; }
  float TimeOut() override { return kTimeOutSeconds; }
  void PrepareBuilder(RequestBuilder& builder) override;
  // The device description with "dtype": 1, encrypted; made once per web API.
  const std::string& DeviceInfo() override;

  // (ok, text) for the comma-separated `configNames`; (false, none) on any failure. An encrypted
  // answer that does not decrypt leaves the promise unresolved (logged).
  Engine::Promise<std::pair<bool, std::optional<std::string>>> GetConfigV4(const std::string& configNames);
  // (true, bytes) of one named configuration file; on failure the promise stays unresolved (logged).
  Engine::Promise<std::pair<bool, std::string>> GetConfigV5(const std::string& configName);

  // As GetConfigV4 / GetConfigV5, asking the server to answer 304 when `ifNoneMatch` (a validator it
  // gave before; empty: none) is still current. Always resolves: Failed on any failure (logged), also
  // for a 304 to a request that named no validator or a validator that is not an entity tag.
  Engine::Promise<ConfigFetch> FetchConfigV4(const std::string& configNames, const std::string& ifNoneMatch);
  Engine::Promise<ConfigFetch> FetchConfigV5(const std::string& configName, const std::string& ifNoneMatch);
  // The text of a v4 answer kept from an earlier Fresh fetch; nullopt when it no longer decrypts to
  // the text of a JSON object (a damaged copy, another key).
  std::optional<std::string> KeptV4Text(std::string_view kept);

  RemoteDataResponse HandleResp(const RequestBuilder& builder, const WebResponse& response);
  // The conversion itself, with the key taken when the request was made (the web API may be gone by
  // the time the answer arrives). Throws WebApiError when an encrypted answer does not decrypt.
  static RemoteDataResponse ConvertResponse(const WebResponse& response, const std::string& desKey);
};

}  // namespace NetLayer
