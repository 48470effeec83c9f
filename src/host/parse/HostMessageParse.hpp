#pragma once
// The readers of what a host sends: an integer payload, and an answer "KEY:TEXT" (the key an
// integer, the text everything after the first colon).

#include <cstdint>
#include <optional>
#include <string_view>

namespace Pasture::Host::Parse {

struct Answer {
  int32_t key = 0;
  std::string_view text;
};

// The whole text as a decimal 32-bit integer (an optional '-', digits), else nullopt.
std::optional<int32_t> Int(std::string_view text);
// nullopt without a colon or with a key that is no integer.
std::optional<Answer> Response(std::string_view msg);

}  // namespace Pasture::Host::Parse
