#pragma once
// The game's display texts for likes, coins, diamonds and timers, the conversions between texts,
// numbers and big integers, and a few small helpers every screen uses. All texts go through the
// formatting module (framework/text), so separators follow its current culture.
//
// Parsing never throws: text that is not a number of the asked kind gives 0 (a zero BigInt for
// ToBigInt) and logs an error naming the text. The game only passes table values and stored texts,
// so a failure means broken data, and a zero counter is the least harmful way to show it.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/BigInt.hpp"
#include "engine/time/DateTime.hpp"
#include "framework/text/UnitsFormat.hpp"

namespace Pasture {

class Utils {
 public:
  // Suffixes of 10^3, 10^6, ... 10^24; from 10^27 on the "ad" count simply grows.
  static constexpr std::array<std::string_view, 8> KMBTUnits{"k", "m", "b", "t", "aa", "ab", "ac", "ad"};

  // Like counter text: 999 -> 999, 1999 -> 1.9k, 54321 -> 54.3k, 10^15 -> 1.0aa; negatives in full
  // with grouping (-1234 -> -1,234). Bad text logs an error and shows "0". Inline: it runs for every
  // counter and price each frame.
  static std::string ToKMBTShow(std::string_view value) {
    if (auto text = Common::Text::FormatUnitsTenths(value, KMBTUnits)) return std::move(*text);
    ReportBadNumber("ToKMBTShow", value);
    return "0";
  }
  static std::string ToKMBTShow(const Engine::BigInt& value) {
    return Common::Text::FormatUnitsTenths(value, KMBTUnits);
  }
  static std::string GetValueTextShowStr(std::string_view d) { return ToKMBTShow(d); }

  // Coin text: full and grouped up to 99,999, then whole k / m / b / t truncated toward zero
  // (12345678 -> 12,345k, 10^14 -> 100t). Negative values are written in full.
  static std::string ToCoinShow(int64_t value);
  // "{0:#,0.##}": grouped, at most two decimals, halves rounded away from zero (0.005 -> 0.01).
  static std::string ToDiamondShow(float value);
  // "#,0.##" of an int: grouped.
  static std::string ToShow(int32_t value);
  // Clock text of a duration in seconds: "mm:ss" below an hour, "hh:mm:ss" above, with the total
  // hours past a day (93784 -> 26:03:04). The seconds become a time span rounded to whole
  // milliseconds. Negative durations (a countdown just past its end) show 00:00; NaN shows 00:00
  // and logs an error.
  static std::string GetTimeText(double timeValue);

  static Engine::BigInt ToBigInt(std::string_view value);
  static Engine::BigInt ToBigInt(int32_t value);
  // Truncating conversion (2.9 -> 2); NaN and infinities give 0 with a warning.
  static Engine::BigInt Get1e(double value);
  // Integer text with optional white space and sign; decimal separator of the current culture for
  // ToFloat. Out-of-range values count as bad text.
  static int32_t ToInt(std::string_view value);
  static int64_t Tolong(std::string_view value);
  static float ToFloat(std::string_view value);
  // Whole seconds from 1970-01-01 00:00:00 to `dateTime` as its clock reads (no zone conversion),
  // truncated toward zero.
  static int64_t ToSecond(Engine::DateTime dateTime);

  // In place: for n = count down to 2, swap item n - 1 with a uniform pick from [0, n - 1].
  template <typename T>
  static void Shuffle(std::span<T> array) {
    for (size_t n = array.size(); n >= 2; --n) {
      const size_t j = static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(n)));
      using std::swap;
      swap(array[j], array[n - 1]);
    }
  }
  template <typename T>
  static void Shuffle(std::vector<T>& array) {
    Shuffle(std::span<T>(array));
  }

  // The component T on the child at `url` below `go`; nullptr with a logged error naming the path
  // (no such child) or the type (child without T).
  template <typename T>
  static T* Find(const Engine::GameObject* go, std::string_view url) {
    Engine::GameObject* child = go ? go->Find(url) : nullptr;
    if (!child) {
      Engine::Log::Error("Utils.Find: no child \"{}\" under {}", url, go ? go->Path() : std::string("(none)"));
      return nullptr;
    }
    T* component = child->GetComponent<T>();
    if (!component) {
      Engine::Log::Error("Utils.Find: \"{}\" has no component {}", url, TypeName(typeid(T)));
      return nullptr;
    }
    return component;
  }

  // A statistics event. Goes to the host bridge's upload hook, which takes the statistics object
  // second: hook(operationCode, statisticsObject, entrance, tab, remark).
  static void Upload(std::string_view operationCode, std::string_view entrance, std::string_view tab,
                     std::string_view remark, std::string_view statisticsObject);
  using UploadHook = std::function<void(const std::string& operationCode, const std::string& statisticsObject,
                                        const std::string& entrance, const std::string& tab,
                                        const std::string& remark)>;
  // Installed by the host bridge; an empty hook (the default) only logs the event at debug level.
  static void SetUploadHook(UploadHook hook);

 private:
  static void ReportBadNumber(std::string_view operation, std::string_view text) {
    constexpr size_t kShown = 64;
    Engine::Log::Error("Utils.{}: \"{}{}\" is not a number", operation, text.substr(0, kShown),
                       text.size() > kShown ? "..." : "");
  }
  static std::string TypeName(const std::type_info& type);
};

}  // namespace Pasture
