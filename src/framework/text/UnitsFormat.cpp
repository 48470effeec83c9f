/*
 * Both overloads write an integer as grouped digits when it is below 1000 or there are no
 * suffixes, and otherwise as a whole part, one truncated tenth and a suffix. Each takes the unit
 * index k from the number of digits. The BigInt form divides by a tenth of the unit, so the
 * quotient's last digit is the tenth; the text form cuts the digit string at the same place.
 */
#include "framework/text/UnitsFormat.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "framework/text/DotNetFormat.hpp"
#include "framework/text/DotNetParse.hpp"

namespace Common::Text {
namespace {

// 10^(3k - 1) for the first units; larger ones are computed when asked for.
constexpr int kCachedUnits = 21;

// k = 1 gives 100 and k = 2 gives 100,000. Slot 0 of the table is never filled, so k must be at
// least 1. Beyond the table the result refers to `scratch` and holds only until that is written
// again.
const mpz_class& TenthDivisor(int k, mpz_class& scratch) {
  static const std::array<mpz_class, kCachedUnits + 1> table = [] {
    std::array<mpz_class, kCachedUnits + 1> t;
    for (int i = 1; i <= kCachedUnits; ++i) mpz_ui_pow_ui(t[static_cast<size_t>(i)].get_mpz_t(), 10, 3 * i - 1);
    return t;
  }();
  if (k <= kCachedUnits) return table[static_cast<size_t>(k)];
  mpz_ui_pow_ui(scratch.get_mpz_t(), 10, static_cast<unsigned long>(3 * k - 1));
  return scratch;
}

void AppendTail(std::string& out, int tenth, std::string_view suffix) {
  out.push_back('.');
  out.push_back(static_cast<char>('0' + tenth));
  out += suffix;
}

}  // namespace

std::string FormatUnitsTenths(const Engine::BigInt& value, std::span<const std::string_view> suffixes,
                              const Culture& culture) {
  std::string out;
  const int units = static_cast<int>(suffixes.size());
  if (value < 1000 || units == 0) {
    if (value.FitsInt64()) {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, value.ToInt64());
      AppendGrouped(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), culture);
    } else {
      AppendGrouped(out, value.ToString(), culture);
    }
    return out;
  }
  // 54321 has five digits, so k = 1; seven digits give k = 2. At least four digits are left here,
  // which keeps k - 1 a valid suffix index.
  const int k = std::min((value.DigitCount() - 1) / 3, units);
  // Counters call this every frame: keep the quotient's limbs between calls.
  thread_local mpz_class quotient;
  thread_local mpz_class scratch;
  mpz_tdiv_q(quotient.get_mpz_t(), value.Mpz().get_mpz_t(), TenthDivisor(k, scratch).get_mpz_t());
  // 54321 / 100 = 543, which splits into "54" and the tenth 3.
  if (mpz_fits_ulong_p(quotient.get_mpz_t())) {
    const unsigned long q = mpz_get_ui(quotient.get_mpz_t());
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, q / 10);
    out.append(buf, r.ptr);
    AppendTail(out, static_cast<int>(q % 10), suffixes[static_cast<size_t>(k - 1)]);
    return out;
  }
  // Divides in place: the quotient becomes the whole part and the returned remainder is the tenth.
  const int tenth = static_cast<int>(mpz_tdiv_q_ui(quotient.get_mpz_t(), quotient.get_mpz_t(), 10));
  Engine::BigInt(quotient).AppendTo(out);
  AppendTail(out, tenth, suffixes[static_cast<size_t>(k - 1)]);
  return out;
}

std::optional<std::string> FormatUnitsTenths(std::string_view integerText, std::span<const std::string_view> suffixes,
                                             const Culture& culture) {
  auto scanned = ScanInteger(integerText, culture);
  if (!scanned) return std::nullopt;
  const std::string_view digits = scanned->digits;
  const int n = static_cast<int>(digits.size());
  const int units = static_cast<int>(suffixes.size());
  std::string out;
  if (scanned->negative || n <= 3 || units == 0) {
    if (scanned->negative) out += culture.negativeSign;
    AppendGrouped(out, digits, culture);
    return out;
  }
  // Truncating division by a power of ten is cutting digits off.
  const int k = std::min((n - 1) / 3, units);
  // "1234567" has n = 7 and k = 2, so one whole digit stays and digits[1] is the tenth: "1.2".
  const size_t wholeDigits = static_cast<size_t>(n - 3 * k);
  out.append(digits.substr(0, wholeDigits));
  AppendTail(out, digits[wholeDigits] - '0', suffixes[static_cast<size_t>(k - 1)]);
  return out;
}

}  // namespace Common::Text
