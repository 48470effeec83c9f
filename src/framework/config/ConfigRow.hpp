#pragma once
// How a row type tells the table loader its table name and its JSON members, without reflection.
//
// A row type declares itself with one macro inside the class body:
//
//   class SeatCfg : public Common::GameCore::AbstractConfig {
//    public:
//     PASTURE_CONFIG_ROW(SeatCfg, "Pasture.Cfg.SeatCfg", key, count, price, levels)
//     int Key() const override { return key; }
//     int key = 0;
//     long long price = 0;
//     int count = 0;
//     std::vector<int> levels;
//   };
//
// The macro defines `TableName` (the simple type name, which is also the data file's name),
// `FullName` (the qualified name used in logs) and `ConfigFields()`, the list of mapped members;
// each JSON member name is the field's own name. A row type whose JSON name cannot be a C++
// identifier writes `ConfigFields()` by hand with `Field<&Row::member>("jsonName")` entries.
// A row type that extends another row type lists only its own members with
// PASTURE_CONFIG_ROW_EXTENDS(Type, Base, "Full.Name", ...); the base's members come first.
//
// Supported field types: 32/64-bit signed integers, bool, float, double, std::string and
// std::vector of those (except bool). Mapping rules (see RowMapper.hpp): integers take JSON integers
// in range only, float/double take any JSON number, bool takes true/false, strings take strings,
// lists take arrays of the element kind; null and missing members keep the field's default;
// unknown members are ignored; anything else fails the whole table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Common::GameCore {

enum class FieldKind : std::uint8_t {
  Int32,
  Int64,
  Bool,
  Float,
  Double,
  String,
  Int32List,
  Int64List,
  FloatList,
  DoubleList,
  StringList,
};

namespace ConfigRowDetail {

template <class>
inline constexpr bool kUnsupported = false;

template <class V>
constexpr FieldKind ScalarKind() {
  if constexpr (std::is_same_v<V, bool>) {
    return FieldKind::Bool;
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) == 4) {
    return FieldKind::Int32;
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) == 8) {
    return FieldKind::Int64;
  } else if constexpr (std::is_same_v<V, float>) {
    return FieldKind::Float;
  } else if constexpr (std::is_same_v<V, double>) {
    return FieldKind::Double;
  } else if constexpr (std::is_same_v<V, std::string>) {
    return FieldKind::String;
  } else {
    static_assert(kUnsupported<V>, "unsupported table field type");
    return FieldKind::String;
  }
}

template <class V>
struct KindOf {
  static constexpr FieldKind value = ScalarKind<V>();
};

template <class E>
struct KindOf<std::vector<E>> {
  static constexpr FieldKind Pick() {
    constexpr FieldKind element = ScalarKind<E>();
    static_assert(element != FieldKind::Bool, "lists of bool are not supported");
    switch (element) {
      case FieldKind::Int32: return FieldKind::Int32List;
      case FieldKind::Int64: return FieldKind::Int64List;
      case FieldKind::Float: return FieldKind::FloatList;
      case FieldKind::Double: return FieldKind::DoubleList;
      default: return FieldKind::StringList;
    }
  }
  static constexpr FieldKind value = Pick();
};

}  // namespace ConfigRowDetail

// One mapped member, type-erased for the loader: its JSON name, its kind and how to reach it in a row.
struct FieldSlot {
  std::string_view name;
  FieldKind kind;
  void* (*address)(void* row);
};

template <auto Member>
struct CfgField;

template <class Owner, class V, V Owner::*Member>
struct CfgField<Member> {
  std::string_view name;

  // `Row` may be a type derived from `Owner`; the slot then addresses the inherited member.
  template <class Row>
  static void* Address(void* row) {
    return &(static_cast<Row*>(row)->*Member);
  }
  template <class Row>
  constexpr FieldSlot Slot() const {
    return FieldSlot{name, ConfigRowDetail::KindOf<V>::value, &CfgField::Address<Row>};
  }
};

template <auto Member>
constexpr CfgField<Member> Field(std::string_view jsonName) {
  return CfgField<Member>{jsonName};
}

// The slots of `Row`, built once.
template <class Row>
const std::vector<FieldSlot>& SchemaOf() {
  static const std::vector<FieldSlot> slots = std::apply(
      [](auto... field) { return std::vector<FieldSlot>{field.template Slot<Row>()...}; }, Row::ConfigFields());
  return slots;
}

}  // namespace Common::GameCore

// A for-each over macro arguments (up to 256), used to turn `key, name, ...` into field entries.
#define PASTURE_CONFIG_PARENS_ ()
#define PASTURE_CONFIG_EXPAND_(...) \
  PASTURE_CONFIG_EXPAND4_(PASTURE_CONFIG_EXPAND4_(PASTURE_CONFIG_EXPAND4_(PASTURE_CONFIG_EXPAND4_(__VA_ARGS__))))
#define PASTURE_CONFIG_EXPAND4_(...) \
  PASTURE_CONFIG_EXPAND3_(PASTURE_CONFIG_EXPAND3_(PASTURE_CONFIG_EXPAND3_(PASTURE_CONFIG_EXPAND3_(__VA_ARGS__))))
#define PASTURE_CONFIG_EXPAND3_(...) \
  PASTURE_CONFIG_EXPAND2_(PASTURE_CONFIG_EXPAND2_(PASTURE_CONFIG_EXPAND2_(PASTURE_CONFIG_EXPAND2_(__VA_ARGS__))))
#define PASTURE_CONFIG_EXPAND2_(...) \
  PASTURE_CONFIG_EXPAND1_(PASTURE_CONFIG_EXPAND1_(PASTURE_CONFIG_EXPAND1_(PASTURE_CONFIG_EXPAND1_(__VA_ARGS__))))
#define PASTURE_CONFIG_EXPAND1_(...) __VA_ARGS__
#define PASTURE_CONFIG_FOR_EACH_(macro, ...) \
  __VA_OPT__(PASTURE_CONFIG_EXPAND_(PASTURE_CONFIG_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define PASTURE_CONFIG_FOR_EACH_STEP_(macro, first, ...) \
  macro(first) __VA_OPT__(, PASTURE_CONFIG_FOR_EACH_AGAIN_ PASTURE_CONFIG_PARENS_(macro, __VA_ARGS__))
#define PASTURE_CONFIG_FOR_EACH_AGAIN_() PASTURE_CONFIG_FOR_EACH_STEP_

#define PASTURE_CONFIG_FIELD_(member) ::Common::GameCore::Field<&Row_::member>(#member)

#define PASTURE_CONFIG_ROW(Type, FullNameText, ...)                                        \
  [[maybe_unused]] static constexpr std::string_view TableName = #Type;                     \
  [[maybe_unused]] static constexpr std::string_view FullName = FullNameText;               \
  static auto ConfigFields() {                                                              \
    using Row_ [[maybe_unused]] = Type;                                                     \
    return std::make_tuple(PASTURE_CONFIG_FOR_EACH_(PASTURE_CONFIG_FIELD_, __VA_ARGS__));  \
  }

#define PASTURE_CONFIG_ROW_EXTENDS(Type, Base, FullNameText, ...)                           \
  [[maybe_unused]] static constexpr std::string_view TableName = #Type;                     \
  [[maybe_unused]] static constexpr std::string_view FullName = FullNameText;               \
  static auto ConfigFields() {                                                              \
    using Row_ [[maybe_unused]] = Type;                                                     \
    return std::tuple_cat(Base::ConfigFields(),                                             \
                          std::make_tuple(PASTURE_CONFIG_FOR_EACH_(PASTURE_CONFIG_FIELD_,   \
                                                                   __VA_ARGS__)));          \
  }
