// Table variants of the balance sweeps: parsing the variants file and applying overrides to plain tables, on a small
// folder of tables written by the test.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Variants.hpp"
#include "support/TempDir.hpp"

namespace {

// Slurps a file through its stream buffer. A path that cannot be opened gives an empty string,
// which Table() then hands to the JSON parser, so an absent output table ends the test with a
// parse exception.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One refused input: the text of a variants file, and a fragment the error message has to contain.
// The fragment pins down which check refused the file, so a case cannot pass by failing for some
// other reason.
struct BadFile {
  const char* text;
  const char* says;
};

}  // namespace

TEST(SweepVariants, MalformedFilesAreRefusedWithTheReason) {
  const BadFile cases[] = {
      {"{}", "JSON array"},
      {"[]", "no variant"},
      {"not json", "JSON array"},
      {R"([{"tables": {}}])", "\"name\""},
      {R"([{"name": "../escape"}])", "letters, digits"},
      {R"([{"name": "a/b"}])", "letters, digits"},
      {R"([{"name": ""}])", "letters, digits"},
      {R"([{"name": "a"}, {"name": "a"}])", "two variants"},
      {R"([{"name": "a", "tables": []}])", "object of tables"},
      {R"([{"name": "a", "tables": {"SeatCfg": {"5": 3}}}])", "object of members"},
  };
  for (const BadFile& c : cases) {
    // A fresh string per case, so a message left by the case before cannot satisfy the search
    // below.
    std::string error;
    EXPECT_FALSE(Sim::ParseVariants(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
  std::string error;
  auto ok = Sim::ParseVariants(R"([{"name": "base"}, {"name": "cheap-1.5", "tables": {"SeatCfg": {}}}])", error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->size(), 2u);
  EXPECT_EQ((*ok)[1].name, "cheap-1.5");
}

// Keeps the source tables and the written ones in separate folders, so the tests read results from
// out_ while in_ holds the starting values.
class ApplyVariant : public ::testing::Test {
 protected:
  void SetUp() override {
    PastureTest::WriteFile(
        in_.Path() / "AnimalTypeCfg.json",
        R"([{"nameId": 1, "name": "animal_1", "baseCost": "125", "earnSpeed": "2", "giftboxRate": 0.5},
                               {"nameId": 2, "baseCost": "340282366920938463463374607431768211456", "earnSpeed": "6", "giftboxRate": 0}])");
    PastureTest::WriteFile(in_.Path() / "SeatCfg.json",
                           R"([{"id": 5, "mergeCount": 10}, {"id": 6, "mergeCount": 15}])");
  }
  nlohmann::json Table(const std::string& name) { return nlohmann::json::parse(Read(out_.Path() / (name + ".json"))); }
  // Runs both stages as one: parse the text, then apply its first variant. Both report through the
  // same string, so a case need not know which stage refuses it; later variants in the text are
  // ignored.
  bool Apply(const std::string& file, std::string& error) {
    auto variants = Sim::ParseVariants(file, error);
    if (!variants) return false;
    return Sim::ApplyVariant(variants->front(), in_.Path(), out_.Path(), error);
  }

  PastureTest::TempDir in_, out_;
};

TEST_F(ApplyVariant, FactorsAndValuesReachTheirRowsOnly) {
  std::string error;
  ASSERT_TRUE(Apply(R"([{"name": "v", "tables": {
      "AnimalTypeCfg": {"1": {"baseCost": "*0.8", "giftboxRate": "*0.5"}, "2": {"baseCost": "*0.5"}},
      "SeatCfg": {"6": {"mergeCount": 3}}}}])",
                    error))
      << error;
  const nlohmann::json animals = Table("AnimalTypeCfg");
  // 125 * 0.8 = 100, written back as a string because the member was a string. The plain number
  // below stays a number: 0.5 * 0.5 = 0.25.
  EXPECT_EQ(animals[0]["baseCost"],
            "100");  // a decimal big number stays a whole decimal
  EXPECT_DOUBLE_EQ(animals[0]["giftboxRate"].get<double>(), 0.25);
  EXPECT_EQ(animals[0]["earnSpeed"], "2");  // untouched member
  // The source value is 2^128, and half of it is 2^127. Matching the last digit shows that the
  // product was not rounded on its way back to decimal text.
  EXPECT_EQ(animals[1]["baseCost"],
            "170141183460469231731687303715884105728");  // beyond 64 bits
  const nlohmann::json seats = Table("SeatCfg");
  EXPECT_EQ(seats[0]["mergeCount"], 10);  // untouched row
  EXPECT_EQ(seats[1]["mergeCount"], 3);
}

TEST_F(ApplyVariant, OverridesThatNameNothingFailTheVariant) {
  // The last two cases overflow differently: 10 * 1e300 would still fit a double but not an
  // integer count, while 2^128 * 1e300, about 3.4e338, is beyond a double as well.
  const BadFile cases[] = {
      {R"([{"name": "v", "tables": {"NoSuchCfg": {"1": {"a": 1}}}}])", "no table NoSuchCfg"},
      {R"([{"name": "v", "tables": {"SeatCfg": {"99": {"mergeCount": 1}}}}])", "no row 99"},
      {R"([{"name": "v", "tables": {"SeatCfg": {"5": {"merges": 1}}}}])", "no member merges"},
      {R"([{"name": "v", "tables": {"SeatCfg": {"5": {"mergeCount": "*x"}}}}])", "bad factor"},
      {R"([{"name": "v", "tables": {"SeatCfg": {"5": {"mergeCount": "*-2"}}}}])", "bad factor"},
      {R"([{"name": "v", "tables": {"AnimalTypeCfg": {"1": {"name": "*2"}}}}])", "only to numbers"},
      {R"([{"name": "v", "tables": {"SeatCfg": {"5": {"mergeCount": "*1e300"}}}}])", "out of range"},
      {R"([{"name": "v", "tables": {"AnimalTypeCfg": {"2": {"baseCost": "*1e300"}}}}])", "out of range"},
  };
  for (const BadFile& c : cases) {
    std::string error;
    EXPECT_FALSE(Apply(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
}
