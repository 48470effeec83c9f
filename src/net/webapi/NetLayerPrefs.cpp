#include "net/webapi/NetLayerPrefs.hpp"

#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"
#include "framework/store/CommonPrefsMgr.hpp"

namespace NetLayer::Store {
namespace {

Common::GameCore::CommonPrefsMgr& Prefs() { return Common::GameCore::CommonPrefsMgr::Instance(); }

// The stored record as a JSON object, or nullopt (logged when the text is there but unreadable; the
// text itself may hold a token, so it is not written to the log).
std::optional<nlohmann::json> ReadRecord(std::string_view key, const std::string& text) {
  if (text.empty()) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Engine::Log::Warn("network store: {} is not a readable record; treated as absent", key);
    return std::nullopt;
  }
  return j;
}

template <class V>
V Read(const nlohmann::json& j, const char* member, V fallback) {
  auto it = j.find(member);
  if (it == j.end()) return fallback;
  try {
    return it->get<V>();
  } catch (const nlohmann::json::exception&) {
    return fallback;
  }
}

}  // namespace

void NetLayerPrefs::SetLong(std::string_view key, int64_t value) { Prefs().SetLong(key, value); }
int64_t NetLayerPrefs::GetLong(std::string_view key, int64_t defaultValue) { return Prefs().GetLong(key, defaultValue); }
void NetLayerPrefs::SetInt(std::string_view key, int32_t value) { Prefs().SetInt(key, value); }
int32_t NetLayerPrefs::GetInt(std::string_view key, int32_t defaultValue) { return Prefs().GetInt(key, defaultValue); }
void NetLayerPrefs::SetBool(std::string_view key, bool value) { Prefs().SetBool(key, value); }
bool NetLayerPrefs::GetBool(std::string_view key, bool defaultValue) { return Prefs().GetBool(key, defaultValue); }
void NetLayerPrefs::SetFloat(std::string_view key, float value) { Prefs().SetFloat(key, value); }
float NetLayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Prefs().GetFloat(key, defaultValue); }
void NetLayerPrefs::SetString(std::string_view key, std::string_view value) { Prefs().SetString(key, value); }
std::string NetLayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Prefs().GetString(key, defaultValue);
}
void NetLayerPrefs::DeleteKey(std::string_view key) { Prefs().DeleteKey(key); }
void NetLayerPrefs::CleanRecord() { Prefs().CleanRecord(); }
void NetLayerPrefs::SaveRecord() { Prefs().SaveRecord(); }

std::string NetLayerPrefs::GameToken() { return GetString(kGameTokenKey); }
void NetLayerPrefs::SetGameToken(std::string_view json) { SetString(kGameTokenKey, json); }
std::string NetLayerPrefs::AccountToken() { return GetString(kAccountTokenKey); }
void NetLayerPrefs::SetAccountToken(std::string_view json) { SetString(kAccountTokenKey, json); }

std::optional<Store::GameToken> NetLayerPrefs::CurrentGameToken() {
  std::optional<nlohmann::json> j = ReadRecord(kGameTokenKey, GameToken());
  if (!j) return std::nullopt;
  Store::GameToken token;
  token.token = Read<std::string>(*j, "token", "");
  token.tokenExpireAt = Read<double>(*j, "tokenExpireAt", 0.0);
  return token;
}

void NetLayerPrefs::SetCurrentGameToken(const Store::GameToken& token) {
  nlohmann::ordered_json j;
  j["token"] = token.token;
  j["tokenExpireAt"] = token.tokenExpireAt;
  SetGameToken(j.dump());
}

std::optional<Store::AccountToken> NetLayerPrefs::CurrentAccountToken() {
  std::optional<nlohmann::json> j = ReadRecord(kAccountTokenKey, AccountToken());
  if (!j) return std::nullopt;
  Store::AccountToken token;
  token.access_token = Read<std::string>(*j, "access_token", "");
  token.tokenExpire = Read<int64_t>(*j, "tokenExpire", 0);
  token.refresh_token = Read<std::string>(*j, "refresh_token", "");
  token.did = Read<std::string>(*j, "did", "");
  return token;
}

void NetLayerPrefs::SetCurrentAccountToken(const Store::AccountToken& token) {
  nlohmann::ordered_json j;
  j["access_token"] = token.access_token;
  j["tokenExpire"] = token.tokenExpire;
  j["refresh_token"] = token.refresh_token;
  j["did"] = token.did;
  SetAccountToken(j.dump());
}

bool NetLayerPrefs::HasLogin() { return !GameToken().empty(); }
void NetLayerPrefs::ClearGameToken() { SetGameToken(""); }
void NetLayerPrefs::ClearAccountToken() { SetAccountToken(""); }

}  // namespace NetLayer::Store
