#pragma once
// The network library's stored values: a thin pass-through to the framework's preference store plus
// its two token records. The game stores no tokens; the account clients that do are not part of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Singleton.hpp"

namespace NetLayer::Store {

struct GameToken {
  std::string token;
  double tokenExpireAt = 0;
};

struct AccountToken {
  std::string access_token;
  int64_t tokenExpire = 0;
  std::string refresh_token;
  std::string did;
};

class NetLayerPrefs : public Engine::Singleton<NetLayerPrefs> {
 public:
  static constexpr std::string_view kGameTokenKey = "_game_token";
  static constexpr std::string_view kAccountTokenKey = "_account_token";

  void SetLong(std::string_view key, int64_t value);
  int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
  void SetInt(std::string_view key, int32_t value);
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  void SetBool(std::string_view key, bool value);
  bool GetBool(std::string_view key, bool defaultValue = false);
  void SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view defaultValue = "");
  void DeleteKey(std::string_view key);
  void CleanRecord();
  void SaveRecord();

  // The stored JSON texts ("" when none).
  std::string GameToken();
  void SetGameToken(std::string_view json);
  std::string AccountToken();
  void SetAccountToken(std::string_view json);

  // The parsed records; nullopt when nothing is stored or the stored text is damaged (logged).
  std::optional<Store::GameToken> CurrentGameToken();
  void SetCurrentGameToken(const Store::GameToken& token);
  std::optional<Store::AccountToken> CurrentAccountToken();
  void SetCurrentAccountToken(const Store::AccountToken& token);

  bool HasLogin();
  void ClearGameToken();
  void ClearAccountToken();

 private:
  friend class Engine::Singleton<NetLayerPrefs>;
  NetLayerPrefs() = default;
};

}  // namespace NetLayer::Store
