#pragma once
// Short counter texts for big integers: whole thousands, millions, ... with one truncated tenth and a
// unit suffix, "54.3k". Counters and prices refresh every frame, so both forms avoid converting the
// whole number to text: the BigInt form divides once by a cached power of ten, the text form only
// slices the digits.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/BigInt.hpp"
#include "framework/text/Culture.hpp"

namespace Common::Text {

// `suffixes[k - 1]` names the unit 10^(3k). A value v >= 1000 picks the largest unit u <= v (at most
// the last one) and is written as v / u, '.', the last digit of v / (u / 10), and the suffix:
// 1999 -> "1.9k", 999999 -> "999.9k"; past the last unit the whole part keeps growing. Values below
// 1000 — every negative value included — are written in full with the culture's digit grouping,
// as "#,0" would: -1234567 -> "-1,234,567". The '.' is literal, not the culture's separator.
std::string FormatUnitsTenths(const Engine::BigInt& value, std::span<const std::string_view> suffixes,
                              const Culture& culture = CurrentCulture());

// The same from integer text as ParseBigInteger reads it ("  +0012345"); nullopt when the text is
// not an integer.
std::optional<std::string> FormatUnitsTenths(std::string_view integerText, std::span<const std::string_view> suffixes,
                                             const Culture& culture = CurrentCulture());

}  // namespace Common::Text
