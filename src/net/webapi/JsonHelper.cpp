/*
 * Reads optional members from a JSON object without throwing on a missing key or a wrong type.
 * Each reader looks the key up through Member and falls back to zero, false or nullopt, so callers
 * of the number and boolean readers cannot tell a missing member from a real zero or false.
 */
#include "net/webapi/JsonHelper.hpp"

#include <charconv>
#include <limits>

namespace NetLayer {

// The pointer refers into dict, so it is valid only while dict lives unchanged. A member holding
// JSON null is found and returned.
const nlohmann::json* JsonHelper::Member(const nlohmann::json& dict, std::string_view key) {
  if (!dict.is_object()) return nullptr;
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &*it;
}

int32_t JsonHelper::optInt(const nlohmann::json& dict, std::string_view key) {
  const nlohmann::json* m = Member(dict, key);
  if (!m || !m->is_number_integer()) return 0;
  if (m->is_number_unsigned()) {
    auto v = m->get<uint64_t>();
    // Out-of-range values become 0 and are not clamped: 3000000000 gives 0. Unsigned values are
    // tested as uint64_t, because the largest would turn negative as int64_t.
    return v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? 0 : static_cast<int32_t>(v);
  }
  auto v = m->get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(v);
}

bool JsonHelper::optBoolean(const nlohmann::json& dict, std::string_view key) {
  const nlohmann::json* m = Member(dict, key);
  return m && m->is_boolean() && m->get<bool>();
}

double JsonHelper::optDouble(const nlohmann::json& dict, std::string_view key) {
  const nlohmann::json* m = Member(dict, key);
  return m && m->is_number() ? m->get<double>() : 0.0;
}

int64_t JsonHelper::optLong(const nlohmann::json& dict, std::string_view key) {
  const nlohmann::json* m = Member(dict, key);
  if (!m) return 0;
  std::string text;
  if (m->is_string()) {
    text = m->get<std::string>();
  } else if (m->is_number_integer()) {
    text = m->dump();
  } else {
    return 0;
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be one number: "-5" gives -5, while "12ab", " 7", an empty string and
  // values beyond int64_t give 0.
  return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

std::optional<std::string> JsonHelper::optString(const nlohmann::json& dict, std::string_view key) {
  const nlohmann::json* m = Member(dict, key);
  if (!m || !m->is_string()) return std::nullopt;
  return m->get<std::string>();
}

std::optional<std::string> JsonHelper::getJson(const nlohmann::json& dict, std::string_view key) {
  const nlohmann::json* m = Member(dict, key);
  if (!m) return std::nullopt;
  // Strings come back without JSON quotes; any other value is serialized, so a null member gives
  // the text "null".
  if (m->is_string()) return m->get<std::string>();
  return m->dump();
}

}  // namespace NetLayer
