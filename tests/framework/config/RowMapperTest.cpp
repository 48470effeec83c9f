#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"
#include "framework/config/RowMapper.hpp"

using Common::GameCore::MapJsonRows;

namespace {

// Every supported field kind, with defaults that differ from a zeroed row.
struct KindsCfg : Common::GameCore::AbstractConfig {
  // The member names listed here are also the JSON member names, so renaming a member changes the
  // table format it reads.
  PASTURE_CONFIG_ROW(KindsCfg, "Test.KindsCfg", key, price, enabled, rate, weight, name, levels, stamps, rates,
                     tags)
  int Key() const override { return key; }

  int key = -1;
  std::int64_t price = 7;
  bool enabled = true;
  float rate = 0.5f;
  double weight = 2.5;
  std::string name = "unnamed";
  // Starts non-empty so that tests can tell an absent or null member, which leaves {9}, from an
  // empty array, which clears the list.
  std::vector<int> levels{9};
  std::vector<std::int64_t> stamps;
  std::vector<float> rates;
  std::vector<std::string> tags{"default"};
};

// A row that extends another row type lists only its own members.
struct ExtendedCfg : KindsCfg {
  // Naming the base is what lets the JSON members key and name reach the inherited fields.
  PASTURE_CONFIG_ROW_EXTENDS(ExtendedCfg, KindsCfg, "Test.ExtendedCfg", extra)
  int extra = 0;
};

// A JSON member that cannot be a C++ identifier is declared by hand.
struct RenamedCfg : Common::GameCore::AbstractConfig {
  // Pairs each member pointer with its JSON name. The row macro uses one name for both, which
  // cannot work here because default is a C++ keyword.
  static auto ConfigFields() {
    using Common::GameCore::Field;
    return std::make_tuple(Field<&RenamedCfg::key>("key"), Field<&RenamedCfg::isDefault>("default"));
  }
  int Key() const override { return key; }
  int key = 0;
  bool isDefault = false;
};

template <class Row>
std::vector<Row> MapOrFail(std::string_view json) {
  std::vector<Row> rows;
  Engine::Status mapped = MapJsonRows(json, rows);
  EXPECT_TRUE(mapped) << mapped.error();
  return rows;
}

}  // namespace

TEST(RowMapper, FillsEveryFieldKind) {
  auto rows = MapOrFail<KindsCfg>(R"([{"key": 3, "price": 9007199254740993, "enabled": false, "rate": 1.25,
      "weight": 4, "name": "合成 🐑", "levels": [1, -2, 3], "stamps": [-9223372036854775808, 9223372036854775807],
      "rates": [0.5, 2], "tags": ["a", ""]}])");
  ASSERT_EQ(rows.size(), 1u);
  const KindsCfg& r = rows[0];
  EXPECT_EQ(r.key, 3);
  // This is 2^53 + 1, which a double cannot hold. If integers passed through floating point, the
  // value would come back as 9007199254740992.
  EXPECT_EQ(r.price, 9007199254740993LL);
  EXPECT_FALSE(r.enabled);
  EXPECT_FLOAT_EQ(r.rate, 1.25f);
  // The JSON has a plain 4: a number without a fraction is accepted for a floating-point field.
  EXPECT_DOUBLE_EQ(r.weight, 4.0);
  EXPECT_EQ(r.name, "合成 🐑");
  EXPECT_EQ(r.levels, (std::vector<int>{1, -2, 3}));
  // Both ends of the 64-bit range must survive; the lower one has no positive counterpart, so
  // reading the digits first and negating afterwards in the same type would overflow.
  EXPECT_EQ(r.stamps, (std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max()}));
  EXPECT_EQ(r.rates, (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(r.tags, (std::vector<std::string>{"a", ""}));
}

TEST(RowMapper, MissingNullAndUnknownMembersKeepDefaults) {
  auto rows = MapOrFail<KindsCfg>(R"([
      {"key": 1},
      {"key": 2, "name": null, "levels": null, "comment": "x", "nested": {"a": [1, {"b": []}]}, "list": [[1], {}]},
      {"key": 3, "levels": []},
      {"key": 4, "name": "first", "name": "second"}
  ])");
  ASSERT_EQ(rows.size(), 4u);
  // The first two rows must look alike apart from the key: null counts as absent, and unknown
  // members are skipped however deeply they nest.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].key, i + 1);
    EXPECT_EQ(rows[i].price, 7);
    EXPECT_TRUE(rows[i].enabled);
    EXPECT_EQ(rows[i].name, "unnamed");
    EXPECT_EQ(rows[i].levels, std::vector<int>{9});
    EXPECT_EQ(rows[i].tags, std::vector<std::string>{"default"});
  }
  EXPECT_TRUE(rows[2].levels.empty()) << "an empty array replaces the default list";
  EXPECT_EQ(rows[3].name, "second") << "a repeated member: the last one wins";
}

TEST(RowMapper, IntegerBoundsAreInclusive) {
  // These are the last values that fit. One step further, 2147483648 and -2147483649, is refused
  // in RejectsTablesThatDoNotFit.
  auto rows = MapOrFail<KindsCfg>(R"([{"key": -2147483648, "levels": [2147483647]}, {"key": 2147483647}])");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].key, std::numeric_limits<int>::min());
  EXPECT_EQ(rows[0].levels, std::vector<int>{std::numeric_limits<int>::max()});
  EXPECT_EQ(rows[1].key, std::numeric_limits<int>::max());
}

TEST(RowMapper, ExtendedAndRenamedRows) {
  auto extended = MapOrFail<ExtendedCfg>(R"([{"key": 5, "name": "base member", "extra": 11}])");
  ASSERT_EQ(extended.size(), 1u);
  EXPECT_EQ(extended[0].key, 5);
  EXPECT_EQ(extended[0].name, "base member");
  EXPECT_EQ(extended[0].extra, 11);

  auto renamed = MapOrFail<RenamedCfg>(R"([{"key": 1, "default": true}, {"key": 2, "isDefault": true}])");
  ASSERT_EQ(renamed.size(), 2u);
  EXPECT_TRUE(renamed[0].isDefault);
  EXPECT_FALSE(renamed[1].isDefault) << "the C++ name is not a JSON member";
}

TEST(RowMapper, RejectsTablesThatDoNotFit) {
  struct Bad {
    std::string json;
    const char* reason;  // part of the error text
  };
  const Bad cases[] = {
      {"", "not valid JSON"},
      {std::string("[]\0", 3), "not valid JSON (byte 2): unexpected text after the end"},
      {std::string("[{\"name\": \"a\0\"}]", 16), "control character in a string"},
      {"   \n", "not valid JSON"},
      {"{\"key\": 1}", "not a JSON array"},
      {"5", "not a JSON array"},
      {"\"rows\"", "not a JSON array"},
      {"null", "not a JSON array"},
      {"[1]", "row 1 is not an object"},
      {"[{\"key\": 1}, [2]]", "row 2 is not an object"},
      {"[{\"key\": 1}, null]", "row 2 is not an object"},
      {"[{\"key\": \"5\"}]", "row 1, member \"key\": expected a 32-bit integer, found a string"},
      {"[{\"key\": 1.5}]", "member \"key\": expected a 32-bit integer, found the number 1.5"},
      {"[{\"key\": 1.0}]", "member \"key\": expected a 32-bit integer"},
      {"[{\"key\": true}]", "member \"key\": expected a 32-bit integer, found true"},
      {"[{\"key\": 2147483648}]", "found the integer 2147483648"},
      {"[{\"key\": -2147483649}]", "found the integer -2147483649"},
      {"[{\"price\": 9223372036854775808}]", "member \"price\": expected a 64-bit integer"},
      {"[{\"enabled\": 1}]", "member \"enabled\": expected true or false"},
      {"[{\"rate\": \"0.5\"}]", "member \"rate\": expected a number"},
      {"[{\"name\": 5}]", "member \"name\": expected a string"},
      {"[{\"name\": [\"a\"]}]", "member \"name\": expected a string, found an array"},
      {"[{\"key\": {}}]", "member \"key\": expected a 32-bit integer, found an object"},
      {"[{\"levels\": 5}]", "member \"levels\": expected an array of 32-bit integers"},
      {"[{\"levels\": [1, \"2\"]}]", "member \"levels\": expected an array of 32-bit integers, found an array holding a string"},
      {"[{\"levels\": [[1]]}]", "found an array holding an array"},
      {"[{\"levels\": [{}]}]", "found an array holding an object"},
      {"[{\"levels\": [null]}]", "found an array holding null"},
      {"[{\"tags\": [1]}]", "member \"tags\": expected an array of strings"},
      {"[{\"key\": 1},]", "not valid JSON"},
      {"[{\"key\": 1}] x", "not valid JSON"},
      {"[{\"key\": 1}", "not valid JSON"},
      {"[{\"name\": \"\xC3(\"}]", "not valid JSON"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<KindsCfg> rows;
    Engine::Status mapped = MapJsonRows(c.json, rows);
    EXPECT_FALSE(mapped);
    EXPECT_NE(mapped.error().find(c.reason), std::string::npos) << mapped.error();
  }
}

TEST(RowMapper, AnEmptyArrayIsAnEmptyTable) {
  // An array without rows is a success, unlike empty or blank text, which is refused as invalid
  // JSON.
  EXPECT_TRUE(MapOrFail<KindsCfg>(" [ ] ").empty());
}

TEST(RowMapper, DeepNestingInUnknownMembersIsSkippedWithoutRecursion) {
  // The unknown member opens 100000 arrays before closing them. A reader that called itself once
  // per level could exhaust the stack here, and the key in front of it must still be mapped.
  std::string deep = "[{\"key\": 1, \"junk\": " + std::string(100000, '[') + std::string(100000, ']') + "}]";
  auto rows = MapOrFail<KindsCfg>(deep);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].key, 1);
}

namespace {

// Everything a KindsCfg row holds, for comparing two mappings.
std::string Dump(const std::vector<KindsCfg>& rows) {
  // KindsCfg has no equality operator, so rows are compared through this text. Floating-point
  // values are compared as std::to_string prints them, not bit by bit.
  std::string out;
  for (const KindsCfg& r : rows) {
    out += std::to_string(r.key) + "|" + std::to_string(r.price) + "|" + (r.enabled ? "t" : "f") + "|" +
           std::to_string(r.rate) + "|" + std::to_string(r.weight) + "|" + r.name + "|";
    for (int v : r.levels) out += std::to_string(v) + ",";
    for (auto v : r.stamps) out += std::to_string(v) + ",";
    for (float v : r.rates) out += std::to_string(v) + ",";
    for (const std::string& v : r.tags) out += v + ",";
    out += "\n";
  }
  return out;
}

}  // namespace

TEST(RowMapper, DecodesStringsAndNumbersExactly) {
  auto rows = MapOrFail<KindsCfg>(
      "\xEF\xBB\xBF[{\"name\": \"q\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u4E2D\\uD83D\\uDE00\\u0000.\", "
      "\"rate\": -0.5e1, \"weight\": 1E+2, \"tags\": [\"\\u00E9\", \"é\"], \"levels\": [-0, 0]}]");
  ASSERT_EQ(rows.size(), 1u);
  const char expected[] = "q\"\\/\b\f\n\r\t\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\0.";
  // The length is passed explicitly because the text contains a NUL, at which a pointer-only
  // constructor would stop. The minus one drops the literal's own terminator.
  EXPECT_EQ(rows[0].name, std::string(expected, sizeof expected - 1));
  EXPECT_FLOAT_EQ(rows[0].rate, -5.0f);
  EXPECT_DOUBLE_EQ(rows[0].weight, 100.0);
  // An escaped é and a literal é must give the same bytes.
  EXPECT_EQ(rows[0].tags[0], rows[0].tags[1]);
  // The literal -0 is accepted as an integer and becomes plain 0.
  EXPECT_EQ(rows[0].levels, (std::vector<int>{0, 0}));
}

// The fast reader must accept exactly what nlohmann's parser accepts and map it the same way.
TEST(RowMapper, AgreesWithTheReferenceParser) {
  const char* docs[] = {
      "[]", " [ ] ", "\xEF\xBB\xBF[]", "[]\xEF\xBB\xBF", "\t[\r\n{}\n]", "[{}]", "[{},{}]",
      "[{\"key\":01}]", "[{\"key\":-}]", "[{\"key\":-01}]", "[{\"key\":+1}]", "[{\"rate\":.5}]", "[{\"rate\":1.}]",
      "[{\"rate\":1e}]", "[{\"rate\":1e+}]", "[{\"rate\":1.5e-3}]", "[{\"rate\":1E3}]", "[{\"rate\":1e400}]",
      "[{\"rate\":-1e-400}]", "[{\"weight\":4.9e-324}]", "[{\"price\":18446744073709551616}]",
      "[{\"price\":-9223372036854775809}]", "[{\"price\":-9223372036854775808}]", "[{\"rate\":0.1e-999999999999}]",
      "[{\"name\":\"\\x\"}]", "[{\"name\":\"\\u12\"}]", "[{\"name\":\"\\uD800\"}]", "[{\"name\":\"\\uDC00\"}]",
      "[{\"name\":\"\\uD800\\u0041\"}]", "[{\"name\":\"\\uD83D\\uDE00\"}]", "[{\"name\":\"a\tb\"}]",
      "[{\"name\":\"\x7F\"}]", "[{\"name\":\"\xC3\xA9\"}]", "[{\"name\":\"\xC3\"}]", "[{\"name\":\"\xED\xA0\x80\"}]",
      "[{\"name\":'x'}]", "[{name:1}]", "[{\"key\" 1}]", "[{\"key\":1,}]", "[{\"key\":1}", "[{\"key\":1}]]",
      "[tru]", "[true]", "[nul]", "[null]", "[{\"enabled\":truex}]", "[{\"enabled\":false}]", "[1 2]",
      "[{\"key\":1}/*c*/]", "[{\"a\":{\"b\":[{}]},\"key\":3}]", "[\"\\u0000\"]", "{}", "[[]]", "",
      "[{\"levels\":[1,,2]}]", "[{\"levels\":[1 2]}]", "[{\"key\":1}] ,",
  };
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    std::vector<KindsCfg> fast;
    std::vector<KindsCfg> reference;
    const Engine::Status fastOk = MapJsonRows(doc, fast);
    const Engine::Status referenceOk = Common::GameCore::MapJsonRowsReference(doc, reference);
    ASSERT_EQ(fastOk.ok(), referenceOk.ok()) << "fast: " << fastOk.error() << " / reference: " << referenceOk.error();
    if (fastOk) EXPECT_EQ(Dump(fast), Dump(reference));
  }
}
