/*
 * Parses, trims, compares and escapes text received from a peer. Both number parsers go through
 * ParseDigits and report bad input as nullopt, so a caller can tell it from a real zero.
 */
#include "server/RequestText.hpp"

#include <cctype>
#include <charconv>

namespace Pasture::Server {
namespace {

template <class T>
std::optional<T> ParseDigits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Checked before from_chars, which would accept a leading minus for a signed type.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Catches overflow: 9223372036854775808 is all digits but does not fit int64_t.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, hence the casts to unsigned char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::optional<int64_t> ParseMillis(std::string_view text) { return ParseDigits<int64_t>(text); }

std::optional<size_t> ParseSize(std::string_view text, size_t limit) {
  std::optional<size_t> v = ParseDigits<size_t>(text);
  // The limit itself is accepted.
  if (!v || *v > limit) return std::nullopt;
  return v;
}

std::string EscapeForLog(std::string_view text, size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool cut = text.size() > maxBytes;
  // Cut before escaping, so the limit counts input bytes; the output can reach four times that
  // plus the dots.
  if (cut) text = text.substr(0, maxBytes);
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Doubled so that a backslash typed by the peer cannot pass for an escape written here.
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c > 0x7E) {
      out += "\\x";
      // High half first: a line feed, 0x0A, gives \x0A.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace Pasture::Server
