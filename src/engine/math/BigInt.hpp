#pragma once
// Arbitrary-precision signed integer for the game's currencies (likes pass 10^30 long before the
// last animal level). A thin value type over GMP: every operation is a single mpz call, moves steal
// the limbs, and nothing here ever throws or aborts on bad input — division by zero and unparsable
// text are logged and give 0 (or nullopt), because a wrong counter is recoverable and a crash is not.
//
// Division truncates toward zero and the remainder takes the dividend's sign, as in C# and C++.

#include <fmt/format.h>
#include <gmpxx.h>

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class BigInt {
 public:
  BigInt() = default;
  // Every integer type converts implicitly, so `likes + 5` and `likes < 1000` read naturally.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  BigInt(T value) {
    if constexpr (std::is_signed_v<T>) {
      static_assert(sizeof(T) <= sizeof(long), "mpz_set_si takes a long");
      mpz_set_si(v_.get_mpz_t(), static_cast<long>(value));
    } else {
      static_assert(sizeof(T) <= sizeof(unsigned long), "mpz_set_ui takes an unsigned long");
      mpz_set_ui(v_.get_mpz_t(), static_cast<unsigned long>(value));
    }
  }
  explicit BigInt(mpz_class value) : v_(std::move(value)) {}

  // Strict decimal text: an optional '-' and at least one digit, nothing else (no '+', no spaces,
  // no separators). Leading zeros are accepted.
  static std::optional<BigInt> Parse(std::string_view text);
  // Parse, or `fallback` with a logged error naming the text.
  static BigInt ParseOr(std::string_view text, const BigInt& fallback = BigInt());
  // Truncates toward zero (2.9 -> 2, -2.9 -> -2). The conversion is exact: 1e30 gives the double's
  // own value, 1000000000000000019884624838656. NaN and infinities give 0 and a warning.
  static BigInt FromDouble(double value);
  // 10^n. Negative n gives 0 (the truncated value); n above 1,000,000 is refused with an error and 0.
  static BigInt Pow10(int n);

  // Plain decimal: '-' for negatives, no separators, "0" for zero.
  std::string ToString() const;
  // Appends the same text (saves a temporary string when building a larger one).
  void AppendTo(std::string& out) const;
  // Nearest double (ties to even); beyond the double range +-infinity.
  double ToDouble() const;
  // The value clamped into [INT64_MIN, INT64_MAX].
  int64_t ToInt64() const;
  bool FitsInt64() const { return mpz_fits_slong_p(v_.get_mpz_t()) != 0; }
  // Decimal digits of the magnitude; 1 for zero.
  int DigitCount() const;

  int Sign() const { return mpz_sgn(v_.get_mpz_t()); }
  bool IsZero() const { return Sign() == 0; }
  bool IsNegative() const { return Sign() < 0; }
  BigInt Abs() const;

  const mpz_class& Mpz() const { return v_; }

  BigInt operator-() const;
  BigInt& operator+=(const BigInt& o);
  BigInt& operator-=(const BigInt& o);
  BigInt& operator*=(const BigInt& o);
  // Division by zero logs an error and leaves 0.
  BigInt& operator/=(const BigInt& o);
  BigInt& operator%=(const BigInt& o);
  template <std::signed_integral T>
  BigInt& operator+=(T o) {
    if (o >= 0)
      mpz_add_ui(v_.get_mpz_t(), v_.get_mpz_t(), static_cast<unsigned long>(o));
    else
      mpz_sub_ui(v_.get_mpz_t(), v_.get_mpz_t(), Magnitude(o));
    return *this;
  }
  template <std::signed_integral T>
  BigInt& operator-=(T o) {
    if (o >= 0)
      mpz_sub_ui(v_.get_mpz_t(), v_.get_mpz_t(), static_cast<unsigned long>(o));
    else
      mpz_add_ui(v_.get_mpz_t(), v_.get_mpz_t(), Magnitude(o));
    return *this;
  }
  template <std::signed_integral T>
  BigInt& operator*=(T o) {
    mpz_mul_si(v_.get_mpz_t(), v_.get_mpz_t(), static_cast<long>(o));
    return *this;
  }
  BigInt& operator++() { return *this += 1; }
  BigInt& operator--() { return *this -= 1; }

  // The parameter is returned by name so that it is moved out, not copied from the compound
  // assignment's reference.
  friend BigInt operator+(BigInt a, const BigInt& b) {
    a += b;
    return a;
  }
  friend BigInt operator-(BigInt a, const BigInt& b) {
    a -= b;
    return a;
  }
  friend BigInt operator*(BigInt a, const BigInt& b) {
    a *= b;
    return a;
  }
  friend BigInt operator/(BigInt a, const BigInt& b) {
    a /= b;
    return a;
  }
  friend BigInt operator%(BigInt a, const BigInt& b) {
    a %= b;
    return a;
  }
  // Mixed forms with signed built-in integers skip the temporary BigInt. (Unsigned ones go through
  // the BigInt forms, so values above INT64_MAX keep their value.)
  template <std::signed_integral T>
  friend BigInt operator+(BigInt a, T b) {
    a += b;
    return a;
  }
  template <std::signed_integral T>
  friend BigInt operator+(T a, BigInt b) {
    b += a;
    return b;
  }
  template <std::signed_integral T>
  friend BigInt operator-(BigInt a, T b) {
    a -= b;
    return a;
  }
  template <std::signed_integral T>
  friend BigInt operator*(BigInt a, T b) {
    a *= b;
    return a;
  }
  template <std::signed_integral T>
  friend BigInt operator*(T a, BigInt b) {
    b *= a;
    return b;
  }

  friend bool operator==(const BigInt& a, const BigInt& b) { return mpz_cmp(a.v_.get_mpz_t(), b.v_.get_mpz_t()) == 0; }
  friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
    return mpz_cmp(a.v_.get_mpz_t(), b.v_.get_mpz_t()) <=> 0;
  }
  template <std::signed_integral T>
  friend bool operator==(const BigInt& a, T b) {
    return mpz_cmp_si(a.v_.get_mpz_t(), static_cast<long>(b)) == 0;
  }
  template <std::signed_integral T>
  friend std::strong_ordering operator<=>(const BigInt& a, T b) {
    return mpz_cmp_si(a.v_.get_mpz_t(), static_cast<long>(b)) <=> 0;
  }

 private:
  // |o| for a negative o, also for the minimum value whose negation overflows.
  template <std::signed_integral T>
  static unsigned long Magnitude(T o) {
    return 0ul - static_cast<unsigned long>(static_cast<long>(o));
  }
  mpz_class v_;
};

inline BigInt Abs(const BigInt& v) { return v.Abs(); }

// For test failure messages and debugging streams.
std::ostream& operator<<(std::ostream& os, const BigInt& v);

}  // namespace Engine

// `Engine::Log::Info("likes {}", likes)`; the format spec of a string applies (width, alignment).
template <>
struct fmt::formatter<Engine::BigInt> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const Engine::BigInt& v, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(v.ToString(), ctx);
  }
};
