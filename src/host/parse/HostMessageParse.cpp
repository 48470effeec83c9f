/*
 * Reads host payloads strictly, without exceptions: text that does not fit gives nullopt.
 */
#include "host/parse/HostMessageParse.hpp"

#include <charconv>

namespace Pasture::Host::Parse {

std::optional<int32_t> Int(std::string_view text) {
  int32_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<Answer> Response(std::string_view msg) {
  // Only the first colon splits: "103:a:b" gives key 103 and text "a:b". That text is a view into
  // `msg` and lives no longer than its characters.
  const size_t colon = msg.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<int32_t> key = Int(msg.substr(0, colon));
  if (!key) return std::nullopt;
  return Answer{*key, msg.substr(colon + 1)};
}

}  // namespace Pasture::Host::Parse
