/*
 * Signs a player in as a visitor or through Facebook, Google or Apple, refreshes the stored token,
 * and saves the token an accepted answer carries. The sign-ins and the refresh go through Post,
 * which marks the request blocking and has HandleResp turn the answer into an AccountResponse;
 * their continuations then choose between OnLogout and ParseToken. PrepareBuilder supplies the
 * headers and the device description. The key and the device text are worked out once and reused,
 * while the outside sign-ins share a promise and a finished flag per kind.
 */
#include "net/webapi/AccountWebApi.hpp"

#include <algorithm>
#include <cctype>

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "net/webapi/AppFace.hpp"
#include "net/webapi/HttpUtils.hpp"
#include "net/webapi/JsonHelper.hpp"
#include "net/webapi/NetLayerPrefs.hpp"

namespace NetLayer::Logic {

namespace {

constexpr const char* kVisitorPath = "/v3/visitor/login";
constexpr const char* kApplePath = "/v3/ios/login";
constexpr const char* kRefreshPath = "/v3/token/refresh";

// The second erase starts at base() of the last non-blank character, just behind it; a text of
// blanks only is already empty by then. The unsigned char parameter matters because isspace is
// undefined for negative values.
std::string Trimmed(std::string s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
  s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Null when there is no token; ParseToken takes that as nothing to store.
nlohmann::json TokenOf(const nlohmann::json& data) {
  auto it = data.is_object() ? data.find("token") : data.end();
  return it != data.end() ? *it : nlohmann::json();
}

// True only for an explicit boolean false. A missing member or one of another type does not count
// as a new registration.
bool SaysNotRegistered(const nlohmann::json& data) {
  if (!data.is_object()) return false;
  auto it = data.find("has_registered");
  return it != data.end() && it->is_boolean() && !it->get<bool>();
}

}  // namespace

AccountWebApi::AccountWebApi(AccountCfg cfg) : m_cfg(std::move(cfg)) {}

// Eleven Base64 characters carry 66 bits, enough for the 64 of the key, while ten carry only 60. A
// failure throws and caches nothing, so the next call tries again.
std::string AccountWebApi::DesKey() {
  if (!m_desKey) {
    // A key text shorter than 11 Base64 characters would leave zero bytes in the key.
    std::optional<std::string> key = m_cfg.encryptKey().size() >= 11
                                         ? HttpUtils::getDESKeyToBytesLength(m_cfg.encryptKey())
                                         : std::nullopt;
    if (!key) throw WebApiError("the account DES key is not 8 bytes of Base64");
    m_desKey = std::move(*key);
  }
  return *m_desKey;
}

// The host is asked only until one description has been accepted; later changes on its side are
// not seen. Text that does not parse yields a discarded value, which fails the object test and
// throws. An answer of "{}" becomes {"dtype":1}.
const std::string& AccountWebApi::DeviceInfo() {
  if (!m_deviceInfo) {
    nlohmann::ordered_json device = nlohmann::ordered_json::parse(AppFace::Instance().GetDevicesInfo(), nullptr, false);
    if (!device.is_object()) throw WebApiError("the device description is not a JSON object");
    device["dtype"] = 1;
    m_deviceInfo = device.dump();
  }
  return *m_deviceInfo;
}

std::string AccountWebApi::GetBasicAuthHeader(const std::string& clientId, const std::string& clientSecret) {
  return "Basic " + Engine::Crypto::Base64Encode(clientId + ":" + clientSecret);
}

// Run this once per builder: it leaves the body as a string, so a second pass would find no object
// and drop the request's own members.
void AccountWebApi::PrepareBuilder(RequestBuilder& builder) {
  DesKey();  // an unusable key stops the request here, before anything is built
  builder.SetRequestHeader("X-Crypto", "des");
  builder.SetRequestHeader("Authorization", GetBasicAuthHeader(m_cfg.clientId(), m_cfg.clientSecret()));
  nlohmann::ordered_json body;
  body["device"] = nlohmann::ordered_json::parse(DeviceInfo());
  const nlohmann::json& own = builder.Body();
  if (own.is_object()) {
    // Written after the device, so an own member called "device" would replace the description.
    for (auto it = own.begin(); it != own.end(); ++it) body[it.key()] = *it;
  }
  // Stored as finished text, which BodyText passes on unchanged. As a plain JSON object the
  // members would be sorted by name and lose their order.
  builder.SetBody(body.dump());
}

AccountResponse AccountWebApi::HandleResp(const RequestBuilder& builder, const WebResponse& response) {
  AccountResponse out;
  out.srcResponse = response;
  // Without an answer only srcResponse is filled in, and loginErrorCode keeps its earlier value.
  if (response.action != RespAction::TRUE || !response.request || !response.request->request) return out;
  const Engine::HttpRequest& platform = *response.request->request;
  out.status = platform.responseCode();
  loginErrorCode = out.status;
  std::string text(platform.text());
  // The header's presence decides, not its value. Text that cannot be decrypted becomes empty and
  // then simply fails to parse.
  if (platform.GetResponseHeader("X-Crypto")) {
    std::optional<std::string> plain = HttpUtils::DecryptString(text, DesKey());
    text = plain ? *plain : std::string();
  }
  nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  if (data.is_object()) {
    auto result = data.find("error_result");
    if (result != data.end() && result->is_object()) {
      auto code = result->find("error_code");
      if (code != result->end() && code->is_string()) out.errorCode = code->get<std::string>();
    }
  }
  // Case and outer blanks are ignored, so " success " counts as success.
  out.bOk = Upper(Trimmed(out.errorCode)) == "SUCCESS";
  // The answer is kept for refusals too, since LoginVisitor reads it either way; the copy has to
  // come before the move below.
  out.answer = data;
  if (out.bOk) out.data = std::move(data);
  if (out.errorCode != "SUCCESS") {
    std::string entrance = "Account_" + builder.Path();
    // Skips the 8 characters of "Account_": the path "/v3/visitor/login" gives
    // "Account_-v3-visitor-login".
    std::replace(entrance.begin() + 8, entrance.end(), '/', '-');
    AppFace::Instance().Upload("marlcove_error", entrance, out.errorCode, "", "");
  }
  return out;
}

// With the interrupt flag set, a network failure goes to the host's dialog, and a request given up
// there never resolves the promise. The callback holds a bare this, so this object must outlive
// its pending requests.
Engine::Promise<AccountResponse> AccountWebApi::Post(const std::string& path, nlohmann::json members, bool bIndicator) {
  RequestBuilder builder = RequestBuilder::Create(path, "POST");
  builder.SetSync(true).SetInterrupt(true).SetIndicator(bIndicator).SetBody(std::move(members));
  return Send<AccountResponse>(builder, [this](const RequestBuilder& b, const WebResponse& r) { return HandleResp(b, r); });
}

// The indicator choice reaches only the visitor sign-in; the others always ask for it. An
// unsupported type gets a promise already resolved with false.
Engine::Promise<bool> AccountWebApi::Login(const AccountBody& body, bool bIndicator) {
  switch (body.logintype) {
    case Logintype::VISITOR: return LoginVisitor(bIndicator);
    case Logintype::FACEBOOK:
    case Logintype::GOOGLE: return LoginOtherType(body);
    case Logintype::IOS: return LoginApple(body);
    default: break;
  }
  Engine::Log::Error("不支持的登录类型，请查看支持的登录Logintype");
  Engine::Promise<bool> refused;
  refused.Resolve(false);
  return refused;
}

Engine::Promise<bool> AccountWebApi::LoginVisitor(bool bIndicator) {
  return Post(kVisitorPath, nlohmann::json::object(), bIndicator).Then([this](const AccountResponse& r) {
    // A status other than 200 logs out; a refusal inside a 200 answer leaves the stored token
    // alone.
    if (r.status != 200) {
      OnLogout();
      return false;
    }
    if (SaysNotRegistered(r.answer)) AppFace::Instance().Upload("signUp", "VISITOR", r.bOk ? "True" : "False", "", "");
    if (r.bOk) ParseToken(TokenOf(r.data));
    return r.bOk;
  });
}

// Facebook and Google share one promise, renewed only after the last sign-in finished. If a
// request was given up, the flag stays false, so the next call sends a new request and its answer
// settles the promise still pending.
Engine::Promise<bool> AccountWebApi::LoginOtherType(AccountBody body) {
  if (!mOtherLoginResult || hasBindOther) {
    mOtherLoginResult = Engine::Promise<bool>();
    hasBindOther = false;
  }
  std::string name = body.logintype == Logintype::FACEBOOK ? "facebook" : "google";
  SignInOutside("/v3/" + name + "/login", "open_id", std::move(body), *mOtherLoginResult, false);
  return *mOtherLoginResult;
}

Engine::Promise<bool> AccountWebApi::LoginApple(AccountBody body) {
  if (!mAppleLoginResult || hasBindApple) {
    mAppleLoginResult = Engine::Promise<bool>();
    hasBindApple = false;
  }
  SignInOutside(kApplePath, "identity_id", std::move(body), *mAppleLoginResult, true);
  return *mAppleLoginResult;
}

// Takes at most two requests. With visitor_id "v1" and an identity already registered, the first
// answer stores nothing and a second request goes out without the visitor; its empty visitor_id
// then forces the branch that stores the token.
void AccountWebApi::SignInOutside(const std::string& path, const char* idMember, AccountBody body,
                                  Engine::Promise<bool> result, bool apple) {
  nlohmann::json members = nlohmann::json::object();
  members[idMember] = body.open_id;
  if (!apple) members["open_connect_user_name"] = body.open_connect_user_name;
  if (!body.visitor_id.empty()) members["visitor_id"] = body.visitor_id;
  Post(path, std::move(members), true).Then([this, path, idMember, body, result, apple](const AccountResponse& r) mutable {
    bool& finished = apple ? hasBindApple : hasBindOther;
    if (r.status != 200) {
      OnLogout();
      // Set before resolving, so a sign-in started from a continuation gets a new promise.
      finished = true;
      result.Resolve(false);
      return;
    }
    if (!r.bOk) {
      finished = true;
      result.Resolve(false);
      return;
    }
    const bool notRegistered = !JsonHelper::optBoolean(r.data, "has_registered");
    if (apple && notRegistered && !body.visitor_id.empty())
      AppFace::Instance().Upload("signUp", "IOS", r.bOk ? "True" : "False", "", "");
    if (notRegistered || body.visitor_id.empty()) {
      ParseToken(TokenOf(r.data));
      finished = true;
      result.Resolve(true);
      return;
    }
    // The identity is already an account of its own: sign in to it without the visitor.
    body.visitor_id.clear();
    SignInOutside(path, idMember, std::move(body), result, apple);
  });
}

// With no stored token an empty refresh_token is sent, leaving the verdict to the server.
Engine::Promise<bool> AccountWebApi::RefreshToken(bool bIndicator) {
  std::optional<Store::AccountToken> token = Store::NetLayerPrefs::Instance().CurrentAccountToken();
  nlohmann::json members = {{"refresh_token", token ? token->refresh_token : std::string()}};
  return Post(kRefreshPath, std::move(members), bIndicator).Then([this](const AccountResponse& r) {
    if (r.status != 200) {
      OnLogout();
      return false;
    }
    if (r.bOk) ParseToken(TokenOf(r.data));
    return r.bOk;
  });
}

std::string AccountWebApi::getDeviceId() {
  nlohmann::json device = nlohmann::json::parse(DeviceInfo(), nullptr, false);
  auto did = device.is_object() ? device.find("did") : device.end();
  return did != device.end() && did->is_string() ? did->get<std::string>() : std::string();
}

// Replaces the whole stored token; missing texts become empty.
void AccountWebApi::ParseToken(const nlohmann::json& token) {
  if (!token.is_object()) {
    Engine::Log::Warn("account: the sign-in answer holds no token");
    return;
  }
  Store::AccountToken stored;
  stored.did = getDeviceId();
  stored.access_token = JsonHelper::optString(token, "access_token").value_or("");
  stored.refresh_token = JsonHelper::optString(token, "refresh_token").value_or("");
  int64_t expiresIn = 0;
  if (auto it = token.find("expired_in"); it != token.end() && it->is_number_integer()) expiresIn = it->get<int64_t>();
  // A missing, non-integer or negative lifetime becomes 0, which expires at once; the upper bound
  // of ten years limits the product below.
  expiresIn = std::clamp<int64_t>(expiresIn, 0, int64_t{10} * 365 * 86400);
  // Counted on the local clock, so compare it with LocalNow ticks, not with UTC.
  stored.tokenExpire = Engine::Time::LocalNow().Ticks() + expiresIn * Engine::DateTime::TicksPerSecond;
  Store::NetLayerPrefs::Instance().SetCurrentAccountToken(stored);
}

}  // namespace NetLayer::Logic
