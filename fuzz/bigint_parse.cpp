// Likes arrive as stored decimal text, and message patterns come from tables and translations.
// Feeds arbitrary bytes through the strict and lenient integer readers, the like counter text (both
// the text and the BigInt form, which must agree), the float reader, and the composite formatter
// used both as a pattern and as a format string for numbers, dates and spans.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log/Log.hpp"
#include "engine/math/BigInt.hpp"
#include "engine/time/DateTime.hpp"
#include "framework/text/DotNetFormat.hpp"
#include "framework/text/DotNetParse.hpp"
#include "framework/text/UnitsFormat.hpp"
#include "game/board/Utils.hpp"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    // Every bad pattern logs a line; keep the fuzzer quiet unless asked (PASTURE_LOG).
    if (!std::getenv("PASTURE_LOG")) Engine::Log::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto strict = Engine::BigInt::Parse(text)) {
    // The strict form is canonical up to leading zeros and "-0".
    Check(Engine::BigInt::Parse(strict->ToString()) == strict);
    Check(Common::Text::ParseBigInteger(text) == strict);
  }
  const std::string shown = Pasture::Utils::ToKMBTShow(text);
  if (auto lenient = Common::Text::ParseBigInteger(text)) {
    Check(Pasture::Utils::ToKMBTShow(*lenient) == shown);
  } else {
    Check(shown == "0");
  }
  (void)Common::Text::ParseDouble(text);
  (void)Common::Text::ParseSingle(text);

  const Engine::BigInt big = Engine::BigInt::Pow10(25) + 12345;
  const Engine::DateTime when = Engine::DateTime::FromParts(2024, 3, 7, 14, 7, 9);
  const Common::Text::TimeSpan span = Common::Text::TimeSpan::FromParts(1, 2, 3, 4, 5);
  (void)Common::Text::Format(text, 1234.5, -7, big, when, span, "s", 0.005f, int64_t{-1});
  (void)Common::Text::FormatValue(-1234.567, text);
  (void)Common::Text::FormatValue(big, text);
  (void)Common::Text::FormatValue(0.0f, text);
  (void)Common::Text::FormatValue(when, text);
  (void)Common::Text::FormatValue(span, text);
  return 0;
}
