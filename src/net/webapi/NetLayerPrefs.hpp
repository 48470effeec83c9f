#pragma once
// The network library's stored values: a thin pass-through to the framework's preference store plus
// its two token records. The game stores no tokens; the account clients that do are not part of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Singleton.hpp"
#include "framework/store/PrefsPassThrough.hpp"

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

class NetLayerPrefs : public Engine::Singleton<NetLayerPrefs>, public Common::GameCore::PrefsPassThrough {
 public:
  static constexpr std::string_view kGameTokenKey = "_game_token";
  static constexpr std::string_view kAccountTokenKey = "_account_token";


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
