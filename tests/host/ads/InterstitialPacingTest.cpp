// Interstitial pacing on a virtual clock: the player's age, the level floor, the interval between
// interstitials, the pause after a rewarded video, ads on screen, and rules read from the settings.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/Settings.hpp"
#include "engine/time/Clock.hpp"
#include "framework/core/TimeMgr.hpp"
#include "host/InterstitialPacing.hpp"
#include "support/TempDir.hpp"

namespace {

using Pasture::Host::InterstitialPacing;
using Pasture::Host::InterstitialRules;
using Pasture::Host::PacingVerdict;

constexpr int64_t kSecond = 1'000'000'000;

InterstitialRules Rules() {
  InterstitialRules r;
  r.firstSeconds = 300;
  r.minLevel = 5;
  r.intervalSeconds = 180;
  r.afterVideoSeconds = 90;
  return r;
}

// One step of a player's session: time passes (the app running), then something happens.
struct Step {
  enum Kind { Ask, StartAd, EndAd, StartVideo, EndVideo } kind;
  double afterSeconds;
  int32_t level = 10;
  PacingVerdict expect = PacingVerdict::Show;  // for Ask
};

struct Case {
  const char* name;
  double ageAtStart;  // seconds since the player's first start when the pacing is made
  std::vector<Step> steps;
};

TEST(InterstitialPacing, DecidesEachRequestByAgeLevelIntervalAndVideos) {
  const Case cases[] = {
      {"a new player sees none until the first minutes have passed",
       0,
       {{Step::Ask, 0, 10, PacingVerdict::NewPlayer},
        {Step::Ask, 299, 10, PacingVerdict::NewPlayer},
        {Step::Ask, 1, 10, PacingVerdict::Show}}},
      {"the level floor holds for an old player",
       3600,
       {{Step::Ask, 0, 4, PacingVerdict::LowLevel}, {Step::Ask, 0, 5, PacingVerdict::Show}}},
      {"one interstitial per interval, counted from its end",
       3600,
       {{Step::StartAd, 0},
        {Step::Ask, 2, 10, PacingVerdict::InterstitialOnScreen},
        {Step::EndAd, 10},
        {Step::Ask, 1, 10, PacingVerdict::TooSoon},
        {Step::Ask, 178, 10, PacingVerdict::TooSoon},
        {Step::Ask, 1, 10, PacingVerdict::Show}}},
      {"none during or right after a rewarded video",
       3600,
       {{Step::StartVideo, 0},
        {Step::Ask, 1, 10, PacingVerdict::VideoOnScreen},
        {Step::EndVideo, 30},
        {Step::Ask, 89, 10, PacingVerdict::AfterVideo},
        {Step::Ask, 1, 10, PacingVerdict::Show}}},
      {"the pause after a video does not shorten the interval",
       3600,
       {{Step::StartAd, 0},
        {Step::EndAd, 5},
        {Step::StartVideo, 100},
        {Step::EndVideo, 5},
        {Step::Ask, 60, 10, PacingVerdict::AfterVideo},
        {Step::Ask, 30, 10, PacingVerdict::Show}}},
      {"a video does not count as an interstitial",
       3600,
       {{Step::StartVideo, 0}, {Step::EndVideo, 5}, {Step::Ask, 90, 10, PacingVerdict::Show}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::VirtualClock clock(Engine::DateTime::FromParts(2026, 3, 1));
    const int64_t firstRun =
        Common::GameCore::TimeUtil::ToTimeStamp(clock.LocalNow()) - static_cast<int64_t>(c.ageAtStart * 1000);
    InterstitialPacing pacing(clock, Rules());
    int n = 0;
    for (const Step& s : c.steps) {
      ++n;
      clock.Advance(static_cast<int64_t>(s.afterSeconds * kSecond));
      switch (s.kind) {
        case Step::Ask:
          EXPECT_EQ(ToString(pacing.Judge(s.level, firstRun)), ToString(s.expect)) << "step " << n;
          break;
        case Step::StartAd: pacing.AdStarted(false); break;
        case Step::EndAd: pacing.AdEnded(false); break;
        case Step::StartVideo: pacing.AdStarted(true); break;
        case Step::EndVideo: pacing.AdEnded(true); break;
      }
    }
  }
}

TEST(InterstitialPacing, AgeFollowsTheFirstStartAcrossRestartsAndAClockSetBack) {
  Engine::VirtualClock clock(Engine::DateTime::FromParts(2026, 3, 1));
  const int64_t now = Common::GameCore::TimeUtil::ToTimeStamp(clock.LocalNow());
  InterstitialPacing pacing(clock, Rules());
  // The first start was long ago (an earlier run): this run's own start does not matter.
  EXPECT_EQ(pacing.Judge(10, now - 3'600'000), PacingVerdict::Show);
  // A first start in the future (the device clock went back) is a new player, not an old one.
  EXPECT_EQ(pacing.Judge(10, now + 3'600'000), PacingVerdict::NewPlayer);
  // No stored first start: counted from the making of the pacing.
  EXPECT_EQ(pacing.Judge(10, std::nullopt), PacingVerdict::NewPlayer);
  clock.Advance(301 * kSecond);
  EXPECT_EQ(pacing.Judge(10, std::nullopt), PacingVerdict::Show);
  // Device time alone (the phone was off) ages the player; the interval needs the app's own time.
  pacing.AdStarted(false);
  pacing.AdEnded(false);
  clock.AdvanceDateTime(3600);
  EXPECT_EQ(pacing.Judge(10, std::nullopt), PacingVerdict::TooSoon);
}

TEST(InterstitialPacing, ZeroRulesShowEveryRequestBetweenAds) {
  Engine::VirtualClock clock;
  InterstitialPacing pacing(clock, InterstitialRules{0, 0, 0, 0});
  EXPECT_EQ(pacing.Judge(1, std::nullopt), PacingVerdict::Show);
  pacing.AdStarted(false);
  EXPECT_EQ(pacing.Judge(1, std::nullopt), PacingVerdict::InterstitialOnScreen);
  pacing.AdEnded(false);
  EXPECT_EQ(pacing.Judge(1, std::nullopt), PacingVerdict::Show);
}

TEST(InterstitialRules, SettingsReplaceOnlyTheirValidMembers) {
  struct Case {
    const char* json;
    InterstitialRules expect;
  };
  const InterstitialRules d;
  const Case cases[] = {
      {R"({})", d},
      {R"({"host":{"interstitial":{"firstSeconds":60,"minLevel":2,"intervalSeconds":30,"afterVideoSeconds":5}}})",
       {60, 2, 30, 5}},
      {R"({"host":{"interstitial":{"firstSeconds":-1,"minLevel":"high","intervalSeconds":45}}})",
       {d.firstSeconds, d.minLevel, 45, d.afterVideoSeconds}},
      {R"({"host":{"interstitial":[1,2]}})", d},
  };
  for (const Case& c : cases) {
    Engine::Settings::Instance().Reset(nlohmann::json::parse(c.json));
    const InterstitialRules r = InterstitialRules::FromSettings();
    EXPECT_EQ(r.firstSeconds, c.expect.firstSeconds) << c.json;
    EXPECT_EQ(r.minLevel, c.expect.minLevel) << c.json;
    EXPECT_EQ(r.intervalSeconds, c.expect.intervalSeconds) << c.json;
    EXPECT_EQ(r.afterVideoSeconds, c.expect.afterVideoSeconds) << c.json;
  }
  Engine::Settings::Instance().Reset();
}

// A relaunch: a new process (its monotonic time starts again) on the same state file, `gap` device
// seconds after the previous launch's clock.
struct Launch {
  Launch(const std::string& path, Engine::DateTime utc) : clock(utc), pacing(clock, Rules(), path) {}
  Engine::VirtualClock clock;
  InterstitialPacing pacing;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InterstitialPacingState, ARelaunchKeepsTheIntervalThePauseAfterAVideoAndTheFirstSight) {
  PastureTest::TempDir dir;
  const std::string path = dir.File(InterstitialPacing::kStateFileName);
  const Engine::DateTime t0 = Engine::DateTime::FromParts(2026, 3, 1);
  // The game knows of no first start here: the host's own first sight of the player counts.
  {
    Launch first(path, t0);
    EXPECT_EQ(first.pacing.Judge(10, std::nullopt), PacingVerdict::NewPlayer);
  }
  {
    Launch second(path, t0.AddSeconds(200));
    EXPECT_EQ(second.pacing.Judge(10, std::nullopt), PacingVerdict::NewPlayer) << "a relaunch made the player new again";
  }
  const Engine::DateTime t1 = t0.AddSeconds(3600);
  {
    Launch third(path, t1);
    ASSERT_EQ(third.pacing.Judge(10, std::nullopt), PacingVerdict::Show);
    third.pacing.AdStarted(false);
    third.clock.Advance(15 * kSecond);
    third.pacing.AdEnded(false);
  }
  // Relaunched right after the interstitial: none until its interval has passed, closed time counted.
  {
    Launch fourth(path, t1.AddSeconds(15 + 5));
    EXPECT_EQ(fourth.pacing.Judge(10, std::nullopt), PacingVerdict::TooSoon);
    fourth.clock.Advance(170 * kSecond);
    EXPECT_EQ(fourth.pacing.Judge(10, std::nullopt), PacingVerdict::TooSoon);
    fourth.clock.Advance(6 * kSecond);
    EXPECT_EQ(fourth.pacing.Judge(10, std::nullopt), PacingVerdict::Show);
    fourth.pacing.AdStarted(true);
    fourth.pacing.AdEnded(true);
  }
  {
    Launch fifth(path, t1.AddSeconds(15 + 5 + 176 + 30));
    EXPECT_EQ(fifth.pacing.Judge(10, std::nullopt), PacingVerdict::AfterVideo);
  }
  {
    Launch sixth(path, t1.AddSeconds(15 + 5 + 176 + 91));
    EXPECT_EQ(sixth.pacing.Judge(10, std::nullopt), PacingVerdict::Show);
  }
  // A clock set back below the stored end counts that end as just now, not as long ago.
  {
    Launch back(path, t1.AddSeconds(-7200));
    EXPECT_EQ(back.pacing.Judge(10, 0), PacingVerdict::AfterVideo);
    back.clock.Advance(181 * kSecond);
    EXPECT_EQ(back.pacing.Judge(10, 0), PacingVerdict::Show);
  }
}

TEST(InterstitialPacingState, ADamagedOrMissingFileGivesTheDefaultsAndIsWrittenAfresh) {
  const char* damaged[] = {
      "",
      "not json at all",
      "{\"lastInterstitialEnd\": 17",  // cut short
      "[1, 2, 3]",
      "{\"firstSeen\": \"yesterday\", \"lastInterstitialEnd\": -5, \"lastVideoEnd\": 1.5}",
      "\xff\xfe\x00garbage",
  };
  const Engine::DateTime t0 = Engine::DateTime::FromParts(2026, 3, 1);
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    PastureTest::TempDir dir;
    const std::string path = dir.File(InterstitialPacing::kStateFileName);
    PastureTest::WriteFile(path, text);
    Launch launch(path, t0);
    // An old player (the game's first start long ago): nothing in the file holds the ad back.
    const int64_t longAgo = Common::GameCore::TimeUtil::ToTimeStamp(launch.clock.LocalNow()) - 86'400'000;
    EXPECT_EQ(launch.pacing.Judge(10, longAgo), PacingVerdict::Show);
    launch.pacing.AdStarted(false);
    launch.pacing.AdEnded(false);
    const nlohmann::json state = nlohmann::json::parse(ReadAll(path), nullptr, false);
    ASSERT_TRUE(state.is_object()) << ReadAll(path);
    EXPECT_EQ(state.value("lastInterstitialEnd", int64_t{-1}), t0.ToUnixMilliseconds());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
  // A folder that cannot be written to: the pacing still works for this run.
  PastureTest::TempDir dir;
  const std::string path = (dir.Path() / "missing-folder" / InterstitialPacing::kStateFileName).string();
  Launch launch(path, t0);
  launch.pacing.AdStarted(false);
  launch.pacing.AdEnded(false);
  EXPECT_EQ(launch.pacing.Judge(10, 0), PacingVerdict::TooSoon);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// What can stand at the state file's place besides a state: none may hold the launch, hide the ads
// for good, or stop this run's pacing; each is replaced by a plain state at the first write when the
// place allows it.
TEST(InterstitialPacingState, OddThingsInTheFilesPlaceNeitherBlockNorSilenceThePacing) {
  struct Odd {
    const char* what;
    std::function<void(const std::string& path, int64_t nowMs)> make;
    bool writable;  // whether the first write can replace it
  };
  const std::vector<Odd> odds = {
      {"a FIFO (opening it for reading would wait for a writer)", [](const std::string& p, int64_t) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true},
      {"a folder", [](const std::string& p, int64_t) { std::filesystem::create_directory(p); }, false},
      {"10 MB of padding around a state",
       [](const std::string& p, int64_t now) {
         PastureTest::WriteFile(p, "{\"firstSeen\": " + std::to_string(now - 86'400'000) + "}" + std::string(10 << 20, ' '));
       },
       true},
      {"a first sight decades ahead (stored while the clock ran ahead)",
       [](const std::string& p, int64_t now) {
         PastureTest::WriteFile(p, "{\"version\": 1, \"firstSeen\": " + std::to_string(now + 30LL * 365 * 86'400'000) + "}");
       },
       true},
      {"the largest first sight", [](const std::string& p, int64_t) { PastureTest::WriteFile(p, "{\"firstSeen\": 9223372036854775807}"); }, true},
      {"stamps beyond any integer and NaN spelled out",
       [](const std::string& p, int64_t) {
         PastureTest::WriteFile(p, "{\"firstSeen\": 1e400, \"lastInterstitialEnd\": NaN, \"lastVideoEnd\": 18446744073709551615}");
       },
       true},
  };
  const Engine::DateTime t0 = Engine::DateTime::FromParts(2026, 3, 1);
  for (const Odd& odd : odds) {
    SCOPED_TRACE(odd.what);
    PastureTest::TempDir dir;
    const std::string path = dir.File(InterstitialPacing::kStateFileName);
    odd.make(path, t0.ToUnixMilliseconds());
    Launch launch(path, t0);
    // The host has no older sight of the player it can trust: new now, an old player once the first
    // seconds have passed, whatever the file said.
    EXPECT_EQ(launch.pacing.Judge(10, std::nullopt), PacingVerdict::NewPlayer);
    launch.clock.Advance(301 * kSecond);
    EXPECT_EQ(launch.pacing.Judge(10, std::nullopt), PacingVerdict::Show);
    launch.pacing.AdStarted(false);
    launch.pacing.AdEnded(false);
    EXPECT_EQ(launch.pacing.Judge(10, std::nullopt), PacingVerdict::TooSoon);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    if (odd.writable) {
      ASSERT_TRUE(std::filesystem::is_regular_file(path));
      const nlohmann::json state = nlohmann::json::parse(ReadAll(path), nullptr, false);
      ASSERT_TRUE(state.is_object()) << ReadAll(path).substr(0, 200);
      EXPECT_LE(state.value("firstSeen", int64_t{-1}), Common::GameCore::TimeUtil::ToTimeStamp(launch.clock.LocalNow()));
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(path));
    }
  }
}

// A temporary file left by a kill mid-write (or anything else at its name) is no obstacle to the next
// write, and the state it would have replaced stays readable.
TEST(InterstitialPacingState, ALeftoverTemporaryFileIsReplaced) {
  PastureTest::TempDir dir;
  const std::string path = dir.File(InterstitialPacing::kStateFileName);
  const Engine::DateTime t0 = Engine::DateTime::FromParts(2026, 3, 1);
  { Launch first(path, t0); }
  ASSERT_EQ(::mkfifo((path + ".tmp").c_str(), 0644), 0);
  Launch second(path, t0.AddSeconds(3600));
  ASSERT_EQ(second.pacing.Judge(10, std::nullopt), PacingVerdict::Show);
  second.pacing.AdStarted(false);
  second.pacing.AdEnded(false);
  const nlohmann::json state = nlohmann::json::parse(ReadAll(path), nullptr, false);
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state.value("lastInterstitialEnd", int64_t{-1}), t0.AddSeconds(3600).ToUnixMilliseconds());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
