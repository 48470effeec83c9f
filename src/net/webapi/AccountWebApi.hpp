#pragma once
// The account client: signs a player in at the account server as a visitor or through an outside
// identity (Facebook, Google, Apple), refreshes the token, and keeps it through NetLayerPrefs.
//
// Every request is a blocking POST whose body is one DES-encrypted JSON object carrying the device
// description (with "dtype": 1) and the operation's own members; the client identifies itself with
// HTTP basic authentication, the signature travels in "X-Signature" keyed with the row's sign key,
// and the answer is judged by "error_result.error_code". A row whose DES key text is not 8 bytes of
// Base64 (11 characters or more) sends nothing: every operation answers false, logged.

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

#include "net/webapi/BaseWebApi.hpp"

namespace NetLayer::Logic {

enum class Logintype { VISITOR = 0, MOBLILE = 1, FACEBOOK = 2, TWITTER = 3, GOOGLE = 4, INSTAGRAM = 5, IOS = 6 };

struct AccountBody {
  AccountBody() = default;
  AccountBody(Logintype type, std::string visitorId, std::string openId, std::string userName)
      : logintype(type), visitor_id(std::move(visitorId)), open_id(std::move(openId)),
        open_connect_user_name(std::move(userName)) {}
  Logintype logintype = Logintype::VISITOR;
  std::string visitor_id;
  std::string open_id;
  std::string open_connect_user_name;
};

struct AccountCfg {
  explicit AccountCfg(const Network::Config::ServerPrefixCfg& row) : m_table(row) {}
  const std::string& Prefix() const { return m_table.prefix; }
  const std::string& clientId() const { return m_table.apiKey; }
  const std::string& clientSecret() const { return m_table.apiSecret; }
  const std::string& encryptKey() const { return m_table.desKey; }
  const std::string& signKey() const { return m_table.signKey; }
  Network::Config::ServerPrefixCfg m_table;
};

struct AccountResponse {
  std::optional<WebResponse> srcResponse;
  bool bOk = false;
  long status = 0;           // HTTP status; 0 without an answer
  std::string errorCode;     // "error_result.error_code" as sent
  nlohmann::json data;       // the parsed answer when bOk
  nlohmann::json answer;     // the parsed answer in any case (null when unreadable)
};

class AccountWebApi : public BaseWebApi {
 public:
  static constexpr float kTimeOut = 120;

  explicit AccountWebApi(AccountCfg cfg);

  std::string Prefix() override { return m_cfg.Prefix(); }
  std::string ApiKey() override { return m_cfg.clientId(); }
  std::string SignHeader() override { return "X-Signature"; }
  std::string SignKey() override { return m_cfg.signKey(); }
  // The 8 key bytes read from the row's Base64 key text; throws WebApiError for an unusable one.
  std::string DesKey() override;
  const std::string& DesKeyStr() const { return m_cfg.encryptKey(); }
  float TimeOut() override { return kTimeOut; }

  void PrepareBuilder(RequestBuilder& builder) override;
  // The device description with "dtype": 1, as plain JSON text; made once.
  const std::string& DeviceInfo() override;

  // By type: visitor, Facebook or Google, Apple. Any other type is refused: logged, false.
  Engine::Promise<bool> Login(const AccountBody& body, bool bIndicator);
  Engine::Promise<bool> LoginVisitor(bool bIndicator);
  Engine::Promise<bool> LoginOtherType(AccountBody body);
  Engine::Promise<bool> LoginApple(AccountBody body);
  Engine::Promise<bool> RefreshToken(bool bIndicator);

  // The "did" of the device description ("" when it has none).
  std::string getDeviceId();
  // Stores a token answer ({"access_token", "expired_in", "refresh_token"}) as the account token.
  void ParseToken(const nlohmann::json& token);
  void OnLogout() {
    if (onLogout) onLogout();
  }

  static std::string GetBasicAuthHeader(const std::string& clientId, const std::string& clientSecret);
  // Reads an answer: decrypted when it says "X-Crypto", parsed, the error code judged; a failed code
  // is reported to the statistics as "marlcove_error".
  AccountResponse HandleResp(const RequestBuilder& builder, const WebResponse& response);

  long loginErrorCode = 0;
  std::function<void()> onLogout;
  bool hasBindOther = true;
  bool hasBindApple = true;

 private:
  Engine::Promise<AccountResponse> Post(const std::string& path, nlohmann::json members, bool bIndicator);
  void SignInOutside(const std::string& path, const char* idMember, AccountBody body, Engine::Promise<bool> result,
                     bool apple);

  AccountCfg m_cfg;
  std::optional<std::string> m_desKey;
  std::optional<Engine::Promise<bool>> mOtherLoginResult;
  std::optional<Engine::Promise<bool>> mAppleLoginResult;
};

}  // namespace NetLayer::Logic
