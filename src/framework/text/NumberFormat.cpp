// Numeric formatting: standard ("N2", "D2", "F1", "E", "G", "P0", "R", "X8") and custom ("#,0.##",
// "0.0;(0.0);zero", "0.00E+00") format strings over integers, BigInt and floating point.
//
// Every value is first turned into a decimal digit string with a scale (value = 0.d1d2d3... x 10^scale);
// the formatters only round and lay out those digits, so all argument types share one code path.

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "framework/text/FormatDetail.hpp"

namespace Common::Text::Detail {
namespace {

// ParseStandard rejects anything larger, which bounds the zeros a standard format can ask for.
constexpr int kMaxPrecision = 999;
constexpr int kDoubleDigits = 15;   // significant digits a double is shown with
// Seventeen significant digits are enough to identify any double, and nine any float, so "G" with
// a higher precision requests no more than these from the conversion.
constexpr int kDoubleMaxDigits = 17;
constexpr int kFloatDigits = 7;
constexpr int kFloatMaxDigits = 9;
constexpr std::string_view kPerMille = "\u2030";

struct Number {
  std::string digits;  // no leading or trailing zeros; empty for zero
  int scale = 0;
  bool negative = false;

  bool IsZero() const { return digits.empty(); }
  int Length() const { return static_cast<int>(digits.size()); }
  // Positions outside the stored digits read as '0'. This supplies the stripped trailing zeros
  // and, through negative positions, the zeros between the point and the first digit.
  char DigitAt(int pos) const { return pos >= 0 && pos < Length() ? digits[static_cast<size_t>(pos)] : '0'; }
};

void StripTrailingZeros(Number& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  if (n.digits.empty()) n.scale = 0;
}

void SetMagnitude(Number& n, std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  n.digits.assign(digits);
  // Taken before the trailing zeros go, because they still count as integer places: "1200" becomes
  // "12" with scale 4.
  n.scale = static_cast<int>(digits.size());
  StripTrailingZeros(n);
}

Number FromUnsigned(uint64_t magnitude, bool negative) {
  Number n;
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
  SetMagnitude(n, std::string_view(buf, static_cast<size_t>(end - buf)));
  n.negative = negative;
  return n;
}

Number FromInt64(int64_t v) {
  // Negated in unsigned arithmetic, since the lowest int64 has no positive int64 counterpart; it
  // yields 9223372036854775808 here.
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return FromUnsigned(magnitude, v < 0);
}

Number FromBigInt(const Engine::BigInt& v) {
  Number n;
  std::string text;
  v.AppendTo(text);
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  SetMagnitude(n, digits);
  n.negative = v.IsNegative();
  return n;
}

// `significant` <= 0 asks for the shortest digits that read back to the same value.
template <typename Float>
Number FromFloating(Float v, int significant) {
  // `v` must be finite, because the text below is read as digits and an exponent. AppendNumber
  // sends NaN and the infinities to AppendSpecial first.
  Number n;
  n.negative = std::signbit(v);
  if (v == 0) return n;
  char buf[64];
  const Float magnitude = std::fabs(v);
  // Scientific notation puts one digit before the point, hence `significant - 1` after it. At 15
  // digits 1.005 comes out as 1.00500000000000e+00, which drops the binary tail below 1.005 so
  // that later rounding sees a true 5.
  std::to_chars_result r = significant > 0
                               ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                               significant - 1)
                               : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  // "d[.ddd]e[+-]xx"
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  // from_chars accepts a leading '-' but not a '+'.
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  n.digits = std::move(digits);
  // The text has one digit before the point where Number has none: 1.2345e+03 is 0.12345 x 10^4.
  n.scale = exponent + 1;
  StripTrailingZeros(n);
  return n;
}

// Keeps `pos` digits and rounds half away from zero on the next one.
void RoundNumber(Number& n, int pos) {
  // `pos` counts from the first stored digit, not from the point. With no digits beyond it there
  // is nothing to round.
  if (pos >= n.Length()) return;
  // The first stored digit lies at least one place past the rounding digit, so the value is under
  // a tenth of the last shown place: 0.004 at one decimal has pos -1 and becomes zero.
  if (pos < 0) {
    n.digits.clear();
    n.scale = 0;
    return;
  }
  if (n.digits[static_cast<size_t>(pos)] >= '5') {
    // Nines before the cut turn into zeros when the carry passes, so they are dropped instead of
    // stored. 1.996 at two decimals goes from "1996" to "2". When all are nines, 9.996 becomes "1"
    // with the scale raised from 1 to 2, that is 10. A cut at 0 takes the same path: 0.05 at one
    // decimal becomes 0.1.
    int i = pos;
    while (i > 0 && n.digits[static_cast<size_t>(i - 1)] == '9') --i;
    if (i > 0) {
      n.digits.resize(static_cast<size_t>(i));
      ++n.digits.back();
    } else {
      n.digits = "1";
      ++n.scale;
    }
  } else {
    n.digits.resize(static_cast<size_t>(pos));
    // Cutting can expose zeros, as "1004" cut to three digits does, and cutting at 0 leaves no
    // digits, where the scale must return to 0.
    StripTrailingZeros(n);
  }
}

bool IsFloating(const FormatArg& v) {
  return v.kind() == FormatArg::Kind::Float || v.kind() == FormatArg::Kind::Double;
}

// Sign-free digits of the integer part (at least "0").
std::string IntegerDigits(const Number& n) {
  if (n.scale <= 0) return "0";
  std::string out;
  out.reserve(static_cast<size_t>(n.scale));
  // Runs over the scale, not the stored length, so the "12" of 1200 gets its two zeros back.
  for (int i = 0; i < n.scale; ++i) out.push_back(n.DigitAt(i));
  return out;
}

// Separator positions counted from the right end of an integer part of `count` digits, ascending.
template <typename Fn>
void ForEachGroupBoundary(int count, const std::vector<int>& sizes, Fn&& fn) {
  // The last size repeats and a size of 0 ends grouping. For eight digits, sizes {3,2} give the
  // positions 3, 5 and 7, as in 1,23,45,678; sizes {3,0} give only 3, as in 12345,678.
  if (sizes.empty()) return;
  size_t index = 0;
  int size = std::max(sizes[0], 0);
  int total = size;
  while (count > total) {
    if (size == 0) break;
    fn(total);
    if (index + 1 < sizes.size()) size = std::max(sizes[++index], 0);
    total += size;
  }
}

void AppendGroupedDigits(std::string& out, std::string_view digits, const Culture& culture) {
  const int count = static_cast<int>(digits.size());
  const auto& sizes = culture.numberGroupSizes;
  if (sizes.size() == 1 && sizes[0] > 0) {
    // The common case (every culture the game ships with): fixed groups, no table needed.
    const int g = sizes[0];
    for (int i = 0; i < count; ++i) {
      out.push_back(digits[static_cast<size_t>(i)]);
      const int remaining = count - i - 1;
      // `remaining > 0` keeps a separator off the end. In 1234567 with groups of three, one
      // follows the '1' (6 digits left) and one the '4' (3 left).
      if (remaining > 0 && remaining % g == 0) out += culture.numberGroupSeparator;
    }
    return;
  }
  std::vector<int> boundaries;
  ForEachGroupBoundary(count, sizes, [&](int b) { boundaries.push_back(b); });
  // Boundaries ascend from the right while digits are written from the left, so the list is walked
  // from its last entry.
  int next = static_cast<int>(boundaries.size()) - 1;
  for (int i = 0; i < count; ++i) {
    out.push_back(digits[static_cast<size_t>(i)]);
    const int remaining = count - i - 1;
    if (next >= 0 && remaining == boundaries[static_cast<size_t>(next)]) {
      out += culture.numberGroupSeparator;
      --next;
    }
  }
}

void AppendFraction(std::string& out, const Number& n, int precision, const Culture& culture) {
  if (precision <= 0) return;
  out += culture.numberDecimalSeparator;
  for (int i = 0; i < precision; ++i) out.push_back(n.DigitAt(n.scale + i));
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool alwaysSign,
                    const Culture& culture) {
  out.push_back(letter);
  if (exponent < 0) {
    out += culture.negativeSign;
  } else if (alwaysSign) {
    out += culture.positiveSign;
  }
  // Widened to 64 bits before negating, so the lowest int cannot overflow.
  AppendPadded(out, static_cast<uint64_t>(exponent < 0 ? -static_cast<int64_t>(exponent) : exponent), minDigits);
}

// Lays out `pattern` where '#' is the number, '-' the negative sign, '%' the percent symbol.
void AppendPattern(std::string& out, std::string_view pattern, std::string_view number, const Culture& culture) {
  for (char c : pattern) {
    switch (c) {
      case '#': out += number; break;
      case '-': out += culture.negativeSign; break;
      case '%': out += culture.percentSymbol; break;
      default: out.push_back(c);
    }
  }
}

// The culture's pattern numbers index these tables directly, so the order of the entries carries
// meaning and must not change. PatternAt replaces an index outside the table with the fallback
// entry.
constexpr std::array<std::string_view, 5> kNumberNegative{"(#)", "-#", "- #", "#-", "# -"};
constexpr std::array<std::string_view, 4> kPercentPositive{"# %", "#%", "%#", "% #"};
constexpr std::array<std::string_view, 12> kPercentNegative{"-# %", "-#%", "-%#", "%-#", "%#-", "#-%",
                                                            "#%-", "-% #", "# %-", "% #-", "% -#", "#- %"};

template <size_t N>
std::string_view PatternAt(const std::array<std::string_view, N>& table, int index, size_t fallback) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[static_cast<size_t>(index)] : table[fallback];
}

void FormatFixed(std::string& out, Number n, int precision, bool grouped, const Culture& culture) {
  // Digits before the point plus the wanted decimals is how many to keep: 1234.567 at one decimal
  // keeps 4 + 1 = 5 and becomes 1234.6. Rounding can raise the scale, so everything after this
  // reads `n` afresh.
  RoundNumber(n, n.scale + precision);
  std::string body;
  if (grouped) {
    AppendGroupedDigits(body, IntegerDigits(n), culture);
  } else {
    body = IntegerDigits(n);
  }
  AppendFraction(body, n, precision, culture);
  // Tested after rounding, so -0.004 at two decimals prints as 0.00. Only the grouped form follows
  // the culture's negative pattern; the plain one has its sign in front.
  if (n.negative && !n.IsZero()) {
    AppendPattern(out, grouped ? PatternAt(kNumberNegative, culture.numberNegativePattern, 1) : "-#", body, culture);
  } else {
    out += body;
  }
}

void FormatPercent(std::string& out, Number n, int precision, const Culture& culture) {
  // Multiplies by a hundred by moving the point: 0.1234 at one decimal gets scale 2, keeps three
  // digits and shows 12.3. Zero is left out because its scale must stay 0.
  if (!n.IsZero()) n.scale += 2;
  RoundNumber(n, n.scale + precision);
  std::string body;
  AppendGroupedDigits(body, IntegerDigits(n), culture);
  AppendFraction(body, n, precision, culture);
  if (n.negative && !n.IsZero()) {
    AppendPattern(out, PatternAt(kPercentNegative, culture.percentNegativePattern, 0), body, culture);
  } else {
    AppendPattern(out, PatternAt(kPercentPositive, culture.percentPositivePattern, 0), body, culture);
  }
}

void FormatScientific(std::string& out, Number n, int precision, char letter, const Culture& culture) {
  // One digit goes before the point and `precision` after it. The exponent below must come from
  // the rounded number: 9.996 at two decimals becomes 1.00 with exponent 1, not 0.
  RoundNumber(n, precision + 1);
  if (n.negative && !n.IsZero()) out += culture.negativeSign;
  out.push_back(n.IsZero() ? '0' : n.digits[0]);
  if (precision > 0) {
    out += culture.numberDecimalSeparator;
    for (int i = 1; i <= precision; ++i) out.push_back(n.DigitAt(i));
  }
  AppendExponent(out, n.IsZero() ? 0 : n.scale - 1, letter, 3, true, culture);
}

// "G" and "R": fixed notation unless the exponent is beyond `maxDigits` or below -5.
void FormatGeneral(std::string& out, const Number& n, int maxDigits, char letter, const Culture& culture) {
  if (n.IsZero()) {
    out.push_back('0');
    return;
  }
  if (n.negative) out += culture.negativeSign;
  // The exponent is scale - 1. 0.0001 has scale -3 and stays fixed, while 0.00001 has scale -4 and
  // prints as 1E-05. On the other side 123456 with "G3" has scale 6 > 3 and prints as 1.23E+05.
  const bool scientific = n.scale > maxDigits || n.scale < -3;
  if (scientific) {
    out.push_back(n.digits[0]);
    if (n.Length() > 1) {
      out += culture.numberDecimalSeparator;
      out.append(n.digits, 1);
    }
    AppendExponent(out, n.scale - 1, letter, 2, true, culture);
    return;
  }
  out += IntegerDigits(n);
  // Stored digits beyond the scale form the fraction. A negative scale first needs its zeros:
  // 0.005 has scale -2, so "00" is written before the 5.
  if (n.Length() > n.scale) {
    out += culture.numberDecimalSeparator;
    for (int i = n.scale; i < 0; ++i) out.push_back('0');
    out.append(n.digits, static_cast<size_t>(std::max(n.scale, 0)));
  }
}

bool FormatHex(std::string& out, const FormatArg& v, int precision, bool upper, std::string& error) {
  std::string hex;
  switch (v.kind()) {
    case FormatArg::Kind::Int32: {
      char buf[16];
      // The cast fixes the width of the two's complement form: -1 gives eight f's as Int32 and
      // sixteen as Int64. FormatArg stores signed types under 32 bits as Int32, so they show eight
      // as well.
      auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(v.AsInt64()), 16);
      hex.assign(buf, r.ptr);
      break;
    }
    case FormatArg::Kind::Int64: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(v.AsInt64()), 16);
      hex.assign(buf, r.ptr);
      break;
    }
    case FormatArg::Kind::UInt64: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v.AsUInt64(), 16);
      hex.assign(buf, r.ptr);
      break;
    }
    case FormatArg::Kind::BigInt: {
      const Engine::BigInt& b = v.AsBigInt();
      if (b.IsNegative()) {
        error = "hexadecimal of a negative big integer is not supported";
        return false;
      }
      // mpz_sizeinbase counts digits only; the extra two characters are for a sign and the
      // terminating NUL that mpz_get_str may write. The string is then cut at that NUL.
      hex.resize(mpz_sizeinbase(b.Mpz().get_mpz_t(), 16) + 2);
      mpz_get_str(hex.data(), 16, b.Mpz().get_mpz_t());
      hex.resize(std::strlen(hex.c_str()));
      break;
    }
    default:
      error = "format X needs an integer";
      return false;
  }
  if (upper) {
    for (char& c : hex) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  }
  // The size is cast to int so that the comparison with -1, meaning no precision given, stays
  // signed and adds no padding.
  if (static_cast<int>(hex.size()) < precision) out.append(static_cast<size_t>(precision) - hex.size(), '0');
  out += hex;
  return true;
}

// ---------------------------------------------------------------- custom patterns

bool MatchesPerMille(std::string_view f, size_t i) { return f.substr(i, kPerMille.size()) == kPerMille; }

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Offset of section `section` (1 negative, 2 zero); 0 when the pattern has no such non-empty section.
size_t FindSection(std::string_view f, int section) {
  if (section == 0) return 0;
  size_t i = 0;
  while (i < f.size()) {
    const char ch = f[i++];
    // Semicolons inside quotes or after a backslash do not separate sections. ScanSection and the
    // output loop of FormatCustom skip literals by the same rules, and the three must stay in
    // step.
    if (ch == '\'' || ch == '"') {
      while (i < f.size() && f[i] != ch) ++i;
      if (i < f.size()) ++i;
    } else if (ch == '\\') {
      if (i < f.size()) ++i;
    } else if (ch == ';') {
      if (--section != 0) continue;
      // In "0.0;(0.0);zero" the negative section starts at 4 and the zero section at 10. In
      // "0.0;;zero" the negative one is empty, so 0 sends the value back to the first section.
      return i < f.size() && f[i] != ';' ? i : 0;
    }
  }
  return 0;
}

// What ScanSection learns about a section before anything is written. Positions count digit
// placeholders from the left: "#,0.0#" has digitCount 4, decimalPos 2, firstDigit 1 (its first
// '0') and lastDigit 3 (just past its last '0').
struct SectionLayout {
  int digitCount = 0;
  int decimalPos = -1;
  // INT_MAX stands for a section without a '0' and makes the required integer digits come out as
  // none in FormatCustom.
  int firstDigit = INT_MAX;
  int lastDigit = 0;
  // Power of ten applied to the value before rounding: +2 for each percent sign, +3 for each per
  // mille sign, -3 for each scaling comma.
  int scaleAdjust = 0;
  bool scientific = false;
  bool thousandSeps = false;
};

SectionLayout ScanSection(std::string_view f, size_t start) {
  SectionLayout s;
  int thousandPos = -1;
  int thousandCount = 0;
  size_t i = start;
  while (i < f.size() && f[i] != ';') {
    const char ch = f[i++];
    switch (ch) {
      case '#': ++s.digitCount; break;
      case '0':
        if (s.firstDigit == INT_MAX) s.firstDigit = s.digitCount;
        ++s.digitCount;
        s.lastDigit = s.digitCount;
        break;
      case '.':
        if (s.decimalPos < 0) s.decimalPos = s.digitCount;
        break;
      case ',':
        // A comma counts only after a placeholder and before the point, and its meaning depends on
        // what follows. A placeholder after it makes it a grouping comma; the point or the
        // section's end makes it a scaling one. "#,0," has one of each: 1234567 is divided by a
        // thousand, rounded and shown as 1,235.
        if (s.digitCount > 0 && s.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == s.digitCount) {
              ++thousandCount;
              break;
            }
            s.thousandSeps = true;
          }
          thousandPos = s.digitCount;
          thousandCount = 1;
        }
        break;
      case '%': s.scaleAdjust += 2; break;
      case '\'':
      case '"':
        while (i < f.size() && f[i] != ch) ++i;
        if (i < f.size()) ++i;
        break;
      case '\\':
        if (i < f.size()) ++i;
        break;
      case 'E':
      case 'e':
        // 'E' is an exponent only when a '0' follows, directly or after a sign. Its zeros are
        // skipped here so that they are not counted as digit placeholders.
        if ((i < f.size() && f[i] == '0') ||
            (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0')) {
          while (++i < f.size() && f[i] == '0') {
          }
          s.scientific = true;
        }
        break;
      default:
        if (MatchesPerMille(f, i - 1)) {
          s.scaleAdjust += 3;
          i += kPerMille.size() - 1;
        }
    }
  }
  // Without a point every placeholder belongs to the integer part. This must be settled before the
  // comma check below, which compares against it.
  if (s.decimalPos < 0) s.decimalPos = s.digitCount;
  if (thousandPos >= 0) {
    if (thousandPos == s.decimalPos) {
      // Commas right before the point divide by a thousand each.
      s.scaleAdjust -= thousandCount * 3;
    } else {
      s.thousandSeps = true;
    }
  }
  return s;
}

void FormatCustom(std::string& out, Number n, std::string_view f, const Culture& culture) {
  // Zero takes the third section, a negative value the second and others the first; FindSection
  // returns the first where the wanted one is absent or empty.
  size_t section = FindSection(f, n.IsZero() ? 2 : n.negative ? 1 : 0);
  SectionLayout s;
  while (true) {
    s = ScanSection(f, section);
    if (!n.IsZero()) {
      n.scale += s.scaleAdjust;
      // Scientific patterns treat each placeholder as a significant digit. Others keep the integer
      // digits plus the placeholders after the point, so "0.00" keeps scale + 3 - 1.
      RoundNumber(n, s.scientific ? s.digitCount : n.scale + s.digitCount - s.decimalPos);
      if (n.IsZero()) {
        const size_t zeroSection = FindSection(f, 2);
        // A value that rounds to zero is laid out again by the zero section: -0.004 with
        // "0.00;(0.00);zero" prints "zero". The second pass finds the number already zero and
        // leaves the loop.
        if (zeroSection != section) {
          section = zeroSection;
          continue;
        }
      }
    } else {
      n.scale = 0;
    }
    break;
  }

  // Both are turned into positions relative to the point. `firstDigit` becomes the number of
  // integer digits that must show, `lastDigit` minus the number of required decimals; "#,0.0#"
  // gives 1 and -1.
  const int firstDigit = s.firstDigit < s.decimalPos ? s.decimalPos - s.firstDigit : 0;
  const int lastDigit = s.lastDigit > s.decimalPos ? s.decimalPos - s.lastDigit : 0;
  // `digPos` is the place of the next digit: 1 for units, 0 for the first decimal, falling by one
  // each step. `adjust` is the surplus of integer digits over integer placeholders. 1234.5 in
  // "#,0.0#" starts with 4 and 2, while 5 in "000" starts with 3 and -2.
  int digPos;
  int adjust;
  if (s.scientific) {
    digPos = s.decimalPos;
    adjust = 0;
  } else {
    digPos = std::max(n.scale, s.decimalPos);
    adjust = n.scale - s.decimalPos;
  }

  std::vector<int> seps;
  if (s.thousandSeps) {
    // Counts the integer digits really present; required zeros count too through `firstDigit`, so
    // 5 in "0,000" prints as 0,005.
    const int totalDigits = digPos + std::min(adjust, 0);
    ForEachGroupBoundary(std::max(firstDigit, totalDigits), culture.numberGroupSizes,
                         [&](int b) { seps.push_back(b); });
  }
  int sepIndex = static_cast<int>(seps.size()) - 1;
  auto afterDigit = [&] {
    // Must run before `digPos` drops, because it looks at the place of the digit just written:
    // with groups of three a separator follows the digit in place 4.
    if (sepIndex >= 0 && digPos > 1 && digPos == seps[static_cast<size_t>(sepIndex)] + 1) {
      out += culture.numberGroupSeparator;
      --sepIndex;
    }
  };

  // A negative value gets the sign only from the first section; the others spell their own.
  if (n.negative && section == 0 && !n.IsZero()) out += culture.negativeSign;

  bool scientific = s.scientific;
  bool decimalWritten = false;
  int di = 0;
  const int len = n.Length();
  size_t i = section;
  while (i < f.size() && f[i] != ';') {
    const char ch = f[i++];
    // The point triggers this as well, so ".00", which has no integer placeholder, still writes
    // the 12 of 12.34 in front of it.
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      // More integer digits than placeholders: the extra ones go before the first placeholder.
      while (adjust > 0) {
        out.push_back(di < len ? n.digits[static_cast<size_t>(di++)] : '0');
        afterDigit();
        --digPos;
        --adjust;
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char c = 0;
        // This placeholder stands left of the number's first digit. It writes '0' from the first
        // required place on and nothing before that: 5 in "#00" prints as 05. Places after the
        // point are 0 or lower and so always pass the test, which keeps the zeros of 0.005 in
        // "#.###".
        if (adjust < 0) {
          ++adjust;
          c = digPos <= firstDigit ? '0' : 0;
        } else {
          // When the stored digits run out, zeros continue down to the last required place: in
          // "0.0#" the value 2 prints as 2.0 and 1.5 stays 1.5.
          c = di < len ? n.digits[static_cast<size_t>(di++)] : digPos > lastDigit ? '0' : 0;
        }
        if (c != 0) {
          out.push_back(c);
          afterDigit();
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;  // later points are dropped
        // The point appears only if a decimal is required or digits are left to show, so 3 in
        // "0.##" prints as 3.
        if (lastDigit < 0 || (s.decimalPos < s.digitCount && di < len)) {
          out += culture.numberDecimalSeparator;
          decimalWritten = true;
        }
        break;
      case '%': out += culture.percentSymbol; break;
      // Commas already took effect through ScanSection and leave no character of their own.
      case ',': break;
      case '\'':
      case '"': {
        const size_t close = f.find(ch, i);
        // A quote that is not closed makes the rest of the pattern literal text.
        if (close == std::string_view::npos) {
          out.append(f.substr(i));
          i = f.size();
        } else {
          out.append(f.substr(i, close - i));
          i = close + 1;
        }
        break;
      }
      case '\\':
        if (i < f.size()) {
          // An escaped character is copied whole, not just its first byte; the length is capped at
          // the end of the pattern.
          const size_t n8 = std::min(Utf8Length(static_cast<unsigned char>(f[i])), f.size() - i);
          out.append(f.substr(i, n8));
          i += n8;
        }
        break;
      case 'E':
      case 'e': {
        // Covers an 'E' in a section without an exponent and any 'E' after the exponent has been
        // written. It is literal text together with its sign and zeros.
        if (!scientific) {
          out.push_back(ch);
          if (i < f.size() && (f[i] == '+' || f[i] == '-')) out.push_back(f[i++]);
          while (i < f.size() && f[i] == '0') out.push_back(f[i++]);
          break;
        }
        bool positiveSign = false;
        // The loop below steps over the character at `i` before it counts. A bare '0' must
        // therefore be counted here, while a sign is simply passed over.
        int zeros = 0;
        if (i < f.size() && f[i] == '0') {
          ++zeros;
        } else if (i + 1 < f.size() && f[i] == '+' && f[i + 1] == '0') {
          positiveSign = true;
        } else if (i + 1 < f.size() && f[i] == '-' && f[i + 1] == '0') {
        } else {
          out.push_back(ch);
          break;
        }
        while (++i < f.size() && f[i] == '0') ++zeros;
        zeros = std::min(zeros, 10);
        // The exponent allows for the placeholders before the point: 1234 in "0.00E+00" has scale
        // 4 and one such placeholder, giving 1.23E+03.
        AppendExponent(out, n.IsZero() ? 0 : n.scale - s.decimalPos, ch, zeros, positiveSign, culture);
        scientific = false;
        break;
      }
      default:
        if (MatchesPerMille(f, i - 1)) {
          out += culture.perMilleSymbol;
          i += kPerMille.size() - 1;
        } else {
          out.push_back(ch);
        }
    }
  }
}

// ---------------------------------------------------------------- dispatch

struct Standard {
  char letter = 0;     // 0: custom pattern
  int precision = -1;  // -1: none given
};

// A standard format is one ASCII letter with an optional decimal precision; anything else is custom.
bool ParseStandard(std::string_view f, Standard& out, std::string& error) {
  out = Standard{};
  if (f.empty()) {
    out.letter = 'G';
    return true;
  }
  const char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return true;
  std::string_view digits = f.substr(1);
  for (char d : digits) {
    // A character other than a digit after the letter makes the whole string a custom pattern;
    // `letter` is still 0 at this point.
    if (d < '0' || d > '9') return true;
  }
  out.letter = c;
  if (!digits.empty()) {
    int p = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), p);
    // A digit run too long for int is a from_chars error, so it is refused here in the same way as
    // 1000.
    if (r.ec != std::errc() || p > kMaxPrecision) {
      error = "precision above 999";
      return false;
    }
    out.precision = p;
  }
  return true;
}

// `significant` matters for Float and Double only; the integer kinds convert exactly.
Number ToNumber(const FormatArg& v, int significant) {
  switch (v.kind()) {
    case FormatArg::Kind::Int32:
    case FormatArg::Kind::Int64: return FromInt64(v.AsInt64());
    case FormatArg::Kind::UInt64: return FromUnsigned(v.AsUInt64(), false);
    case FormatArg::Kind::BigInt: return FromBigInt(v.AsBigInt());
    case FormatArg::Kind::Float: return FromFloating(v.AsFloat(), significant);
    case FormatArg::Kind::Double: return FromFloating(v.AsDouble(), significant);
    default: return Number{};
  }
}

// Returns false and appends nothing for a finite value, which tells AppendNumber to go on with
// digits.
bool AppendSpecial(std::string& out, const FormatArg& v, const Culture& culture) {
  const double d = v.kind() == FormatArg::Kind::Float ? static_cast<double>(v.AsFloat()) : v.AsDouble();
  if (std::isnan(d)) {
    out += culture.nanSymbol;
  } else if (std::isinf(d)) {
    out += d > 0 ? culture.positiveInfinitySymbol : culture.negativeInfinitySymbol;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void AppendPadded(std::string& out, uint64_t value, int minDigits) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  const int len = static_cast<int>(r.ptr - buf);
  if (len < minDigits) out.append(static_cast<size_t>(minDigits - len), '0');
  out.append(buf, r.ptr);
}

bool AppendNumber(std::string& out, const FormatArg& v, std::string_view format, const Culture& culture,
                  std::string& error) {
  Standard std;
  if (!ParseStandard(format, std, error)) return false;
  const bool floating = IsFloating(v);
  const bool isFloat = v.kind() == FormatArg::Kind::Float;
  const int shown = isFloat ? kFloatDigits : kDoubleDigits;
  const int most = isFloat ? kFloatMaxDigits : kDoubleMaxDigits;
  const char upper = static_cast<char>(std.letter >= 'a' && std.letter <= 'z' ? std.letter - 'a' + 'A' : std.letter);

  // The letter is checked before anything is appended, so a refusal leaves `out` as it was. It
  // also comes before the NaN and infinity test, so "D" on a NaN is an error and not the NaN
  // symbol.
  switch (upper) {
    case 0:
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'P':
    case 'R': break;
    case 'D':
    case 'X':
      if (floating) {
        error = fmt::format("format {} needs an integer", std.letter);
        return false;
      }
      break;
    default: error = fmt::format("unknown format specifier '{}'", format); return false;
  }
  if (floating && AppendSpecial(out, v, culture)) return true;

  const int p = std.precision;
  switch (upper) {
    case 0: FormatCustom(out, ToNumber(v, shown), format, culture); return true;
    case 'D': {
      Number n = ToNumber(v, 0);
      if (n.negative && !n.IsZero()) out += culture.negativeSign;
      const std::string digits = IntegerDigits(n);
      // Precision counts digits and not the sign: -5 with "D3" prints as -005. Without one `p` is
      // -1 and pads nothing.
      if (static_cast<int>(digits.size()) < p) out.append(static_cast<size_t>(p) - digits.size(), '0');
      out += digits;
      return true;
    }
    case 'X': return FormatHex(out, v, p, std.letter == 'X', error);
    case 'F': FormatFixed(out, ToNumber(v, shown), p < 0 ? culture.numberDecimalDigits : p, false, culture); return true;
    case 'N': FormatFixed(out, ToNumber(v, shown), p < 0 ? culture.numberDecimalDigits : p, true, culture); return true;
    case 'P': FormatPercent(out, ToNumber(v, shown), p < 0 ? culture.numberDecimalDigits : p, culture); return true;
    case 'E':
      FormatScientific(out, ToNumber(v, shown), p < 0 ? 6 : p, std.letter, culture);
      return true;
    case 'G': {
      const char letter = std.letter == 'G' ? 'E' : 'e';
      // INT_MAX as the limit keeps integers out of scientific notation however long they are. "G0"
      // is treated like a plain "G".
      if (!floating && p <= 0) {
        FormatGeneral(out, ToNumber(v, 0), INT_MAX, letter, culture);
        return true;
      }
      const int digits = p <= 0 ? shown : p;
      // Up to the shown count the value is first reduced to 15 (or 7) digits and then rounded, the
      // same two steps as in the other formats. A higher precision fetches more digits, up to 17
      // (or 9), so "G17" on a double bypasses the reduction.
      Number n = ToNumber(v, floating ? (digits <= shown ? shown : std::min(digits, most)) : 0);
      RoundNumber(n, digits);
      FormatGeneral(out, n, digits, letter, culture);
      return true;
    }
    case 'R': {
      if (!floating) {
        FormatGeneral(out, ToNumber(v, 0), INT_MAX, 'E', culture);
        return true;
      }
      Number n = ToNumber(v, 0);
      // The limit grows with the digits needed to read the value back: 1234567890123456.0 needs 16
      // and stays in fixed notation, while 1e15 has scale 16 against a limit of 15 and prints as
      // 1E+15.
      FormatGeneral(out, n, std::max(n.Length(), shown), 'E', culture);
      return true;
    }
  }
  return false;
}

}  // namespace Common::Text::Detail

namespace Common::Text {

void AppendGrouped(std::string& out, std::string_view decimalText, const Culture& culture) {
  if (!decimalText.empty() && decimalText.front() == '-') {
    decimalText.remove_prefix(1);
    // "-0" loses its sign, as zero does in the other formats. The sign goes in front whatever
    // negative pattern the culture has.
    if (decimalText != "0") out += culture.negativeSign;
  }
  Detail::AppendGroupedDigits(out, decimalText, culture);
}

}  // namespace Common::Text
