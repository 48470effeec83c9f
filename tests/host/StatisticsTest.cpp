// The statistics file: every recorded event is a line in "<data>/statistics.jsonl" as soon as it is
// recorded, appended to what earlier runs left, and in the data folder in use at the time.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "host/Statistics.hpp"
#include "support/TempDir.hpp"

namespace {

using Pasture::Host::StatEvent;
using Pasture::Host::Statistics;

std::vector<std::string> Codes(const std::string& file) {
  std::vector<std::string> codes;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) codes.push_back(nlohmann::json::parse(line).at("code").get<std::string>());
  return codes;
}

struct StatisticsFile : ::testing::Test {
  PastureTest::TempDir first, second;
  std::string before = Engine::Device::DataPath();
  StatisticsFile() { Engine::SingletonRegistry::ResetAll(); }
  ~StatisticsFile() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::Device::SetDataPath(before);
  }
  static void Record(const char* code) { Statistics::Instance().Record(StatEvent{code, "obj", "", "", "", 1}); }
};

TEST_F(StatisticsFile, EachEventIsInTheFileAtOnceAndInTheDataFolderOfItsTime) {
  PastureTest::WriteFile(first.Path() / "statistics.jsonl", R"({"code": "earlier"})" "\n");
  Engine::Device::SetDataPath(first.Path().string());
  Record("a");
  EXPECT_EQ(Codes(first.File("statistics.jsonl")), (std::vector<std::string>{"earlier", "a"}));
  Record("b");
  EXPECT_EQ(Codes(first.File("statistics.jsonl")), (std::vector<std::string>{"earlier", "a", "b"}));

  Engine::Device::SetDataPath(second.Path().string());
  Record("c");
  EXPECT_EQ(Codes(second.File("statistics.jsonl")), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Codes(first.File("statistics.jsonl")).size(), 3u);

  // A relaunch (the singletons go) appends to the same file.
  Engine::SingletonRegistry::ResetAll();
  Record("d");
  EXPECT_EQ(Codes(second.File("statistics.jsonl")), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(Statistics::Instance().Events().size(), 1u);
}

// A game left running for days: memory keeps the latest events, the file every one; a remark that is
// not UTF-8 is written with replacement characters instead of throwing out of the reporting code.
TEST_F(StatisticsFile, MemoryKeepsTheLatestEventsAndTextThatIsNotUtf8IsWritten) {
  Engine::Device::SetDataPath(first.Path().string());
  const size_t total = Statistics::kKeptEvents + 5;
  for (size_t i = 0; i < total; ++i) Statistics::Instance().Record(StatEvent{std::to_string(i), "", "", "", "", 1});
  const auto& kept = Statistics::Instance().Events();
  ASSERT_EQ(kept.size(), Statistics::kKeptEvents);
  EXPECT_EQ(kept.front().operationCode, "5");
  EXPECT_EQ(kept.back().operationCode, std::to_string(total - 1));
  EXPECT_EQ(Codes(first.File("statistics.jsonl")).size(), total);

  EXPECT_NO_THROW(Statistics::Instance().Record(StatEvent{"bad", "", "", "", "id \xff\xfe", 1}));
  std::ifstream in(first.File("statistics.jsonl"));
  std::string line, last;
  while (std::getline(in, line)) last = line;
  const nlohmann::json row = nlohmann::json::parse(last);
  EXPECT_EQ(row.at("code"), "bad");
  EXPECT_EQ(row.at("remark"), "id \xEF\xBF\xBD\xEF\xBF\xBD");
}

// A run killed while writing a line left it unended: the next event is a line of its own.
TEST_F(StatisticsFile, AnEventAfterALineCutShortStartsALineOfItsOwn) {
  PastureTest::WriteFile(first.Path() / "statistics.jsonl", R"({"code": "earlier"})" "\n" R"({"code": "cu)");
  Engine::Device::SetDataPath(first.Path().string());
  Record("a");
  std::ifstream in(first.File("statistics.jsonl"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], R"({"code": "cu)");
  EXPECT_EQ(nlohmann::json::parse(lines[2]).at("code"), "a");
}

}  // namespace
