/*
 * Turns culture-dependent number text into values by trimming it, taking at most one leading sign
 * and then requiring that the whole rest be consumed. The integer parsers share one scanner that
 * yields a sign and bare digits, which are then accumulated with range checks or handed to BigInt.
 * The floating-point parsers instead rewrite the text into a culture-free form and leave the
 * conversion to std::from_chars.
 */
#include "framework/text/DotNetParse.hpp"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace Common::Text {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsSpace(s.back()) || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

bool ConsumePrefix(std::string_view& s, std::string_view prefix) {
  // An empty prefix counts as no match; otherwise the digit loop in ParseFloating could go round
  // forever on a culture with an empty group separator.
  if (prefix.empty() || s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// A sign at the front: true when it was the negative one.
bool ConsumeSign(std::string_view& s, const Culture& c) {
  if (ConsumePrefix(s, c.negativeSign)) return true;
  ConsumePrefix(s, c.positiveSign);
  return false;
}

template <typename Float>
std::optional<Float> ParseFloating(std::string_view text, const Culture& c) {
  std::string_view s = Trim(text);
  // The symbols are compared before a sign is taken, since the negative infinity symbol may itself
  // begin with one.
  if (s == c.nanSymbol) return std::numeric_limits<Float>::quiet_NaN();
  if (s == c.positiveInfinitySymbol) return std::numeric_limits<Float>::infinity();
  if (s == c.negativeInfinitySymbol) return -std::numeric_limits<Float>::infinity();
  const bool negative = ConsumeSign(s, c);
  if (s == c.positiveInfinitySymbol) {
    return negative ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
  }
  // Rewritten into the plain form from_chars reads: digits '.' digits 'e' sign digits.
  std::string plain;
  plain.reserve(s.size() + 1);
  if (negative) plain.push_back('-');
  int intDigits = 0;
  int significantIntDigits = 0;
  // Group separators are dropped anywhere after the first digit, without checking group sizes, so
  // "1,2,34" reads as 1234.
  while (!s.empty()) {
    if (IsDigit(s.front())) {
      // Leading zeros are left out of this count, so "007" has one significant digit; it matters
      // only if the conversion goes out of range.
      if (significantIntDigits > 0 || s.front() != '0') ++significantIntDigits;
      plain.push_back(s.front());
      s.remove_prefix(1);
      ++intDigits;
    } else if (intDigits > 0 && ConsumePrefix(s, c.numberGroupSeparator)) {
    } else {
      break;
    }
  }
  int fracDigits = 0;
  int leadingFracZeros = 0;
  bool fracSignificant = false;
  if (ConsumePrefix(s, c.numberDecimalSeparator)) {
    plain.push_back('.');
    while (!s.empty() && IsDigit(s.front())) {
      if (s.front() != '0') fracSignificant = true;
      if (!fracSignificant) ++leadingFracZeros;
      plain.push_back(s.front());
      s.remove_prefix(1);
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  long exponent = 0;
  if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
    s.remove_prefix(1);
    const bool expNegative = ConsumeSign(s, c);
    if (s.empty() || !IsDigit(s.front())) return std::nullopt;
    plain.push_back('e');
    if (expNegative) plain.push_back('-');
    while (!s.empty() && IsDigit(s.front())) {
      plain.push_back(s.front());
      // Stops growing once it reaches a million, so a long exponent cannot overflow; plain still
      // gets all its digits.
      if (exponent < 1'000'000) exponent = exponent * 10 + (s.front() - '0');
      s.remove_prefix(1);
    }
    if (expNegative) exponent = -exponent;
  }
  if (!s.empty()) return std::nullopt;

  Float value{};
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // As a double, "1e400" has magnitude 1 + 400 = 401 and fails, while "0.001e-400" has -400 - 2 =
  // -402 and gives zero with the text's sign.
  if (r.ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the text decides between overflow and underflow.
    const long magnitude = significantIntDigits > 0 ? significantIntDigits + exponent : exponent - leadingFracZeros;
    if (magnitude > 0) return std::nullopt;
    return negative ? -Float(0) : Float(0);
  }
  if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return std::nullopt;
  return value;
}

template <typename Int>
std::optional<Int> ParseSigned(std::string_view text, const Culture& c) {
  auto scanned = ScanInteger(text, c);
  if (!scanned) return std::nullopt;
  // Accumulated as a negative number so the minimum value reads too.
  Int value = 0;
  for (char d : scanned->digits) {
    const Int digit = static_cast<Int>(d - '0');
    // For int32 with -214748364 so far, digit 8 gives the bound -214748364 and is accepted,
    // reaching the minimum; digit 9 gives -214748363 and is refused before the multiplication can
    // overflow.
    if (value < (std::numeric_limits<Int>::min() + digit) / 10) return std::nullopt;
    value = static_cast<Int>(value * 10 - digit);
  }
  if (!scanned->negative) {
    // The minimum has no positive counterpart, so "2147483648" without a minus sign fails as an
    // int32.
    if (value == std::numeric_limits<Int>::min()) return std::nullopt;
    value = static_cast<Int>(-value);
  }
  return value;
}

}  // namespace

std::optional<IntegerText> ScanInteger(std::string_view text, const Culture& culture) {
  std::string_view s = Trim(text);
  IntegerText out;
  out.negative = ConsumeSign(s, culture);
  if (s.empty()) return std::nullopt;
  for (char d : s) {
    if (!IsDigit(d)) return std::nullopt;
  }
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  // Zero carries no sign, so "-000" comes out as "0" and not negative.
  if (s == "0") out.negative = false;
  // A view into the caller's text, valid only as long as that text is.
  out.digits = s;
  return out;
}

std::optional<int32_t> ParseInt32(std::string_view text, const Culture& culture) {
  return ParseSigned<int32_t>(text, culture);
}

std::optional<int64_t> ParseInt64(std::string_view text, const Culture& culture) {
  return ParseSigned<int64_t>(text, culture);
}

std::optional<Engine::BigInt> ParseBigInteger(std::string_view text, const Culture& culture) {
  auto scanned = ScanInteger(text, culture);
  if (!scanned) return std::nullopt;
  auto value = Engine::BigInt::Parse(scanned->digits);
  if (value && scanned->negative) *value = -*value;
  return value;
}

std::optional<float> ParseSingle(std::string_view text, const Culture& culture) {
  return ParseFloating<float>(text, culture);
}

std::optional<double> ParseDouble(std::string_view text, const Culture& culture) {
  return ParseFloating<double>(text, culture);
}

}  // namespace Common::Text
