#pragma once
// The one place that turns numbers, dates and durations into display text. Patterns and format
// strings are .NET's composite formatting, because that is what the game's texts and tables are
// written in:
//
//   Format("{0:#,0.##}", 1234.5)        -> "1,234.5"
//   Format("{0:D2}:{1:D2}", 4, 5)       -> "04:05"
//   Format("{0,6:N0}|{1,-4}|", 12345, "ab") -> "12,345|ab  |"
//   Format("{0:yyyy'-'MM'-'dd}", date)  -> "2024-03-07"
//   Format("{{{0}}}", 7)                -> "{7}"
//
// Supported format strings:
//  - integers (int32, int64, uint64, BigInt) and floating point (float, double): standard "D", "E",
//    "F", "G", "N", "P", "R", "X" with an optional precision (D and X for integers only), and custom
//    patterns with 0 # . , % ‰ E+0 e-0 \x 'literal' "literal" and up to three ;-sections;
//  - Engine::DateTime: standard "d D f F g G M m O o R r s t T u U Y y" and custom patterns
//    (d..dddd f..fffffff F..FFFFFFF g h hh H HH K m mm M..MMMM s ss t tt y..yyyyy z zz zzz : /
//    'literal' "literal" \x %x);
//  - TimeSpan: "c" "g" "G" and custom patterns (d..dddddddd h hh m mm s ss f.. F.. literals quoted);
//  - strings, bool ("True"/"False") and char ignore the format, as in .NET.
//
// Rounding. Doubles are first reduced to 15 significant digits, floats to 7 (so 1.005 reads as
// 1.00500000000000 and 1234.567f as 1234.567), then rounded half away from zero at the requested
// place: 1.005 "0.##" -> 1.01, 2.5 "F0" -> 3, 0.125 "F2" -> 0.13, -2.5 "F0" -> -3. The same rule holds
// for standard and custom formats alike. "G" without precision means 15 (double) / 7 (float)
// significant digits; "R" gives the shortest text that reads back to the same value. Integers are
// exact; a scaling comma ("#,0,") or "P" on an integer rounds the same way.
//
// Negative zero. A value whose shown digits are all zero is written without a sign: -0.0 -> "0",
// -0.004 "0.##" -> "0", -0.004 "F2" -> "0.00".
//
// Errors. A malformed pattern ("{0", "{x}", a lone "}"), an index without argument ("{5}" with one
// argument) or a format string the argument type rejects ("D2" on a double, an unknown standard
// letter) never throws: the faulty item is copied to the output as it stands, the rest is formatted,
// and one error naming the pattern is logged.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math/BigInt.hpp"
#include "engine/time/DateTime.hpp"
#include "framework/text/Culture.hpp"
#include "framework/text/TimeSpan.hpp"

namespace Common::Text {

// One argument of Format. Holds references (strings, BigInt) only for the duration of the call.
class FormatArg {
 public:
  enum class Kind { Int32, Int64, UInt64, Float, Double, Bool, Char, String, BigInt, DateTime, TimeSpan };

  // Implicit on purpose: Format's arguments and FormatArgs lists convert from plain values.

  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) {
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      kind_ = Kind::Int32;
      i_ = v;
    } else if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int64;
      i_ = v;
    } else if constexpr (sizeof(T) < 4) {
      kind_ = Kind::Int32;
      i_ = v;
    } else {
      // uint32 goes here too: it has no 32-bit signed home, and hex of it must not sign-extend.
      kind_ = Kind::UInt64;
      u_ = v;
    }
  }
  FormatArg(bool v) : kind_(Kind::Bool), i_(v) {}
  FormatArg(char v) : kind_(Kind::Char), c_(v) {}
  FormatArg(float v) : kind_(Kind::Float), f_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char* v) : kind_(Kind::String), s_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::String), s_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::String), s_(v) {}
  FormatArg(const Engine::BigInt& v) : kind_(Kind::BigInt), big_(&v) {}
  FormatArg(Engine::DateTime v) : kind_(Kind::DateTime), i_(v.Ticks()) {}
  FormatArg(TimeSpan v) : kind_(Kind::TimeSpan), i_(v.Ticks()) {}

  Kind kind() const { return kind_; }
  int64_t AsInt64() const { return i_; }  // Int32, Int64, Bool, DateTime ticks, TimeSpan ticks
  uint64_t AsUInt64() const { return u_; }
  float AsFloat() const { return f_; }
  double AsDouble() const { return d_; }
  char AsChar() const { return c_; }
  std::string_view AsString() const { return s_; }
  const Engine::BigInt& AsBigInt() const { return *big_; }

 private:
  Kind kind_;
  union {
    int64_t i_;
    uint64_t u_;
    float f_;
    double d_;
    char c_;
    const Engine::BigInt* big_;
  };
  std::string_view s_;
};

// Composite formatting over an argument list of any length (language texts with a runtime count).
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args,
                       const Culture& culture = CurrentCulture());

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(pattern, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(pattern, list);
  }
}

template <typename... Args>
std::string Format(const Culture& culture, std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(pattern, {}, culture);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(pattern, list, culture);
  }
}

// One value with one format string, as value.ToString(format) does: FormatValue(3, "D2") -> "03".
// An empty format is the type's default ("G" for numbers and dates, "c" for spans). A rejected
// format logs an error and gives the default text.
std::string FormatValue(const FormatArg& value, std::string_view format = {}, const Culture& culture = CurrentCulture());

// The same, appending to `out`; false (and nothing appended) when the format is rejected, with the
// reason in `error` when given. Nothing is logged.
bool TryAppendValue(std::string& out, const FormatArg& value, std::string_view format, const Culture& culture,
                    std::string* error = nullptr);

// Integer digits with the culture's group separators and negative sign, the fast path of "#,0" and
// "N0": AppendGrouped(out, "-1234567") appends "-1,234,567". `decimalText` must be an optional '-'
// followed by digits without leading zeros.
void AppendGrouped(std::string& out, std::string_view decimalText, const Culture& culture = CurrentCulture());

}  // namespace Common::Text
