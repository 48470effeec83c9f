/*
 * Expands a format string in one pass from left to right; each turn of the loop consumes a literal
 * character, a doubled brace or one whole item. The first malformed spot ends the pass with an
 * error that gives its byte offset, and the text built so far is dropped. Arguments are copied in
 * as they are, so braces inside them are not read again.
 */
#include "framework/config/CompositeFormat.hpp"

#include <fmt/format.h>

#include <cstddef>

#include "framework/config/TableCodec.hpp"

namespace Common::GameCore {
namespace {

// .NET refuses wider items too; it also keeps a hostile message from asking for gigabytes.
constexpr long kMaxWidth = 1'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Engine::Result<std::string> FormatComposite(std::string_view format, const std::vector<std::string>& args) {
  auto fail = [](std::string why) -> Engine::Result<std::string> { return Engine::Fail(std::move(why)); };
  std::string out;
  out.reserve(format.size());
  const std::size_t n = format.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      return fail(fmt::format("unmatched '}}' at {}", i));
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    // "{{0}}" comes out as "{0}": the pair is taken here before an item can start, and the 0 is
    // then plain text.
    if (i + 1 < n && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const std::size_t itemStart = i++;
    if (i >= n || !IsDigit(format[i])) return fail(fmt::format("format item at {} has no index", itemStart));
    std::size_t index = 0;
    while (i < n && IsDigit(format[i])) {
      index = index * 10 + static_cast<std::size_t>(format[i] - '0');
      // Tested after each digit, so the value never passes 10,000,009 and a long run of digits
      // cannot overflow.
      if (index > kMaxWidth) return fail(fmt::format("format item at {} has an index out of range", itemStart));
      ++i;
    }
    while (i < n && format[i] == ' ') ++i;
    long width = 0;
    bool leftAlign = false;
    if (i < n && format[i] == ',') {
      ++i;
      while (i < n && format[i] == ' ') ++i;
      if (i < n && format[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (i >= n || !IsDigit(format[i])) return fail(fmt::format("format item at {} has a bad alignment", itemStart));
      while (i < n && IsDigit(format[i])) {
        width = width * 10 + (format[i] - '0');
        if (width > kMaxWidth) return fail(fmt::format("format item at {} is too wide", itemStart));
        ++i;
      }
      while (i < n && format[i] == ' ') ++i;
    }
    if (i < n && format[i] == ':') {
      ++i;
      while (i < n && format[i] != '}') {
        if (format[i] == '{') return fail(fmt::format("format item at {} has '{{' in its format", itemStart));
        ++i;
      }
    }
    if (i >= n || format[i] != '}') return fail(fmt::format("format item at {} is not closed", itemStart));
    ++i;
    if (index >= args.size()) {
      return fail(fmt::format("format item at {} wants argument {} of {}", itemStart, index, args.size()));
    }
    const std::string& arg = args[index];
    // In UTF-8 "é" has two bytes but it is one UTF-16 unit, so it uses up one place of the width.
    // Without a unit count the bytes are counted instead.
    const std::size_t units = TableCodec::Utf16Length(arg).value_or(arg.size());
    // Compared before subtracting because the sizes are unsigned: "{0,6}" with "42" pads 4, while
    // "{0,2}" with "12345" pads 0 and keeps the whole text.
    const std::size_t pad = static_cast<std::size_t>(width) > units ? static_cast<std::size_t>(width) - units : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += arg;
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

}  // namespace Common::GameCore
