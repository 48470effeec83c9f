#pragma once
// Tolerant readers of a parsed JSON object: a missing member or one of another type gives the
// reader's neutral value instead of an error.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NetLayer {

class JsonHelper {
 public:
  // An integer member (0 otherwise; a value outside int32 also counts as not an int).
  static int32_t optInt(const nlohmann::json& dict, std::string_view key);
  static bool optBoolean(const nlohmann::json& dict, std::string_view key);
  // A floating or integer member as double (0 otherwise).
  static double optDouble(const nlohmann::json& dict, std::string_view key);
  // The member's text (a number's digits or a string) read as int64; 0 when missing or not a number.
  static int64_t optLong(const nlohmann::json& dict, std::string_view key);
  // A string member; nullopt for a missing member or one of another type.
  static std::optional<std::string> optString(const nlohmann::json& dict, std::string_view key);
  // nullopt when missing; a string member as its text, any other member as its JSON text.
  static std::optional<std::string> getJson(const nlohmann::json& dict, std::string_view key);
  // The node mapped onto T (through nlohmann's from_json); nullopt when it does not fit.
  template <class T>
  static std::optional<T> ToObject(const nlohmann::json& dict) {
    try {
      return dict.get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }

 private:
  static const nlohmann::json* Member(const nlohmann::json& dict, std::string_view key);
};

}  // namespace NetLayer
