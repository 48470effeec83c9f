#pragma once
// Internal to the formatting module: the per-type formatters behind FormatArgs / FormatValue.
// Each appends to `out` and returns false with a reason, leaving `out` as it was, when the format
// string is not one the type accepts.

#include <string>
#include <string_view>

#include "framework/text/DotNetFormat.hpp"

namespace Common::Text::Detail {

bool AppendNumber(std::string& out, const FormatArg& value, std::string_view format, const Culture& culture,
                  std::string& error);
bool AppendDateTime(std::string& out, Engine::DateTime value, std::string_view format, const Culture& culture,
                    std::string& error);
bool AppendTimeSpan(std::string& out, TimeSpan value, std::string_view format, const Culture& culture,
                    std::string& error);

// Appends `value` in decimal, padded with leading zeros to at least `minDigits` digits.
void AppendPadded(std::string& out, uint64_t value, int minDigits);

}  // namespace Common::Text::Detail
