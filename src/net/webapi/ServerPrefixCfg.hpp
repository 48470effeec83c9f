#pragma once
// One server the network library talks to: its address and keys. The rows are installation settings
// ("servers" in the settings file), injected into the table registry at start-up, so no address or
// key lives in code. Row 1 is the network-time server, row 3 the remote-data server.

#include <optional>
#include <string>
#include <string_view>

#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace Network::Config {

class ServerPrefixCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(ServerPrefixCfg, "Network.Config.ServerPrefixCfg", key, prefix, apiKey, apiSecret, desKey, signKey)

  static constexpr int kNetworkTimeRow = 1;
  static constexpr int kRemoteDataRow = 3;
  // The account and lottery servers (AccountWebApi, LotteryWebApi); the game itself calls neither.
  static constexpr int kAccountRow = 7;
  static constexpr int kLotteryRow = 8;

  int Key() const override { return key; }
  // Scheme and host put in front of every request path.
  const std::string& Prefix() const { return prefix; }
  // The app's public key, sent with every signed request.
  const std::string& ApiKey() const { return apiKey; }
  // The HMAC secret of the request signature.
  const std::string& ApiSecret() const { return apiSecret; }
  // The DES key text; its first 8 bytes are the key.
  const std::string& DesKey() const { return desKey; }
  const std::string& SignKey() const { return signKey; }

  int key = 0;
  std::string prefix;
  std::string apiKey;
  std::string apiSecret;
  std::string desKey;
  std::string signKey;
};

// Reads the rows from the settings ("servers": an array of row objects) and registers them as the
// ServerPrefixCfg table. With `prefix`, every row's address is replaced by it (the embedded server or
// --server URL). A malformed settings entry is logged by its position only (it holds keys) and left
// out. Returns the number of rows registered.
int InstallServerRows(std::optional<std::string> prefix = std::nullopt);

// The row with `key` from the registry, or nullptr (logged by the registry).
const ServerPrefixCfg* FindServerRow(int key);

}  // namespace Network::Config
