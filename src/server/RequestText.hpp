#pragma once
// Small readers and writers of request text that come from a peer: nothing here trusts its input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Pasture::Server {

// A decimal count of milliseconds (digits only, no sign); nullopt when it is empty, holds anything
// else or does not fit a signed 64-bit integer.
std::optional<int64_t> ParseMillis(std::string_view text);

// A decimal byte count (digits only); nullopt when empty, not a number or above `limit`.
std::optional<size_t> ParseSize(std::string_view text, size_t limit);

// The text without the spaces and tabs at either end (as around a header value).
std::string_view Trim(std::string_view s);

// Equal when ASCII case is ignored (header names and tokens).
bool SameNoCase(std::string_view a, std::string_view b);

// The text as one log line: control bytes, DEL, bytes above 0x7E and the backslash are written as
// \xHH (the backslash as \\), so a peer's text can neither start a line, nor put terminal escapes
// into the log, nor cut it. At most `maxBytes` input bytes are shown, then "...".
std::string EscapeForLog(std::string_view text, size_t maxBytes = 200);

}  // namespace Pasture::Server
