/*
 * Checks the loading of sound clips from disk and the playing, paused and position state of the
 * sources that use them. A test usually puts a source on a new object, starts it, steps the
 * runtime's virtual clock with RunFor, and reads the state back from the source and from the
 * silent device, which records what it was told to start. Clips and device are reached through the
 * shared AudioSystem, so the fixture resets the singletons before and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Wav.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "support/TempDir.hpp"

using namespace Engine;

namespace {

// A silent 16-bit mono clip of `seconds` at 8 kHz.
std::string Wav(double seconds) {
  // The cast drops a fraction of a frame; 0.5 s gives exactly 4000 zero samples, so the length
  // read back is exactly 0.5.
  return EncodeWav16(std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 0), 8000, 1);
}

class AudioFixture : public ::testing::Test {
 protected:
  // The old root is saved before it is replaced, because it is a global setting that TearDown has
  // to put back.
  void SetUp() override {
    previousRoot_ = Assets::Root();
    Assets::SetRoot(dir_.Path().string());
    SingletonRegistry::ResetAll();
    PastureTest::WriteFile(dir_.Path() / "Audio" / "half.wav", Wav(0.5));
    PastureTest::WriteFile(dir_.Path() / "Audio" / "two.wav", Wav(2.0));
  }
  // Runs before the fixture's members are destroyed, so the singletons are reset while the runtime
  // and the temporary directory still exist.
  void TearDown() override {
    SingletonRegistry::ResetAll();
    Assets::SetRoot(previousRoot_);
  }

  // Looks the device up on each call, so after InstallDevice it yields the new one. It
  // dereferences unchecked and needs a silent device to be installed.
  SilentAudioDevice& device() { return *AudioSystem::Instance().silentDevice(); }

  // Each call makes a new object, so two calls with one path give two independent sources. The
  // reference is valid only while that object lives.
  AudioSource& Source(const std::string& clip) {
    GameObject* go = CreateGameObject("speaker");
    AudioSource& s = go->AddComponent<AudioSource>();
    s.SetClip(AudioClip::Load(clip));
    return s;
  }

  PastureTest::TempDir dir_;
  std::string previousRoot_;
  Runtime runtime_{std::make_unique<VirtualClock>()};
};

}  // namespace

using AudioClips = AudioFixture;

TEST_F(AudioClips, LoadReadsTheLengthFromTheFileAndCachesByPath) {
  AudioClipPtr clip = AudioClip::Load("Audio/half");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "half");
  EXPECT_EQ(clip->path(), "Audio/half");
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  EXPECT_EQ(AudioClip::Load("Audio/half"), clip) << "the second load is the cached clip";
  EXPECT_NE(AudioClip::Load("Audio/two"), clip);

  // `clip` is still held while the cache is emptied, so the inequality below means a fresh load
  // and not the old clip found again.
  AudioSystem::Instance().ClearClips();
  AudioClipPtr again = AudioClip::Load("Audio/half");
  ASSERT_TRUE(again);
  EXPECT_NE(again, clip);
}

TEST_F(AudioClips, FallsBackToOggWhenThereIsNoWav) {
  // A minimal Vorbis stream: identification page and a last page at 12000 frames of 24 kHz.
  auto le32 = [](uint32_t v) {
    return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
  };
  // Builds one page whose single length byte must hold the whole packet, so packets have to stay
  // short. The granule's upper half is always zero here.
  auto page = [&](uint32_t granule, const std::string& packet) {
    return std::string("OggS") + '\0' + '\0' + le32(granule) + le32(0) + le32(1) + le32(0) + le32(0) + '\x01' +
           char(packet.size()) + packet;
  };
  std::string id =
      std::string("\x01vorbis") + le32(0) + '\x01' + le32(24000) + le32(0) + le32(0) + le32(0) + "\xb8\x01";
  PastureTest::WriteFile(dir_.Path() / "Audio" / "theme.ogg", page(0, id) + page(12000, "x"));
  AudioClipPtr clip = AudioClip::Load("Audio/theme");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->format(), AudioClip::Format::OggVorbis);
  // 12000 frames / 24000 Hz = 0.5 s. The last page's packet is just "x", so the length must come
  // from the page headers, not from decoding.
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST_F(AudioClips, MissingOrBrokenClipsAreLoggedErrorsNamingThePath) {
  PastureTest::WriteFile(dir_.Path() / "Audio" / "broken.wav", "RIFF\x10\0\0\0WAVEjunk");
  struct Case {
    const char* path;
    const char* says;
  };
  const Case cases[] = {
      {"Audio/nothing_here", "not found"}, {"Audio/broken", "not playable"}, {"../escape", "not found"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case keeps an earlier case's error from satisfying a later one.
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load(c.path));
    EXPECT_TRUE(log.Contains(c.path, LogLevel::Error)) << log.Joined();
    EXPECT_TRUE(log.Contains(c.says, LogLevel::Error)) << log.Joined();
  }
  // A failed load must leave no entry in the cache.
  EXPECT_EQ(AudioSystem::Instance().cachedClipCount(), 0u);
}

using SilentAudio = AudioFixture;

TEST_F(SilentAudio, AOneShotPlaysForTheClipsLengthOnTheEngineClock) {
  AudioSource& s = Source("Audio/half");
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  runtime_.RunFor(0.4);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.4, 0.02);
  // 0.4 + 0.15 = 0.55 s, just past the 0.5 s clip. A finished source reads time 0, while the
  // device's started list still holds its entry.
  runtime_.RunFor(0.15);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
  ASSERT_EQ(device().started().size(), 1u);
  EXPECT_EQ(device().started()[0].path, "Audio/half");
  EXPECT_FALSE(device().started()[0].loop);
}

TEST_F(SilentAudio, ALoopKeepsPlayingAndItsTimeWraps) {
  AudioSource& s = Source("Audio/half");
  s.SetLoop(true);
  s.Play();
  runtime_.RunFor(1.3);
  EXPECT_TRUE(s.isPlaying());
  // 1.3 s is two full passes of 0.5 s plus 0.3 s.
  EXPECT_NEAR(s.time(), 0.3, 0.02);
  // Turning the loop off lets it finish the current pass.
  s.SetLoop(false);
  runtime_.RunFor(0.1);
  EXPECT_TRUE(s.isPlaying());
  // Without the loop, the pass stands at 0.4 s after the first step and would reach 0.6 s after
  // this one, beyond the end.
  runtime_.RunFor(0.2);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentAudio, StopEndsAtOnceAndRewinds) {
  AudioSource& s = Source("Audio/two");
  s.Play();
  runtime_.RunFor(0.5);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
  // Asks the device as well, since the source could report stopped while its voice went on.
  EXPECT_TRUE(device().PlayingPaths().empty());
}

TEST_F(SilentAudio, PauseFreezesTheClipAndUnPauseGoesOnWhereItStood) {
  AudioSource& s = Source("Audio/half");
  s.Play();
  runtime_.RunFor(0.3);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  float at = s.time();
  // The wait is ten times the clip's length, so a clock that kept running during the pause could
  // not go unnoticed.
  runtime_.RunFor(5);
  EXPECT_FLOAT_EQ(s.time(), at) << "paused time does not run";
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  runtime_.RunFor(0.15);
  EXPECT_TRUE(s.isPlaying());
  runtime_.RunFor(0.1);
  EXPECT_FALSE(s.isPlaying()) << "0.3 s before and 0.25 s after the pause cover the 0.5 s clip";
}

TEST_F(SilentAudio, PitchAndStartTimeChangeWhenTheClipEnds) {
  struct Case {
    const char* what;
    float pitch, startAt;
    double stillPlayingAt, overAt;
  };
  // A source ends after (2.0 - startAt) / pitch seconds: 1.0, 4.0 and 0.5 for these rows. The two
  // times in each row lie on either side of that.
  const Case cases[] = {
      {"double speed", 2.0f, 0, 0.9, 1.05},
      {"half speed", 0.5f, 0, 3.9, 4.05},
      {"from 1.5 s", 1.0f, 1.5f, 0.45, 0.55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource& s = Source("Audio/two");
    s.SetPitch(c.pitch);
    // Set before Play, which must start from this position and not rewind to 0.
    s.SetTime(c.startAt);
    s.Play();
    runtime_.RunFor(c.stillPlayingAt);
    EXPECT_TRUE(s.isPlaying());
    runtime_.RunFor(c.overAt - c.stillPlayingAt);
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(SilentAudio, SeekingWhilePlayingJumps) {
  AudioSource& s = Source("Audio/two");
  s.Play();
  runtime_.RunFor(0.2);
  s.SetTime(1.9f);
  // No frame runs between the seek and this read, hence the tight tolerance. From 1.9 s only 0.1 s
  // is left, so the 0.15 s step ends the clip.
  EXPECT_NEAR(s.time(), 1.9, 0.001);
  runtime_.RunFor(0.15);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentAudio, MuteVolumeAndMasterVolumeReachThePlayingVoice) {
  AudioSource& s = Source("Audio/two");
  s.SetVolume(0.6f);
  s.Play();
  EXPECT_FLOAT_EQ(device().started().back().gain, 0.6f);
  s.SetMute(true);
  EXPECT_TRUE(s.isPlaying()) << "a muted source still plays";
  EXPECT_EQ(device().PlayingPaths(), std::vector<std::string>{"Audio/two"});
  s.SetMute(false);
  // Volume above 1 is clamped, so 2.0 reads back as 1.0.
  s.SetVolume(2.0f);
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  AudioSystem::Instance().SetMasterVolume(0.25f);
  EXPECT_FLOAT_EQ(device().masterVolume(), 0.25f);
  // A device installed later gets the master volume too.
  AudioSystem::Instance().InstallDevice(nullptr);
  EXPECT_FLOAT_EQ(device().masterVolume(), 0.25f);
  EXPECT_FALSE(s.isPlaying()) << "the old device's voices are gone with it";
}

TEST_F(SilentAudio, DisablingOrDestroyingTheSourceSilencesIt) {
  AudioSource& a = Source("Audio/two");
  AudioSource& b = Source("Audio/two");
  a.Play();
  b.Play();
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.isPlaying());
  Destroy(&b.gameObject());
  // Destruction is completed at the end of a frame, so one has to run before the voices are
  // counted.
  runtime_.Frame();
  device().Collect();
  EXPECT_EQ(device().VoiceCount(), 0u);
}

TEST_F(SilentAudio, PlayWithoutAClipOrWhileDisabledWarnsAndStartsNothing) {
  AudioSource& none = Source("Audio/two");
  none.SetClip(nullptr);
  AudioSource& off = Source("Audio/two");
  off.SetEnabled(false);
  // Opened after the setup, so that it captures the warnings of the two Play calls and nothing
  // earlier.
  LogCapture log;
  none.Play();
  off.Play();
  EXPECT_TRUE(log.Contains("no clip", LogLevel::Warn)) << log.Joined();
  EXPECT_TRUE(log.Contains("disabled", LogLevel::Warn)) << log.Joined();
  EXPECT_TRUE(device().started().empty());
}

TEST_F(SilentAudio, ReplayingReusesNothingOfTheOldVoice) {
  AudioSource& s = Source("Audio/half");
  s.Play();
  runtime_.RunFor(0.4);
  s.Play();  // restarts from the beginning
  // 0.8 s have passed in total, more than the clip lasts, so the source can still be playing only
  // because the second Play began again at 0.
  runtime_.RunFor(0.4);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(device().started().size(), 2u);
  EXPECT_EQ(device().VoiceCount(), 1u) << "the restarted voice was dropped";
}

TEST_F(SilentAudio, TemplatesCreateConfiguredSources) {
  // The JSON names its component by a type string, so the audio types are registered before the
  // template is parsed.
  RegisterAudioComponents();
  auto tmpl = Template::Parse("UI/Speaker", R"({"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "Audio/two", "volume": 0.5, "loop": true, "playOnAwake": true}]})");
  ASSERT_TRUE(tmpl);
  GameObject* go = Instantiate(*tmpl);
  ASSERT_TRUE(go);
  auto* s = go->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->volume(), 0.5f);
  EXPECT_TRUE(s->loop());
  // Nobody called Play and no frame has run: playOnAwake starts the voice during Instantiate, with
  // the loop flag already applied.
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(device().started().size(), 1u);
  EXPECT_TRUE(device().started()[0].loop);
}

TEST_F(SilentAudio, AHandOverGoesOnWithWhatPlaysWhereItStands) {
  AudioSource& running = Source("Audio/two");
  AudioSource& paused = Source("Audio/two");
  AudioSource& looping = Source("Audio/half");
  AudioSource& ended = Source("Audio/half");
  AudioSource& stopped = Source("Audio/two");
  looping.SetLoop(true);
  for (AudioSource* s : {&running, &paused, &looping, &ended, &stopped}) s->Play();
  // At 0.7 s the plain half-second clip is over, while the looping one is 0.2 s into its second
  // pass.
  runtime_.RunFor(0.7);
  paused.Pause();
  stopped.Stop();

  // Another device that is silent too, on its own clock, so what it was given can be read.
  double now = 100;
  auto next = std::make_unique<SilentAudioDevice>([&] { return now; });
  // Taken before the move, because `next` is empty afterwards and the audio system owns the
  // device.
  SilentAudioDevice& target = *next;
  AudioSystem::Instance().HandOver(std::move(next));
  ASSERT_EQ(&AudioSystem::Instance().device(), &target);
  EXPECT_EQ(target.VoiceCount(), 3u) << "what ended or was stopped stays behind";
  EXPECT_TRUE(target.started().empty()) << "nothing starts again from the beginning";
  EXPECT_TRUE(running.isPlaying());
  EXPECT_NEAR(running.time(), 0.7, 0.02);
  EXPECT_TRUE(paused.isPaused());
  EXPECT_NEAR(paused.time(), 0.7, 0.02);
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_NEAR(looping.time(), 0.2, 0.02) << "a loop goes on within the clip";
  EXPECT_FALSE(ended.isPlaying());
  EXPECT_FALSE(stopped.isPlaying());
  // Only the new device's clock moves from here on; the runtime runs no frames. The running source
  // goes from 0.7 to 1.2 s, and the paused one starts counting after UnPause.
  now += 0.5;
  EXPECT_NEAR(running.time(), 1.2, 0.02) << "and on the new device's time from there";
  EXPECT_NEAR(paused.time(), 0.7, 0.02);
  paused.UnPause();
  now += 0.2;
  EXPECT_NEAR(paused.time(), 0.9, 0.02);
}
