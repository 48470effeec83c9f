/*
 * Does the BigInt work that needs care around GMP: text and double conversion, powers of ten,
 * digit counts and division. Values that fit a long take short paths, larger ones GMP's general
 * routines. Bad input yields a substitute such as 0 or the caller's fallback, so results can be
 * used unchecked; Parse instead reports failure as nullopt.
 */
#include "engine/math/BigInt.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <ostream>

#include "engine/log/Log.hpp"

namespace Engine {
namespace {

// Parse builds up to 18 digits in a long and ToInt64 reads one back; with a 32-bit long both would
// lose values.
static_assert(sizeof(long) == sizeof(int64_t), "BigInt relies on GMP's long-sized fast paths");

constexpr int kMaxPow10 = 1'000'000;
constexpr int kCachedPow10 = 64;

// 10^0 .. 10^63, shared by Pow10 and DigitCount (both run per frame for counters).
const std::array<mpz_class, kCachedPow10>& PowerTable() {
  static const std::array<mpz_class, kCachedPow10> table = [] {
    std::array<mpz_class, kCachedPow10> t;
    t[0] = 1;
    for (int i = 1; i < kCachedPow10; ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  return table;
}

// Up to 18 digits fit an int64 without overflow checks.
constexpr size_t kSmallDigits = 18;

}  // namespace

std::optional<BigInt> BigInt::Parse(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  BigInt out;
  if (digits.size() <= kSmallDigits) {
    long v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    // Negating cannot overflow, as v is at most 999,999,999,999,999,999, and "-0" comes out as
    // plain 0.
    mpz_set_si(out.v_.get_mpz_t(), negative ? -v : v);
    return out;
  }
  // mpz_set_str wants a terminated string; the text is already checked to be digits only (GMP
  // itself would also skip embedded white space, which the strict form must not accept).
  std::string buffer(digits);
  mpz_set_str(out.v_.get_mpz_t(), buffer.c_str(), 10);
  if (negative) mpz_neg(out.v_.get_mpz_t(), out.v_.get_mpz_t());
  return out;
}

BigInt BigInt::ParseOr(std::string_view text, const BigInt& fallback) {
  if (auto v = Parse(text)) return std::move(*v);
  constexpr size_t kShown = 64;
  Log::Error("BigInt: \"{}{}\" is not a decimal integer", text.substr(0, kShown), text.size() > kShown ? "..." : "");
  return fallback;
}

BigInt BigInt::FromDouble(double value) {
  BigInt out;
  // mpz_set_d cannot take NaN or infinity, so they must be caught before it.
  if (!std::isfinite(value)) {
    Log::Warn("BigInt: cannot convert {} to an integer, using 0", value);
    return out;
  }
  mpz_set_d(out.v_.get_mpz_t(), value);  // truncates toward zero
  return out;
}

BigInt BigInt::Pow10(int n) {
  if (n < 0) return BigInt();
  if (n < kCachedPow10) return BigInt(PowerTable()[n]);
  if (n > kMaxPow10) {
    Log::Error("BigInt: 10^{} is too large, using 0", n);
    return BigInt();
  }
  BigInt out;
  mpz_ui_pow_ui(out.v_.get_mpz_t(), 10, static_cast<unsigned long>(n));
  return out;
}

std::string BigInt::ToString() const {
  std::string out;
  AppendTo(out);
  return out;
}

void BigInt::AppendTo(std::string& out) const {
  const mpz_srcptr z = v_.get_mpz_t();
  if (mpz_fits_slong_p(z)) {
    // The longest value, INT64_MIN, takes 20 characters, so to_chars cannot run out of room and ec
    // needs no check.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mpz_get_si(z));
    out.append(buf, end);
    return;
  }
  // sizeinbase may be one too large; +2 for the sign and the terminator.
  const size_t start = out.size();
  out.resize(start + mpz_sizeinbase(z, 10) + 2);
  mpz_get_str(out.data() + start, 10, z);
  // mpz_get_str ends the text with a terminator; the length up to it cuts off the spare space, and
  // text before start stays as it was.
  out.resize(start + std::char_traits<char>::length(out.data() + start));
}

double BigInt::ToDouble() const {
  const mpz_srcptr z = v_.get_mpz_t();
  const size_t bits = mpz_sizeinbase(z, 2);
  if (bits <= 53) return mpz_get_d(z);  // exact
  // mpz_get_d truncates; round to nearest, ties to even, from the top 54 bits and a sticky bit.
  mpz_class top;
  // Keeps 53 mantissa bits and one rounding bit; bits is at least 54 here, so shift cannot go
  // below 0.
  const size_t shift = bits - 54;
  mpz_tdiv_q_2exp(top.get_mpz_t(), z, shift);
  mpz_abs(top.get_mpz_t(), top.get_mpz_t());
  uint64_t t = mpz_get_ui(top.get_mpz_t());
  // True when any bit below the kept ones is set. The lowest set bit has the same index in z and
  // -z, so the sign does not matter.
  const bool sticky = mpz_scan1(z, 0) < shift;
  uint64_t mantissa = t >> 1;
  const bool half = (t & 1) != 0;
  // 2^53 + 1 gives the mantissa 2^52 with half set and sticky clear; it is even, so it stays and
  // the result is 2^53. For 2^53 + 3 the mantissa 2^52 + 1 is odd and goes up, giving 2^53 + 4.
  if (half && (sticky || (mantissa & 1) != 0)) ++mantissa;  // may carry to 2^53: ldexp still exact
  const double magnitude = std::ldexp(static_cast<double>(mantissa), static_cast<int>(shift + 1));
  return Sign() < 0 ? -magnitude : magnitude;
}

int64_t BigInt::ToInt64() const {
  if (FitsInt64()) return mpz_get_si(v_.get_mpz_t());
  return Sign() < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

int BigInt::DigitCount() const {
  const mpz_srcptr z = v_.get_mpz_t();
  const size_t estimate = mpz_sizeinbase(z, 10);  // exact or one too large
  if (estimate <= 1) return 1;
  // The estimate is right unless the magnitude is below 10^lower. For 999 with an estimate of 4,
  // lower is 3 and 999 < 1000, so the answer is 3.
  const size_t lower = estimate - 1;
  int below;
  if (lower < static_cast<size_t>(kCachedPow10)) {
    below = mpz_cmpabs(z, PowerTable()[lower].get_mpz_t()) < 0;
  } else {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, lower);
    below = mpz_cmpabs(z, p.get_mpz_t()) < 0;
  }
  return static_cast<int>(below ? lower : estimate);
}

BigInt BigInt::Abs() const {
  BigInt out;
  mpz_abs(out.v_.get_mpz_t(), v_.get_mpz_t());
  return out;
}

BigInt BigInt::operator-() const {
  BigInt out;
  mpz_neg(out.v_.get_mpz_t(), v_.get_mpz_t());
  return out;
}

BigInt& BigInt::operator+=(const BigInt& o) {
  mpz_add(v_.get_mpz_t(), v_.get_mpz_t(), o.v_.get_mpz_t());
  return *this;
}

BigInt& BigInt::operator-=(const BigInt& o) {
  mpz_sub(v_.get_mpz_t(), v_.get_mpz_t(), o.v_.get_mpz_t());
  return *this;
}

BigInt& BigInt::operator*=(const BigInt& o) {
  mpz_mul(v_.get_mpz_t(), v_.get_mpz_t(), o.v_.get_mpz_t());
  return *this;
}

BigInt& BigInt::operator/=(const BigInt& o) {
  if (o.IsZero()) {
    // Logged before the value is cleared, so the message shows the dividend.
    Log::Error("BigInt: division of {} by zero, using 0", *this);
    mpz_set_ui(v_.get_mpz_t(), 0);
    return *this;
  }
  mpz_tdiv_q(v_.get_mpz_t(), v_.get_mpz_t(), o.v_.get_mpz_t());
  return *this;
}

BigInt& BigInt::operator%=(const BigInt& o) {
  if (o.IsZero()) {
    Log::Error("BigInt: remainder of {} by zero, using 0", *this);
    mpz_set_ui(v_.get_mpz_t(), 0);
    return *this;
  }
  // Pairs with the quotient from /=: -7 / 3 is -2 and -7 % 3 is -1, and -2 * 3 - 1 gives -7 back.
  mpz_tdiv_r(v_.get_mpz_t(), v_.get_mpz_t(), o.v_.get_mpz_t());
  return *this;
}

std::ostream& operator<<(std::ostream& os, const BigInt& v) { return os << v.ToString(); }

}  // namespace Engine
