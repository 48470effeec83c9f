#pragma once
// The scrambling of the shipped data files. The file text, read as UTF-16 code units, has unit i
// XORed with unit (i mod n) of the key; the same operation scrambles and descrambles.
//
// With an ASCII key only the low 7 bits of a unit change, so every character stays in its aligned
// block of 128 code points (ASCII stays ASCII, a BMP character stays a BMP character of the same
// UTF-8 length, both halves of a surrogate pair stay valid halves). The transform therefore works in
// place on the UTF-8 bytes; no UTF-16 copy of a table is ever made.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.hpp"

namespace Common::GameCore::TableCodec {

// The length of a shipped table key.
inline constexpr std::size_t kKeyLength = 8;

// Whether `key` can scramble tables: exactly kKeyLength ASCII characters, none of them NUL.
bool IsTableKey(std::string_view key);

// The table key from the setting "tables.scrambleKey". A missing or malformed setting is logged
// (never its value) and gives nullopt.
std::optional<std::string> SettingsKey();

// Number of UTF-16 code units of UTF-8 text (a 4-byte sequence counts two); nullopt when the text
// is not valid UTF-8 (overlong forms, surrogates, values above U+10FFFF and cut sequences are
// rejected).
std::optional<std::size_t> Utf16Length(std::string_view utf8);

// Length of the valid UTF-8 sequence starting at `at` (1 to 4), or 0 when it is not valid there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Applies the XOR to UTF-8 text in place. `asciiKey` must be non-empty ASCII (any length). On invalid
// UTF-8 fails with the byte offset in the reason and leaves the text partly transformed: callers
// discard it.
Engine::Status ScrambleInPlace(std::string& text, std::string_view asciiKey);

// UTF-8 to UTF-16 and back; nullopt on invalid input (an unpaired surrogate cannot become UTF-8).
std::optional<std::u16string> ToUtf16(std::string_view utf8);
std::optional<std::string> ToUtf8(std::u16string_view utf16);

// The XOR with any key over UTF-16 code units. An empty key leaves the units as they are.
std::u16string Xor(std::u16string_view units, std::u16string_view key);

}  // namespace Common::GameCore::TableCodec
