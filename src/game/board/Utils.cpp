/*
 * Turns numbers into the short texts shown on screen and table texts into numbers, and passes
 * statistics events to the host. The formatting and parsing methods keep no state of their own.
 * The text parsers share one pattern: return the parsed value, or report the text and fall back to
 * zero. The only shared state is the upload hook, which SetUploadHook replaces and Upload reads on
 * each call.
 */
#include "game/board/Utils.hpp"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "framework/text/DotNetFormat.hpp"
#include "framework/text/DotNetParse.hpp"
#include "framework/text/TimeSpan.hpp"

namespace Pasture {
namespace {

using Common::Text::Format;

// A local static is built on first use, so the hook can be installed even while other static
// objects are still being set up.
Utils::UploadHook& InstalledUploadHook() {
  static Utils::UploadHook hook;
  return hook;
}

// The coin counter's units: the largest value each one still shows, its size and its suffix.
struct CoinUnit {
  int64_t upTo;
  double size;
  std::string_view pattern;
};
// Sorted by rising limit, because ToCoinShow takes the first row that fits. Each limit keeps the
// number at five digits: 99,999,999 shows 99,999k and 100,000,000 shows 100m.
constexpr CoinUnit kCoinUnits[] = {
    {99'999'999, 1e3, "{0:#,0.##}k"},
    {99'999'999'999, 1e6, "{0:#,0.##}m"},
    {99'999'999'999'999, 1e9, "{0:#,0.##}b"},
};

}  // namespace

std::string Utils::ToCoinShow(int64_t value) {
  if (value <= 99'999) return Format("{0:#,0.##}", value);
  for (const CoinUnit& unit : kCoinUnits) {
    // Divided in double precision and cut toward zero, so only whole units show.
    if (value <= unit.upTo) return Format(unit.pattern, static_cast<int64_t>(static_cast<double>(value) / unit.size));
  }
  // No larger unit follows, so the number in front of the t just grows: the largest int64_t shows
  // 9,223,372t.
  return Format("{0:#,0.##}t", static_cast<int64_t>(static_cast<double>(value) / 1e12));
}

std::string Utils::ToDiamondShow(float value) { return Format("{0:#,0.##}", value); }

std::string Utils::ToShow(int32_t value) { return Format("{0:#,0.##}", value); }

std::string Utils::GetTimeText(double timeValue) {
  if (timeValue < 0) timeValue = 0;
  const Common::Text::TimeSpan span = Common::Text::TimeSpan::FromSeconds(timeValue);
  // Every part is at least 0 here, so plain zero padding is the culture-free "D2"; the boosts' labels
  // show this every second.
  if (span.Days() == 0 && span.Hours() == 0) return fmt::format("{:02}:{:02}", span.Minutes(), span.Seconds());
  if (span.Days() == 0) return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
  // Hours() restarts at 0 each day, so past a day the hours come from the total: 93784 seconds are
  // 26.05 hours, cut to 26, where Hours() would give 2.
  const auto totalHours = static_cast<int64_t>(span.TotalHours());
  return fmt::format("{:02}:{:02}:{:02}", totalHours, span.Minutes(), span.Seconds());
}

Engine::BigInt Utils::ToBigInt(std::string_view value) {
  if (auto v = Common::Text::ParseBigInteger(value)) return std::move(*v);
  ReportBadNumber("ToBigInt", value);
  return Engine::BigInt();
}

Engine::BigInt Utils::ToBigInt(int32_t value) { return Engine::BigInt(value); }

Engine::BigInt Utils::Get1e(double value) { return Engine::BigInt::FromDouble(value); }

int32_t Utils::ToInt(std::string_view value) {
  if (auto v = Common::Text::ParseInt32(value)) return *v;
  ReportBadNumber("ToInt", value);
  return 0;
}

int64_t Utils::Tolong(std::string_view value) {
  if (auto v = Common::Text::ParseInt64(value)) return *v;
  ReportBadNumber("Tolong", value);
  return 0;
}

float Utils::ToFloat(std::string_view value) {
  if (auto v = Common::Text::ParseSingle(value)) return *v;
  ReportBadNumber("ToFloat", value);
  return 0.0f;
}

int64_t Utils::ToSecond(Engine::DateTime dateTime) {
  return (dateTime.Ticks() - Engine::DateTime::UnixEpochTicks) / Engine::DateTime::TicksPerSecond;
}

void Utils::Upload(std::string_view operationCode, std::string_view entrance, std::string_view tab,
                   std::string_view remark, std::string_view statisticsObject) {
  const UploadHook& hook = InstalledUploadHook();
  // Calling an empty std::function throws, so without a host the event ends here.
  if (!hook) {
    Engine::Log::Debug("Utils.Upload (no host): {} entrance={} tab={} remark={} object={}", operationCode, entrance,
                       tab, remark, statisticsObject);
    return;
  }
  // The statistics object moves from last to second place. All five are strings, so the compiler
  // would not notice a swapped pair.
  hook(std::string(operationCode), std::string(statisticsObject), std::string(entrance), std::string(tab),
       std::string(remark));
}

void Utils::SetUploadHook(UploadHook hook) { InstalledUploadHook() = std::move(hook); }

std::string Utils::TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the raw type name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

}  // namespace Pasture
