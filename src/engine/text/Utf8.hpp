#pragma once
// Small UTF-8 helpers for every layer that handles text (layout, input fields, tables, stores, server
// answers, packs). Malformed bytes decode as U+FFFD, one byte at a time, so broken text still shows
// (and never reads out of bounds).

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

// Decodes the code point at `pos` and moves `pos` past it.
char32_t Next(std::string_view s, size_t& pos);
void Append(std::string& out, char32_t cp);
size_t CodePointCount(std::string_view s);
// The first `count` code points of `s`.
std::string Truncate(std::string_view s, size_t count);
// `s` without its last code point.
std::string DropLast(std::string_view s);
// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut off.
bool IsValid(std::string_view s);

}  // namespace Engine::Utf8
