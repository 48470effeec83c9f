#pragma once
// Reading numbers back from text the way .NET's Parse methods do with their default styles, with the
// culture's signs and separators. Each returns nullopt on text that is not a number of its kind
// (including values out of the type's range); none throws or logs — callers decide how loud a
// failure is.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/BigInt.hpp"
#include "framework/text/Culture.hpp"

namespace Common::Text {

// Integer style: optional white space around, an optional leading sign, decimal digits ("  -42 ").
std::optional<int32_t> ParseInt32(std::string_view text, const Culture& culture = CurrentCulture());
std::optional<int64_t> ParseInt64(std::string_view text, const Culture& culture = CurrentCulture());
std::optional<Engine::BigInt> ParseBigInteger(std::string_view text, const Culture& culture = CurrentCulture());

// Float style with thousands: white space, sign, digits (group separators allowed before the
// point), the decimal separator, fraction digits, an exponent ("1,234.5e-3"); or the culture's NaN
// and infinity symbols. A value too large for the type is a failure; one too small reads as zero.
std::optional<float> ParseSingle(std::string_view text, const Culture& culture = CurrentCulture());
std::optional<double> ParseDouble(std::string_view text, const Culture& culture = CurrentCulture());

// The sign and digits of integer-style text (leading zeros removed, "0" for zero): the scanner
// behind ParseInt64 and ParseBigInteger, for callers that work on the digits directly.
struct IntegerText {
  bool negative = false;
  std::string_view digits;
};
std::optional<IntegerText> ScanInteger(std::string_view text, const Culture& culture = CurrentCulture());

}  // namespace Common::Text
