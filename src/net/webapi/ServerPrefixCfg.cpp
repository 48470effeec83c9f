/*
 * Copies the server rows from the settings into the table registry and looks them up there.
 * InstallServerRows checks each entry, rebuilds it from known members and registers the whole
 * table in one call, so it has to run before FindServerRow can find a row.
 */
#include "net/webapi/ServerPrefixCfg.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/ConfigMgr.hpp"

namespace Network::Config {
namespace {

// A text member added to the row class must be named here too, or it is dropped when the row is
// rebuilt.
constexpr const char* kStringMembers[] = {"prefix", "apiKey", "apiSecret", "desKey", "signKey"};

}  // namespace

int InstallServerRows(std::optional<std::string> prefix) {
  const nlohmann::json* rows = Engine::Settings::Instance().Find("servers");
  nlohmann::json table = nlohmann::json::array();
  if (!rows || !rows->is_array()) {
    Engine::Log::Error("servers: the settings have no \"servers\" array; no server can be reached");
  } else {
    // The registry logs rejected JSON verbatim, and these rows carry secrets: only rows checked here
    // are handed to it, rebuilt from the members it knows, so it never has a reason to log them.
    for (size_t i = 0; i < rows->size(); ++i) {
      const nlohmann::json& row = (*rows)[i];
      if (!row.is_object() || !row.contains("key") || !row["key"].is_number_integer()) {
        Engine::Log::Error("servers: entry {} has no integer \"key\"; left out", i);
        continue;
      }
      // Read wider than int, so that a key such as 2147483648 is rejected instead of wrapping.
      long long key = row["key"].get<long long>();
      if (key < INT32_MIN || key > INT32_MAX) {
        Engine::Log::Error("servers: entry {} has a key out of range; left out", i);
        continue;
      }
      nlohmann::json clean = nlohmann::json::object();
      clean["key"] = key;
      bool ok = true;
      for (const char* member : kStringMembers) {
        auto it = row.find(member);
        if (it == row.end() || it->is_null()) {
          // A missing or null member does not reject the row, as not each server needs all the
          // keys.
          clean[member] = "";
        } else if (it->is_string()) {
          clean[member] = *it;
        } else {
          Engine::Log::Error("servers: entry {} (key {}) has a non-text \"{}\"; left out", i, key, member);
          ok = false;
          break;
        }
      }
      if (!ok) continue;
      // Applied after the checks: an entry whose own prefix is not text is left out even when a
      // replacement is given.
      if (prefix) clean["prefix"] = *prefix;
      table.push_back(std::move(clean));
    }
  }
  // Runs with an empty table too, in which case the result is 0.
  Common::GameCore::ConfigMgr::Instance().InitCoinfig<ServerPrefixCfg>(table.dump());
  return static_cast<int>(table.size());
}

const ServerPrefixCfg* FindServerRow(int key) {
  return Common::GameCore::ConfigMgr::Instance().GetConfig<ServerPrefixCfg>(key);
}

}  // namespace Network::Config
