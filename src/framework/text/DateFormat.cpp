// Date-time and duration formatting with .NET's standard letters and custom patterns.
//
// The engine's DateTime carries no zone, so "K" writes nothing, "z" forms write a zero offset and
// "U" (universal full) is "F" without a conversion.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/text/FormatDetail.hpp"

namespace Common::Text::Detail {
namespace {

constexpr int64_t kTicksPerSecond = Engine::DateTime::TicksPerSecond;

// Length of the run of equal characters starting at i, which must be inside f. The result is at
// least 1, so the pattern loops that advance by it make progress.
int RepeatCount(std::string_view f, size_t i) {
  const char c = f[i];
  size_t j = i;
  while (j < f.size() && f[j] == c) ++j;
  return static_cast<int>(j - i);
}

// Copies a quoted literal starting after the opening quote at f[i - 1]; false when it never closes.
bool AppendQuoted(std::string& out, std::string_view f, size_t& i, std::string& error) {
  const char quote = f[i - 1];
  std::string literal;
  while (i < f.size() && f[i] != quote) {
    if (f[i] == '\\' && i + 1 < f.size()) ++i;  // a backslash inside quotes escapes the next char
    literal.push_back(f[i++]);
  }
  if (i >= f.size()) {
    error = "unterminated quote in the date/time pattern";
    return false;
  }
  ++i;
  out += literal;
  return true;
}

// Byte count of a UTF-8 character, read from its first byte: 0xC3, which starts "é", gives 2. A
// stray continuation byte counts as 1.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A backslash at f[i] and the (UTF-8) character after it, appended as a literal; i moves past both.
bool AppendEscaped(std::string& out, std::string_view f, size_t& i, std::string& error) {
  if (i + 1 >= f.size()) {
    error = "pattern ends with a backslash";
    return false;
  }
  // The cap keeps a character cut short at the end of the pattern from moving i past the end.
  const size_t len = std::min(Utf8Length(static_cast<unsigned char>(f[i + 1])), f.size() - i - 1);
  out.append(f.substr(i + 1, len));
  i += 1 + len;
  return true;
}

// Seven fraction digits of the second, truncated to `count`; F-style drops trailing zeros.
void AppendFractionDigits(std::string& out, int64_t fractionTicks, int count, bool trim) {
  // The left zero padding must come before the cut: 500000 ticks become "0500000", so a count of 2
  // gives "05". count must not exceed 7, since resize would then append NUL characters; both
  // callers refuse longer runs.
  std::string digits;
  AppendPadded(digits, static_cast<uint64_t>(fractionTicks), 7);
  digits.resize(static_cast<size_t>(count));
  if (trim) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // "ss.FFF" on a whole second loses the point as well.
    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
  }
  out += digits;
}

// Walks the pattern one run of equal characters at a time. Cases that end in break advance by n at
// the bottom of the loop; quotes, '%' and escapes move i themselves and continue. On failure out
// may already hold part of the text, which is why AppendDateTime passes a scratch string.
bool AppendCustomDateTime(std::string& out, Engine::DateTime dt, std::string_view f, const Culture& c,
                          std::string& error) {
  const int year = dt.Year();
  const int month = dt.Month();
  const int day = dt.Day();
  const int hour = dt.Hour();
  int64_t fraction = dt.Ticks() % kTicksPerSecond;
  // Ticks below zero leave a negative remainder; adding one second makes it count forward, so -1
  // becomes kTicksPerSecond - 1.
  if (fraction < 0) fraction += kTicksPerSecond;
  size_t i = 0;
  while (i < f.size()) {
    const char ch = f[i];
    int n = RepeatCount(f, i);
    switch (ch) {
      case 'd':
        if (n <= 2) {
          AppendPadded(out, static_cast<uint64_t>(day), n);
        } else {
          const auto& names = n == 3 ? c.abbreviatedDayNames : c.dayNames;
          // The double remainder maps the weekday number into 0..6 even if it is negative: -1
          // gives 6, Saturday in the Sunday-first table.
          out += names[static_cast<size_t>((dt.DayOfWeek() % 7 + 7) % 7)];
        }
        break;
      case 'M':
        if (n <= 2) {
          AppendPadded(out, static_cast<uint64_t>(month), n);
        } else {
          const auto& names = n == 3 ? c.abbreviatedMonthNames : c.monthNames;
          out += names[static_cast<size_t>(month - 1)];
        }
        break;
      case 'y': {
        if (year < 0) out += c.negativeSign;
        const uint64_t y = static_cast<uint64_t>(std::abs(year));
        // One or two letters keep only the last two digits: 2005 gives "5" for "y" and "05" for
        // "yy". Longer runs print the whole year, padded to the run's length, so "yyyyy" gives
        // "02005".
        if (n <= 2) {
          AppendPadded(out, y % 100, n);
        } else {
          AppendPadded(out, y, n);
        }
        break;
      }
      case 'h': {
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        // Padding stops at two digits, but n still holds the whole run, so "hhhh" is consumed as
        // one field.
        AppendPadded(out, static_cast<uint64_t>(h12), std::min(n, 2));
        break;
      }
      case 'H': AppendPadded(out, static_cast<uint64_t>(hour), std::min(n, 2)); break;
      case 'm': AppendPadded(out, static_cast<uint64_t>(dt.Minute()), std::min(n, 2)); break;
      case 's': AppendPadded(out, static_cast<uint64_t>(dt.Second()), std::min(n, 2)); break;
      case 'f':
      case 'F':
        if (n > 7) {
          error = "more than seven fraction digits";
          return false;
        }
        AppendFractionDigits(out, fraction, n, ch == 'F');
        break;
      case 't': {
        const std::string& designator = hour < 12 ? c.amDesignator : c.pmDesignator;
        if (n == 1) {
          // Takes the first whole UTF-8 character, so a designator in another script is not cut
          // mid-character; the empty check protects the read of designator[0].
          if (!designator.empty()) out.append(designator, 0, Utf8Length(static_cast<unsigned char>(designator[0])));
        } else {
          out += designator;
        }
        break;
      }
      case 'g': out += "A.D."; break;
      case 'K': break;
      case 'z':
        out += c.positiveSign;
        out += n == 1 ? "0" : n == 2 ? "00" : "00:00";
        break;
      case ':':
        out += c.timeSeparator;
        // Back to one character, so "::" writes the separator twice.
        n = 1;
        break;
      case '/':
        out += c.dateSeparator;
        n = 1;
        break;
      case '\'':
      case '"': {
        size_t j = i + 1;
        if (!AppendQuoted(out, f, j, error)) return false;
        i = j;
        continue;
      }
      case '%': {
        // "%d": one specifier on its own (a one-letter format would be a standard one).
        if (i + 1 >= f.size() || f[i + 1] == '%') {
          error = "'%' must be followed by a format character";
          return false;
        }
        // Recursion goes one level deep, as a second '%' was refused above. Only one character is
        // taken: on day 5, "%dd" gives "55", one "5" from "%d" and another from the "d" left over.
        std::string single(1, f[i + 1]);
        if (!AppendCustomDateTime(out, dt, single, c, error)) return false;
        i += 2;
        continue;
      }
      case '\\':
        if (!AppendEscaped(out, f, i, error)) return false;
        continue;
      default:
        out.push_back(ch);
        // Literals are copied byte by byte; keeping the run length here would shrink "--" to one
        // dash.
        n = 1;
    }
    i += static_cast<size_t>(n);
  }
  return true;
}

// The standard letter's pattern and the culture to read it with (some forms are culture-neutral).
bool ExpandStandardDate(char letter, const Culture& c, std::string& pattern, const Culture*& culture) {
  // Patterns that come from the culture return directly and keep it; the fixed ones break out of
  // the switch to the invariant culture below.
  culture = &c;
  switch (letter) {
    case 'd': pattern = c.shortDatePattern; return true;
    case 'D': pattern = c.longDatePattern; return true;
    case 'f': pattern = c.longDatePattern + " " + c.shortTimePattern; return true;
    case 'F':
    case 'U': pattern = c.longDatePattern + " " + c.longTimePattern; return true;
    case 'g': pattern = c.shortDatePattern + " " + c.shortTimePattern; return true;
    case 'G': pattern = c.shortDatePattern + " " + c.longTimePattern; return true;
    case 'm':
    case 'M': pattern = c.monthDayPattern; return true;
    case 'y':
    case 'Y': pattern = c.yearMonthPattern; return true;
    case 't': pattern = c.shortTimePattern; return true;
    case 'T': pattern = c.longTimePattern; return true;
    case 'o':
    // Quoting makes the separators and the T literals, so ':' is copied as it stands instead of
    // going through timeSeparator.
    case 'O': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff"; break;
    case 'r':
    case 'R': pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"; break;
    case 's': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss"; break;
    case 'u': pattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"; break;
    default: return false;
  }
  culture = &Culture::Invariant();
  return true;
}

void AppendSigned(std::string& out, bool negative, const Culture& c) {
  if (negative) out += c.negativeSign;
}

// The same run-by-run walk as AppendCustomDateTime, on magnitudes. No sign is written: -90 seconds
// with "m\:ss" gives "1:30", the same text as 90 seconds.
bool AppendCustomTimeSpan(std::string& out, TimeSpan span, std::string_view f, std::string& error) {
  const int64_t ticks = span.Ticks();
  const uint64_t days = static_cast<uint64_t>(std::abs(static_cast<int64_t>(span.Days())));
  const uint64_t hours = static_cast<uint64_t>(std::abs(span.Hours()));
  const uint64_t minutes = static_cast<uint64_t>(std::abs(span.Minutes()));
  const uint64_t seconds = static_cast<uint64_t>(std::abs(span.Seconds()));
  const int64_t fraction = std::abs(ticks % TimeSpan::TicksPerSecond);
  size_t i = 0;
  while (i < f.size()) {
    const char ch = f[i];
    const int n = RepeatCount(f, i);
    auto tooLong = [&](int most) {
      if (n <= most) return false;
      error = fmt::format("'{}' repeated more than {} times in a time-span pattern", ch, most);
      return true;
    };
    switch (ch) {
      case 'd':
        if (tooLong(8)) return false;
        AppendPadded(out, days, n);
        break;
      case 'h':
        if (tooLong(2)) return false;
        AppendPadded(out, hours, n);
        break;
      case 'm':
        if (tooLong(2)) return false;
        AppendPadded(out, minutes, n);
        break;
      case 's':
        if (tooLong(2)) return false;
        AppendPadded(out, seconds, n);
        break;
      case 'f':
      case 'F':
        if (tooLong(7)) return false;
        AppendFractionDigits(out, fraction, n, ch == 'F');
        break;
      case '\'':
      case '"': {
        size_t j = i + 1;
        if (!AppendQuoted(out, f, j, error)) return false;
        i = j;
        continue;
      }
      case '%':
        if (i + 1 >= f.size() || f[i + 1] == '%') {
          error = "'%' must be followed by a format character";
          return false;
        }
        // A nested call on one character: "%h" is how a pattern asks for the hours alone, since
        // AppendTimeSpan looks up a lone "h" as a standard letter and refuses it.
        if (!AppendCustomTimeSpan(out, span, f.substr(i + 1, 1), error)) return false;
        i += 2;
        continue;
      case '\\':
        if (!AppendEscaped(out, f, i, error)) return false;
        continue;
      default:
        // Unlike date patterns, time-span patterns take no bare literals, not even ':'.
        error = fmt::format("'{}' must be quoted or escaped in a time-span pattern", ch);
        return false;
    }
    i += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// An empty format means 'G' and a single character is looked up as a standard letter, so "d" is
// the short date while the day number alone needs "%d". Two or more characters are a custom
// pattern.
bool AppendDateTime(std::string& out, Engine::DateTime value, std::string_view format, const Culture& culture,
                    std::string& error) {
  // Collects the text so that out stays as it was when the pattern fails halfway.
  std::string scratch;
  bool ok;
  if (format.size() <= 1) {
    std::string pattern;
    const Culture* patternCulture = nullptr;
    if (!ExpandStandardDate(format.empty() ? 'G' : format[0], culture, pattern, patternCulture)) {
      error = fmt::format("unknown date/time format '{}'", format);
      return false;
    }
    ok = AppendCustomDateTime(scratch, value, pattern, *patternCulture, error);
  } else {
    ok = AppendCustomDateTime(scratch, value, format, culture, error);
  }
  if (ok) out += scratch;
  return ok;
}

// Writes the standard forms directly and leaves longer formats to AppendCustomTimeSpan. With one
// day, 2:03:04 and half a second, 'c' gives "1.02:03:04.5000000", 'g' "1:2:03:04.5" and 'G'
// "1:02:03:04.5000000" when the culture's decimal separator is ".".
bool AppendTimeSpan(std::string& out, TimeSpan value, std::string_view format, const Culture& culture,
                    std::string& error) {
  const int64_t ticks = value.Ticks();
  const bool negative = ticks < 0;
  const uint64_t days = static_cast<uint64_t>(std::abs(static_cast<int64_t>(value.Days())));
  const uint64_t hours = static_cast<uint64_t>(std::abs(value.Hours()));
  const uint64_t minutes = static_cast<uint64_t>(std::abs(value.Minutes()));
  const uint64_t seconds = static_cast<uint64_t>(std::abs(value.Seconds()));
  const int64_t fraction = std::abs(ticks % TimeSpan::TicksPerSecond);
  // Empty means 'c'; 0 stands for two or more characters and falls to default.
  const char letter = format.size() == 1 ? format[0] : format.empty() ? 'c' : 0;
  std::string s;
  switch (letter) {
    case 'c':
    case 't':
    case 'T':
      // [-][d.]hh:mm:ss[.fffffff]
      AppendSigned(s, negative, Culture::Invariant());
      if (days > 0) {
        AppendPadded(s, days, 1);
        s.push_back('.');
      }
      AppendPadded(s, hours, 2);
      s.push_back(':');
      AppendPadded(s, minutes, 2);
      s.push_back(':');
      AppendPadded(s, seconds, 2);
      if (fraction != 0) {
        s.push_back('.');
        AppendPadded(s, static_cast<uint64_t>(fraction), 7);
      }
      break;
    case 'g':
      // [-][d:]h:mm:ss[.FFFFFFF]
      AppendSigned(s, negative, culture);
      if (days > 0) {
        AppendPadded(s, days, 1);
        s.push_back(':');
      }
      AppendPadded(s, hours, 1);
      s.push_back(':');
      AppendPadded(s, minutes, 2);
      s.push_back(':');
      AppendPadded(s, seconds, 2);
      if (fraction != 0) {
        s += culture.numberDecimalSeparator;
        std::string digits;
        // The fraction is not zero here, so the trimming loop meets a nonzero digit before the
        // string runs empty: 5000000 becomes "5".
        AppendPadded(digits, static_cast<uint64_t>(fraction), 7);
        while (digits.back() == '0') digits.pop_back();
        s += digits;
      }
      break;
    case 'G':
      // [-]d:hh:mm:ss.fffffff
      AppendSigned(s, negative, culture);
      // Days are written even when zero, so the number of fields is fixed.
      AppendPadded(s, days, 1);
      s.push_back(':');
      AppendPadded(s, hours, 2);
      s.push_back(':');
      AppendPadded(s, minutes, 2);
      s.push_back(':');
      AppendPadded(s, seconds, 2);
      s += culture.numberDecimalSeparator;
      AppendPadded(s, static_cast<uint64_t>(fraction), 7);
      break;
    default:
      if (format.size() == 1) {
        error = fmt::format("unknown time-span format '{}'", format);
        return false;
      }
      if (!AppendCustomTimeSpan(s, value, format, error)) return false;
  }
  // Reached only on success, so a refused format leaves out unchanged.
  out += s;
  return true;
}

}  // namespace Common::Text::Detail
