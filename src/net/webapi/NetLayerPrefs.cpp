/*
 * Keeps two token records as JSON text in the preference store, each under its own key, and
 * converts them to and from structs. Reading passes the text through ReadRecord, which accepts
 * only an object, then takes each member through Read with its own fallback. An empty text stands
 * for no record, so clearing writes one.
 */
#include "net/webapi/NetLayerPrefs.hpp"

#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"
#include "framework/store/CommonPrefsMgr.hpp"

namespace NetLayer::Store {
namespace {

// The stored record as a JSON object, or nullopt (logged when the text is there but unreadable; the
// text itself may hold a token, so it is not written to the log).
std::optional<nlohmann::json> ReadRecord(std::string_view key, const std::string& text) {
  if (text.empty()) return std::nullopt;
  // With exceptions off, unreadable text parses to a discarded value, which is no object either;
  // the one test below thus also covers valid JSON such as [] or 5.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Engine::Log::Warn("network store: {} is not a readable record; treated as absent", key);
    return std::nullopt;
  }
  return j;
}

// A missing member or one of the wrong type costs only itself, not the record. Numbers convert
// between kinds: 12.7 read as int64_t gives 12, while the string "12" gives the fallback.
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


std::string NetLayerPrefs::GameToken() { return GetString(kGameTokenKey); }
void NetLayerPrefs::SetGameToken(std::string_view json) { SetString(kGameTokenKey, json); }
std::string NetLayerPrefs::AccountToken() { return GetString(kAccountTokenKey); }
void NetLayerPrefs::SetAccountToken(std::string_view json) { SetString(kAccountTokenKey, json); }

// A stored {} still gives a record, with an empty token and expiry 0, so a caller must look at the
// members too.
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

// Tests only that text is stored; it neither parses the record nor compares its expiry time.
bool NetLayerPrefs::HasLogin() { return !GameToken().empty(); }
void NetLayerPrefs::ClearGameToken() { SetGameToken(""); }
void NetLayerPrefs::ClearAccountToken() { SetAccountToken(""); }

}  // namespace NetLayer::Store
