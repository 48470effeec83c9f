// The SDL_mixer device on SDL's "dummy" output: it mixes for real but needs no sound card, so this
// checks the voice bookkeeping against the mixer's channels (not what comes out of a speaker).

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/Wav.hpp"
#include "engine/log/Log.hpp"
#include "support/TempDir.hpp"

using namespace Engine;

namespace {

class SdlMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    device_ = OpenSdlMixerDevice([this] { return now_; });
    if (!device_) GTEST_SKIP() << "SDL's dummy audio output is not available";
    // Ten seconds, so nothing ends on its own while the test looks at it.
    PastureTest::WriteFile(dir_.File("long.wav"), EncodeWav16(std::vector<int16_t>(441000, 100), 44100, 1));
    clip_ = AudioClip::FromFile("Audio/long", dir_.File("long.wav"));
    ASSERT_TRUE(clip_);
  }

  PastureTest::TempDir dir_;
  double now_ = 0;
  std::unique_ptr<AudioDevice> device_;
  AudioClipPtr clip_;
};

}  // namespace

TEST_F(SdlMixer, TracksPlayPauseAndStopOfEachVoice) {
  VoiceId a = device_->Play(clip_, {});
  VoiceId b = device_->Play(clip_, VoiceSettings{0.5f, true, 1, 0});
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(device_->IsPlaying(a));
  EXPECT_TRUE(device_->IsPlaying(b));

  now_ = 1.5;
  EXPECT_NEAR(device_->Position(a), 1.5, 1e-9);
  device_->SetPaused(a, true);
  EXPECT_FALSE(device_->IsPlaying(a));
  EXPECT_TRUE(device_->IsPaused(a));
  now_ = 4;
  EXPECT_NEAR(device_->Position(a), 1.5, 1e-9) << "paused voices keep their place";
  device_->SetPaused(a, false);
  EXPECT_TRUE(device_->IsPlaying(a));

  device_->Stop(a);
  EXPECT_FALSE(device_->IsPlaying(a));
  EXPECT_TRUE(device_->IsPlaying(b));
  device_->Stop(b);
  device_->Collect();
  EXPECT_EQ(device_->VoiceCount(), 0u);
}

TEST_F(SdlMixer, GrowsItsChannelsForManyVoices) {
  std::vector<VoiceId> voices;
  for (int i = 0; i < 80; ++i) voices.push_back(device_->Play(clip_, {}));
  for (VoiceId v : voices) EXPECT_TRUE(device_->IsPlaying(v));
  EXPECT_EQ(device_->VoiceCount(), 80u);
}

TEST_F(SdlMixer, AFileTheMixerCannotDecodeIsLoggedAndPlaysNothing) {
  // The clip was read, then its file went away before the mixer first decoded it.
  PastureTest::WriteFile(dir_.File("gone.wav"), EncodeWav16(std::vector<int16_t>(1000, 0), 44100, 1));
  AudioClipPtr clip = AudioClip::FromFile("Audio/gone", dir_.File("gone.wav"));
  ASSERT_TRUE(clip);
  std::filesystem::remove(dir_.File("gone.wav"));
  LogCapture log;
  EXPECT_EQ(device_->Play(clip, {}), 0u);
  EXPECT_TRUE(log.Contains("Audio/gone", LogLevel::Error)) << log.Joined();
}

TEST_F(SdlMixer, AdoptsAVoiceUnderItsIdWhereItStood) {
  const VoiceId id = 4'000'000'001;  // from another device
  ASSERT_TRUE(device_->Adopt(id, clip_, VoiceSettings{1, false, 1, 2.5}, false));
  EXPECT_TRUE(device_->IsPlaying(id));
  EXPECT_NEAR(device_->Position(id), 2.5, 1e-9);
  now_ = 1;
  EXPECT_NEAR(device_->Position(id), 3.5, 1e-9);
  ASSERT_TRUE(device_->Adopt(id + 1, clip_, VoiceSettings{1, false, 1, 1}, true));
  EXPECT_TRUE(device_->IsPaused(id + 1));
  EXPECT_FALSE(device_->IsPlaying(id + 1));
  EXPECT_FALSE(device_->Adopt(id + 2, clip_, VoiceSettings{1, false, 1, 20}, false)) << "past the end of the clip";
  EXPECT_FALSE(device_->Adopt(id + 3, nullptr, {}, false));
}
