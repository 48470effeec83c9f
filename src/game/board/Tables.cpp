/*
 * Converts the text cells of the configuration tables into numbers and names the atlases. Settings
 * are stored as text and parsed on each read: a typed getter finds the row, hands its text to the
 * matching parser and falls back to 0 with an error in the log. The big numbers of the animal rows
 * are instead parsed once, in OnComplete, and kept in the row. The parsers themselves report
 * failure as an empty optional and leave logging to their caller.
 */
#include "game/board/Tables.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"

namespace Pasture::Cfg {

namespace {

// Table texts are short; a broken one is shown in full up to this many characters.
constexpr size_t kShownChars = 48;

std::string Shown(std::string_view text) {
  if (text.size() <= kShownChars) return std::string(text);
  return std::string(text.substr(0, kShownChars)) + "...";
}

// A bad number costs only its own cell: the row stays usable with 0 there, and the log names the
// row and member.
Engine::BigInt ParseBig(int key, std::string_view member, std::string_view text) {
  if (auto v = Engine::BigInt::Parse(text)) return std::move(*v);
  Engine::Log::Error("AnimalTypeCfg {}: {} \"{}\" is not a decimal integer; read as 0", key, member, Shown(text));
  return Engine::BigInt();
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

// std::from_chars takes '-' but not '+'; settings written by hand may carry either.
std::string_view WithoutPlus(std::string_view text) {
  // Only a plus that is followed by something other than a sign is dropped: "+5" becomes "5",
  // while "+-5" and "++5" stay whole and are then refused, instead of passing as a valid number.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

// Accepts a text only if all of it, apart from blanks around it, is one number that fits T. For
// int32_t " +12 " gives 12, while "12.5", "12x" and 3000000000 give nothing.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  text = WithoutPlus(Trim(text));
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(text.data(), end, value, std::chars_format::general);
  } else {
    r = std::from_chars(text.data(), end, value);
  }
  // from_chars succeeds on a valid beginning and stops at the first foreign character, so the end
  // pointer must be compared too; otherwise "12x" would read as 12.
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // The floating-point form of from_chars also takes "inf" and "nan", which would spread through
    // later arithmetic.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

const SystemCfg* Row(SystemType systemType) {
  return Common::GameCore::ConfigMgr::Instance().GetConfig<SystemCfg>(static_cast<int>(systemType));
}

// T is fixed by the getter and the parser is passed in, so a missing row and an unreadable text
// are handled alike for all three types. Callers cannot tell a stored 0 from a failed read except
// by the log.
template <class T>
T Read(SystemType systemType, std::optional<T> (*parse)(std::string_view), std::string_view kindName) {
  const SystemCfg* row = Row(systemType);
  if (!row) {
    Engine::Log::Error("SystemCfg {}: no such setting; read as 0", static_cast<int>(systemType));
    return T{};
  }
  if (auto v = parse(row->value)) return *v;
  Engine::Log::Error("SystemCfg {}: \"{}\" is not {}; read as 0", row->id, Shown(row->value), kindName);
  return T{};
}

}  // namespace

const std::vector<SystemTypeInfo>& AllSystemTypes() {
  using K = SettingKind;
  using S = SystemType;
  // Built on the first call and kept for the run, so the returned reference stays valid. The kinds
  // match the getters LogicCtrl uses for its divisors: GetFloat for 109, GetLong for 110.
  static const std::vector<SystemTypeInfo> all = {
      {S::_1, K::Int},     {S::_2, K::Int},     {S::_3, K::Int},     {S::_4, K::Int},     {S::_5, K::Int},
      {S::_6, K::Int},     {S::_101, K::Float}, {S::_102, K::Int},   {S::_103, K::Int},   {S::_104, K::Int},
      {S::_105, K::Float}, {S::_106, K::Int},   {S::_107, K::Int},   {S::_108, K::Int},   {S::_109, K::Float},
      {S::_110, K::Long},  {S::_111, K::Int},   {S::_112, K::Int},   {S::_113, K::Int},   {S::_114, K::Int},
      {S::_115, K::Int},   {S::_116, K::Int},   {S::_117, K::Int},   {S::_118, K::Int},   {S::_119, K::Float},
      {S::_120, K::Float}, {S::_121, K::Float}, {S::_122, K::Int},   {S::_123, K::Int},   {S::_124, K::Int},
      {S::_125, K::Int},   {S::_126, K::Int},   {S::_127, K::Int},
  };
  return all;
}

// Must run after earnSpeed and baseCost are filled in, since it parses their text as it stands at
// this moment; a later change to the text does not reach the parsed values.
void AnimalTypeCfg::OnComplete() {
  earnSpeedBig_ = ParseBig(nameId, "earnSpeed", earnSpeed);
  baseCostBig_ = ParseBig(nameId, "baseCost", baseCost);
}

int AnimalTypeCfg::AnimKey(ObjAnimType type) const {
  switch (type) {
    case ObjAnimType::Idle: return animIdle;
    case ObjAnimType::Gain: return animGain;
    case ObjAnimType::Drag: return animDrag;
    case ObjAnimType::Merge: return animMerge;
    case ObjAnimType::Show: return animShow;
  }
  // Reached only by a value outside the listed enumerators, such as one cast from an int; it gets
  // the idle key.
  return animIdle;
}

std::string SystemCfg::GetValue(SystemType systemType) {
  const SystemCfg* row = Row(systemType);
  // A missing row gives an empty string without a log line, unlike the typed getters.
  return row ? row->value : std::string();
}

int32_t SystemCfg::GetInt(SystemType systemType) { return Read<int32_t>(systemType, &ParseInt, "an integer"); }
int64_t SystemCfg::GetLong(SystemType systemType) {
  return Read<int64_t>(systemType, &ParseLong, "a 64-bit integer");
}
float SystemCfg::GetFloat(SystemType systemType) { return Read<float>(systemType, &ParseFloat, "a number"); }

std::optional<int32_t> SystemCfg::ParseInt(std::string_view text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> SystemCfg::ParseLong(std::string_view text) { return ParseWhole<int64_t>(text); }
std::optional<float> SystemCfg::ParseFloat(std::string_view text) { return ParseWhole<float>(text); }

}  // namespace Pasture::Cfg

namespace Pasture::Mgr {

std::string_view AtlasTypeName(AtlasType type) {
  switch (type) {
    case AtlasType::AnimlIcon: return "AnimlIcon";
    case AtlasType::Main: return "Main";
    case AtlasType::Shop: return "Shop";
    case AtlasType::Goods: return "Goods";
    case AtlasType::Language: return "Language";
  }
  return "Main";
}

std::string AtlasPath(AtlasType type) { return "Atlas/" + std::string(AtlasTypeName(type)); }

}  // namespace Pasture::Mgr
