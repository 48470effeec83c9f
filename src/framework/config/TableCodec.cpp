#include "framework/config/TableCodec.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"

namespace Common::GameCore::TableCodec {
namespace {

constexpr std::string_view kKeySetting = "tables.scrambleKey";

// One decoded UTF-8 sequence: its code point and its length in bytes (0 = invalid).
struct Decoded {
  char32_t cp = 0;
  std::size_t length = 0;
};

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// An ASCII lead byte gives length 0 here, as does a stray continuation byte, and `i` must lie
// inside `s`. C0 and C1 are left out as leads since they could only encode values below 0x80 in
// two bytes.
Decoded DecodeMultibyte(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  const std::size_t left = s.size() - i;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || !IsContinuation(static_cast<unsigned char>(s[i + 1]))) return {};
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. The mask also clears the sign bits that a negative
    // char brings when it is widened.
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F)), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return {};
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if (!IsContinuation(b1) || !IsContinuation(b2)) return {};
    const char32_t cp = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
    // E0 80 80 has well-formed continuation bytes but decodes to 0, an overlong form; ED A0 80
    // gives 0xD800, a surrogate half, which UTF-8 may not carry.
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4) return {};
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    const auto b3 = static_cast<unsigned char>(s[i + 3]);
    if (!IsContinuation(b1) || !IsContinuation(b2) || !IsContinuation(b3)) return {};
    const char32_t cp = ((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
    if (cp < 0x10000 || cp > 0x10FFFF) return {};
    return {cp, 4};
  }
  return {};
}

// Writes `cp` over the `length` bytes at `out`; the caller guarantees the length matches.
void EncodeOver(char* out, char32_t cp, std::size_t length) {
  switch (length) {
    case 2:
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    case 3:
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    default:
      out[0] = static_cast<char>(0xF0 | (cp >> 18));
      out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[3] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  char buf[4];
  const std::size_t length = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  EncodeOver(buf, cp, length);
  out.append(buf, length);
}

}  // namespace

bool IsTableKey(std::string_view key) {
  if (key.size() != kKeyLength) return false;
  for (char c : key) {
    const auto b = static_cast<unsigned char>(c);
    // The cast above matters where char is signed: a byte such as 0xE9 would otherwise be negative
    // and slip past the upper bound.
    if (b == 0 || b >= 0x80) return false;
  }
  return true;
}

std::optional<std::string> SettingsKey() {
  auto key = Engine::Settings::Instance().String(kKeySetting);
  if (!key) {
    Engine::Log::Error("tables: the setting \"{}\" is missing; no table can be read", kKeySetting);
    return std::nullopt;
  }
  if (!IsTableKey(*key)) {
    Engine::Log::Error("tables: the setting \"{}\" must be {} ASCII characters; no table can be read", kKeySetting,
                       kKeyLength);
    return std::nullopt;
  }
  return key;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  return DecodeMultibyte(text, at).length;
}

std::optional<std::size_t> Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const Decoded d = DecodeMultibyte(utf8, i);
    if (d.length == 0) return std::nullopt;
    units += d.length == 4 ? 2 : 1;
    i += d.length;
  }
  return units;
}

Engine::Status ScrambleInPlace(std::string& text, std::string_view asciiKey) {
  if (asciiKey.empty()) return Engine::Fail("empty key");
  for (char c : asciiKey) {
    if (static_cast<unsigned char>(c) >= 0x80) return Engine::Fail("the key is not ASCII");
  }
  const std::size_t n = asciiKey.size();
  std::size_t k = 0;  // index of the key unit for the next code unit
  auto next = [&]() -> char32_t {
    const char32_t unit = static_cast<unsigned char>(asciiKey[k]);
    if (++k == n) k = 0;
    return unit;
  };
  char* data = text.data();
  const std::size_t size = text.size();
  // With a key of 8 units, a run of 8 ASCII bytes is 8 code units and leaves the key position where
  // it was: such runs are XORed a 64-bit word at a time with the key rotated to that position.
  std::uint64_t rotated[8] = {};
  const bool wordWise = n == 8;
  if (wordWise) {
    for (std::size_t r = 0; r < 8; ++r) {
      unsigned char bytes[8];
      for (std::size_t j = 0; j < 8; ++j) bytes[j] = static_cast<unsigned char>(asciiKey[(r + j) % 8]);
      std::memcpy(&rotated[r], bytes, 8);
    }
  }
  for (std::size_t i = 0; i < size;) {
    if (wordWise && size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        word ^= rotated[k];
        std::memcpy(data + i, &word, 8);
        i += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(data[i]);
    if (b < 0x80) {
      data[i] = static_cast<char>(b ^ static_cast<unsigned char>(next()));
      ++i;
      continue;
    }
    const Decoded d = DecodeMultibyte(text, i);
    if (d.length == 0) return Engine::Fail(fmt::format("invalid UTF-8 at byte {}", i));
    char32_t cp = d.cp;
    if (d.length < 4) {
      cp ^= next();
    } else {
      // Both halves of the surrogate pair take their own key unit.
      const char32_t v = cp - 0x10000;
      const char32_t high = (v >> 10) ^ next();
      const char32_t low = (v & 0x3FF) ^ next();
      cp = 0x10000 + ((high << 10) | low);
    }
    EncodeOver(data + i, cp, d.length);
    i += d.length;
  }
  return {};
}

std::optional<std::u16string> ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    const Decoded d = DecodeMultibyte(utf8, i);
    if (d.length == 0) return std::nullopt;
    if (d.cp < 0x10000) {
      out.push_back(static_cast<char16_t>(d.cp));
    } else {
      const char32_t v = d.cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (v & 0x3FF)));
    }
    i += d.length;
  }
  return out;
}

std::optional<std::string> ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) return std::nullopt;
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(u - 0xD800) << 10) | (utf16[i + 1] - 0xDC00));
      AppendUtf8(out, cp);
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return std::nullopt;
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::u16string Xor(std::u16string_view units, std::u16string_view key) {
  std::u16string out(units);
  if (key.empty()) return out;
  // Key units here may use all 16 bits, so the result can contain unpaired surrogates, which
  // ToUtf8 refuses.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(out[i] ^ key[i % key.size()]);
  return out;
}

}  // namespace Common::GameCore::TableCodec
