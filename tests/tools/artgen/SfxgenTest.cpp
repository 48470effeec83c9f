// Runs the built `sfxgen` and reads its clips back with the engine's WAV reader; checks that the audio
// table shipped with the build names only clips that were shipped beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/ToolRun.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Wav.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/AudioCfg.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

struct Clip {
  Engine::WavInfo info;
  std::vector<int16_t> samples;
};

Clip ReadClip(const fs::path& file) {
  std::string bytes = ToolTest::Read(file);
  auto info = Engine::ParseWav(bytes);
  EXPECT_TRUE(info) << file << ": " << info.error();
  if (!info) return {};
  return {*info, Engine::ReadPcm16(bytes, *info)};
}

class Sfxgen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(ToolTest::Beside("sfxgen"))) << "sfxgen is built beside the tests"; }
  PastureTest::TempDir dir_;
};

}  // namespace

TEST_F(Sfxgen, EffectsAreAudibleUnclippedAndStartAndEndQuietly) {
  ToolTest::Run run = ToolTest::Start(
      "sfxgen", {"--out", dir_.Path().string(), "--only", "click", "--only", "merge_first", "--only", "coin"});
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* name : {"click", "merge_first", "coin"}) {
    SCOPED_TRACE(name);
    Clip c = ReadClip(dir_.Path() / (std::string(name) + ".wav"));
    ASSERT_FALSE(c.samples.empty());
    EXPECT_EQ(c.info.format, 1);
    EXPECT_EQ(c.info.bitsPerSample, 16);
    EXPECT_EQ(c.info.sampleRate, 44100);
    EXPECT_GT(c.info.seconds(), 0.02);
    EXPECT_LT(c.info.seconds(), 3.0) << "an effect is short";
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 4) << "loud enough to hear";
    EXPECT_LT(peak, 32767) << "never at full scale, so nothing was clipped";
    for (int ch = 0; ch < c.info.channels; ++ch) {
      EXPECT_LT(std::abs(c.samples[static_cast<size_t>(ch)]), 300) << "no click at the start";
      EXPECT_LT(std::abs(c.samples[c.samples.size() - static_cast<size_t>(c.info.channels - ch)]), 300)
          << "no click at the end";
    }
  }
}

TEST_F(Sfxgen, TheMusicLoopJoinsWithoutAJump) {
  ToolTest::Run run = ToolTest::Start("sfxgen", {"--out", dir_.Path().string(), "--only", "bgm"});
  ASSERT_EQ(run.status, 0) << run.output;
  Clip c = ReadClip(dir_.Path() / "bgm.wav");
  ASSERT_FALSE(c.samples.empty());
  EXPECT_GE(c.info.seconds(), 20.0);
  EXPECT_LE(c.info.seconds(), 40.0);
  const size_t ch = static_cast<size_t>(c.info.channels), frames = c.samples.size() / ch;
  for (size_t k = 0; k < ch; ++k) {
    // The step from the last frame back to the first must look like the steps around it: a loop cut
    // without its ringing tail folded back jumps here, and that jump is a click on every repeat.
    auto at = [&](size_t f) { return static_cast<int>(c.samples[f * ch + k]); };
    int widest = 0;
    for (size_t i = 1; i < 64; ++i) {
      widest = std::max({widest, std::abs(at(i) - at(i - 1)), std::abs(at(frames - i) - at(frames - i - 1))});
    }
    int seam = std::abs(at(0) - at(frames - 1));
    EXPECT_LE(seam, widest) << "channel " << k;
  }
}

TEST_F(Sfxgen, RefusesClipsItDoesNotKnow) {
  ToolTest::Run run = ToolTest::Start("sfxgen", {"--out", dir_.Path().string(), "--only", "moo"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("no clip named \"moo\""), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

TEST(ShippedAudio, EveryRowOfTheAudioTableHasItsClip) {
  // The build's own assets: the scrambled table and the clips made by sfxgen.
  Engine::SingletonRegistry::ResetAll();
  const std::string root = Engine::Assets::Root();
  ASSERT_TRUE(Engine::Settings::Instance().Load(root + "/settings.json")) << "assets built under " << root;
  auto rows = Common::GameCore::ConfigMgr::Instance().GetAllConfig<Common::GameCore::Config::Data::AudioCfg>();
  ASSERT_FALSE(rows.empty());
  for (const auto* row : rows) {
    SCOPED_TRACE(row->Path());
    Engine::AudioClipPtr clip = Engine::AudioClip::Load("Audio/" + row->Path());
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0);
    if (row->Loop()) EXPECT_GE(clip->length(), 20.0) << "looping music is a real tune, not a blip";
  }
  Engine::SingletonRegistry::ResetAll();
  Engine::Settings::Instance().Reset();
}
