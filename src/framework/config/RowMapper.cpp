/*
 * Turns the JSON text of a table into rows without building a document tree: a reader walks the
 * text and fires one event per token, and a state machine writes each event straight into the
 * current row through the field slots of a RowSink. Two entry points drive the same state machine,
 * one with the reader written here and one with nlohmann's parser. Reader and state machine write
 * to one shared error string, and a false return from an event stops the parse at once. Rows are
 * appended as their objects open, so a table that fails midway leaves the earlier rows in the
 * sink.
 */
#include "framework/config/RowMapper.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/text/Utf8.hpp"
#include "framework/config/TableCodec.hpp"

namespace Common::GameCore {
namespace {

using Json = nlohmann::json;

// Wording for the "expected ..." half of a mismatch message. Float and double kinds share a text
// because both take the same JSON numbers.
const char* Expected(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int32: return "a 32-bit integer";
    case FieldKind::Int64: return "a 64-bit integer";
    case FieldKind::Bool: return "true or false";
    case FieldKind::Float:
    case FieldKind::Double: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Int32List: return "an array of 32-bit integers";
    case FieldKind::Int64List: return "an array of 64-bit integers";
    case FieldKind::FloatList:
    case FieldKind::DoubleList: return "an array of numbers";
    case FieldKind::StringList: return "an array of strings";
  }
  return "?";
}

// Decides which event a mapped member accepts: list kinds need start_array, the others a scalar.
// Both start_array and OnScalar rely on it, so a new list kind has to be added here as well as in
// Append and ClearList.
bool IsList(FieldKind kind) {
  return kind == FieldKind::Int32List || kind == FieldKind::Int64List || kind == FieldKind::FloatList ||
         kind == FieldKind::DoubleList || kind == FieldKind::StringList;
}

// One scalar event of the parser.
struct Scalar {
  // Tells which one of the payload members below is meaningful; the others keep their zero
  // defaults.
  enum class Type { Null, Bool, Signed, Unsigned, Float, String } type;
  bool b = false;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  // Borrowed from the parser for the duration of the event. Store and Append take the contents out
  // of it, so the text is gone after a successful store.
  std::string* s = nullptr;
};

// The "found ..." half of a mismatch message. Strings are reported without their content, which
// keeps long texts out of the error.
std::string Describe(const Scalar& v) {
  switch (v.type) {
    case Scalar::Type::Null: return "null";
    case Scalar::Type::Bool: return v.b ? "true" : "false";
    case Scalar::Type::Signed: return fmt::format("the integer {}", v.i);
    case Scalar::Type::Unsigned: return fmt::format("the integer {}", v.u);
    case Scalar::Type::Float: return fmt::format("the number {}", v.d);
    case Scalar::Type::String: return "a string";
  }
  return "?";
}

// Range-checked conversion that leaves `out` untouched on failure. For a 32-bit target 2147483647
// passes, while 2147483648 arrives as Unsigned, exceeds the maximum and fails. A number written as
// 3.0 is a Float event and is refused too, even though its value is whole.
template <class Int>
bool ToInt(const Scalar& v, Int& out) {
  if (v.type == Scalar::Type::Signed) {
    if (v.i < std::numeric_limits<Int>::min() || v.i > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(v.i);
    return true;
  }
  if (v.type == Scalar::Type::Unsigned) {
    // The limit is cast to unsigned so that both sides of the comparison have the same signedness.
    if (v.u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(v.u);
    return true;
  }
  return false;
}

// Accepts each of the three number events, so a table may write 2 for a double field. Integers
// above 2^53 are rounded to a representable double: 9007199254740993 becomes 9007199254740992.
bool ToDouble(const Scalar& v, double& out) {
  switch (v.type) {
    case Scalar::Type::Signed: out = static_cast<double>(v.i); return true;
    case Scalar::Type::Unsigned: out = static_cast<double>(v.u); return true;
    case Scalar::Type::Float: out = v.d; return true;
    default: return false;
  }
}

// Stores a non-null scalar into a value of `kind` at `where`; false when the scalar does not fit.
bool Store(FieldKind kind, void* where, const Scalar& v) {
  // The kind is the sole record of the type behind `where`, so each case must cast to exactly the
  // type for which KindOf yields that kind.
  switch (kind) {
    case FieldKind::Int32: return ToInt(v, *static_cast<std::int32_t*>(where));
    case FieldKind::Int64: return ToInt(v, *static_cast<std::int64_t*>(where));
    case FieldKind::Bool:
      // There is no conversion from numbers: 0 and 1 are refused for a bool member.
      if (v.type != Scalar::Type::Bool) return false;
      *static_cast<bool*>(where) = v.b;
      return true;
    case FieldKind::Float: {
      double d = 0;
      if (!ToDouble(v, d)) return false;
      *static_cast<float*>(where) = static_cast<float>(d);
      return true;
    }
    case FieldKind::Double: return ToDouble(v, *static_cast<double*>(where));
    case FieldKind::String:
      if (v.type != Scalar::Type::String) return false;
      // Swapping avoids a copy and hands the field's old buffer to the parser for reuse.
      // JsonReader clears its buffer at the start of the next string, so the old default text does
      // not leak into later values.
      static_cast<std::string*>(where)->swap(*v.s);
      return true;
    // List kinds end here; OnScalar turns them away before calling, because a lone scalar is not a
    // list.
    default: return false;
  }
}

// Appends a scalar to a list field.
bool Append(FieldKind list, void* where, const Scalar& v) {
  // Each element is converted into a local first, so a refused element adds nothing to the list. A
  // null element matches none of the conversions and fails the table, unlike a null member, which
  // keeps the default.
  switch (list) {
    case FieldKind::Int32List: {
      std::int32_t x = 0;
      if (!ToInt(v, x)) return false;
      static_cast<std::vector<std::int32_t>*>(where)->push_back(x);
      return true;
    }
    case FieldKind::Int64List: {
      std::int64_t x = 0;
      if (!ToInt(v, x)) return false;
      static_cast<std::vector<std::int64_t>*>(where)->push_back(x);
      return true;
    }
    case FieldKind::FloatList: {
      double d = 0;
      if (!ToDouble(v, d)) return false;
      static_cast<std::vector<float>*>(where)->push_back(static_cast<float>(d));
      return true;
    }
    case FieldKind::DoubleList: {
      double d = 0;
      if (!ToDouble(v, d)) return false;
      static_cast<std::vector<double>*>(where)->push_back(d);
      return true;
    }
    case FieldKind::StringList:
      if (v.type != Scalar::Type::String) return false;
      static_cast<std::vector<std::string>*>(where)->push_back(std::move(*v.s));
      return true;
    default: return false;
  }
}

// Empties the field when its array opens, so the JSON array replaces the row's default elements
// instead of being added to them. An explicit [] therefore gives an empty list, while null or a
// missing member keeps the default.
void ClearList(FieldKind list, void* where) {
  switch (list) {
    case FieldKind::Int32List: static_cast<std::vector<std::int32_t>*>(where)->clear(); break;
    case FieldKind::Int64List: static_cast<std::vector<std::int64_t>*>(where)->clear(); break;
    case FieldKind::FloatList: static_cast<std::vector<float>*>(where)->clear(); break;
    case FieldKind::DoubleList: static_cast<std::vector<double>*>(where)->clear(); break;
    case FieldKind::StringList: static_cast<std::vector<std::string>*>(where)->clear(); break;
    default: break;
  }
}

// The event handler of the mapping, in the shape of nlohmann's SAX interface so that both readers
// can drive it.
class RowSax {
 public:
  // Both references must outlive the handler. `error` is the same string the reader writes to, so
  // whichever side fails first leaves its message there.
  RowSax(const RowSink& sink, std::string& error) : sink_(sink), error_(error) {}

  bool null() { return OnScalar(Scalar{Scalar::Type::Null}); }
  bool boolean(bool value) {
    Scalar v{Scalar::Type::Bool};
    v.b = value;
    return OnScalar(v);
  }
  bool number_integer(Json::number_integer_t value) {
    Scalar v{Scalar::Type::Signed};
    v.i = value;
    return OnScalar(v);
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    Scalar v{Scalar::Type::Unsigned};
    v.u = value;
    return OnScalar(v);
  }
  // The number's source text is ignored; the parsed double is enough for float and double fields,
  // and integer fields refuse this event.
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    Scalar v{Scalar::Type::Float};
    v.d = value;
    return OnScalar(v);
  }
  bool string(Json::string_t& value) {
    Scalar v{Scalar::Type::String};
    v.s = &value;
    return OnScalar(v);
  }
  bool binary(Json::binary_t&) { return Fail("binary values are not JSON text"); }

  // What an opening brace means depends on the state alone: a new row directly inside the table,
  // an ignored value after an unknown member name, and an error for a mapped member or inside a
  // list, since no field kind holds an object.
  bool start_object(std::size_t) {
    switch (state_) {
      case State::BeforeTable: return Fail("the table is not a JSON array");
      case State::InTable:
        ++rowNumber_;
        // The row is created before its members are read, so an empty object still yields a row
        // with all defaults. Later events write through this pointer until the next row opens.
        row_ = sink_.append(sink_.rows);
        // Every row starts matching again from the first slot.
        guess_ = 0;
        state_ = State::InRow;
        return true;
      case State::Value:
        // A null field_ means that the name just read matched no slot, so the whole nested value
        // is passed over.
        if (!field_) return StartSkipping();
        return Fail(Mismatch("an object"));
      case State::InList: return Fail(Mismatch("an array holding an object"));
      case State::Skipping: ++skipDepth_; return true;
      default: return Fail("unexpected object");
    }
  }
  bool end_object() {
    switch (state_) {
      // The row needs no finishing step, as its members were written in place.
      case State::InRow: state_ = State::InTable; return true;
      case State::Skipping: return EndSkipped();
      default: return Fail("unexpected end of object");
    }
  }
  bool start_array(std::size_t) {
    switch (state_) {
      case State::BeforeTable: state_ = State::InTable; return true;
      // The counter moves when an object opens, so the offending element is one further: in [{},
      // []] it stands at 1 and the message says row 2.
      case State::InTable: return Fail(fmt::format("row {} is not an object", rowNumber_ + 1));
      case State::Value:
        if (!field_) return StartSkipping();
        if (!IsList(field_->kind)) return Fail(Mismatch("an array"));
        // Resolved once per array, so elements are appended without calling the slot's address
        // function each time.
        list_ = field_->address(row_);
        ClearList(field_->kind, list_);
        state_ = State::InList;
        return true;
      case State::InList: return Fail(Mismatch("an array holding an array"));
      case State::Skipping: ++skipDepth_; return true;
      default: return Fail("unexpected array");
    }
  }
  bool end_array() {
    switch (state_) {
      case State::InTable: state_ = State::AfterTable; return true;
      case State::InList: state_ = State::InRow; return true;
      case State::Skipping: return EndSkipped();
      default: return Fail("unexpected end of array");
    }
  }
  bool key(Json::string_t& name) {
    // Names inside an ignored value must not be looked up. Otherwise a nested "price" would select
    // the row's own `price` field and end the skipping early.
    if (state_ == State::Skipping) return true;
    // The result points into the sink's slots, not into `name`, so the parser may reuse its name
    // buffer afterwards.
    field_ = Lookup(name);
    state_ = State::Value;
    return true;
  }
  // Raised by nlohmann's parser; JsonReader reports its own syntax errors through its Fail.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    // The library's own message names the line, column and what was read.
    std::string_view what = ex.what();
    // Cuts the bracketed exception id from the front of the library's message.
    if (auto bracket = what.find("] "); bracket != std::string_view::npos) what.remove_prefix(bracket + 2);
    error_ = fmt::format("not valid JSON (byte {}): {}", position, what);
    return false;
  }

  // True once the outer array has closed, which also covers an empty table.
  bool Finished() const { return state_ == State::AfterTable; }

 private:
  // The usual path is BeforeTable, InTable, then InRow and Value in turn for each member, back to
  // InTable at the row's end, and AfterTable. InList and Skipping branch off from Value and return
  // to InRow.
  enum class State { BeforeTable, InTable, InRow, Value, InList, Skipping, AfterTable };

  bool OnScalar(const Scalar& v) {
    switch (state_) {
      case State::BeforeTable: return Fail("the table is not a JSON array");
      case State::InTable: return Fail(fmt::format("row {} is not an object", rowNumber_ + 1));
      case State::Value:
        // The member is finished whatever its value, so the state moves on before the early return
        // for unknown members and nulls.
        state_ = State::InRow;
        if (!field_ || v.type == Scalar::Type::Null) return true;
        if (IsList(field_->kind)) return Fail(Mismatch(Describe(v)));
        if (!Store(field_->kind, field_->address(row_), v)) return Fail(Mismatch(Describe(v)));
        return true;
      case State::InList:
        if (!Append(field_->kind, list_, v)) return Fail(Mismatch("an array holding " + Describe(v)));
        return true;
      case State::Skipping: return true;
      default: return Fail("unexpected value");
    }
  }

  // Finds the slot for a member name, or null for an unknown one. With slots key, count, price and
  // a row holding key and price, the guess after key is count; the scan then finds price at index
  // 2 and sets the guess to 3, which is past the end and skips the guess next time. An unknown
  // name leaves the guess where it was.
  const FieldSlot* Lookup(std::string_view name) {
    // Rows of one table almost always list their members in the same order: try the next slot first.
    if (guess_ < sink_.fieldCount && sink_.fields[guess_].name == name) return &sink_.fields[guess_++];
    for (std::size_t i = 0; i < sink_.fieldCount; ++i) {
      if (sink_.fields[i].name == name) {
        guess_ = i + 1;
        return &sink_.fields[i];
      }
    }
    return nullptr;
  }

  // The opening bracket itself counts as depth 1. For {"a":[1]} under an unknown member the depth
  // goes 1, 2, 1, 0, and at 0 EndSkipped returns to the row.
  bool StartSkipping() {
    skipDepth_ = 1;
    state_ = State::Skipping;
    return true;
  }
  bool EndSkipped() {
    if (--skipDepth_ == 0) state_ = State::InRow;
    return true;
  }

  // Reads field_, so it may be called only for a mapped member; callers handle the null case
  // first.
  std::string Mismatch(const std::string& found) const {
    return fmt::format("row {}, member \"{}\": expected {}, found {}", rowNumber_, field_->name,
                       Expected(field_->kind), found);
  }
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  const RowSink& sink_;
  std::string& error_;
  State state_ = State::BeforeTable;
  // Owned by the sink's row container, not by the handler.
  void* row_ = nullptr;
  void* list_ = nullptr;
  // Slot of the member being read, or null while its name is unknown.
  const FieldSlot* field_ = nullptr;
  std::size_t guess_ = 0;
  std::size_t rowNumber_ = 0;  // 1-based number of the current row
  std::size_t skipDepth_ = 0;
};

// A strict JSON reader (RFC 8259) that feeds the same events as nlohmann's SAX parser, several
// times faster on table text: plain runs of strings are copied in bulk and integers are parsed in
// place. It is iterative, so nesting depth costs memory, never stack. Its results are cross-checked
// against nlohmann's parser (MapJsonRowsReference) by the tests and the fuzzer.
template <class Handler>
class JsonReader {
 public:
  JsonReader(std::string_view text, Handler& handler, std::string& error)
      : text_(text), p_(text.data()), end_(text.data() + text.size()), handler_(handler), error_(error) {}

  // One loop handles all nesting. With expectValue set it reads the start of a value; otherwise a
  // value has just ended, and the innermost open container decides which separator or closing
  // bracket may follow.
  bool Parse() {
    // A UTF-8 byte order mark is skipped, but error positions still count its three bytes.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    std::vector<char> open;  // '[' or '{' for each container being read
    bool expectValue = true;
    for (;;) {
      SkipSpace();
      if (expectValue) {
        expectValue = false;
        if (p_ == end_) return Fail("unexpected end of input; expected a value");
        switch (*p_) {
          case '{':
            ++p_;
            // The maximum size_t stands for an unknown element count, as the text is not scanned
            // ahead.
            if (!handler_.start_object(static_cast<std::size_t>(-1))) return false;
            SkipSpace();
            // Empty containers are closed here and never pushed. This is also why a trailing comma
            // fails: after ',' the object branch demands a name and the array branch a value.
            if (p_ < end_ && *p_ == '}') {
              ++p_;
              if (!handler_.end_object()) return false;
              break;
            }
            open.push_back('{');
            if (!Key()) return false;
            expectValue = true;
            continue;
          case '[':
            ++p_;
            if (!handler_.start_array(static_cast<std::size_t>(-1))) return false;
            SkipSpace();
            if (p_ < end_ && *p_ == ']') {
              ++p_;
              if (!handler_.end_array()) return false;
              break;
            }
            open.push_back('[');
            expectValue = true;
            continue;
          case '"':
            // The reader's error or the handler's is already in the shared string, so a false
            // return needs no further message.
            if (!String(value_) || !handler_.string(value_)) return false;
            break;
          case 't':
            if (!Literal("true") || !handler_.boolean(true)) return false;
            break;
          case 'f':
            if (!Literal("false") || !handler_.boolean(false)) return false;
            break;
          case 'n':
            if (!Literal("null") || !handler_.null()) return false;
            break;
          default:
            if (*p_ == '-' || IsDigit(*p_)) {
              if (!Number()) return false;
              break;
            }
            return Fail("unexpected character; expected a value");
        }
      }
      // A value is complete.
      if (open.empty()) {
        SkipSpace();
        if (p_ != end_) return Fail("unexpected text after the end of the JSON value");
        return true;
      }
      SkipSpace();
      if (p_ == end_) return Fail("unexpected end of input");
      const char c = *p_;
      if (open.back() == '{') {
        if (c == ',') {
          ++p_;
          SkipSpace();
          if (!Key()) return false;
          expectValue = true;
        } else if (c == '}') {
          ++p_;
          open.pop_back();
          if (!handler_.end_object()) return false;
        } else {
          return Fail("expected ',' or '}' after an object member");
        }
      } else {
        if (c == ',') {
          ++p_;
          expectValue = true;
        } else if (c == ']') {
          ++p_;
          open.pop_back();
          if (!handler_.end_array()) return false;
        } else {
          return Fail("expected ',' or ']' after an array element");
        }
      }
    }
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // The length is compared first so that memcmp stays inside the text. In "truex" the literal is
  // accepted and the x is then refused where a separator is expected.
  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
      return Fail("invalid literal");
    }
    p_ += word.size();
    return true;
  }

  // A member name, the space after it and its ':'.
  bool Key() {
    if (p_ == end_ || *p_ != '"') return Fail("expected a member name in double quotes");
    if (!String(key_) || !handler_.key(key_)) return false;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return Fail("expected ':' after a member name");
    ++p_;
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u".
  bool Hex4(char32_t& unit) {
    if (end_ - p_ < 4) return Fail("cut \\u escape");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(p_[i]);
      if (h < 0) return Fail("invalid \\u escape");
      unit = (unit << 4) | static_cast<char32_t>(h);
    }
    p_ += 4;
    return true;
  }

  // Decodes the string at the opening quote into `out`. `run` marks the start of bytes not yet
  // copied: plain bytes and valid UTF-8 sequences just extend it, and a quote or backslash flushes
  // it in one append.
  bool String(std::string& out) {
    ++p_;  // the opening quote
    out.clear();
    const char* run = p_;
    for (;;) {
      while (p_ < end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
      if (p_ == end_) return Fail("unterminated string");
      const auto b = static_cast<unsigned char>(*p_);
      if (b >= 0x80) {
        // A multi-byte sequence is checked as a whole and stays part of the run; length 0 means it
        // is malformed.
        const std::size_t length = TableCodec::Utf8SequenceLength(text_, static_cast<std::size_t>(p_ - text_.data()));
        if (length == 0) return Fail("invalid UTF-8 in a string");
        p_ += length;
        continue;
      }
      out.append(run, static_cast<std::size_t>(p_ - run));
      if (b == '"') {
        ++p_;
        return true;
      }
      if (b < 0x20) return Fail("control character in a string");
      ++p_;  // the backslash
      if (p_ == end_) return Fail("unterminated string");
      switch (*p_++) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          char32_t unit = 0;
          if (!Hex4(unit)) return false;
          // A low surrogate is consumed together with its high one below, so meeting one here
          // means it stands alone.
          if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("low surrogate without a high one");
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Fail("high surrogate without a low one");
            p_ += 2;
            char32_t low = 0;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("high surrogate without a low one");
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          Engine::Utf8::Append(out, unit);
          break;
        }
        default: return Fail("invalid escape");
      }
      // The next run starts after the escape, whose decoded form has already been appended.
      run = p_;
    }
  }

  // A double that from_chars found out of range: an overflow is an error, an underflow is zero (as
  // in nlohmann's parser). The token is valid JSON, so the magnitude's sign decides.
  static bool IsUnderflow(const char* begin, const char* end) {
    const char* q = begin;
    if (*q == '-') ++q;
    // Estimates the decimal position of the first significant digit: the count of integer digits,
    // or a negative count for 0.00x, plus the exponent. 1e400 gives 401, an overflow; 1e-400 gives
    // -399, an underflow. A rough figure is enough because it is consulted only for values far
    // outside double's range.
    long long magnitude = 0;
    if (*q != '0') {
      while (q < end && IsDigit(*q)) ++q, ++magnitude;
    } else {
      ++q;
      if (q < end && *q == '.') {
        ++q;
        magnitude = -1;
        while (q < end && *q == '0') ++q, --magnitude;
      }
    }
    while (q < end && *q != 'e' && *q != 'E') ++q;
    if (q < end) {
      ++q;
      bool negative = false;
      if (*q == '+' || *q == '-') negative = *q++ == '-';
      long long exponent = 0;
      while (q < end && IsDigit(*q)) exponent = std::min<long long>(exponent * 10 + (*q++ - '0'), 1LL << 40);
      magnitude += negative ? -exponent : exponent;
    }
    return magnitude <= 0;
  }

  // Checks the JSON number grammar by hand, then reports the narrowest event: unsigned for
  // non-negative integers, signed for negative ones, double for the rest.
  bool Number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !IsDigit(*p_)) return Fail("invalid number");
    // After a leading zero no more integer digits are taken, so 012 stops at the 1 and is refused
    // by the caller as a missing separator.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    bool isDouble = false;
    if (p_ < end_ && *p_ == '.') {
      isDouble = true;
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return Fail("invalid number");
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      isDouble = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return Fail("invalid number");
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (!isDouble) {
      std::uint64_t value = 0;
      bool fits = true;
      for (const char* q = start + (negative ? 1 : 0); q < p_; ++q) {
        const auto digit = static_cast<std::uint64_t>(*q - '0');
        // Tests before multiplying, so `value` cannot wrap. After 1844674407370955161 a digit 5
        // still fits, giving 18446744073709551615, and a digit 6 does not.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
          fits = false;
          break;
        }
        value = value * 10 + digit;
      }
      // 2^63, the magnitude of the smallest int64. It has no positive int64 counterpart, so it is
      // mapped to the minimum directly instead of being negated.
      constexpr std::uint64_t kMinMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      if (fits && !negative) return handler_.number_unsigned(value);
      if (fits && value <= kMinMagnitude) {
        const std::int64_t signedValue =
            value == kMinMagnitude ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
        return handler_.number_integer(signedValue);
      }
      // Integers beyond 64 bits are read as doubles, as nlohmann's parser does.
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(start, p_, value);
    if (ec == std::errc::result_out_of_range) {
      if (!IsUnderflow(start, p_)) return Fail("number out of range");
      // Keeps the sign, so a tiny negative number becomes -0.0.
      value = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != p_) {
      return Fail("invalid number");
    }
    // The handler interface takes the number's text as a string; a member buffer saves an
    // allocation per number.
    token_.assign(start, p_);
    return handler_.number_float(value, token_);
  }

  // The position is the zero-based offset of p_ at the time of the failure, which may already lie
  // just past the offending character.
  bool Fail(std::string_view why) {
    error_ = fmt::format("not valid JSON (byte {}): {}", p_ - text_.data(), why);
    return false;
  }

  // Bytes that a string copies as they are: printable ASCII other than '"' and '\\'.
  static constexpr auto kPlain = [] {
    // Entries start as false, so control characters and bytes from 0x80 up stop the bulk loop and
    // get their own checks. 0x7F is inside the range and copied as it is.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
  }();

  std::string_view text_;
  const char* p_;
  const char* end_;
  Handler& handler_;
  std::string& error_;
  // Reused from token to token, like the two buffers below, so a long table does not allocate for
  // each string.
  std::string key_;
  std::string value_;
  std::string token_;
};

}  // namespace

// Success means that the whole text was read and the outer array closed; [] succeeds with no rows.
// On failure the status carries the first error, and rows already appended are not removed.
Engine::Status MapJsonRows(std::string_view json, const RowSink& sink) {
  std::string error;
  RowSax sax(sink, error);
  JsonReader<RowSax> reader(json, sax, error);
  if (!reader.Parse()) return Engine::Fail(error.empty() ? "not valid JSON" : std::move(error));
  if (!sax.Finished()) return Engine::Fail("the table is not a JSON array");
  return {};
}

Engine::Status MapJsonRowsReference(std::string_view json, const RowSink& sink) {
  std::string error;
  RowSax sax(sink, error);
  // The last two arguments demand that the whole input be consumed and that comments be refused,
  // matching JsonReader's rules.
  const bool ok = Json::sax_parse(json.begin(), json.end(), &sax, nlohmann::json::input_format_t::json, true, false);
  if (!ok) return Engine::Fail(error.empty() ? "not valid JSON" : std::move(error));
  if (!sax.Finished()) return Engine::Fail("the table is not a JSON array");
  return {};
}

}  // namespace Common::GameCore
