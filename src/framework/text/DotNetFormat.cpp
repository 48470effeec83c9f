/*
 * Expands composite patterns in one walk from left to right: literal runs are copied, doubled
 * braces collapse to one, and an item is parsed into index, width and format before its argument
 * is turned into text. All three public functions reach the per-type formatters through one
 * dispatch on the argument's kind. They differ in how they treat a rejected format: one copies the
 * item as written, one hands the reason back, and one logs it and falls back to the default text.
 */
#include "framework/text/DotNetFormat.hpp"

#include <string>
#include <string_view>

#include "engine/log/Log.hpp"
#include "framework/text/FormatDetail.hpp"

namespace Common::Text {
namespace {

// .NET's own limits for an item's index and width; they also keep a hostile text from asking for
// gigabytes of padding.
constexpr size_t kMaxIndex = 1'000'000;
constexpr size_t kMaxWidth = 1'000'000;
constexpr size_t kLoggedPatternChars = 200;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Widths count UTF-16 code units, as .NET's do: one per code point, two above U+FFFF.
size_t Utf16Length(std::string_view s) {
  // Continuation bytes (10xxxxxx) are not counted, and a lead byte from 0xF0 up starts a four-byte
  // character, which counts twice: "é" gives 1 and U+1F600 gives 2.
  size_t n = 0;
  for (unsigned char b : s) {
    if ((b & 0xC0) != 0x80) ++n;
    if (b >= 0xF0) ++n;
  }
  return n;
}

bool AppendValue(std::string& out, const FormatArg& v, std::string_view format, const Culture& c,
                 std::string& error) {
  switch (v.kind()) {
    case FormatArg::Kind::String: out += v.AsString(); return true;
    case FormatArg::Kind::Char: out.push_back(v.AsChar()); return true;
    case FormatArg::Kind::Bool: out += v.AsInt64() != 0 ? "True" : "False"; return true;
    case FormatArg::Kind::DateTime: return Detail::AppendDateTime(out, Engine::DateTime(v.AsInt64()), format, c, error);
    case FormatArg::Kind::TimeSpan: return Detail::AppendTimeSpan(out, TimeSpan(v.AsInt64()), format, c, error);
    default: return Detail::AppendNumber(out, v, format, c, error);
  }
}

void SkipSpaces(std::string_view p, size_t& i) {
  while (i < p.size() && p[i] == ' ') ++i;
}

// Reads decimal digits at p[i]; false when there are none or the value reaches `limit`.
bool ReadNumber(std::string_view p, size_t& i, size_t limit, size_t& value) {
  if (i >= p.size() || !IsDigit(p[i])) return false;
  value = 0;
  while (i < p.size() && IsDigit(p[i])) {
    value = value * 10 + static_cast<size_t>(p[i] - '0');
    // Tested after each digit, so value is below the limit before the next multiplication and a
    // long run of digits cannot overflow.
    if (value >= limit) return false;
    ++i;
  }
  return true;
}

}  // namespace

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args, const Culture& culture) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::string firstError;
  // Only the first fault is kept, so a pattern with several gives one log line.
  auto note = [&](std::string why) {
    if (firstError.empty()) firstError = std::move(why);
  };
  std::string value;
  std::string error;
  const size_t n = pattern.size();
  size_t i = 0;
  while (i < n) {
    const char c = pattern[i];
    if (c != '{' && c != '}') {
      size_t next = pattern.find_first_of("{}", i);
      if (next == std::string_view::npos) next = n;
      out.append(pattern.substr(i, next - i));
      i = next;
      continue;
    }
    // Doubles are taken before an item is tried, so "{{{0}}}" with 7 reads as "{{", then "{0}",
    // then "}}" and gives "{7}".
    if (i + 1 < n && pattern[i + 1] == c) {  // "{{" or "}}"
      out.push_back(c);
      i += 2;
      continue;
    }
    if (c == '}') {
      note(fmt::format("unmatched '}}' at {}", i));
      out.push_back('}');
      ++i;
      continue;
    }

    // A format item: {index[,width][:format]}
    const size_t start = i;
    // The faulty item is copied as it stands, through its closing brace if it has one.
    auto fail = [&](std::string why) {
      note(std::move(why));
      const size_t close = pattern.find('}', start + 1);
      // Without a closing brace the rest of the pattern is copied, which also ends the loop.
      const size_t end = close == std::string_view::npos ? n : close + 1;
      out.append(pattern.substr(start, end - start));
      i = end;
    };
    ++i;
    size_t index = 0;
    if (!ReadNumber(pattern, i, kMaxIndex, index)) {
      fail(fmt::format("format item at {} has no valid index", start));
      continue;
    }
    SkipSpaces(pattern, i);
    size_t width = 0;
    bool leftAlign = false;
    if (i < n && pattern[i] == ',') {
      ++i;
      SkipSpaces(pattern, i);
      if (i < n && pattern[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (!ReadNumber(pattern, i, kMaxWidth, width)) {
        fail(fmt::format("format item at {} has no valid width", start));
        continue;
      }
      SkipSpaces(pattern, i);
    }
    std::string_view format;
    if (i < n && pattern[i] == ':') {
      ++i;
      // The format runs to the next brace of either kind; an opening one there makes the item
      // invalid, so a format cannot contain braces.
      const size_t close = pattern.find_first_of("{}", i);
      if (close == std::string_view::npos || pattern[close] == '{') {
        fail(fmt::format("format item at {} is not closed", start));
        continue;
      }
      format = pattern.substr(i, close - i);
      i = close;
    }
    if (i >= n || pattern[i] != '}') {
      fail(fmt::format("format item at {} is not closed", start));
      continue;
    }
    ++i;
    const std::string_view item = pattern.substr(start, i - start);
    if (index >= args.size()) {
      note(fmt::format("{} has no argument ({} given)", item, args.size()));
      out.append(item);
      continue;
    }
    // The value is built apart from the output because its length must be known before any padding
    // goes in front of it.
    value.clear();
    error.clear();
    if (!AppendValue(value, args[index], format, culture, error)) {
      note(fmt::format("{}: {}", item, error));
      out.append(item);
      continue;
    }
    // Width is a minimum and never cuts: "ab" in width 4 gets two spaces, before it or, with a
    // negative width, after it; a longer value is written whole.
    const size_t len = Utf16Length(value);
    if (width > len && !leftAlign) out.append(width - len, ' ');
    out += value;
    if (width > len && leftAlign) out.append(width - len, ' ');
  }
  if (!firstError.empty()) {
    Engine::Log::Error("Format: {} in \"{}{}\"", firstError, pattern.substr(0, kLoggedPatternChars),
                       pattern.size() > kLoggedPatternChars ? "..." : "");
  }
  return out;
}

bool TryAppendValue(std::string& out, const FormatArg& value, std::string_view format, const Culture& culture,
                    std::string* error) {
  // Built in a local string so that out stays untouched when the format is rejected.
  std::string text;
  std::string why;
  if (!AppendValue(text, value, format, culture, why)) {
    if (error) *error = std::move(why);
    return false;
  }
  out += text;
  return true;
}

std::string FormatValue(const FormatArg& value, std::string_view format, const Culture& culture) {
  std::string out;
  std::string error;
  if (AppendValue(out, value, format, culture, error)) return out;
  Engine::Log::Error("Format: format \"{}\" rejected: {}", format.substr(0, kLoggedPatternChars), error);
  // Drops whatever the failed attempt left before the value is written again with the empty
  // format, which stands for the type's default.
  out.clear();
  AppendValue(out, value, {}, culture, error);
  return out;
}

}  // namespace Common::Text
