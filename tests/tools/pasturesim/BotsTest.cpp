// The balance bots on the real game: runs repeat byte for byte, a table edit moves what they reach, their CSV reads
// back, and no progress is written to a data folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "Bots.hpp"
#include "LiveGame.hpp"
#include "Report.hpp"
#include "Variants.hpp"
#include "engine/resources/Assets.hpp"
#include "support/TempDir.hpp"

namespace {

Sim::BotRun Short(Sim::BotKind kind, uint64_t seed, const std::string& assets = {}) {
  Sim::BotOptions o;
  o.kind = kind;
  o.hours = 0.1;
  o.sampleSeconds = 30;
  o.seed = seed;
  o.assetsRoot = assets;
  return Sim::PlayBot(o);
}

}  // namespace

TEST(BalanceBots, TheSameSeedGivesTheSameCsv) {
  for (Sim::BotKind kind : {Sim::BotKind::Greedy, Sim::BotKind::Video}) {
    const std::string first = Sim::ToCsv(Short(kind, 7));
    const std::string second = Sim::ToCsv(Short(kind, 7));
    EXPECT_EQ(first, second) << Sim::BotName(kind);
    // Six minutes of play sampled every 30 s from the start, and the end: the bot did play.
    std::string error;
    auto samples = Sim::ParseCsv(first, error);
    ASSERT_TRUE(samples) << error;
    ASSERT_EQ(samples->size(), 13u);
    EXPECT_GT(samples->back().level, 3) << Sim::BotName(kind);
    EXPECT_GT(samples->back().purchases, 0);
  }
}

TEST(BalanceBots, EachBotPlaysItsOwnWay) {
  const Sim::BotRun greedy = Short(Sim::BotKind::Greedy, 3);
  const Sim::BotRun video = Short(Sim::BotKind::Video, 3);
  const Sim::BotRun casual = Short(Sim::BotKind::Casual, 3);
  EXPECT_EQ(greedy.samples.back().videos, 0);
  EXPECT_GT(video.samples.back().videos, 0);
  // Six minutes of play are a visit and a minute of the next, a quarter of a day later.
  EXPECT_NEAR(greedy.samples.back().wall, greedy.samples.back().played, 1);
  EXPECT_GT(casual.samples.back().wall, 86400.0 / 4);
  EXPECT_GT(greedy.merges, 10);
}

TEST(BalanceBots, CheaperAnimalsMoveTheCurve) {
  PastureTest::TempDir dir;
  std::string error;
  auto variants = Sim::ParseVariants(R"([{"name": "cheap", "tables": {"AnimalTypeCfg": {
      "1": {"baseCost": "*0.1"}, "2": {"baseCost": "*0.1"}, "3": {"baseCost": "*0.1"},
      "4": {"baseCost": "*0.1"}, "5": {"baseCost": "*0.1"}, "6": {"baseCost": "*0.1"}}}}])",
                                     error);
  ASSERT_TRUE(variants) << error;
  ASSERT_TRUE(
      Sim::ApplyVariant(variants->front(), PASTURE_SOURCE_DIR "/assets-src/tables", dir.Path() / "tables", error))
      << error;
  const std::string shipped = Engine::Assets::Root();
  ASSERT_TRUE(Sim::MakeAssets(shipped, dir.Path() / "tables", dir.Path() / "assets", error)) << error;
  const Sim::BotRun base = Short(Sim::BotKind::Greedy, 5, shipped);
  const Sim::BotRun cheap = Short(Sim::BotKind::Greedy, 5, (dir.Path() / "assets").string());
  Engine::Assets::SetRoot(shipped);
  EXPECT_GT(cheap.samples.back().purchases, base.samples.back().purchases);
  EXPECT_GT(cheap.samples.back().level, base.samples.back().level);
}

TEST(BalanceBots, NoStoreReachesTheDataFolder) {
  Sim::LiveGame game({});
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  game.Must("prefs-set CoinCount 123");
  game.Play(20);
  game.Leave(60);
  // The value survived the relaunch in the bot's store, and no file holds it.
  EXPECT_EQ(game.Must("prefs CoinCount").value("value", nlohmann::json()), "123");
  ASSERT_TRUE(std::filesystem::is_directory(game.dataDir()));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dataDir())) {
    EXPECT_EQ(entry.path().filename().string().find("prefs.db"), std::string::npos) << entry.path();
  }
}

TEST(BalanceReport, CsvReadsBackAndRejectsDamage) {
  Sim::BotRun run;
  Sim::Sample s;
  s.played = 60, s.wall = 120, s.level = 7, s.grounds = 9, s.likes = 1.5e20L, s.quickPrice = 2.5e3L, s.coins = 77,
  s.diamonds = 12.5, s.purchases = 4, s.videos = 2, s.interstitials = 1, s.dialog = "NewAnimalUI";
  run.samples = {s, s};
  std::string error;
  auto back = Sim::ParseCsv(Sim::ToCsv(run), error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[1].level, 7);
  EXPECT_DOUBLE_EQ(static_cast<double>((*back)[1].likes), 1.5e20);
  EXPECT_EQ((*back)[1].dialog, "NewAnimalUI");
  EXPECT_EQ(Sim::LevelTimes(*back)[7], 60);
  EXPECT_EQ(Sim::LevelTimes(*back)[8], -1);
  for (const char* bad : {"h\n1,2,3\n", "h\n60,120,x,9,1,1,1,1,1,1,1,\n", ""}) {
    EXPECT_FALSE(Sim::ParseCsv(bad, error)) << bad;
  }
}
